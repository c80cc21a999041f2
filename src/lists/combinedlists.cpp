/*
 * Prints a person list in full, then lists its persons again as short entries under stem letters,
 * each entry pointing back to the person list. RunCombinedListItem opens the table and the report,
 * has the person list written, enters its persons in the work table and then runs the chosen parts
 * on one CombinedLists object, so that the letters run on. The part methods hand each person to
 * CombinedReferenceEntry, which reads the work table and, for ancestors, marks it. The ancestor
 * part has to come before the descendant part, because the latter drops the work table and fills a
 * new one with other meanings. NachfahrenToSTab and GetPersonLifeLine stand apart and use phrase
 * contexts of their own.
 */
#include "lists/combinedlists.h"

#include "common/datevalue.h"
#include "common/dates.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/descendantwalk.h"
#include "lists/descentleadin.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/numberedlist.h"
#include "lists/resultlists.h"
#include "lookup/reportlookup.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/ancestorentries.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listroutines.h"
#include "reports/lists/listwork.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/headlines.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"
#include "settings/listtemplates.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace lists {

namespace opt = lists::options;
namespace ropt = reports::options;
namespace f = familydb::fields;
namespace ph = reports::phrases;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// The text goes into the RTF group as it is, so a caller with plain text has to escape it first.
QString bold(const QString& s) { return QStringLiteral("{\\b ") + s + QLatin1Char('}'); }

}  // namespace

// State that outlives a single entry: which phrase context is current, and how far the ancestor
// part has got.
struct CombinedLists::Impl {
    // The context of the part being written: the list's own, or the descendant writer's.
    ph::PhraseContext* ctx = nullptr;
    std::unique_ptr<ph::PhraseContext> ownCtx;
    // Builds the context on the first call and reuses it later. Each call also makes it current
    // again, which is how a part takes over from whichever context was in use before.
    ph::PhraseContext& own(familydb::FamilyDatabase& db, reports::ReportOutput& report) {
        if (!ownCtx) ownCtx = std::make_unique<ph::PhraseContext>(db, report.options(), &report);
        ctx = ownCtx.get();
        return *ctx;
    }
    // Owns the context that ctx points to during the descendant part, and is needed for entries of
    // kind 3.
    std::unique_ptr<NumberedDescendantList> writer;
    // Ancestors of a repeated person, gathered as numbers instead of getting an entry each. The
    // text from Line has to be written before the next entry or heading to stay in its place.
    ImplexRange range;
    // Number of the row handled before the current one. It is updated only after a row is done, so
    // a range written at the start of a row ends with the previous number.
    double lastNumber = 0;
};

CombinedLists::CombinedLists(ListRun& run) : run_(run), d_(std::make_unique<Impl>()) {}

CombinedLists::~CombinedLists() = default;

// Moves the database to pn and builds the birth and death texts from its row, passing baptism and
// burial as the second choice. Each part found starts with a space, so the result can be appended
// directly; it is empty when pn is not found or has neither date.
QString CombinedLists::lifeDates(int pn) {
    familydb::FamilyDatabase& db = run_.db;
    if (!d_->ctx) d_->own(db, run_.report);
    ph::PhraseContext& c = *d_->ctx;
    if (!db.GoToPN(pn)) return QString();
    const bool words = c.on(ropt::Unsch);
    const QString bc = c.text(ropt::BCGrp);
    QString birth = FirstOrSecondDateText(DateKeyToDisplay(text(db.ATab, f::GebDat)), text(db.ATab, f::GD),
                                          DateKeyToDisplay(text(db.ATab, f::TaufDat)), text(db.ATab, f::TD), words,
                                          true, bc)
                        .trimmed();
    // A text with "..." counts as no date at all, so the entry leaves out the label together with
    // the placeholder.
    if (birth.contains(QStringLiteral("..."))) birth.clear();
    QString death = FirstOrSecondDateText(DateKeyToDisplay(text(db.ATab, f::SterDat)), text(db.ATab, f::SD),
                                          DateKeyToDisplay(text(db.ATab, f::BestDat)), text(db.ATab, f::BD), words,
                                          true, bc)
                        .trimmed();
    if (death.contains(QStringLiteral("..."))) death.clear();
    QString t;
    if (!birth.isEmpty()) t += QLatin1Char(' ') + c.text(ropt::Zgeb) + QLatin1Char(' ') + ph::Esc(birth);
    if (!death.isEmpty()) t += QLatin1Char(' ') + c.text(ropt::Zgest) + QLatin1Char(' ') + ph::Esc(death);
    return t;
}

