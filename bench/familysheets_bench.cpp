// The three family sheet sets over a proband with 15 generations of ancestors.
//
//   build/bench/familysheets_bench [persons]
//       a generated database of that many persons (default 100,000): the ancestor sheet set
//       of the proband (15 generations), the descendant sheet set of the father-line ancestor
//       five generations up (15 generations down) and the table sheet set of the proband's
//       ancestors; per set the sheets written, the time, sheets per second and peak memory.
#include "reportbench.h"

#include "lists/familysheets.h"
#include "lists/kekulewalk.h"
#include "lists/listoptions.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include "benchprogram.h"

namespace bench_familysheets_bench {

namespace {

namespace f = familydb::fields;
namespace lopt = lists::options;
using reportbench::cpuNow;

// Reads the process's high-water mark, which Linux gives in kilobytes. It never falls during the
// run, so a later sheet set shows growth only where it exceeds the peak of everything before it.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Bundles what one sheet set needs. Members are initialised in declaration order, and `appendices`
// and `run` are both built from `out`, so `out` must stay first and `run` last.
struct Run {
    reports::ReportOutput out;
    reports::ListAppendices appendices;
    lists::ListRun run;
    Run(reportbench::GeneratedReportDatabase& bench, const QString& file)
        : out(bench.database, bench.options, bench.user), appendices(bench.database, out),
          run{bench.database, out, appendices, bench.user, {}} {
        // Both hooks capture `this`, so a Run has to stay at the address where it was built; a
        // copied or moved one would still call into the old object.
        out.closing.personIndex = [this] { appendices.BuildPersonIndex(); };
        out.closing.releaseTables = [this] { appendices.ReleaseTables(); };
        out.OutputDir = QFileInfo(file).absolutePath() + QLatin1Char('/');
        // OpenReportFile gets only a title and a report kind, so the path is put here beforehand.
        bench.user.nextFile = file;
    }
};

// Memory is divided as whole numbers: growth of 1023 KB prints as +0 MB. The lower bound on `wall`
// keeps the rate from dividing by zero.
void report(const char* name, int sheets, double wall, double cpu, long before) {
    std::printf("%-12s %7d sheets  %7.2f s  (cpu %7.2f s)  %8.1f sheets/s  peak %ld MB (+%ld MB)\n", name, sheets, wall,
                cpu, sheets / std::max(wall, 1e-9), peakKb() / 1024, (peakKb() - before) / 1024);
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 7)) return 1;
    const int proband = benchgen::probandWithAncestors(bench.data, 15);
    if (proband <= 0) {
        std::fprintf(stderr, "no proband with 15 generations\n");
        return 1;
    }
    bench.options.set(lopt::GenCtr, 15);
    std::printf("proband %d, %d persons in the database\n", proband, bench.data.personCount());

    // The ancestors (unique persons) and the father-line ancestor five generations up.
    QList<int> ancestors;
    int top = proband;
    // Starts at 1, the proband's own Kekule number, so only a real ancestor can replace `top`.
    double best = 1;
    {
        lists::ListRunTables tables(bench.database, nullptr);
        lists::KekuleWalk walk(bench.database, tables, bench.user);
        walk.BuildKekuleWorkTable(proband, 15, 1);
        tables.OpenKekuleWorkTable();
        QSet<int> seen;
        for (db::Table* t = tables.KTab(); !t->eof(); t->next()) {
            const int pn = t->fieldByName(f::PN).asInteger();
            // The father line's highest ancestor up to five generations above the proband.
            const double k = t->fieldByName(f::Kek).asFloat();
            // A father has twice his child's number, so the father line is 2, 4, 8, 16, 32, and 32
            // lies five generations up. The test keeps powers of two: for 8 the logarithm is 3 and
            // 2^3 gives 8 again, while for 6 it is about 2.58, rounds to 3 and gives 8, so 6 is
            // dropped.
            if (k <= 32 && k > best && std::exp2(std::round(std::log2(k))) == k) {
                best = k;
                top = pn;
            }
            // One person can hold several Kekule numbers when relatives married; only the first
            // occurrence is kept.
            if (!seen.contains(pn)) ancestors << pn;
            seen.insert(pn);
        }
    }
    // The descendant set starts from the ancestor with the most descendants.
    {
        // Maps each parent to the children, entered under father and mother alike; a parent number
        // of 0 or less is skipped.
        QHash<int, QList<int>> children;
        for (const benchgen::Person& p : bench.data.persons) {
            if (p.vater > 0) children[p.vater] << p.pn;
            if (p.mutter > 0) children[p.mutter] << p.pn;
        }
        qsizetype most = 0;
        for (int a : ancestors) {
            // Counts one ancestor's descendants. `seen` counts a person reached along two lines
            // once and also ends the loop should the data contain a cycle. Taking from the end
            // makes it depth-first, which does not affect the count.
            QSet<int> seen;
            QList<int> queue{a};
            while (!queue.isEmpty()) {
                const int pn = queue.takeLast();
                for (int c : children.value(pn))
                    if (!seen.contains(c)) {
                        seen.insert(c);
                        queue << c;
                    }
            }
            // The strict comparison keeps the earlier ancestor on a tie. The first one with any
            // child already replaces the father-line choice in `top`.
            if (seen.size() > most) {
                most = seen.size();
                top = a;
            }
        }
        std::printf("%lld descendants of %d\n", static_cast<long long>(most), top);
    }
    std::printf("%lld ancestors; descendant set from %d\n", static_cast<long long>(ancestors.size()), top);

