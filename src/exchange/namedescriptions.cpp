/*
 * Collects the lookup entries that carry a description and writes them into a report as sections
 * of headed texts. For each chosen kind a small table is filled first, either with the entries the
 * listed persons and cited sources use or with every described entry of the lookup table. The
 * report is then written by walking through that table and fetching each memo from the lookup
 * table again. The helpers share the lookup table's cursor: a search moves it, and the reads that
 * follow apply to the row it found.
 */
#include "exchange/descriptions.h"
#include "exchange/describerows.h"

#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "exchange/placenames.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/media.h"
#include "familydb/personpage.h"
#include "lists/mapsappendix.h"
#include "places/maplinks.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/entries/attachments.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace exchange {

namespace f = familydb::fields;
namespace opt = reports::options;
using familydb::rows::text;
using familydb::rows::usable;
using namespace describe;

// The numbers 1 to 6 are the kinds that CollectUsedLookupEntries() branches on, so the two have to
// be changed together. The order here is also the order of the sections in the report.
const std::array<DescriptionKind, 6>& DescriptionKinds() {
    static const std::array<DescriptionKind, 6> kinds{{
        {1, opt::mFNBeschr, QStringLiteral("Familiennamen"), familydb::tables::FNamen, false},
        {2, opt::mVNBeschr, QStringLiteral("Vornamen"), familydb::tables::VNamen, false},
        {3, opt::mLPBeschr, QStringLiteral("Berufe"), familydb::tables::Berufe, false},
        {4, opt::mTUBeschr, QStringLiteral("Todesursachen"), familydb::tables::TodesUrs, false},
        {5, opt::mQuBeschr, QStringLiteral("Quellen"), familydb::tables::Quellen, true},
        {6, opt::mAbkBeschr, QStringLiteral("Abkürzungen"), familydb::tables::Abkuerz, true},
    }};
    return kinds;
}

std::unique_ptr<db::Table> OpenLookupForReading(familydb::FamilyDatabase& db, const QString& tableName) {
    return OpenTableForReading(db.state().LookupDir, tableName);
}

namespace {

// Selects the primary index before searching and, on success, leaves the cursor on the row found.
// Callers read the memo and the names from that row. An empty value counts as not found.
bool findEntry(db::Table& lookup, const QString& value) {
    if (value.isEmpty())
        return false;
    lookup.setIndexName(QString());
    return lookup.findKey({value});
}

// Copies the current lookup row, so the cursor must already stand on the wanted entry. An entry
// that several persons share is added once, because the key is looked up first. The counter moves
// only after a successful insert: from 4, the new row gets Num 5 and the counter becomes 5.
void addLookupRow(db::Table& lookup, db::Table& ortNamen, const QString& keyField, const QString& nameField,
                  int& counter) {
    const QString key = field(lookup, keyField);
    const QString name = field(lookup, nameField);
    if (key.isEmpty() || ortNamen.findKey({name, key, QString()}))
        return;
    if (insertRow(ortNamen, {{f::Ort, key}, {f::Name, name}, {f::Num, counter + 1}}))
        ++counter;
}

// Covers A to Z and the Latin-1 capitals from 192 to 222, leaving out 215, the multiplication
// sign. Capitals beyond Latin-1 are not recognised.
bool upperLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 192 && u <= 214) || (u >= 216 && u <= 222);
}

// The word a memo refers to with "siehe ": the first word after it that begins with a
// capital, up to the end of its lower-case letters.
QString referencedWord(const QString& memoRtf) {
    const QString plain = reports::RtfFragmentToPlain(memoRtf, true);
    const qsizetype at = plain.indexOf(QStringLiteral("siehe "), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    qsizetype i = at + 6;
    // Passes over words that do not start with a capital. In "siehe auch bei Müller, Hans" it
    // skips "auch" and "bei" and stops at the M of "Müller".
    for (;;) {
        while (i < plain.size() && plain[i].isSpace())
            ++i;
        if (i >= plain.size())
            return QString();
        if (upperLetter(plain[i]))
            break;
        while (i < plain.size() && !plain[i].isSpace())
            ++i;
    }
    // The word ends at the first character that is not a lower-case letter, so the comma ends
    // "Müller", and "Meyer-Schmidt" would give "Meyer".
    qsizetype e = i + 1;
    while (e < plain.size() && plain[e].isLower())
        ++e;
    return plain.mid(i, e - i);
}

}  // namespace