// Builds head, name, index entry, dates and reference, in that order, without the closing \par,
// which callers add. Kind 3 needs the writer created by WriteCombinedDescendantLists and the work
// table standing on the person's row. The call moves the database and changes the context's index
// key, so callers must not count on either afterwards.
QString CombinedLists::CombinedReferenceEntry(int pn, int kind, double k, int n) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    if (!d_->ctx) d_->own(db, report);
    ph::PhraseContext& c = *d_->ctx;
    const auto& o = report.options();
    const bool marks = o.checked(ropt::mBmk) || o.checked(ropt::mPageRef);
    const QString stemPrefix = report.styles.stemPrefix;
    // The prefix without its dot, "A" from "A.", for use in bookmark names and number links.
    const QString stem = stemPrefix.section(u'.', 0, 0);
    db::Table* stab = run_.appendices.work().workTable();
    QString t, suffix;
    if (kind == 1) {
        const QString kText = FloatToIntText(k);
        t = reports::entries::KekuleNumberPrefix(c, k, n);
        c.SetCurrentIndexKey(QLatin1Char(' ') + ph::KekuleNumberLink(c, kText, ph::listkind::AncestorList));
        // An empty bookmark in front of the entry serves as a jump target: stem "A" and number
        // text "5" give KA5. The stem keeps equal numbers of different stems apart.
        if (marks)
            t = QStringLiteral("{\\*\\bkmkstart K") + stem + kText + QStringLiteral("}{\\*\\bkmkend K") + stem + kText +
                QLatin1Char('}') + t;
        if (stab) {
            stab->setIndexName(QString());
            if (stab->findKey({pn})) {
                const double first = stab->fieldByName(f::Kek).asFloat();
                // The person already has an entry under another number, so this one refers back to
                // it: met first as 4 and now as 6, the entry for 6 gets "= " and the link to 4.
                // Num holds the stem of that first entry, counted within this part, hence the
                // added offset.
                if (first > 0 && first != k) {
                    const QString letters =
                        ph::StemLetters(qint64(number(stab, f::Num)) + StemLetterOffset) + QLatin1Char('.');
                    const QString saved = report.styles.stemPrefix;
                    // The link is built while the prefix is that of the earlier stem. It must be
                    // put back afterwards, since the following entries and range lines read the
                    // same field.
                    report.styles.stemPrefix = letters;
                    t += bold(QStringLiteral("= ") + ph::KekuleNumberLink(c, FloatToIntText(first),
                                                                          ph::listkind::AncestorList)) +
                         QLatin1Char(' ');
                    report.styles.stemPrefix = saved;
                } else if (first <= 0) {
                    // First entry of this person: its number is kept for later back references,
                    // and Gen 0 says that no repeat has been met yet.
                    stab->edit();
                    stab->setValue(f::Kek, k);
                    stab->setValue(f::Gen, 0);
                    stab->post();
                }
            }
        }
    } else if (kind == 3) {
        // Both values are read before the parent lookups below move the table, and serve to find
        // the row again afterwards.
        const int gen = stab ? number(stab, f::Gen) : 0;
        const int lfd = stab ? number(stab, f::Lfd) : 0;
        c.SetCurrentIndexKey(QLatin1Char(' ') + ph::DescendantNumberText(c) + QLatin1Char(' '));
        t = d_->writer->DescendantEntryHead(gen, lfd);
        t.remove(QStringLiteral("\\keep"));
        // The parents' numbers when they are listed in this part.
        if (db.GoToPN(pn)) {
            const bool man = text(db.ATab, f::Geschl) == QLatin1String("m");
            QStringList parents;
            // Both parent numbers are taken from the person's row before the loop body runs.
            for (const int parent : {number(db.ATab, f::Vater), number(db.ATab, f::Mutter)}) {
                stab->setIndexName(QString());
                // The number text is asked for without naming a person, so the table has to stand
                // on the parent's row at that moment. A parent without a row in this part is left
                // out.
                if (parent > 0 && stab->findKey({parent})) parents << ph::DescendantNumberText(c);
            }
            if (!parents.isEmpty())
                suffix = (man ? QStringLiteral(" (Sohn von ") : QStringLiteral(" (Tochter von ")) +
                         parents.join(QStringLiteral(" und ")) + QLatin1Char(')');
            // Returns to the person's own row, which the parent lookups have left.
            stab->setIndexName(QStringLiteral("SecIndex"));
            stab->findKey({gen, lfd});
        }
    } else {
        // With prefix "C." and n = 7 the head is a bold "C.7"; with n = 0 there is no number. The
        // paragraph below hangs by 1134 twips, about 2 cm, so the text after the tab lines up.
        if (n > 0) t = bold(stemPrefix + QString::number(n)) + QStringLiteral("  ");
        t = QStringLiteral("\r\n\\pard \\fi-1134\\li1134\\keep\\widctlpar ") + t + QStringLiteral("\\tab ");
        c.SetCurrentIndexKey(QLatin1Char(' ') + ph::PersonNumberLink(c, n, stem));
        if (marks)
            t = QStringLiteral("{\\*\\bkmkstart P") + stem + QString::number(n) + QStringLiteral("}{\\*\\bkmkend P") +
                stem + QString::number(n) + QLatin1Char('}') + t;
    }
    // The person is set anew before each phrase, so that no step depends on where the one before
    // left the context.
    c.SetPerson(pn);
    t += ph::PersonHeadline(c, nullptr);
    c.SetPerson(pn);
    t += reports::lists::BuildIndexEntry(c);
    t += lifeDates(pn);
    c.SetPerson(pn);
    QString reference = ph::PersonReference(c, pn, ph::listkind::ClanList);
    // In a list split into volumes the number alone does not tell the reader which volume to open,
    // so the volume is put in front of it.
    if (o.checked(ropt::mSplit))
        reference = PrefixVolumeToReference(reference, ph::ListNumberOf(c, pn), report.VolumeList);
    return t + suffix + QStringLiteral(", siehe ") + reference;
}

