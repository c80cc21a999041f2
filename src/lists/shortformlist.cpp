/*
 * Writes an ancestor list as RTF: a walk fills a work table of Kekule numbers, a row loop turns it
 * into generation headings and entries, then counts and appendices follow. One run object carries
 * the tables, notes, phrase context and current position between the stages. The order is fixed:
 * the number table must be open before the entry writer is made, and the appendices must read it
 * before it is dropped. The list work table tells which persons already stand in the list, which
 * helps decide whether a place gets an entry or extends an implex range.
 */
#include "lists/shortformlist.h"

#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "lists/descentlines.h"
#include "lists/legend.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "lists/multipleancestors.h"
#include "lists/shortform.h"
#include "lists/shortformoptions.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/output/preview.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"

#include <QScopeGuard>
#include <cmath>
#include <exception>

namespace lists {

namespace f = familydb::fields;
namespace opt = lists::options;
using familydb::rows::number;

namespace {

// "mit Ehen": the most the compact entries show of the children.
constexpr int kChildrenWithMarriages = 2;

}  // namespace

// The state of one run. Members are destroyed in reverse order, so entries goes first, then the
// context and the notes it refers to, and the tables last; keep this order when adding members,
// since entries holds references to both.
struct ShortFormList::Run {
    Run(familydb::FamilyDatabase& db, reports::ListWorkTables* work) : tables(db, work) {}
    ListRunTables tables;
    std::unique_ptr<reports::sources::SourceNotes> notes;
    std::unique_ptr<reports::phrases::PhraseContext> ctx;
    std::unique_ptr<ShortFormEntries> entries;
    double start = 1;
    bool useMainTable = false;
    ImplexRange range;
    double lastNumber = 0;
    int lastGenIndex = -10;
    int entryNumber = 1;
    QString heading;
    bool stopped = false;

    NumberTable chosen(familydb::FamilyDatabase& db) const {
        return useMainTable ? MainNumberTable(db) : WorkNumberTable(tables.KTab());
    }
};

ShortFormList::ShortFormList(ListRun& run) : run_(run) {}
ShortFormList::~ShortFormList() = default;

bool ShortFormList::WriteShortAncestorList(int proband, double kek) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    reports::ReportOptions& o = report.options();
    counts_ = AncestorList::Counts();

    // The options the compact entries leave out; put back on every path out of the run.
    reports::ReportOptionOverrides overrides(o);
    for (const QString& id : {opt::mPatT, opt::mPatK, opt::mTRZ, opt::mVerbP}) overrides.set(id, false);
    if (o.number(opt::KindBox) > kChildrenWithMarriages) overrides.set(opt::KindBox, kChildrenWithMarriages);

    Run r(db, &run_.appendices.work());
    // A kek of 0 numbers the proband 1 and uses the work table; a kek of 6 starts the list at 6
    // and looks numbers up in the main table.
    r.start = kek >= 1 ? kek : 1;
    r.useMainTable = kek > 0;
    const int generations = o.number(opt::GenCtr);
    const int shownPN = db.state().CurrentPN;
    bool finished = false;
    // Runs on each exit before finished is set, the refused budget included, when ctx is still
    // null. It is declared after r, so the tables still exist while it works.
    auto undo = qScopeGuard([&] {
        if (!finished) UndoEarlyEndedAncestorList(run_, r.tables, r.ctx.get(), nullptr, shownPN);
    });

    KekuleWalk walk(db, r.tables, run_.ui, &run_.control);
    if (!walk.CheckBudget(generations, r.start)) return false;

    const int startPN = report.StartList(QStringLiteral("Ahnenliste"), true, false);
    r.tables.OpenWorkTable();
    db::Table* work = r.tables.STab();
    if (work) report.workTablePath = work->filePath();
    r.notes = std::make_unique<reports::sources::SourceNotes>(db, o);
    r.notes->StartEndnoteTable();
    r.ctx = std::make_unique<reports::phrases::PhraseContext>(db, o, &report);
    r.ctx->workTable = work;
    r.ctx->notes = r.notes.get();
    r.ctx->SetPerson(proband);
    WriteListTitlePage(*r.ctx, QStringLiteral("Ahnenliste: ") + reports::phrases::PersonNameBold(*r.ctx),
                       QStringLiteral("Ahnenliste"));
    reports::phrases::WriteProtectionNotice(*r.ctx);
    report.UseMainKekuleTable = r.useMainTable;