// Adds the entry for one value if it is described, together with the described entry its memo
// refers to. An entry without a description is replaced by its preferred form when that one has a
// description. References are followed one step only, so entries that point at each other cannot
// cause a loop.
void AddDescribedLookupEntry(db::Table& lookup, db::Table& ortNamen, const QString& keyField,
                             const QString& nameField, int& counter, const QString& value,
                             const familydb::OptionSource& options) {
    if (!findEntry(lookup, value))
        return;
    const QString memo = memoOf(lookup);
    if (HasDescription(memo, options)) {
        // Has to come before the search for the referenced word, which moves the cursor away from
        // this entry.
        addLookupRow(lookup, ortNamen, keyField, nameField, counter);
        const QString word = referencedWord(MemoToRtf(memo, options.checked(opt::mSecret), true));
        if (!word.isEmpty() && word != value && findEntry(lookup, word) && HasDescription(memoOf(lookup), options))
            addLookupRow(lookup, ortNamen, keyField, nameField, counter);
        return;
    }
    const QString preferred = field(lookup, nameField);
    // If "Meier" has no description but names "Meyer" as its preferred form, the row of "Meyer" is
    // added instead. The comparison with the value saves a second search for the same entry.
    if (!preferred.isEmpty() && preferred != value && findEntry(lookup, preferred) &&
        HasDescription(memoOf(lookup), options))
        addLookupRow(lookup, ortNamen, keyField, nameField, counter);
}

// The main name counts as one candidate even if it contains a comma; only the further names are
// split. Repeated names may stay in the list, since addLookupRow() refuses duplicates.
QStringList FamilyNameCandidates(const QString& fName, const QString& fName2) {
    QStringList out;
    const QString first = NameKey(fName).trimmed();
    if (!first.isEmpty())
        out << first;
    for (const QString& part : commaParts(NameKey(fName2).trimmed()))
        if (!part.isEmpty())
            out << part;
    return out;
}

QStringList GivenNameCandidates(const QString& vName, const QString& vName2) {
    QString all = NameKey((vName + u' ' + vName2).trimmed());
    all.replace(u',', u' ');
    QStringList out;
    // Parts of one or two characters, such as the initial "J.", are dropped, and so are parts that
    // start in lower case, such as "von".
    for (const QString& part : all.split(u' ', Qt::SkipEmptyParts))
        if (part.size() > 2 && part.at(0).isUpper())
            out << part;
    return out;
}

// The phases are joined into one comma list before splitting, so a phase that itself lists several
// occupations yields one candidate for each. Parts that begin with a digit are left out: "Bäcker"
// and "1890 Müller" give only "Bäcker".
QStringList LifePhaseCandidates(const QStringList& phases) {
    QStringList trimmed;
    for (const QString& p : phases)
        trimmed << p.trimmed();
    QStringList out;
    for (const QString& part : commaParts(AndListToCommas(trimmed.join(u','))))
        if (!part.isEmpty() && !part.at(0).isDigit())
            out << part;
    return out;
}

QStringList CauseOfDeathCandidates(const QString& cause) {
    QStringList out;
    for (const QString& part : commaParts(RemoveQuotesAndBrackets(cause.trimmed())))
        if (!part.isEmpty())
            out << part;
    return out;
}

// Fills the table with the described entries in use and returns how many rows were added. Sources
// come from the keys handed in, names and terms from the persons of the work table. The caller
// supplies an empty ortNamen, because numbering starts at 1.
int CollectUsedLookupEntries(familydb::FamilyDatabase& db, db::Table& lookup, db::Table& ortNamen, int kind,
                             db::Table* work, const QStringList& sourceKeys, const familydb::OptionSource& options) {
    int counter = 0;
    const bool abbreviation = kind == 5 || kind == 6;
    const QString keyField = abbreviation ? f::Abk : f::Vorlage;
    const QString nameField = abbreviation ? f::Bedeutung : f::Vorzug;
    db::TransactionGuard tx{&ortNamen};
    if (kind == 5) {
        for (const QString& key : sourceKeys)
            AddDescribedLookupEntry(lookup, ortNamen, keyField, nameField, counter, key, options);
    } else if (kind >= 1 && kind <= 4 && usable(db.ATab)) {
        // The loop moves the person tables through every listed person. The displays are frozen
        // meanwhile, and the person shown before is restored at the end.
        familydb::FrozenDisplaysGuard frozen(db);
        const int shownPn = db.state().CurrentPN;
        const bool allPhases = options.checked(opt::mLP);
        for (int pn : workPersons(work)) {
            // A person output must hide gives away none of his names or terms.
            if (!db.GoToValPN(pn))
                continue;
            QStringList candidates;
            switch (kind) {
            case 1: candidates = FamilyNameCandidates(text(db.ATab, f::FName), text(db.ATab, f::FName2)); break;
            case 2: candidates = GivenNameCandidates(text(db.ATab, f::VName), text(db.ATab, f::VName2)); break;
            case 3: {
                QStringList phases;
                if (usable(db.LTab)) {
                    // A range left over from earlier use is lifted before the index is changed and
                    // the table is limited to this person's phases.
                    db.LTab->cancelRange();
                    db.LTab->setIndexName(QString());
                    db.LTab->setRange({pn}, {pn});
                    // Without the option for all phases only those marked as preferred count; "x"
                    // and " X " are accepted as the mark too.
                    for (db.LTab->first(); !db.LTab->eof(); db.LTab->next())
                        if (allPhases || text(db.LTab, f::Vorzug).trimmed().toUpper() == QLatin1String("X"))
                            phases << text(db.LTab, f::Lebensph);
                    // Lifts the range again, so that later readers of LTab are not confined to
                    // this person.
                    db.LTab->cancelRange();
                }
                candidates = LifePhaseCandidates(phases);
                break;
            }
            // Only kind 4 arrives here, as the condition around the loop admits 1 to 4 and the
            // others have their own case.
            default: candidates = CauseOfDeathCandidates(text(db.ATab, f::TodesUrs)); break;
            }
            for (const QString& value : candidates)
                AddDescribedLookupEntry(lookup, ortNamen, keyField, nameField, counter, value, options);
        }
        if (shownPn > 0)
            db.GoToPN(shownPn);
    }
    tx.commit();
    return counter;
}

