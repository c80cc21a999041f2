/*
 * Converts values between their GEDCOM form and the program's own wording, and takes marked
 * passages out of memo and source texts. Several routines are pairs that undo each other: the name
 * type words, and the reading and writing of a memo's source token. The take... routines change
 * the text they are given: what they recognise is removed and returned, and the remaining lines
 * keep their order. Apart from the fixed tables nothing is kept between calls, but the life phase
 * look-up may change the index of the table passed to it.
 */
#include "exchange/gedcom/sharedroutines.h"

#include "common/charclasses.h"
#include "common/showmessage.h"
#include "exchange/gedcom/keywords.h"
#include "familydb/dboptions.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QRegularExpression>

namespace exchange::gedcom {

bool ResearcherNameGiven(const familydb::OptionSource& options) {
    // "Nachname" is the preset of the field and counts as not filled in, just like an empty or
    // blank text.
    const QString name = options.text(QStringLiteral("TFDExch.Nachname"));
    return !name.trimmed().isEmpty() && name != QLatin1String("Nachname");
}

bool CheckResearcherContactData(const familydb::OptionSource& options) {
    const QString name = options.text(QStringLiteral("TFDExch.Nachname"));
    const QString preset = QStringLiteral("Nachname");
    if (ResearcherNameGiven(options)) return true;
    ShowMessageKind(QStringLiteral("Sie müssen die Registerkarte\r\n\r\nDatei-Datenaustausch-Export-Forscherkontakte"
                                   "\r\n\r\nsinnvoll ausfüllen!"),
                    3);
    // A field still holding the preset brings this second message after the general one; an empty
    // field brings the first alone.
    if (name == preset) ShowMessageKind(QStringLiteral("\"Nachname\" ist kein gültiger Nachname!"), 3);
    return false;
}

QString LifePhaseKindForTag(const KeywordTable& keywords, int keyword, const QString& value,
                            const std::array<QStringList, 4>& tagColumns, db::Table* occupations) {
    const QString tag = keywords.text(keyword);
    // The sources are tried in a fixed order: the row with exactly this tag, the first row whose
    // tag begins with it, the occupation table by the value, and at last the tag itself. Column 1
    // is searched, and the answer comes from the same row of column 0.
    qsizetype row = tagColumns[1].indexOf(tag);
    // A keyword stands for every tag that begins with it ("ADO" for ADOP): without a row of
    // its own, the row of the tag it begins.
    for (qsizetype i = 0; row < 0 && !tag.isEmpty() && i < tagColumns[1].size(); ++i)
        if (tagColumns[1][i].startsWith(tag)) row = i;
    if (row >= 0 && row < tagColumns[0].size()) return tagColumns[0][row];
    if (occupations && occupations->isActive() && !value.trimmed().isEmpty()) {
        namespace f = familydb::fields;
        // The key search needs the index on this field. It is set only when another one is active
        // and stays set on return, so a caller relying on a different order must set that again.
        if (occupations->indexFieldNames() != f::Vorlage) occupations->setIndexFieldNames(f::Vorlage);
        if (occupations->findKey({value.trimmed()}) && occupations->hasField(f::Art))
            return occupations->value(f::Art).toString();
    }
    return tag;
}

QString withoutUncertaintyMark(const QString& place, QString* mark) {
    // Without a "?" `mark` is left untouched, so the caller has to initialise it. Otherwise every
    // mark goes together with the blanks before it: "Köln (?), Rhein?" gives "Köln, Rhein".
    if (!place.contains(u'?')) return place.trimmed();
    static const QRegularExpression marks(QStringLiteral("\\s*(\\(\\?\\)|\\?)"));
    if (mark) *mark = QStringLiteral("?");
    return QString(place).remove(marks).trimmed();
}

const std::array<FamilyEventName, 6>& familyEventNames() {
    static const std::array<FamilyEventName, 6> names{{{"DIVF", "S", "Scheidung eingereicht"},
                                                       {"SLGS", "X", "Ehegatten-Siegelung"},
                                                       {"MARB", "X", "Aufgebot"},
                                                       {"MARC", "X", "Ehevertrag"},
                                                       {"MARL", "X", "Heiratslizenz"},
                                                       {"MARS", "X", "Ehevereinbarung"}}};
    return names;
}

namespace {

// Read in both directions, by nameTypeWord and nameTypeOfWord, so neither a type nor a word may
// occur twice.
const std::pair<const char*, const char*> kNameTypes[] = {{"married", "verh."}, {"adopted", "adopt."}, {"called", "gen."}};

}  // namespace

QString nameTypeWord(const QString& type) {
    // Upper and lower case do not matter for the known types: "Married" gives "verh.". An unknown
    // type comes back trimmed but with its own spelling, so that nameTypeOfWord can return it
    // unchanged.
    const QString lower = type.trimmed().toLower();
    if (lower == QLatin1String("aka")) return QString();
    for (const auto& [gedcom, word] : kNameTypes)
        if (lower == QLatin1String(gedcom)) return QString::fromUtf8(word);
    return type.trimmed();
}

QString nameTypeOfWord(const QString& word) {
    // The counterpart of the empty word nameTypeWord gives for "aka"; a name that had no type at
    // all therefore comes back as "aka" too.
    if (word.isEmpty()) return QStringLiteral("aka");
    for (const auto& [gedcom, w] : kNameTypes)
        if (word == QLatin1String(w)) return QString::fromUtf8(gedcom);
    return word;
}

QList<FurtherName> takeFurtherNames(QString& memo, QStringList& families, QStringList& givens) {
    QList<FurtherName> names;
    // Each line found uses up one family name, so with no families there is nothing to match, and
    // memo and lists stay as they are.
    if (!memo.contains(FurtherNameLead) || families.isEmpty()) return names;
    QStringList lines = memo.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size();) {
        QString name = lines.at(i).trimmed();
        if (!name.startsWith(FurtherNameLead)) {
            ++i;
            continue;
        }
        name = name.mid(FurtherNameLead.size()).trimmed();
        QString word;
        // A bracket at the end is the type word. In "Anna Müller (verh.)" open is 11 and the
        // length 19, so 19 - 11 - 3 = 5 characters from position 13 give "verh." and "Anna Müller"
        // remains.
        if (name.endsWith(u')') && name.contains(QLatin1String(" ("))) {
            const qsizetype open = name.lastIndexOf(QLatin1String(" ("));
            word = name.mid(open + 2, name.size() - open - 3).trimmed();
            name = name.left(open).trimmed();
        }
        // The family name must be the whole name or follow a blank at its end, so "Müller" does
        // not match "Obermüller". The first match in list order wins; a line without one stays in
        // the memo.
        qsizetype found = -1;
        for (qsizetype f = 0; f < families.size() && found < 0; ++f)
            if (name == families.at(f) || name.endsWith(u' ' + families.at(f))) found = f;
        if (found < 0) {
            ++i;
            continue;
        }
        FurtherName n;
        // Taken out of the list so that a second line with the same family name needs an entry of
        // its own. The given names are what stands before it, and one equal entry leaves `givens`.
        n.family = families.takeAt(found);
        n.given = name.left(name.size() - n.family.size()).trimmed();
        n.type = nameTypeOfWord(word);
        if (!n.given.isEmpty()) givens.removeOne(n.given);
        names << n;
        // The next line moves up to this index, so i is not raised here.
        lines.removeAt(i);
    }
    memo = lines.join(QStringLiteral("\r\n"));
    return names;
}