// Writes any gathered range first and then the entry, so that the numbers stay in order on the
// page.
void CombinedLists::writeReferenceLine(int pn, double k) {
    reports::ReportOutput& report = run_.report;
    report.write(d_->range.Line(report.styles.stemPrefix, d_->lastNumber));
    report.writeLine(CombinedReferenceEntry(pn, 1, k, -1) + QStringLiteral("\\par "));
}

// The stem head and its full siblings of the person list, all with the head's number.
void CombinedLists::writeProbandAndSiblings(int pn, double k, int stem) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    db::Table* stab = run_.appendices.work().workTable();
    report.write(d_->range.Line(report.styles.stemPrefix, d_->lastNumber));
    for (const int p : ProbandAndFullSiblings(db, pn)) {
        if (!db.GoToValPN(p)) continue;
        // The head needs neither test: it is written in any case, and the walk in
        // WriteCombinedAncestorLists has dealt with its stem already.
        if (p != pn) {
            // A sibling outside the person list has no number there to refer to.
            stab->setIndexName(QString());
            if (!stab->findKey({p})) continue;
            // The entry below stores k as the sibling's first number. Num has to be filled as
            // well, or a later "= " reference would be built with the wrong letter. A stem given
            // earlier stays.
            if (number(stab, f::Num) == 0) {
                stab->edit();
                stab->setValue(f::Num, stem);
                stab->post();
            }
        }
        report.writeLine(CombinedReferenceEntry(p, 1, k, -1) + QStringLiteral("\\par "));
    }
}