    {
        const QString outDir = bench.outputFolder();
        Run r(bench, outDir + QStringLiteral("Vorfahren_FBVF.rtf"));
        r.out.OpenReportFile(QStringLiteral("Vorfahren"), lists::ReportKindAncestorSheetSet);
        lists::FamilySheets sheets(r.run);
        // Baseline and clocks are taken after the report file is opened, so the figures cover only
        // the writing of the sheets.
        const long before = peakKb();
        QElapsedTimer wall;
        wall.start();
        const double cpu = cpuNow();
        sheets.WriteAncestorSheetSet(proband, 1);
        report("ancestors", sheets.sheets(), double(wall.nsecsElapsed()) * 1e-9, cpuNow() - cpu, before);
    }
    {
        const QString outDir = bench.outputFolder();
        Run r(bench, outDir + QStringLiteral("Nachfahren_FBNF.rtf"));
        r.out.OpenReportFile(QStringLiteral("Nachfahren"), lists::ReportKindDescendantSheetSet);
        lists::FamilySheets sheets(r.run);
        const long before = peakKb();
        QElapsedTimer wall;
        wall.start();
        const double cpu = cpuNow();
        sheets.WriteDescendantSheetSet(top, 15, 0);
        report("descendants", sheets.sheets(), double(wall.nsecsElapsed()) * 1e-9, cpuNow() - cpu, before);
    }
    {
        const QString outDir = bench.outputFolder();
        const QString table = outDir + QStringLiteral("Vorfahren.db");
        {
            // The inner block ends this table object's life before the sheet set opens the same
            // table by its name.
            db::Table t;
            t.setTableName(table);
            db::TableDef def;
            def.add(f::PN, db::FieldType::Integer, 0, true).add(f::Sort, db::FieldType::Alpha, 240);
            // The unique key on the person number relies on `ancestors` holding no duplicates.
            def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
            t.setDefinitionForCreate(def);
            t.createTable();
            t.open();
            // One transaction spans all inserts instead of one for each row.
            t.startTransaction();
            for (int pn : ancestors) {
                t.append();
                t.setValue(f::PN, pn);
                // Padded to eight digits so that text order equals number order: 9 becomes
                // 00000009 and sorts before 00000010, whereas plain "9" would come after "10".
                t.setValue(f::Sort, QStringLiteral("%1").arg(pn, 8, 10, QLatin1Char('0')));
                t.post();
            }
            t.commit();
        }
        Run r(bench, outDir + QStringLiteral("Tabelle_FBTab.rtf"));
        r.out.OpenReportFile(QStringLiteral("Tabelle"), lists::ReportKindTableSheetSet);
        lists::FamilySheets sheets(r.run);
        const long before = peakKb();
        QElapsedTimer wall;
        wall.start();
        const double cpu = cpuNow();
        sheets.WriteTableSheetSet(table);
        report("table", sheets.sheets(), double(wall.nsecsElapsed()) * 1e-9, cpuNow() - cpu, before);
    }
    return 0;
}

}  // namespace bench_familysheets_bench

VORLIND_BENCH_PROGRAM(familysheets_bench, bench_familysheets_bench::benchMain)
