/*
 * Links text fields and grid columns to the lookup tables behind them. A field or column name is
 * turned into a table, a search word and a sort order; the entry then chosen is turned back into
 * new text by the matching write-back function, which returns the result and leaves storing it to
 * the caller. Table names are reduced to a kind number, from which key field, second field and
 * reload table follow. No state is kept between calls, but functions that are handed a table move
 * its cursor, and some change its order, filter or records.
 */
#include "lookup/lookuptables.h"

#include "common/namekeys.h"
#include "common/textroutines.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QDir>

namespace lookup {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Reduces a path to its upper-cased file name up to the first dot, so "data/FNamen.db" and
// "fnamen" both give "FNAMEN". A reload table such as "VNamenNL.db" gives "VNAMENNL" and so is not
// mistaken for its lookup table.
QString baseUpper(const QString& name) {
    const QString file = QFileInfo(name).fileName();
    const int dot = file.indexOf(QLatin1Char('.'));
    return (dot < 0 ? file : file.left(dot)).toUpper();
}

// A word character of abbreviations and memo words: hyphen, digits, A-Z, a-z and the
// code-page letters 192-255 except the multiplication and division signs.
bool isAbbrevWordChar(QChar c) {
    const ushort u = c.unicode();
    if (c == QLatin1Char('-') || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    return u >= 192 && u <= 255 && u != 215 && u != 247;
}

// The characters of text that end a word by the rule above, as a delimiter set.
QString nonWordCharsOf(const QString& text) {
    // Collects each non-word character of the text once. For "geb. Köln/Rh" the set is ".", blank
    // and "/"; the ö counts as a letter. Building the set from the text itself avoids having to
    // list all possible separators.
    QString delims;
    for (QChar c : text)
        if (!isAbbrevWordChar(c) && !delims.contains(c))
            delims += c;
    return delims;
}

const QString kDegreeAndSupers = QStringLiteral("\u00B0\u00B9\u00B2\u00B3");

// Words of fewer than two characters, the empty word included, and Roman numerals are not treated
// as given names.
bool isShortOrRoman(const QString& word) {
    return word.size() < 2 || IsRomanNumeral(word);
}

}  // namespace

// The kind is the position in this list plus one, so the order of the names must stay in step with
// the kind constants. A name that is not listed, whatever its extension, gives KindOther.
int TableKindOf(const QString& tableName) {
    static const QStringList names{QStringLiteral("FNAMEN"),   QStringLiteral("VNAMEN"),  QStringLiteral("TODESURS"),
                                   QStringLiteral("BERUFE"),   QStringLiteral("QUELLEN"), QStringLiteral("ABKUERZ")};
    const int i = int(names.indexOf(baseUpper(tableName)));
    return i < 0 ? KindOther : i + 1;
}

QString CaptionWordOf(int kind) {
    switch (kind) {
    case KindFamilyNames: return QStringLiteral("Familiennamen");
    case KindGivenNames: return QStringLiteral("Vornamen");
    case KindCausesOfDeath: return QStringLiteral("Todesursachen");
    case KindOccupations: return QStringLiteral("Berufe");
    case KindSources: return QStringLiteral("Quellen");
    case KindAbbreviations: return QStringLiteral("Abkürzungen");
    default: return QString();
    }
}

// Sources and abbreviations are keyed by Abk; the other kinds, KindOther included, by Vorlage.
// SecondFieldOf makes the same split and the two must agree.
QString KeyFieldOf(const QString& tableName) {
    const int k = TableKindOf(tableName);
    return (k == KindSources || k == KindAbbreviations) ? f::Abk : f::Vorlage;
}

QString SecondFieldOf(const QString& tableName) {
    const int k = TableKindOf(tableName);
    return (k == KindSources || k == KindAbbreviations) ? f::Bedeutung : f::Vorzug;
}

// These numbers are not the kinds of TableKindOf: here 5 is the abbreviations table and 6 the
// sources, while the kinds run the other way round. Numbers outside 1 to 6 give an empty name.
QString TableNameByNumber(int n) {
    static const QStringList list{t::FNamen, t::VNamen, QStringLiteral("Todesurs.db"), t::Berufe, t::Abkuerz, t::Quellen};
    return (n >= 1 && n <= 6) ? list.at(n - 1) : QString();
}

// Puts "NL" before the first dot, so "Berufe.db" becomes "BerufeNL.db"; a name without a dot gets
// it at the end. Any folder part is dropped.
QString ReloadNameFor(const QString& lookupTableName) {
    QString name = QFileInfo(lookupTableName).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QStringLiteral("NL");
    name.insert(dot, QStringLiteral("NL"));
    return name;
}

bool IsReloadTableOf(const QString& reloadName, const QString& lookupName) {
    return QFileInfo(reloadName).fileName().toLower() == ReloadNameFor(lookupName).toLower();
}

// Family names and sources have no reload table here and, like unknown kinds, give an empty
// string.
QString ReloadTableForKind(int kind) {
    switch (kind) {
    case KindGivenNames: return t::VNamenNL;
    case KindCausesOfDeath: return QStringLiteral("TodesursNL.db");
    case KindOccupations: return t::BerufeNL;
    case KindAbbreviations: return t::AbkuerzNL;
    default: return QString();
    }
}

void ResetLookupFilter(db::Table& table) {
    table.setFilter(QString());
    table.setFilterCaseInsensitive(false);
    table.setFiltered(false);
    table.setIndexFieldNames(QString());
}

// Returns true when the table was reopened, and false when it already stood on this table. In the
// second case filter, order and cursor stay as they were, so a caller that needs a fresh view must
// reset them itself.
bool PointTableAt(db::Table& table, const QString& folder, const QString& name) {
    // The folders are compared after cleanPath, so a trailing slash does not force a reopening.
    // The table name is compared exactly, including case.
    const bool same = table.isActive() && table.tableName() == name &&
                      QDir::cleanPath(table.databaseName()) == QDir::cleanPath(folder);
    if (same)
        return false;
    table.close();
    table.setDatabaseName(folder);
    table.setTableName(name);
    // Cleared before opening, because a filter or index left from the previous table may name
    // fields the new one does not have.
    ResetLookupFilter(table);
    table.open();
    return true;
}

// Completes the word left of the caret with the nearest key in the table. On an early return the
// text and caret are those passed in and applied stays false.
Completion CompleteFromLookup(db::Table& table, const QString& text, int caret, const QString& delimiters,
                              bool isQuery) {
    Completion out;
    out.text = text;
    out.caret = caret;
    int c = qBound(0, caret, int(text.size()));
    const bool wordBefore = !isQuery && c > 0 && !delimiters.contains(text.at(c - 1));
    // Completion goes on when a word character stands directly before the caret, or when the caret
    // is at the end of the text. For a query only the end of the text counts.
    if (!wordBefore && c != text.size())
        return out;
    QString word = WordAt(text.left(c), c, delimiters);
    while (word.startsWith(QLatin1Char(' '))) {
        word.remove(0, 1);
        --c;
    }
    if (word.isEmpty() || !table.isActive())
        return out;
    const QString keyField = KeyFieldOf(table.tableName());
    // findNearest searches along the current index, so the key field has to lead it. The order is
    // changed only when needed and is not put back afterwards.
    if (table.indexFields().value(0).compare(keyField, Qt::CaseInsensitive) != 0)
        table.setIndexFieldNames(keyField);
    table.findNearest({word});
    const QString key = table.isEmpty() ? QString() : table.value(keyField).toString();
    // The nearest entry need not fit: "Mül" may land on "Müller", which is taken, or on "Munk",
    // which is not. Without a match the typed word is put back unchanged, and applied is still set
    // to true.
    const bool matches = !table.isEmpty() && key.startsWith(word, Qt::CaseInsensitive);
    int flag = 0;
    out.text = ReplaceWordAt(text, matches ? key : word, c, delimiters, &flag);
    out.caret = c + flag;
    out.applied = true;
    return out;
}

QString PreferredGivenNames(db::Table& table, const QString& text) {
    QString result;
    const QStringList words = RemoveMarkerChars(text).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : words) {
        // A word found in the table is replaced by its preferred form; an unknown word, or any
        // word while the table is closed, stays as typed.
        if (table.isActive() && table.locate(f::Vorlage, {word}))
            word = table.value(f::Vorzug).toString().trimmed();
        // Tested after the replacement, so an entry with an empty preferred form drops the word
        // from the result as well.
        if (isShortOrRoman(word))
            continue;
        result += word + QLatin1Char(' ');
    }
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

// Chooses table, search word and sort order from the name of the input field. An unknown field
// gets the whole text as search word and no table name. The word is trimmed at the end in all
// cases.
FieldLookup FieldLookupFor(const QString& targetName, const QString& text, int caret) {
    FieldLookup r;
    if (targetName == QLatin1String("EditQuellen") || targetName.contains(QLatin1String("Memo"))) {
        r.tableName = t::Quellen;
        r.searchWord = text;
        r.order = f::Abk;
    } else if (targetName == QLatin1String("EditFName") || targetName == QLatin1String("EditFName2")) {
        r.tableName = t::FNamen;
        r.searchWord = WordAt(NameKey(text), caret, QStringLiteral(","));
        r.order = f::Vorlage;
    } else if (targetName == QLatin1String("EditVName") || targetName == QLatin1String("EditVName2")) {
        r.tableName = t::VNamen;
        QString s = text;
        // Commas become blanks one for one, so both separate given names and the replacement
        // itself does not shift the caret position.
        s.replace(QLatin1Char(','), QLatin1Char(' '));
        r.searchWord = WordAt(NameKey(s), caret, QStringLiteral(" ")).trimmed();
        // An initial or a Roman numeral, as in "Karl V", leaves the search word empty.
        if (isShortOrRoman(r.searchWord))
            r.searchWord.clear();
        r.order = f::Vorlage;
    } else if (targetName == QLatin1String("EditTodesUrs")) {
        r.tableName = QStringLiteral("Todesurs.db");
        // The search runs on text without quotes and brackets, which therefore cannot serve for
        // writing back; WriteBackFor puts the chosen entry into originalText for this field.
        r.keepOriginal = true;
        r.searchWord = WordAt(RemoveQuotesAndBrackets(text), caret, QStringLiteral(","));
        r.order = f::Vorlage;
    } else if (targetName == QLatin1String("EditSignatur") || targetName == QLatin1String("EditVSig") ||
               targetName == QLatin1String("EditStatus") || targetName == QLatin1String("DBEditFor")) {
        r.tableName = t::Abkuerz;
        r.searchWord = WordAt(text, caret, QStringLiteral(" ,"));
        r.order = f::Abk;
    } else {
        r.searchWord = text;
    }
    r.searchWord = r.searchWord.trimmed();
    return r;
}

FieldLookup GridLookupFor(const QString& fieldName, const QString& text, int caret) {
    FieldLookup r;
    if (fieldName == QLatin1String("Art") || fieldName == QLatin1String("Terr") || fieldName == QLatin1String("Nat")) {
        r.tableName = t::Abkuerz;
        r.searchWord = WordAt(text, caret, QStringLiteral(" "));
        r.order = f::Abk;
    } else if (fieldName == QLatin1String("A")) {
        r.tableName = t::Abkuerz;
        r.searchWord = WordAt(text, caret, QStringLiteral(" "));
    } else if (fieldName == QLatin1String("Lebensph")) {
        r.tableName = t::Berufe;
        r.keepOriginal = true;
        r.searchWord = WordAt(AndListToCommas(text), caret, QStringLiteral(","));
        r.order = f::Vorlage;
    } else {
        r.searchWord = text;
    }
    r.searchWord = r.searchWord.trimmed();
    return r;
}

// Works out the new text for an input field from the chosen entry. The caller must check writes
// first, since text may be filled even when nothing is to be written. The order of the branches
// matters: a field name containing "Memo" is caught by the first one.
WriteBack WriteBackFor(const QString& targetName, const LookupEntry& entry, const QString& text, int caret,
                       const QString& originalText, const QString& fname2, int valueChoice) {
    WriteBack w;
    auto replaceWord = [&](const QString& value, const QString& source, const QString& delims) {
        w.writes = !value.trimmed().isEmpty();
        w.text = ReplaceWordAt(source, value, caret, delims);
    };
    if (targetName.contains(QLatin1String("Memo")) || targetName == QLatin1String("EditSignatur") ||
        targetName == QLatin1String("EditVSig") || targetName == QLatin1String("EditStatus") ||
        targetName == QLatin1String("DBEditFor")) {
        replaceWord(entry.abk, text, nonWordCharsOf(text));
    } else if (valueChoice >= 0 && (targetName == QLatin1String("Edit2") || targetName == QLatin1String("Edit5"))) {
        // The query expert's term takes the entry as its search uses it: the form itself, or
        // with "über 'Vorzug' suchen" the preferred form; the whole text is replaced.
        const QString value = valueChoice == 0 ? entry.vorlage : valueChoice == 1 ? entry.vorzug : QString();
        w.writes = !value.trimmed().isEmpty();
        w.text = value;
    } else if (targetName == QLatin1String("EditQuellen")) {
        // A source key ends at a blank, a comma, the reference marker or a location slash.
        replaceWord(entry.abk, text, QStringLiteral(" ,$/"));
    } else if (targetName == QLatin1String("EditFName")) {
        w.writes = !entry.vorzug.isEmpty();
        w.text = entry.vorzug;
        // The field takes the preferred form, and the form actually looked up is kept in the
        // second name field. With Vorlage "Meyer", Vorzug "Meier" and "Mair" already there, the
        // field becomes "Meier" and the second "Mair, Meyer". When both forms are equal the second
        // field is left alone.
        if (w.writes && entry.vorzug != entry.vorlage) {
            const QString old = fname2.trimmed();
            w.setFName2 = true;
            w.fname2 = old.isEmpty() ? entry.vorlage : old + QStringLiteral(", ") + entry.vorlage;
        }
    } else if (targetName == QLatin1String("EditFName2")) {
        // Degree sign and superscript digits end a word like the comma does, so such a mark after
        // a name is not part of the replaced word.
        replaceWord(entry.vorlage, text, QStringLiteral(",") + kDegreeAndSupers);
    } else if (targetName == QLatin1String("EditVName")) {
        replaceWord(entry.vorlage, text, QStringLiteral(" \u00B0"));
        // The sex comes from the entry's Art and is set only when the name itself is written.
        w.setSex = w.writes;
        w.sex = entry.art;
    } else if (targetName == QLatin1String("EditVName2")) {
        replaceWord(entry.vorlage, text, QStringLiteral(" ,\u00B0"));
    } else if (targetName == QLatin1String("EditTodesUrs")) {
        QString delims = QStringLiteral("\",");
        // Blanks separate causes only when HasAndList recognises the text as a list; otherwise a
        // cause of several words, such as "hohes Alter", is replaced as one.
        if (HasAndList(text))
            delims += QLatin1Char(' ');
        replaceWord(entry.vorlage, originalText, delims);
    }
    return w;
}

WriteBack GridWriteBackFor(const QString& fieldName, const LookupEntry& entry, const QString& value, int caret,
                           const QString& originalText) {
    Q_UNUSED(value);
    WriteBack w;
    if (fieldName == QLatin1String("Lebensph")) {
        // As with causes of death, a blank separates words only in an and-list, so occupations of
        // several words stay together. The caret must refer to originalText.
        const QString delims = HasAndList(originalText) ? QStringLiteral(" ,") : QStringLiteral(",");
        w.writes = !entry.vorlage.trimmed().isEmpty();
        w.text = ReplaceWordAt(originalText, entry.vorlage, caret, delims);
    } else if (fieldName == QLatin1String("Art") || fieldName == QLatin1String("A")) {
        // The whole cell is replaced here, not one word of it, and without the blank check of the
        // branch above.
        w.writes = true;
        w.text = entry.abk;
    }
    return w;
}

// Adds an entry holding just the typed text. The checks for empty text and missing Art come before
// insert, so a refusal leaves the table out of insert mode.
NewEntryResult AddNewEntry(db::Table& table, const QString& text, const QString& art) {
    const QString value = text.trimmed();
    if (value.isEmpty())
        return NewEntryResult::Empty;
    const int kind = TableKindOf(table.tableName());
    const bool needsArt = kind == KindGivenNames || kind == KindOccupations;
    if (needsArt && art.trimmed().isEmpty())
        return NewEntryResult::ArtMissing;
    table.insert();
    try {
        if (kind == KindSources || kind == KindAbbreviations) {
            table.setValue(f::Abk, value);
            table.setValue(f::Bedeutung, QStringLiteral("xx"));
        } else {
            // Both forms get the same value, which makes the new entry its own preferred form;
            // choosing it for EditFName then adds nothing to the second name field.
            table.setValue(f::Vorzug, value);
            table.setValue(f::Vorlage, value);
            if (table.hasField(f::Status))
                table.setValue(f::Status, QStringLiteral("xx"));
            if (needsArt)
                table.setValue(f::Art, art.trimmed());
        }
        table.post();
    } catch (const db::DbError&) {
        // Cancelling discards the half-filled record, so the table is not left in insert mode
        // after a failed post.
        table.cancel();
        return NewEntryResult::NotStored;
    }
    return NewEntryResult::Inserted;
}

// Copies the current record of the reload table into its lookup table, overwriting the entry with
// the same key or adding a new one. The reload table must be open, not empty and positioned on the
// wanted record.
TakeOverResult TakeOverReloadEntry(db::Table& lookup, db::Table& reload, const QString& status) {
    if (!IsReloadTableOf(reload.tableName(), lookup.tableName()) || !reload.isActive() || reload.isEmpty())
        return TakeOverResult::WrongTable;
    const bool abbreviations = TableKindOf(lookup.tableName()) == KindAbbreviations;
    const QString keyField = abbreviations ? f::Abk : f::Vorlage;
    const QString key = reload.value(keyField).toString();
    if (lookup.locate(keyField, {key}))
        lookup.edit();
    else
        lookup.insert();
    try {
        // Fields are copied by position, not by name, so both tables need the same field order. If
        // one has more fields, the surplus ones at its end are not copied.
        const int n = std::min(lookup.fieldCount(), reload.fieldCount());
        for (int i = 0; i < n; ++i)
            lookup.field(i).setValue(reload.field(i).value());
        // Set after the copy, so that the given status replaces the one brought over from the
        // reload table.
        if (!abbreviations && lookup.hasField(f::Status))
            lookup.setValue(f::Status, status);
        lookup.post();
    } catch (const db::DbError&) {
        lookup.cancel();
        return TakeOverResult::NotStored;
    }
    return TakeOverResult::Stored;
}

// Adds an abbreviation unless it is already there; an existing entry keeps its meaning. Nothing is
// reported back, neither for an empty abbreviation or a closed table nor for a failed post.
void AddAbbreviation(db::Table& table, const QString& abbreviation, const QString& meaning) {
    // Removes one leading point only: ".ev" becomes "ev", while "..ev" becomes ".ev".
    auto dropPoint = [](const QString& s) { return s.startsWith(QLatin1Char('.')) ? s.mid(1) : s; };
    const QString a = dropPoint(abbreviation);
    const QString m = dropPoint(meaning);
    if (a.isEmpty() || !table.isActive())
        return;
    if (table.locate(f::Abk, {a}))
        return;
    table.append();
    try {
        table.setValue(f::Abk, a);
        table.setValue(f::Bedeutung, m);
        table.post();
    } catch (const db::DbError&) {
        table.cancel();
    }
}

}  // namespace lookup