// Goes over each stem twice: the first pass stores numbers and stems in the tables, the second
// writes the entries. Within the second pass Kek in the work table is a person's first number, Num
// its first stem and Gen 1 the mark of a repeat. A cancel request leaves by exception, with the
// prefix still set for the caller to clear.
void CombinedLists::WriteCombinedAncestorLists(const QStringList& entries) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    if (run_.control.status) run_.control.status(QStringLiteral("Ahnenlisten zur Gesamtliste werden erstellt"));
    ph::PhraseContext& c = d_->own(db, report);
    db::Table* stab = run_.appendices.work().workTable();
    db::Table* ktab = run_.appendices.work().listTable();
    c.numberTable = ktab;
    c.workTable = stab;
    const bool implex = report.options().checked(opt::mImplex);
    const bool siblings = report.options().checked(opt::mPGeschw);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int head = settings::EntryPN(entries.at(i));
        // A skipped entry still uses up its letter, because letters follow the position: with the
        // second of three entries skipped, the stems are A and C when no letters were used before.
        if (head <= 0 || !db.GoToValPN(head)) continue;
        const int s = int(i + 1);
        const QString letters = ph::StemLetters(s + StemLetterOffset);
        report.styles.stemPrefix = letters + QLatin1Char('.');
        const double entryK = settings::EntryKekule(entries.at(i));
        report.UseMainKekuleTable = entryK > 0;
        // The numbering starts at the entry's own number, or at 1 when it has none or one below 1.
        const double start = entryK >= 1 ? entryK : 1;
        const ListedAncestors rows = WalkListedAncestors(db, MembersOf(stab), head, start);
        // Done for the whole stem before anything is written. In the list table a person met
        // several times ends up with the number stored last, while the work table keeps the first
        // stem.
        for (auto it = rows.rows.cbegin(); it != rows.rows.cend(); ++it) {
            ktab->setIndexName(QString());
            if (ktab->findKey({it.value()})) {
                ktab->edit();
                ktab->setValue(f::Kek, it.key());
                ktab->post();
            }
            stab->setIndexName(QString());
            if (stab->findKey({it.value()}) && number(stab, f::Num) == 0) {
                stab->edit();
                stab->setValue(f::Num, s);
                stab->post();
            }
        }
        int lastGen = -1;
        // Stays true until a row is really written, so the stem heading also appears when the
        // walk's first person is skipped.
        bool firstRow = true;
        d_->range = ImplexRange();
        for (auto it = rows.rows.cbegin(); it != rows.rows.cend(); ++it) {
            const double kek = it.key();
            const int pn = it.value();
            if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
            if (!db.GoToValPN(pn)) continue;
            // Generations above the start, from the base-2 logarithm of kek / start: with start 5,
            // number 10 gives 1 and 23 gives 2 (2.2 truncated). The small addend keeps exact
            // powers such as 8 / 1 from falling to 2 through rounding. It only detects the change
            // of generation; the heading prints db.Gen of the full number.
            const int relGen = int(std::trunc((std::log(kek) - std::log(start)) / std::log(2.0) + 1e-10));
            if (relGen != lastGen) {
                // A range still open belongs to the generation just finished, so it goes out
                // before the new heading.
                report.write(d_->range.Line(report.styles.stemPrefix, d_->lastNumber));
                if (firstRow) {
                    c.SetPerson(head);
                    const QString heading = QStringLiteral("Ahnenliste ") + letters + QStringLiteral(": ");
                    report.writeLine(ListPageHeading(report, heading + ph::PersonNameBold(c)));
                    headings_ << heading + reports::PreviewPlainText(ph::PersonNameBold(c));
                }
                report.write(QStringLiteral("\\par ") + report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") +
                             FloatToIntText(db.Gen(kek)) + QStringLiteral(". Generation") + report.styles.body +
                             QStringLiteral("\\par "));
                lastGen = relGen;
            }
            // With this option a repeated person gets one entry with a back reference, and the
            // repeated ancestors behind it are only gathered as a range.
            if (!firstRow && implex && kek > 1) {
                stab->setIndexName(QString());
                const bool found = stab->findKey({pn});
                const double stored = found ? stab->fieldByName(f::Kek).asFloat() : 0;
                if (!found || stored == 0) {
                    // Not listed so far: the entry gets written and stores the number, so that the
                    // next meeting takes the other branch.
                    writeReferenceLine(pn, kek);
                } else {
                    // Halving the number leads to the child through whom this row was reached: 12
                    // and 13 both give 6.
                    const double child = std::trunc(kek / 2);
                    const int childPN = rows.rows.value(child, 0);
                    stab->setIndexName(QString());
                    bool inRange = false;
                    if (childPN > 0 && stab->findKey({childPN}))
                        inRange = number(stab, f::Gen) > 0 && stab->fieldByName(f::Kek).asFloat() != child;
                    // Suppose X is listed as 4 and again as 6. Row 6 gets an entry with a back
                    // reference and sets X's Gen to 1. At 12 the child is 6, again X, with Gen 1
                    // and Kek 4, which differs from 6, so 12 joins the range. The comparison of
                    // Kek with the child's number keeps ancestors reached through the first
                    // listing out of it.
                    if (inRange) d_->range.Start(kek);
                    else writeReferenceLine(pn, kek);
                    // The table has moved to the child or been used by the entry, so the row is
                    // looked up again. The mark lets this person's own ancestors be gathered in
                    // turn.
                    stab->setIndexName(QString());
                    if (stab->findKey({pn})) {
                        stab->edit();
                        stab->setValue(f::Gen, 1);
                        stab->post();
                    }
                }
            } else if (firstRow && siblings) {
                writeProbandAndSiblings(pn, kek, s);
            } else {
                writeReferenceLine(pn, kek);
            }
            d_->lastNumber = kek;
            firstRow = false;
        }
        // Numbers gathered at the end of the stem have no following row to write them out.
        if (implex) report.write(d_->range.Line(report.styles.stemPrefix, d_->lastNumber));
    }
    report.styles.stemPrefix.clear();
    report.UseMainKekuleTable = true;
    // Counts skipped entries too, in step with the letters given by position.
    StemLetterOffset += int(entries.size());
    if (run_.control.status) run_.control.status(QString());
}