MemoSourceToken readMemoSourceToken(const QString& memo) {
    MemoSourceToken t;
    const qsizetype nl = memo.indexOf(QLatin1String("\r\n"));
    const QString first = nl < 0 ? memo : memo.left(nl);
    qsizetype close = -1;
    // A first line that merely begins with "/" is not enough: a letter or one of the signs "^",
    // "*" and "+" must follow directly.
    const bool opens = first.size() > 2 && first.startsWith(u'/') &&
                       (textclass::isLetter(first[1]) || first[1] == u'^' || first[1] == u'*' || first[1] == u'+');
    // A "/" followed by a letter or digit belongs to an item. In "/Qu1 A/B/ Text" the one before
    // "B" is skipped and the one before the blank closes, which gives the items "Qu1" and "A/B"
    // and the rest "Text".
    if (opens)
        for (qsizetype i = 1; i < first.size() && close < 0; ++i)
            if (first[i] == u'/' && (i + 1 == first.size() || !textclass::isLetterOrDigit(first[i + 1]))) close = i;
    if (close < 0) {
        t.rest = memo;
        return t;
    }
    t.items = first.mid(1, close - 1).split(u' ', Qt::SkipEmptyParts);
    const QString after = first.mid(close + 1).trimmed();
    const QString below = nl < 0 ? QString() : memo.mid(nl + 2);
    t.rest = after.isEmpty() ? below : below.isEmpty() ? after : after + QStringLiteral("\r\n") + below;
    return t;
}

