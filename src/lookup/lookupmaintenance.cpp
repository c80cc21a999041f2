/*
 * Looks after the lookup tables of names, causes of death, occupations, sources and abbreviations:
 * it merges an imported table into one of them, collects the entries the data uses, lists or
 * deletes the others, and builds addresses for web searches. CollectUsedEntries answers trimmed
 * lower-case keys, and FindUnusedEntries brings each lookup row into the same form before
 * comparing, so a change to the form on one side needs the same change on the other. Family names
 * are compared as pairs of name and preferred name. Merging fills gaps but does not overwrite
 * differing text; it logs the difference instead.
 */
#include "lookup/lookupmaintenance.h"
#include "common/safefilewriter.h"

#include "common/fileservices.h"
#include "common/htmltext.h"
#include "common/memomarkup.h"
#include "common/memotools.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "lookup/lookuptables.h"
#include "platform/db/table.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace lookup {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// Answers null both for a table that does not exist and for one that fails to open; forEachRecord
// takes null as a table without records.
std::unique_ptr<db::Table> openReadTable(const QString& folder, const QString& name) {
    auto table = std::make_unique<db::Table>();
    table->setDatabaseName(folder);
    table->setTableName(name);
    try {
        if (!table->exists())
            return nullptr;
        table->open();
    } catch (const db::DbError&) {
        return nullptr;
    }
    return table;
}

QString fieldText(db::Table& table, const QString& name) {
    // A field the table does not have reads as empty, so callers need no check of the table's
    // layout.
    return table.hasField(name) ? table.value(name).toString().trimmed() : QString();
}

// The used-entry list: compared without regard to case.
class UsedSet {
public:
    void add(const QString& s) {
        const QString v = s.trimmed();
        // An empty key would make lookup rows with an empty name count as used.
        if (!v.isEmpty())
            set_.insert(v.toLower());
    }
    QStringList sorted() const {
        QStringList l(set_.begin(), set_.end());
        // Plain comparison by character code, not by language rules: entries that begin with an
        // umlaut come after those with z.
        std::sort(l.begin(), l.end());
        return l;
    }

private:
    QSet<QString> set_;
};

// Calls visit once for each record, with the table standing on it. visit must not move the table,
// because the loop steps on from wherever the table stands.
void forEachRecord(db::Table* table, const std::function<void(db::Table&)>& visit) {
    if (!table)
        return;
    db::ReadGuard read({table});
    table->setIndexFieldNames(QString());
    for (table->first(); !table->eof(); table->next())
        visit(*table);
}

// Every item of a text: separated by commas, and once no comma is left, by blanks.
QStringList abbreviationItems(const QString& text) {
    QStringList out;
    // One comma anywhere makes the comma the separator, and a part with a blank inside is then
    // split again: "ev, rk luth" gives "ev", "rk" and "luth". A part of blanks only yields an
    // empty item, which UsedSet drops.
    const QChar sep = text.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(' ');
    for (const QString& part : text.split(sep, Qt::SkipEmptyParts)) {
        if (sep == QLatin1Char(',') && part.trimmed().contains(QLatin1Char(' ')))
            out << part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        else
            out << part.trimmed();
    }
    return out;
}

bool isNameCapital(QChar c) {
    const ushort u = c.unicode();
    // A to Z and the accented capitals of Latin-1. Code 215 is left out because it is the
    // multiplication sign in the middle of that range.
    return (u >= 'A' && u <= 'Z') || (u >= 192 && u <= 214) || (u >= 216 && u <= 222);
}

// The source keys of a text: references after "$", numbered entries stand for their key,
// which the reference before the bracket names already.
void addSourceKeys(UsedSet& used, QString text, bool tokensFirst) {
    // tokensFirst is for running text such as memos, where only the tokens CollectSlashTokens
    // picks out are references. A sources field is parsed whole.
    if (tokensFirst)
        text = CollectSlashTokens(text, true);
    if (text.trimmed().isEmpty())
        return;
    const int amp = int(text.indexOf(QStringLiteral(" &")));
    if (amp >= 0)
        text.remove(amp, 2);
    // Text without a "$" is taken as a reference from its beginning, so the mark is put in front
    // for the parser.
    if (!text.contains(QLatin1Char('$')))
        text.prepend(QStringLiteral("$ "));
    int pos = 1;
    while (pos <= text.size()) {
        const SourceReferencePart part = ParseSourceReference(text, pos);
        if (part.found && !part.numeric && !IsWebAddress(part.entry))
            used.add(part.entry);
        if (part.found && !part.key.isEmpty() && !IsWebAddress(part.key))
            used.add(part.key);
        // Positions count from 1. The step is at least one character even when the parser answers
        // a position that is not beyond pos, so the loop ends on any text.
        pos = std::max(pos + 1, part.nextPosition);
    }
}

}  // namespace