// Fills a fresh work table by walking every stem, then prints its rows in a second step. Gen
// combines stem and generation as stem * 100 + generation, so 203 is the third generation of the
// second stem; generations must stay below 100 or they would run into the next stem.
void CombinedLists::WriteCombinedDescendantLists(const QStringList& entries, int generations, int code) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const int kind = code % 10;
    if (run_.control.status) run_.control.status(QStringLiteral("Nachfahrenlisten zur Gesamtliste werden erstellt"));
    static const char* const kTitles[] = {"Nachfahrenliste", "Nachfahrenliste, Namensstämme",
                                          "Nachfahrenliste (VaterStämme)", "Nachfahrenliste (MutterStämme)"};
    const QString title = QString::fromUtf8(kTitles[std::clamp(kind, 0, 3)]);
    // The descendant numbers need a work table of their own: the person list's rows go.
    run_.appendices.work().dropWorkTable();
    run_.appendices.work().openWorkTable();
    db::Table* stab = run_.appendices.work().workTable();
    if (!stab) throw std::runtime_error("Die Arbeitstabelle der Liste ist nicht geöffnet.");
    reports::ReportOptionOverrides overrides(report.options());
    {
        const int item = report.options().number(ropt::NFnumBox);
        // Values 3 to 5 are kept for this part, others are replaced by 3.
        if (item < 3 || item > 5) overrides.set(ropt::NFnumBox, 3);
    }
    d_->writer = std::make_unique<NumberedDescendantList>(run_);
    ph::PhraseContext& c = d_->writer->BeginEntries();
    // The writer's context holds an offset of its own; without this copy its number texts would
    // start again at the first letter.
    c.StemLetterOffset = StemLetterOffset;
    c.numberTable = run_.appendices.work().listTable();
    d_->ctx = &c;
    // Runs on exceptions too, so ctx goes back to the list's own context, or to null if none was
    // made, and no longer points into the writer.
    auto back = qScopeGuard([&] { d_->ctx = d_->ownCtx.get(); });

    DescendantWalk walk(db, report.options());
    walk.surnameOf = [&c](int pn) {
        c.SetPerson(pn);
        return ph::SurnameByRule(c);
    };
    walk.recordTable = stab;
    QSet<int> heads;
    walk.ClearGenerationCounters();
    // All heads get their rows before the first walk, at generation 1 of their stems: 101, 201 and
    // so on. The walks below can then leave other heads alone.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int pn = settings::EntryPN(entries.at(i));
        heads.insert(pn);
        if (pn > 0 && db.GoToValPN(pn)) walk.AddToWorkTable(*stab, int(i + 1) * 100 + 1, pn, QStringLiteral("1"));
    }
    bool legend = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int head = settings::EntryPN(entries.at(i));
        if (head <= 0 || !db.GoToValPN(head)) continue;
        const int stemBase = int(i + 1) * 100;
        walk.Start();
        walk.ClearGenerationCounters();
        c.SetPerson(head);
        const QString surname = ph::SurnameByRule(c);
        // The explanation of the numbering is printed once, with the first stem that can be used,
        // as it needs a person set in the context.
        if (!legend) {
            report.writeLine(ListPageHeading(report, QStringLiteral("Erläuterungen zur ") + title) + QStringLiteral("\\par ") +
                             NumberingLegendText(c, report.styles) + QStringLiteral("\\par "));
            legend = true;
        }
        walk.DescendantCode = QStringLiteral("1");
        walk.PushDescendant(1, head);
        DescendantWalk::Line line;
        bool firstAdmitted = true;
        while (walk.Pop(line)) {
            if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
            if (line.marriage || !walk.EnterPerson(line.level, line.number)) continue;
            // The first person admitted is this stem's own head and has to pass. A head met later
            // in the walk is not followed here, because it has a stem of its own.
            if (!firstAdmitted && heads.contains(line.number)) continue;
            if (!db.GoToValPN(line.number)) continue;
            firstAdmitted = false;
            // A person on the last level still passes and hands over children; these are popped
            // one level deeper and end here.
            if (line.level > generations) continue;
            // The children's generation value: for stem 2 and a parent on level 1 it is 200 + 1 +
            // 1 = 202.
            walk.PushChildren(line.number, stemBase + line.level + 1, surname, SchematicLayout * 10 + kind);
        }
    }
    // The keys are collected first because writing an entry moves the table and switches its
    // index, which would upset a running next(). SecIndex delivers them by Gen and Lfd, so stems
    // and generations form closed blocks.
    QList<std::pair<int, int>> keys;
    stab->setIndexName(QStringLiteral("SecIndex"));
    for (stab->first(); !stab->eof(); stab->next())
        if (number(stab, f::Gen) / 100 > 0) keys.append({number(stab, f::Gen), number(stab, f::Lfd)});
    int previousStem = 0, previousGen = -1;
    for (const auto& [gen, lfd] : keys) {
        // The entry of kind 3 takes its numbers from the current row, so each row is found anew
        // before it is written.
        stab->setIndexName(QStringLiteral("SecIndex"));
        if (!stab->findKey({gen, lfd})) continue;
        const int pn = number(stab, f::PN);
        const int stem = gen / 100;
        if (stem != previousStem) {
            if (previousStem > 0) report.write(ListPageBreak);
            const QString letters = ph::StemLetters(stem + StemLetterOffset);
            const QString entry = stem - 1 < entries.size() ? entries.at(stem - 1) : QString();
            QString stemTitle = settings::EntryStemTitle(entry);
            // Without a stem title of its own, the entry's text up to the first comma stands in
            // for it.
            if (stemTitle.isEmpty() && entry.contains(u',')) stemTitle = entry.left(entry.indexOf(u','));
            report.writeLine(QStringLiteral("\\pard ") + report.styles.heading2 + QStringLiteral("\\qc\\widctlpar ") +
                             bold(QStringLiteral(" Stamm ") + letters + QStringLiteral(":   ")) + ph::Esc(stemTitle) +
                             report.styles.body);
            headings_ << QStringLiteral("Stamm ") + letters + QStringLiteral(": ") + stemTitle;
            previousStem = stem;
            previousGen = -1;
        }
        // The stem is part of the value compared, and the remainder by 100 is what gets printed:
        // 203 gives "3. Generation".
        if (gen != previousGen) {
            report.write(QStringLiteral("\\par ") + report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") +
                         QString::number(gen % 100) + QStringLiteral(". Generation") + report.styles.body +
                         QStringLiteral("\\pard \\par "));
            previousGen = gen;
        }
        report.writeLine(CombinedReferenceEntry(pn, 3, 0, 0) + QStringLiteral("\\par "));
        const QString children = d_->writer->ChildNumbersText(pn, kind);
        if (!children.isEmpty())
            report.writeLine(QStringLiteral("\\pard \\li1134\\widctlpar ") + children + QStringLiteral("\\par "));
    }
    c.SetCurrentIndexKey(QString());
    StemLetterOffset += int(entries.size());
    if (run_.control.status) run_.control.status(QString());
}