    QStringList cycles;
    {
        familydb::FrozenDisplaysGuard frozen(db);
        walk.BuildKekuleWorkTable(proband, generations, r.start);
        cycles = walk.cycleLines();
        r.tables.OpenKekuleWorkTable();
        r.ctx->numberTable = r.tables.KTab();
        // Made only now because the number tables passed in are built from KTab, which was opened
        // just above.
        r.entries =
            std::make_unique<ShortFormEntries>(*r.ctx, *r.notes, r.chosen(db), WorkNumberTable(r.tables.KTab()), work);
        writeRows(r);
    }
    // Flushes a range still open at the end: when the last places only extended it, no later entry
    // or heading has written it.
    if (o.checked(opt::mImplex)) report.write(r.range.Line(report.styles.stemPrefix, r.lastNumber));

    for (const QString& line : cycles) report.writeLine(QStringLiteral("\\par ") + reports::phrases::Esc(line));
    counts_.generations = r.lastGenIndex < 0 ? 0 : r.lastGenIndex + 1;
    counts_.persons = familydb::rows::usable(work) ? work->recordCount() : 0;
    report.writeLine(QStringLiteral("\\par \\pard "));
    report.writeLine(QString::number(counts_.generations) + QStringLiteral(" Generationen\\par "));
    report.writeLine(QString::number(counts_.persons) + QStringLiteral(" Personen\\par "));
    report.writeLine(QString::number(counts_.places) + QStringLiteral(" belegte Ahnentafelplätze"));
    // Example: 62 filled places held by 58 persons give 4 / 62 * 100 = 6.45 percent. An empty
    // table gives 0 instead of a division by zero.
    counts_.implexPercent =
        counts_.places > 0 ? double(counts_.places - counts_.persons) / double(counts_.places) * 100.0 : 0.0;
    if (counts_.implexPercent > 0)
        report.writeLine(QStringLiteral("\\par ") + FixedTwo(counts_.implexPercent) +
                         QStringLiteral("% Implex\\par \\par "));

    // A stopped run still gets its counts and a finished file, but no appendices, and the method
    // answers false.
    if (!r.stopped) {
        familydb::FrozenDisplaysGuard frozen(db);
        writeAppendices(r);
    }

    // The context must let go of the table before dropRunTables takes it away.
    r.ctx->numberTable = nullptr;
    r.tables.dropRunTables();
    report.listedPersons = counts_.persons;
    finished = true;
    report.FinishList(startPN, true, o.checked(opt::mAbBem));
    run_.appendices.work().dropWorkTable();
    return !r.stopped;
}