// Goes by the suffix alone, in upper or lower case, so "Berufe.DB" passes. MergeLookupTable makes
// its own check of the file.
bool IsImportableTableFile(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

// Brings the rows of a source table into target. Fields are matched by name, and the first one or
// two shared fields identify a row. A row not found is inserted whole; in a row that is found only
// empty fields are filled. The early returns leave target untouched.
MergeResult MergeLookupTable(db::Table& target, const QString& sourcePath, const QString& logFolder,
                             const QString& sourceNameForLog) {
    MergeResult r;
    const QFileInfo info(sourcePath);
    if (!familydb::isProgramTableFile(sourcePath)) {
        r.status = MergeResult::NotATable;
        return r;
    }
    db::Table source;
    source.setDatabaseName(info.absolutePath());
    source.setTableName(info.fileName());
    try {
        source.open();
    } catch (const db::DbError& e) {
        r.status = MergeResult::CannotOpen;
        r.error = QString::fromUtf8(e.what());
        return r;
    }
    QStringList shared;
    // The order of target's fields decides the order of this list, and thereby which fields become
    // the search key.
    for (int i = 0; i < target.fieldCount(); ++i) {
        const QString name = target.field(i).fieldName();
        if (source.hasField(name))
            shared << name;
    }
    // A key can take two fields, so with fewer than three in common there would be nothing left to
    // merge.
    if (shared.size() < 3) {
        r.status = MergeResult::TooFewSharedFields;
        return r;
    }
    const bool occupations = TableKindOf(target.tableName()) == KindOccupations;
    // An occupation is found by its first field alone and without regard to case. The other tables
    // must agree in two fields, with case observed.
    const QString searchFields = occupations ? shared.at(0) : shared.at(0) + QLatin1Char(';') + shared.at(1);
    db::LocateOptions options;
    options.caseInsensitive = occupations;
    QString log;
    const QString sourceName =
        sourceNameForLog.isEmpty() ? info.absolutePath() + QLatin1Char('/') + info.fileName() : sourceNameForLog;
    const QString targetName = target.filePath();

    target.disableControls();
    // Rows hidden by a filter must be found too, or the merge would try to insert them a second
    // time.
    target.setFiltered(false);
    target.setIndexFieldNames(QString());
    {
        // The block ends the transaction before the controls are switched on again. Errors of
        // single rows are caught inside the loop, so they do not keep it from reaching the commit.
        db::TransactionGuard tx({&target});
        source.setIndexFieldNames(QString());
        for (source.first(); !source.eof(); source.next()) {
            QVariantList key{source.value(shared.at(0))};
            if (!occupations)
                key << source.value(shared.at(1));
            try {
                if (target.locate(searchFields, key, options)) {
                    target.edit();
                    // Counts each row found in target, whether or not a field changes; new rows
                    // are counted in inserted.
                    ++r.examined;
                    for (const QString& name : shared) {
                        // Status is neither filled nor compared in an existing row; it comes over
                        // only with a new one.
                        if (name.compare(f::Status, Qt::CaseInsensitive) == 0)
                            continue;
                        const QString mine = target.value(name).toString();
                        const QString theirs = source.value(name).toString();
                        // There are three outcomes. An empty field takes the source's value; an
                        // empty source value changes nothing; two different texts leave target as
                        // it is and go to the log. With "Schmied" here and "Hufschmied" there,
                        // "Schmied" stays and one discrepancy is counted.
                        if (mine.isEmpty() && !theirs.isEmpty()) {
                            target.setValue(name, source.value(name));
                        } else if (!theirs.isEmpty() && mine != theirs) {
                            ++r.discrepancies;
                            log += kCrlf + QStringLiteral(">>>> Diskrepanz: ") + sourceName + QStringLiteral(" /=> ") +
                                   targetName + QStringLiteral(": ") + target.value(shared.at(0)).toString() +
                                   QStringLiteral(" [") + name + QStringLiteral("]") + kCrlf + theirs + kCrlf +
                                   QStringLiteral(" /=> ") + kCrlf + mine + kCrlf;
                        }
                    }
                } else {
                    target.insert();
                    for (const QString& name : shared)
                        target.setValue(name, source.value(name));
                    ++r.inserted;
                }
                target.post();
            } catch (const db::DbError&) {
                if (target.state() == db::TableState::Insert)
                    --r.inserted;
                // A row the table refuses costs only itself: it is cancelled, counted in
                // notStored, and the loop goes on with the next one.
                target.cancel();
                ++r.notStored;
            }
        }
        tx.commit();
    }
    target.enableControls();
    target.first();
    if (!log.isEmpty()) {
        // The file name is appended directly, so logFolder must end with a separator. A source
        // "Berufe.db" gives "GCMeldungen_Berufe.db.Import.txt".
        const QString path = logFolder + QStringLiteral("GCMeldungen_") + info.fileName() + QStringLiteral(".Import.txt");
        // If the log cannot be written, logFile stays empty; the merge itself is already committed
        // and the count of discrepancies still stands.
        if (WriteFileSafely(path, log.toUtf8()))
            r.logFile = path;
    }
    return r;
}

QString MergeSummary(const QString& tableName, const MergeResult& r) {
    const QString twoBreaks = kCrlf + kCrlf;
    QString s = tableName + QStringLiteral(":") + twoBreaks + QString::number(r.examined) +
                QStringLiteral(" Datensätze geprüft / geändert") + twoBreaks + QString::number(r.inserted) +
                QStringLiteral(" Datensätze eingefügt") + twoBreaks + QString::number(r.discrepancies) +
                QStringLiteral(" Diskrepanzen festgestellt");
    if (r.notStored > 0)
        s += twoBreaks + QString::number(r.notStored) + QStringLiteral(" Datensätze nicht gespeichert");
    return s;
}

// Picks the children's names out of numbered lists such as "1.) Anna * 3.4.1801 / 2.) Karl".
// Entries end at a line break or at " / " with its blanks, so a slash inside a word does not split
// a name.
QStringList MarriageMemoChildNames(const QString& memo) {
    QStringList names;
    QString text = memo;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& piece : line.split(QStringLiteral(" / "))) {
            const QString s = piece.trimmed();
            // mark is the position of ".)", so "1.)" gives 1 and "12.)" gives 2. Pieces with the
            // sign missing or further in are ordinary text and are passed over.
            const qsizetype mark = s.indexOf(QStringLiteral(".)"));
            if (s.isEmpty() || !s.at(0).isPrint() || (mark != 1 && mark != 2))
                continue;
            // A child written without birth date still names a child: then the whole rest.
            const qsizetype star = s.indexOf(QLatin1Char('*'), mark + 2);
            // The name runs from behind ".)" to the star. In "1.) Anna * 3.4.1801" mark is 1 and
            // star is 9, so the 6 characters from position 3 are taken, and after trimming "Anna"
            // goes to NameKey.
            const QString name = NameKey(s.mid(mark + 2, star < 0 ? -1 : star - mark - 2).trimmed());
            if (!name.isEmpty())
                names << name;
        }
    }
    return names;
}