// Asks for one table after another until the answer is empty. Each usable table becomes a stem,
// with its persons numbered from 1; an unsuitable one brings a message and the next question.
void CombinedLists::WriteCombinedTableLists(const std::function<QString()>& chooseTable) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    if (run_.control.status) run_.control.status(QStringLiteral("Tabellenlisten sollen erstellt werden"));
    run_.ui.showMessage(2, QStringLiteral("Wählen Sie nun im sich wiederholt öffnenden Dateiauswahlfenster\r\n"
                                          "nacheinander die vorbereiteten Tabellen für die Personenlisten aus.\r\n"
                                          "Abschluss: \r\nNach der letzten Tabelle im Dateiauswahlfenster "
                                          "\"Abbrechen\" betätigen."));
    // Makes the list's own context current, so the entries do not depend on whether another part
    // ran before.
    d_->own(db, report).numberTable = run_.appendices.work().listTable();
    int parts = 0;
    // When chooseTable is unset the path is empty, so the loop ends before its step could call the
    // unset function. A continue in the body asks for the next table as well.
    for (QString path = chooseTable ? chooseTable() : QString(); !path.isEmpty(); path = chooseTable()) {
        // All rows are read into memory and the table goes out of scope before any entry is
        // written. If reading fails halfway, the rows read so far are dropped with it.
        QList<std::pair<QString, int>> rows;
        try {
            db::Table t;
            t.setTableName(path);
            t.open();
            if (!t.hasField(f::PN)) {
                run_.ui.showMessage(2, QStringLiteral("Tabelle nicht geeignet!"));
                continue;
            }
            const bool sorted = t.hasField(f::Sort);
            for (t.first(); !t.eof(); t.next()) rows.append({sorted ? text(&t, f::Sort) : QString(), number(&t, f::PN)});
        } catch (const std::exception&) {
            run_.ui.showMessage(2, QStringLiteral("Tabelle ") + QFileInfo(path).fileName() +
                                       QStringLiteral(" kann nicht geöffnet werden!\r\nTabelle in Gebrauch?"));
            continue;
        }
        // Without a Sort field all keys are empty, and the stable sort then leaves the rows in
        // table order; rows with equal keys keep that order too.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
        // Counted only after the table was read, so a rejected table uses up no letter.
        ++parts;
        const QString letters = ph::StemLetters(parts + StemLetterOffset);
        QString title = QFileInfo(path).completeBaseName();
        // "@ " goes first so that its blank disappears as well: a file "@ Orte.db" gets the title
        // "Orte". The second call removes any "@" without a blank.
        title.remove(QStringLiteral("@ "));
        title.remove(u'@');
        report.writeLine(ListPageHeading(report, QStringLiteral("Bestand  ") + letters + QStringLiteral(": ") + ph::Esc(title)) +
                         QStringLiteral("\\par "));
        headings_ << QStringLiteral("Bestand  ") + letters + QStringLiteral(": ") + title;
        report.styles.stemPrefix = letters + QLatin1Char('.');
        int running = 0;
        for (const auto& [sort, pn] : rows) {
            if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
            // A person the table names but the database no longer holds is left out.
            if (pn <= 0 || !db.GoToValPN(pn)) continue;
            // Only persons written are counted, so the numbers have no gaps.
            ++running;
            report.writeLine(CombinedReferenceEntry(pn, 4, 0, running) + QStringLiteral("\\par "));
        }
        report.styles.stemPrefix.clear();
        if (run_.control.status)
            run_.control.status(QStringLiteral("Tabellenliste ") + QFileInfo(path).fileName() +
                                QStringLiteral(" wurde erstellt"));
    }
    d_->ctx->SetCurrentIndexKey(QString());
    StemLetterOffset += parts;
}

