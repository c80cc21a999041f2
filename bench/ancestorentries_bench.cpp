// Writes the full ancestor-list entries of 5,000 ancestors of a generated database (the
// proband with the deepest pedigree, in ascending Kekule numbers, numbers of a collapsed
// pedigree written as references) into one report, once per entry layout, with every option
// of the entries on: marriages, children with their marriages and memos, godparent field and
// godparents, witnesses, partners' parents, notes, media, the further Kekule numbers,
// bookmarks with page references. Prints the processor time per entry and the table
// look-ups per entry (privacy filter, places, Kekule numbers, list tables).
//   build/bench/ancestorentries_bench [entries]     (default 5,000)
#include "reportbench.h"
#include "platform/db/table.h"
#include "reports/entries/ancestorentries.h"
#include "reports/entries/ancestoroptions.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/supplementoptions.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include "benchprogram.h"

namespace bench_ancestorentries_bench {

namespace {

namespace opt = reports::options;
namespace mopt = reports::options::marriage;
namespace aopt = reports::options::ancestor;
namespace popt = reports::options::entryparts;
namespace f = familydb::fields;
using reportbench::cpuNow;

// The list's Kekule work table "_KkScr.db" (Kek, PN, num, nro) with the entries.
std::unique_ptr<db::Table> numberTable(const QString& folder, const QVector<benchgen::KekuleEntry>& entries) {
    // The caller owns the table returned, which is open and filled. Kek carries the unique primary
    // index, so each Kekule number may occur once in the entries; PN has a plain index, because in
    // a collapsed pedigree one person stands under several numbers.
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(folder);
    t->setTableName(QStringLiteral("_KkScr.db"));
    db::TableDef def;
    def.add(f::Kek, db::FieldType::Number);
    def.add(f::PN, db::FieldType::Integer);
    def.add(f::Num, db::FieldType::Integer);
    def.add(QStringLiteral("nro"), db::FieldType::Integer);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::Kek, db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("InxPN"), f::PN, db::ixCaseInsensitive);
    t->setDefinitionForCreate(def);
    t->createTable();
    t->open();
    // One transaction spans all the rows, so they are stored together by the commit after the loop
    // rather than one by one.
    db::TransactionGuard guard({t.get()});
    int num = 0;
    for (const benchgen::KekuleEntry& e : entries) {
        t->append();
        t->setValue(f::Kek, e.kekule);
        t->setValue(f::PN, e.pn);
        // num is the running position in the order of the entries, starting at 1; nro gets no
        // value here.
        t->setValue(f::Num, ++num);
        t->post();
    }
    guard.commit();
    return t;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi and is raised to 10, the smallest run.
    const int wanted = argc > 1 ? std::max(10, std::atoi(argv[1])) : 5000;
    reportbench::GeneratedReportDatabase bench;
    // The database holds ten persons for each entry wanted, but at least 100,000: 5,000 entries
    // stay at 100,000 persons, 20,000 entries need 200,000.
    if (!bench.open(std::max(100000, wanted * 10), 7)) return 1;
    // The proband with the deepest known pedigree the generated tree offers.
    int proband = 0;
    // The search goes from 30 generations downwards and ends at the first depth for which a
    // proband is found, so that depth is the greatest within the range.
    for (int generations = 30; proband == 0 && generations > 0; --generations)
        proband = benchgen::probandWithAncestors(bench.data, generations);
    QVector<benchgen::KekuleEntry> entries = benchgen::kekuleAncestors(bench.data, proband, 60);
    // Sorting has to come before the cut below. A father has twice the number of his child and a
    // mother one more, so ascending order puts near generations first, and the cut drops the most
    // remote ancestors.
    std::sort(entries.begin(), entries.end(),
              [](const benchgen::KekuleEntry& a, const benchgen::KekuleEntry& b) { return a.kekule < b.kekule; });
    if (entries.size() > wanted) entries.resize(wanted);
    QList<int> distinct;
    for (const benchgen::KekuleEntry& e : entries) distinct << e.pn;
    std::sort(distinct.begin(), distinct.end());
    // unique removes only neighbouring equals, which is why the numbers are sorted first. Example:
    // 9, 3, 9 becomes 3, 9, 9 and then 3, 9, so three entries are reported as two persons.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    familydb::OptionValues& options = bench.options;
    for (const QString& id :
         {opt::mTU, opt::mAlter, opt::mRel, opt::mSchreibw, mopt::mEmit, mopt::mPElt, mopt::mEBeruf, mopt::mPatF,
          mopt::mPMemo, mopt::mEText, opt::mPatT, opt::mPatK, opt::mTRZ, opt::mZwiUeb, opt::mBild, opt::mQuell, opt::mDOC,
          opt::mBmk, opt::mPageRef, opt::mLP, opt::mPart, opt::mEMemo, opt::mLastChg, aopt::mKekNrn, opt::mNamen, opt::mPersInx, opt::mOrte,
          popt::mHerk, popt::mVerbP, popt::mPSig, popt::mVSig, popt::mStatus, popt::mForsch, popt::mPN})
        options.set(id, true);
    options.set(mopt::PartBox, 4);
    options.set(mopt::KindBox, 5);
    options.set(mopt::KdSelGrp, 1);
    std::printf("%d entries (%d persons) of the ancestors of PN %d, %d persons in the database\n", int(entries.size()),
                int(distinct.size()), proband, bench.data.personCount());