QString writeMemoSourceToken(const MemoSourceToken& t) {
    // Without items no empty "//" is written. Otherwise the token stands on its own line, so text
    // that followed it on the first line when read is now below it.
    if (t.items.isEmpty()) return t.rest;
    const QString line = u'/' + t.items.join(u' ') + u'/';
    return t.rest.isEmpty() ? line : line + QStringLiteral("\r\n") + t.rest;
}

SourceStructure takeSourceStructure(QString& text) {
    SourceStructure r;
    const QString lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(lineBreak);
    const std::pair<const QString*, QString*> kinds[] = {{&SourceAuthorLead, &r.author},
                                                         {&SourcePublicationLead, &r.publication},
                                                         {&SourceAbbreviationLead, &r.abbreviation},
                                                         {&SourceRepositoryLead, &r.repository},
                                                         {&SourceCallNumberLead, &r.callNumber}};
    // Starts at 1: the first line is never taken, whatever it begins with. Each kind takes its
    // first line that has a value; a second line of the same kind, or a lead without text, stays
    // in the text.
    for (qsizetype i = 1; i < lines.size();) {
        bool taken = false;
        for (const auto& [lead, value] : kinds)
            if (value->isEmpty() && lines.at(i).startsWith(*lead) && !lines.at(i).mid(lead->size()).trimmed().isEmpty()) {
                *value = lines.at(i).mid(lead->size()).trimmed();
                lines.removeAt(i);
                taken = true;
                break;
            }
        if (!taken) ++i;
    }
    text = lines.join(lineBreak);
    return r;
}

QString religionCode(const QString& value) {
    // The first two characters once full stops and blanks are gone: "ev.-luth." gives "ev", "r.
    // k." gives "rk". A shorter value has no code.
    QString r = value.toLower();
    r.remove(u'.');
    r.remove(u' ');
    return r.size() >= 2 ? r.left(2) : QString();
}

bool religionSaidByCode(const QString& value) {
    QString r = value.toLower();
    r.remove(u'.');
    r.remove(u' ');
    // True when the value is nothing more than its code: "r.k." leaves "rk", whereas "ev.-luth."
    // leaves more than two characters and says more than the code can hold.
    return r.size() == 2;
}

QString religionOfCode(const QString& code, const QString& memoValue) {
    // The memo's fuller wording wins as long as it leads to the same code: "ev" with "ev.-luth."
    // gives "ev.-luth.", with an empty memo value "EV.". `code` must be in lower case, as
    // religionCode returns it.
    if (!memoValue.isEmpty() && religionCode(memoValue) == code) return memoValue;
    return code.toUpper() + u'.';
}

const QStringList& eventAddressLeads() {
    // Built at the first call and then shared, in the order birth, baptism, death, burial.
    static const QStringList leads{EventAddressLeadStart + QStringLiteral("Geburtsort: "),
                                   EventAddressLeadStart + QStringLiteral("Taufort: "),
                                   EventAddressLeadStart + QStringLiteral("Sterbeort: "),
                                   EventAddressLeadStart + QStringLiteral("Bestattungsort: ")};
    return leads;
}

}  // namespace exchange::gedcom