// Walks down from pn and gives a row only to persons for whom PushChildren reports success. Here
// Gen is the plain level, without the stem hundreds of the combined list. Answers 0 when the work
// table is not open.
int CombinedLists::NachfahrenToSTab(int pn, int generations, int code) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    run_.appendices.work().openWorkTable();
    db::Table* stab = run_.appendices.work().workTable();
    if (!stab) return 0;
    // A local context, so a call from elsewhere leaves the current context of a list alone.
    ph::PhraseContext c(db, report.options(), &report);
    DescendantWalk walk(db, report.options());
    walk.surnameOf = [&c](int person) {
        c.SetPerson(person);
        return ph::SurnameByRule(c);
    };
    c.SetPerson(pn);
    const QString surname = ph::SurnameByRule(c);
    walk.DescendantCode = QStringLiteral("1");
    walk.PushDescendant(1, pn);
    int rows = 0;
    DescendantWalk::Line line;
    while (walk.Pop(line)) {
        if (line.marriage || !walk.EnterPerson(line.level, line.number)) continue;
        if (!db.GoToValPN(line.number)) continue;
        // Persons below the last level are neither followed nor given a row.
        if (line.level > generations) continue;
        if (walk.PushChildren(line.number, line.level + 1, surname, std::clamp(code, 0, 3))) {
            walk.AddToWorkTable(*stab, line.level, line.number, line.code);
            ++rows;
        }
    }
    return rows;
}

// When the person cannot be set, the answer is the replacement text for a suppressed person and
// otherwise an empty string.
QString CombinedLists::GetPersonLifeLine(int pn) {
    familydb::FamilyDatabase& db = run_.db;
    ph::PhraseContext c(db, run_.report.options(), &run_.report);
    if (!c.SetPerson(pn)) return c.person().suppressed ? c.SuppressedPersonText() : QString();
    const QString rtf = ph::Esc(c.person().FName + QStringLiteral(", ") + c.person().VName) + QLatin1Char(' ') +
                        ph::BirthBaptismPhrase(c) + QLatin1Char(' ') + ph::DeathBurialPhrase(c);
    // simplified() reduces the double blanks that remain when one of the phrases is empty.
    return RtfToPlainText(rtf).simplified();
}

// With the lines "I !1 !200" and "II !201", number 150 turns "{\b 150}" into "{\b I-150}". For 212
// no stored end fits, so the last volume is used and the result is "{\b II-212}".
QString PrefixVolumeToReference(const QString& reference, int n, const QStringList& volumeList) {
    if (volumeList.size() < 2 || n <= 0) return reference;
    const QString mark = QStringLiteral("{\\b ");
    const qsizetype at = reference.indexOf(mark);
    if (at < 0) return reference;
    // Each volume ends at the number stored with it; the last one may still be open.
    QString volume = volumeList.last().section(QStringLiteral(" !"), 0, 0);
    // The first volume whose end is not below n wins, so the lines have to be in ascending order.
    // A line without a readable end number is passed over.
    for (const QString& line : volumeList) {
        bool ok = false;
        const int last = line.section(QStringLiteral(" !"), 2, 2).trimmed().toInt(&ok);
        if (ok && n <= last) {
            volume = line.section(QStringLiteral(" !"), 0, 0);
            break;
        }
    }
    QString r = reference;
    r.insert(at + mark.size(), volume + QLatin1Char('-'));
    return r;
}