// Walks the number table and writes each place as an entry or as part of an implex range.
// lastNumber trails one row behind, so a range written ahead of an entry ends at the place before
// it.
void ShortFormList::writeRows(Run& r) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    db::Table* t = r.tables.KTab();
    if (!t) return;
    const bool implex = r.ctx->on(opt::mImplex);
    const NumberTable chosen = r.chosen(db);
    t->setIndexName(QString());
    counts_.places = t->recordCount();
    const double lnStart = std::log(r.start);
    qint64 row = 0;
    // Looks pn up in the list work table and leaves that table standing on the row found; gen and
    // first stay untouched when it answers false.
    auto workRow = [&](int pn, int& gen, double& first) {
        db::Table* w = r.tables.STab();
        if (pn <= 0 || !familydb::rows::usable(w)) return false;
        w->setIndexName(QString());
        if (!w->findKey({pn})) return false;
        gen = number(w, f::Gen);
        first = w->fieldByName(f::Kek).asFloat();
        return true;
    };
    auto writeEntry = [&](int pn, double k) {
        if (!report.NextVolumeIfDue(static_cast<int>(counts_.places), FloatToIntText(k), QString(), r.heading)) {
            r.stopped = true;
            return;
        }
        const QString entry = r.entries->ShortFormEntry(pn, r.entryNumber, k);
        report.writeLine(r.range.Line(report.styles.stemPrefix, r.lastNumber) + entry + QStringLiteral("\\par "));
        ++r.entryNumber;
    };
    for (t->first(); !t->eof() && !r.stopped;) {
        const double k = t->fieldByName(f::Kek).asFloat();
        const int pn = number(t, f::PN);
        ++row;
        AncestorListRowProgress(run_.control, row, counts_.places);
        if (db.GoToValPN(pn)) {
            const int genIndex = KekuleGenerationIndex(k, lnStart);
            if (genIndex != r.lastGenIndex) {
                r.lastGenIndex = genIndex;
                // The pending range belongs to the generation before, so it goes out ahead of the
                // new heading.
                report.write(r.range.Line(report.styles.stemPrefix, r.lastNumber));
                r.heading = FloatToIntText(db.Gen(k)) + QStringLiteral(". Generation");
                report.write(QStringLiteral("\\par ") + report.styles.heading3 + QStringLiteral("\\qc\\widctlpar ") +
                             r.heading + report.styles.body + QStringLiteral("\\par "));
            }
            report.AddSourceKeys(familydb::rows::text(db.ATab, f::Quellen));
            int gen = 0;
            double first = 0;
            if (implex && k > 1 && workRow(pn, gen, first)) {
                // A repeated ancestor whose child is itself a repetition here only extends the
                // implex range; the entry point of the repetition gets the back reference.
                const int childPN = chosen.PersonAt(std::floor(k / 2));
                int childGen = 0;
                double childFirst = 0;
                // Example: if places 10 and 14 hold one person, place 14 gets the back reference
                // and the person's work row is marked with Gen 1. At place 28 the child is at
                // floor(28 / 2) = 14, but its work row names 10, so 28 goes into the range without
                // an entry.
                if (workRow(childPN, childGen, childFirst) && childGen >= 1 && childFirst != std::floor(k / 2))
                    r.range.Start(k);
                else
                    writeEntry(pn, k);
                db::Table* w = r.tables.STab();
                // The lookup is repeated because the child's lookup has moved the table; the edit
                // must hit pn's own row. Gen 1 marks pn as met again, which the test above reads
                // when pn's parents come up at higher numbers.
                if (workRow(pn, gen, first) && gen < 1) {
                    w->edit();
                    try {
                        w->setValue(f::Gen, 1);
                        w->post();
                    } catch (...) {
                        w->cancel();
                        throw;
                    }
                }
            } else {
                writeEntry(pn, k);
            }
        }
        r.lastNumber = k;
        // The lookups in between may have moved the table, so it is set back to place k before
        // stepping on; if k cannot be found, the loop ends rather than go on from a wrong row.
        t->setIndexName(QString());
        if (!t->findKey({k})) break;
        t->next();
    }
}

void ShortFormList::writeAppendices(Run& r) {
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    const reports::phrases::PhraseContext& c = *r.ctx;
    // Checked before the legend, so the legend does not appear without a list to explain.
    if (!c.on(opt::mKWList) && !c.on(opt::mKekList) && !c.on(opt::mFilList) && !c.on(opt::mGeschwList)) return;
    if (c.on(opt::mLeg)) {
        report.writeLine(QStringLiteral("\r\n\\par \\page\\pard") + report.styles.heading2 +
                         QStringLiteral("\\qc\\widctlpar Legende zu Kennwerten") + report.styles.body);
        CopyLegendTextFile(*r.ctx, QStringLiteral("KWLegende.txt"));
        report.writeLine(QStringLiteral("\\pard \\par "));
    }
    // The key values follow the list's own choice of table; the others read the main table
    // only when the list starts at the proband of that table.
    const NumberTable own = r.chosen(db);
    const NumberTable others = r.start == 1 && r.useMainTable ? MainNumberTable(db) : WorkNumberTable(r.tables.KTab());
    db::Table* work = r.tables.STab();
    if (c.on(opt::mKWList)) WriteKeyValueList({*r.ctx, report, own, work});
    if (c.on(opt::mKekList)) WriteKekuleSpectrumList({*r.ctx, report, others, work});
    if (c.on(opt::mFilList)) WriteDescentLineList({*r.ctx, report, others, work});
    if (c.on(opt::mGeschwList)) {
        // A registered implex writer takes the place of the built-in sibling list.
        if (const ListImplexTablesWriter& implex = ListImplexTables())
            implex({*r.ctx, report, others, work});
        else
            WriteSiblingList({*r.ctx, report, others, work});
    }
}

ItemResult RunShortFormListItem(ListRun& run, int pn, double k) {
    return RunKekuleListItem(run, pn, k, ReportKindShortFormList, [&] {
        ShortFormList list(run);
        return list.WriteShortAncestorList(pn, k);
    });
}

}  // namespace lists