    // Each layout gets its own report, work tables and phrase context, so the second pass does not
    // start with the state the first one left behind.
    for (int layout : {0, 1}) {
        options.set(mopt::LayoutGrp, layout);
        const QString outDir = bench.outputFolder();
        reports::ReportOutput out(bench.database, options, bench.user);
        out.OutputDir = outDir;
        bench.user.nextFile = outDir + QStringLiteral("Ahnen.rtf");
        out.OpenReportFile(QStringLiteral("Ahnen"), 4);
        const int startPN = out.StartList(QStringLiteral("Ahnenliste"), false, false);
        out.UseMainKekuleTable = false;
        reports::ListWorkTables work(bench.database);
        work.openWorkTable();
        std::unique_ptr<db::Table> numbers = numberTable(bench.folder, entries);
        reports::sources::SourceNotes notes(bench.database, out.options());
        notes.StartEndnoteTable();
        // The context is given plain pointers to the number table, the work table and the notes;
        // the objects themselves belong to this loop pass and must outlast its use of them.
        reports::phrases::PhraseContext ctx(bench.database, out.options(), &out);
        ctx.numberTable = numbers.get();
        ctx.workTable = work.workTable();
        ctx.notes = &notes;
        qint64 chars = 0;
        // tableLookups is a running count, so its value before the loop is kept and subtracted
        // afterwards.
        const qint64 lookupsBefore = ctx.tableLookups();
        const double start = cpuNow();
        for (const benchgen::KekuleEntry& e : entries) {
            // The function called must match the LayoutGrp option set at the top of the pass: 0
            // goes with AncestorEntry, 1 with AncestorEntryChildLines.
            const QString entry = layout == 0 ? reports::entries::AncestorEntry(ctx, e.pn, true, 1, e.kekule, 0)
                                              : reports::entries::AncestorEntryChildLines(ctx, e.pn, true, 1, e.kekule, 0);
            // Only the entry itself is counted, without the paragraph mark added when it is
            // written.
            chars += entry.size();
            out.writeLine(entry + QStringLiteral("\\par "));
        }
        // The time covers composing the entries and handing them to the report. Dropping the
        // tables and finishing the list come later and are not included.
        const double seconds = cpuNow() - start;
        const qint64 lookups = ctx.tableLookups() - lookupsBefore;
        // Both pointers are cleared before the tables behind them go away, so the context, which
        // lives to the end of the pass, holds no dangling pointer.
        ctx.workTable = nullptr;
        ctx.numberTable = nullptr;
        numbers.reset();
        work.dropWorkTable();
        out.FinishList(startPN, true, false);
        // Seconds are divided by the entries, references included, and scaled to microseconds: 0.5
        // s for 5,000 entries prints 100.0. The divisor is at least 1, so an empty list does not
        // divide by zero.
        std::printf("%-14s %8.1f us/entry  %8.1f table look-ups/entry  %lld chars\n",
                    layout == 0 ? "übersichtlich" : "fließend", seconds / std::max<qsizetype>(1, entries.size()) * 1e6,
                    double(lookups) / double(std::max<qsizetype>(1, entries.size())), static_cast<long long>(chars));
    }
    return 0;
}

}  // namespace bench_ancestorentries_bench

VORLIND_BENCH_PROGRAM(ancestorentries_bench, bench_ancestorentries_bench::benchMain)