// Sets up in stages, each of which can stop the run: idle tables, the result table, the
// confirmation about suppressed persons, the report file. The writing itself happens inside
// RunListGenerator.
ItemResult RunCombinedListItem(ListRun& run, const QString& tablePath, const QString& title,
                               const CombinedListParts& parts) {
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!run.appendices.work().openListTableAt(tablePath)) return ItemResult::Stopped;
    // Placed right after the opening, so that every return below closes the table again.
    auto closeTable = qScopeGuard([&] { run.appendices.work().closeListTable(); });
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    report.OpenReportFile(title, ReportKindCombinedList);
    if (report.OpenReportKind() != ReportKindCombinedList) return ItemResult::Stopped;
    return RunListGenerator(run, QStringLiteral("Die Gesamtliste"), [&] {
        familydb::FamilyDatabase& db = run.db;
        const int shownPN = db.state().CurrentPN;
        bool finished = false;
        // Clears the stem prefix on every way out, since a cancelled part leaves it set. Unless
        // the parts were finished, it also closes the report, releases the tables and goes back to
        // the person shown before.
        auto undo = qScopeGuard([&] {
            report.styles.stemPrefix.clear();
            if (finished) return;
            // The guard may run while another exception is under way; one escaping from here would
            // end the program.
            try {
                if (report.isOpen()) report.CloseReportFile(false);
                run.appendices.ReleaseTables();
                run.appendices.work().dropWorkTable();
                if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
            } catch (const std::exception&) {
                // Undoing goes as far as it can; the error that ended the run is the one reported.
            }
        });
        const int startPN = report.StartList(QStringLiteral("Gesamtliste"), true, false);
        {
            ph::PhraseContext c(db, report.options(), &report);
            c.SetPerson(startPN > 0 ? startPN : shownPN);
            WriteListTitlePage(c, QStringLiteral("Gesamtliste"), QStringLiteral("Personenliste"));
        }
        // The person list is the clan list of the table; the parts refer to its numbers.
        ResultLists persons(run);
        // Has to come first: it yields the numbers that the later entries refer to and the persons
        // entered in the work table below.
        persons.WriteClanList(title, parts.blockHeadings, false);
        // The person list's persons, for the ancestor part's walk over members: each once,
        // with the numbers of the parts still to be given.
        run.appendices.work().openWorkTable();
        db::Table* stab = run.appendices.work().workTable();
        report.workTablePath = stab->filePath();
        for (auto it = persons.clanNumbers().cbegin(); it != persons.clanNumbers().cend(); ++it) {
            stab->setIndexName(QString());
            // A row that already exists is reused and reset, so no person gets two.
            if (stab->findKey({it.key()})) {
                stab->edit();
            } else {
                stab->append();
                stab->setValue(f::PN, it.key());
            }
            // The zeros carry meaning for the ancestor part: Kek 0 is a person not listed yet, Num
            // 0 one without a stem, Gen 0 one not repeated.
            stab->setValue(f::Kek, 0);
            stab->setValue(f::Gen, 0);
            stab->setValue(f::Num, 0);
            stab->setValue(f::Lfd, 0);
            stab->post();
        }
        // The parts write no source notes.
        reports::ReportOptionOverrides overrides(report.options());
        overrides.set(lookup::options::mDOC, false);
        // One object serves all the parts, because the count of letters used is kept in it.
        CombinedLists combined(run);
        if (!parts.ancestorEntries.isEmpty()) combined.WriteCombinedAncestorLists(parts.ancestorEntries);
        // Code 20 leaves 0 as its last digit, which selects the plain "Nachfahrenliste".
        if (!parts.descendantEntries.isEmpty())
            combined.WriteCombinedDescendantLists(parts.descendantEntries, report.options().number(opt::GenCtr), 20);
        if (parts.chooseTable) combined.WriteCombinedTableLists(parts.chooseTable);
        // From here on the guard only clears the prefix and leaves the report to FinishList.
        finished = true;
        report.FinishList(startPN, true, report.options().checked(opt::mAbBem));
        run.appendices.work().dropWorkTable();
        return true;
    });
}

}  // namespace lists