// Gathers what the data uses of one kind of lookup table. Each case reads its own tables and
// splits their fields in its own way; UsedSet then removes repeats and differences of case.
QStringList CollectUsedEntries(FamilyDatabase& db, int kind, const UnusedOptions& options) {
    UsedSet used;
    // These three names are entered for every kind, so lookup rows bearing just these names are
    // never listed as unused.
    used.add(QStringLiteral("Signatur"));
    used.add(QStringLiteral("VSig"));
    used.add(QStringLiteral("Status"));
    const QString dbDir = db.state().DatabaseDir;
    const QString lookupDir = db.state().LookupDir;
    auto persons = openReadTable(dbDir, t::Ahnen);

    switch (kind) {
    case KindFamilyNames:
        forEachRecord(persons.get(), [&](db::Table& a) {
            // The keys pair each spelling with the main surname. If NameKey leaves the names as
            // they are, "Maier" with the further names "Mayr, Meyer" gives "maier/maier",
            // "mayr/maier" and "meyer/maier".
            const QString name = NameKey(fieldText(a, f::FName));
            if (!name.isEmpty())
                used.add(name + QLatin1Char('/') + name);
            for (const QString& item : NameKey(fieldText(a, f::FName2)).split(QLatin1Char(','), Qt::SkipEmptyParts))
                used.add(item.trimmed() + QLatin1Char('/') + name);
        });
        break;
    case KindGivenNames: {
        auto addNames = [&](QString names) {
            // Commas and blanks both separate given names. Roman numerals, single letters and
            // words without a leading capital are passed over, so "Karl, Maria von II" gives just
            // "Karl" and "Maria".
            names.replace(QLatin1Char(','), QLatin1Char(' '));
            for (const QString& w : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (!IsRomanNumeral(w) && w.size() > 1 && isNameCapital(w.at(0)))
                    used.add(w);
        };
        forEachRecord(persons.get(), [&](db::Table& a) {
            // The blank between the two fields keeps the last name of the first apart from the
            // first name of the second.
            addNames(NameKey(fieldText(a, f::VName) + QLatin1Char(' ') + fieldText(a, f::VName2)));
        });
        if (options.childrenFromMarriageMemo) {
            // Children entered only in a marriage memo are persons too: their given names are
            // in use. Every marriage counts, whichever partner is recorded.
            auto marriages = openReadTable(dbDir, t::Ehen);
            forEachRecord(marriages.get(), [&](db::Table& e) {
                for (const QString& name : MarriageMemoChildNames(fieldText(e, f::Memo)))
                    addNames(name);
            });
        }
        break;
    }
    case KindCausesOfDeath:
        forEachRecord(persons.get(), [&](db::Table& a) {
            for (const QString& item :
                 RemoveQuotesAndBrackets(fieldText(a, f::TodesUrs)).split(QLatin1Char(','), Qt::SkipEmptyParts))
                used.add(item);
        });
        break;
    case KindOccupations: {
        auto phases = openReadTable(dbDir, t::LebPhasen);
        forEachRecord(phases.get(), [&](db::Table& l) {
            for (const QString& item : AndListToCommas(fieldText(l, f::Lebensph)).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString v = item.trimmed();
                // Items beginning with a digit are not taken as occupations, so "2. Lehrer" is
                // skipped.
                if (!v.isEmpty() && !v.at(0).isDigit())
                    used.add(v);
            }
        });
        break;
    }
    case KindSources: {
        forEachRecord(persons.get(), [&](db::Table& a) {
            // A long sources text goes on in the memo's marked passages: a key cited only
            // there is in use as much as one in the field, or deleting unused entries would
            // take a source that is still cited.
            const QString sources = fieldText(a, f::Quellen);
            const QString memo = fieldText(a, f::Memo);
            const QString reference = memotools::SourceFileReference(sources, memo);
            // Where field and memo together yield a reference, that fuller text is parsed;
            // otherwise the field alone.
            addSourceKeys(used, reference.isEmpty() ? sources : reference, false);
            // The marked passages belong to the sources text handled above, so they are taken out
            // and only the rest of the memo is searched as running text.
            addSourceKeys(used, RemoveMarkedPassages(memo), true);
            addSourceKeys(used, fieldText(a, f::TaufPat), true);
            addSourceKeys(used, fieldText(a, f::TodesUrs), true);
        });
        const QList<std::pair<QString, QString>> memoTables{{dbDir, t::Ehen},          {dbDir, t::LebPhasen},
                                                              {lookupDir, t::Orte},      {lookupDir, t::FNamen},
                                                              {lookupDir, t::VNamen},    {lookupDir, t::TodesUrs},
                                                              {lookupDir, t::Berufe}};
        for (const auto& [folder, name] : memoTables) {
            auto table = openReadTable(folder, name);
            // In the lookup tables other than the places, the first field may hold references too,
            // so it is searched along with the memo.
            const bool nameTable = folder == lookupDir && name != t::Orte;
            forEachRecord(table.get(), [&](db::Table& r) {
                if (nameTable)
                    addSourceKeys(used, r.field(0).asString(), true);
                addSourceKeys(used, fieldText(r, f::Memo), true);
            });
        }
        if (options.readSourceFileEntry) {
            // The special source files cite sources in their numbered entries. Their numbers
            // may have gaps: a file ends only after a long run of missing numbers.
            for (const QString& key : kScannedSourceFiles) {
                int missing = 0;
                for (int n = 1; missing < kMissingSourceEntriesInARow; ++n) {
                    const SourceFileEntry entry = options.readSourceFileEntry(key, n);
                    // A file that does not open ends the search for this key at once, without
                    // waiting for the run of missing numbers, and the next file follows.
                    if (!entry.opened)
                        break;
                    QString text = entry.rtf;
                    // The raw line breaks of the RTF go before the conversion, so that they cannot
                    // split the phrase tested below or a source key.
                    text.remove(QStringLiteral("\r\n"));
                    text = RtfToPlainText(text);
                    // A missing entry also comes back as text and is recognised by this message
                    // alone, number included. If the wording is changed where it is produced, it
                    // must be changed here as well, or gaps would be parsed as sources and the
                    // loop would not end.
                    if (text.contains(QStringLiteral("Eintrag ") + QString::number(n) + QStringLiteral(" nicht gefunden"))) {
                        ++missing;
                        continue;
                    }
                    missing = 0;
                    addSourceKeys(used, text, false);
                }
            }
        }
        break;
    }
    case KindAbbreviations: {
        auto addItems = [&](const QString& text) {
            for (const QString& item : abbreviationItems(text))
                used.add(item);
        };
        forEachRecord(persons.get(), [&](db::Table& a) {
            addItems(fieldText(a, f::Signatur));
            addItems(fieldText(a, f::VSig));
            addItems(fieldText(a, f::Status));
            addItems(fieldText(a, f::Forscher));
        });
        // Each row names a folder, a table and the fields in it that hold abbreviations; a further
        // field is covered by adding it here.
        const QList<std::tuple<QString, QString, QStringList>> others{
            {dbDir, t::Ehen, {f::MarriageKind}},   {dbDir, t::LebPhasen, {f::Art}}, {dbDir, t::Medien, {f::Art}},
            {dbDir, t::Verbund, {f::Art}},         {lookupDir, t::Orte, {f::Nat, f::Terr}}};
        for (const auto& [folder, name, fieldsToRead] : others) {
            auto table = openReadTable(folder, name);
            // Before C++20 a lambda may not capture a structured binding directly, hence the
            // reference under a name of its own.
            forEachRecord(table.get(), [&, &fields = fieldsToRead](db::Table& r) {
                for (const QString& field : fields)
                    addItems(fieldText(r, field));
            });
        }
        break;
    }
    default:
        // A kind without its own case answers just the three fixed names, so its list says nothing
        // about what is in use.
        break;
    }
    return used.sorted();
}

// Answers the rows of lookup whose key is not in used, in the table's own spelling, and deletes
// them when remove is set. used must be trimmed and in lower case, as CollectUsedEntries answers
// it: only the lookup side is converted here.
QStringList FindUnusedEntries(db::Table& lookup, const QStringList& used, bool remove) {
    QStringList unused;
    const QSet<QString> usedSet(used.begin(), used.end());
    const bool familyNames = TableKindOf(lookup.tableName()) == KindFamilyNames;
    lookup.disableControls();
    // A filter left on would hide rows from the comparison, and they would be neither listed nor
    // deleted.
    lookup.setFiltered(false);
    lookup.setIndexFieldNames(QString());
    lookup.first();
    while (!lookup.eof()) {
        QString name = lookup.field(0).asString();
        // A family name with a preferred form is compared as a pair, the way CollectUsedEntries
        // builds it: "Mayr" with "Maier" is looked up as "mayr/maier". With an empty second field
        // the name stands alone.
        if (familyNames) {
            const QString vorzug = lookup.field(1).asString();
            if (!vorzug.isEmpty())
                name += QLatin1Char('/') + vorzug;
        }
        if (!usedSet.contains(name.trimmed().toLower())) {
            unused << name;
            if (remove) {
                // After the deletion the table stands on the following record, so next() is left
                // out; calling it would pass over a row unchecked.
                lookup.deleteRecord();
                continue;
            }
        }
        lookup.next();
    }
    lookup.enableControls();
    lookup.first();
    return unused;
}

// Writes the list to a new text file named after the table and answers its path, or an empty
// string when no file name can be had or the writing fails.
QString WriteUnusedReport(const QString& folder, const QString& tablePath, const QStringList& unused, bool removed) {
    const QFileInfo info(tablePath);
    QString base = info.fileName();
    // The name is cut at its first dot, not the last: "Berufe.alt.db" gives "Berufe". A name
    // without a dot is kept whole.
    base = base.left(base.indexOf(QLatin1Char('.')) < 0 ? base.size() : base.indexOf(QLatin1Char('.')));
    const QString name = UniqueFileName(folder, base + QStringLiteral(".txt"), true);
    if (name.isEmpty())
        return QString();
    // The name may come back bare or as a full path. A bare one is joined to folder without a
    // separator, so folder must end with one.
    const QString path = QFileInfo(name).isAbsolute() ? name : folder + name;
    QString text = QString::number(unused.size()) + (removed ? QStringLiteral(" gelöschte") : QStringLiteral(" unbenützte")) +
                   QStringLiteral(" Einträge in ") + tablePath + kCrlf + QStringLiteral("Datum: ") +
                   QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")) + kCrlf + kCrlf;
    for (const QString& u : unused)
        text += u + kCrlf;
    if (!WriteFileSafely(path, text.toUtf8()))
        return QString();
    return path;
}

QString WebButtonCaption(WebService service) {
    switch (service) {
    case WebService::GenWiki: return QStringLiteral("=>GenWiki");
    case WebService::Wikipedia: return QStringLiteral("=>Wikipedia");
    case WebService::TerlandWiki: return QStringLiteral("=>Terland-Wiki");
    case WebService::BLO: return QStringLiteral("=> BLO");
    case WebService::HAB: return QStringLiteral("=> HAB");
    }
    return QString();
}

bool WebServiceAvailable(WebService service, int kind) {
    if (kind == KindFamilyNames)
        return true;
    // Other kinds get only the services up to TerlandWiki in the order of the enumeration. A
    // service inserted before it would be offered for these kinds too, so the order of the values
    // matters here, as does the numbering of the kinds.
    return kind >= KindGivenNames && kind <= KindOccupations && int(service) <= int(WebService::TerlandWiki);
}

// Builds the search address of a service from its base address and the name; an empty base gives
// an empty address.
QString WebLookupUrl(WebService service, const QString& base, const QString& vorlage) {
    if (base.trimmed().isEmpty())
        return QString();
    QString b = base.trimmed();
    // Trailing slashes are removed because each path below begins with its own.
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    // Slashes, question marks and ampersands are encoded along with the umlauts, so a name cannot
    // change the path or the query. "Müller" becomes "M%C3%BCller".
    const QString value = QString::fromLatin1(QUrl::toPercentEncoding(vorlage.trimmed()));
    switch (service) {
    case WebService::GenWiki: return b + QLatin1Char('/') + value;
    case WebService::Wikipedia: return b + QStringLiteral("/wiki/") + value;
    case WebService::TerlandWiki: return b + QStringLiteral("/index.php/") + value;
    // The three wikis take the name as a page title in the path; this service and the next take it
    // as a search value, which must stay last in the query because it is appended.
    case WebService::BLO:
        return b + QStringLiteral("/Such-Ergebnis?areas[0]=personen&ordering=0&searchphrase=all&searchword=") + value;
    case WebService::HAB: return b + QStringLiteral("/hab/suche/abfrage?schnellsuche=") + value;
    }
    return QString();
}

QString DistributionMapUrl(const QString& base, const QString& vorlage) {
    // An empty base means no address, as in WebLookupUrl. Here, though, the name is appended to
    // the base as it stands, so the base must already end where the name is to begin, with its
    // slash if one is needed.
    if (base.trimmed().isEmpty())
        return QString();
    // The map service takes its umlauts encoded twice ("ß" as "%25C3%259F"); every other
    // character that is not plain URL text is encoded as well, so a name never changes
    // the address's path or query.
    return base.trimmed() + UrlEncodeUmlauts(vorlage.trimmed().toLower(), 2) + QStringLiteral(".html");
}

}  // namespace lookup