// Takes every described entry of the table, whether used or not. References need no following
// here, since the loop visits the entries they lead to anyway.
int AddLookupDescriptions(db::Table& lookup, db::Table& ortNamen, const familydb::OptionSource& options) {
    // The table's own fields decide which names apply: those with Vorlage use Vorlage and Vorzug,
    // the others Abk and Bedeutung.
    const bool templates = lookup.hasField(f::Vorlage);
    const QString keyField = templates ? f::Vorlage : f::Abk;
    const QString nameField = templates ? f::Vorzug : f::Bedeutung;
    int counter = 0;
    db::TransactionGuard tx{&ortNamen};
    lookup.setIndexName(QString());
    for (lookup.first(); !lookup.eof(); lookup.next())
        if (HasDescription(memoOf(lookup), options))
            addLookupRow(lookup, ortNamen, keyField, nameField, counter);
    tx.commit();
    return counter;
}

// Writes one section per chosen kind. The result tells whether a kind was chosen at all, not
// whether any text was written; it is also true when no entry has a description.
bool WriteNameDescriptions(familydb::FamilyDatabase& db, reports::ReportOutput& report, db::Table* work,
                           bool listMode, reports::sources::SourceNotes* notes) {
    const familydb::OptionSource& options = report.options();
    familydb::FrozenDisplaysGuard frozen(db);
    const int shownPn = db.state().CurrentPN;
    bool chosen = false;
    reports::phrases::PhraseContext c(db, options, &report);
    c.notes = notes;
    const bool confidential = options.checked(opt::mSecret);
    const bool pictures = options.checked(opt::mBild);
    for (const DescriptionKind& kind : DescriptionKinds()) {
        if (!options.checked(kind.option))
            continue;
        chosen = true;
        std::unique_ptr<db::Table> lookup = OpenLookupForReading(db, kind.table);
        // A kind whose lookup table cannot be opened is left out, and the remaining kinds are
        // still written.
        if (!lookup)
            continue;
        // Each kind gets its own table, so the entries of different kinds do not mix.
        DescriptionTable table(db);
        // In list mode the source keys are taken from the report itself, so the text that cites
        // the sources has to be written before this call.
        if (listMode)
            CollectUsedLookupEntries(db, *lookup, *table, kind.kind, work, report.UsedSourceKeys(), options);
        else
            AddLookupDescriptions(*lookup, *table, options);
        bool headed = false;
        (*table).setIndexName(QStringLiteral("Inx2Ort"));
        for ((*table).first(); !(*table).eof(); (*table).next()) {
            const QString key = text(&*table, f::Ort);
            const QString name = text(&*table, f::Name);
            // The collected row holds only key and name. This search puts the lookup cursor back
            // on the entry, whose memo is read below.
            if (!findEntry(*lookup, key))
                continue;
            // The key "Meier" with the name "Meyer" gives "Meier (Meyer)"; an empty or identical
            // name gives the key alone.
            const QString title = name.isEmpty() || name == key ? key : key + QStringLiteral(" (") + name + u')';
            // The section heading waits for the first entry actually found, so a kind without any
            // leaves no empty heading behind.
            if (!headed) {
                sectionHeading(report, kind.title);
                headed = true;
            }
            entryHeading(report, title);
            QString body = MemoToRtf(reports::entries::TextAttachments(c, memoOf(*lookup), 3), confidential, pictures,
                                     MemoInput::EscapedRtf);
            body.replace(QStringLiteral("\\line "), QStringLiteral("\\par "));
            // Source keys are turned into notes only after the memo has become RTF, and an empty
            // body is not passed on.
            if (notes && !body.isEmpty())
                body = notes->SourceKeysToNotes(body);
            report.writeLine(body + QStringLiteral("}\\pard \\par "));
        }
    }
    // The person shown at the start is selected again; 0 means there was none to return to.
    if (shownPn > 0)
        db.GoToPN(shownPn);
    return chosen;
}

}  // namespace exchange
