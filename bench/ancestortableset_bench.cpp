// The ancestor-table set of 20 generations over a large pedigree.
//
//   build/bench/ancestortableset_bench [persons]
//       a generated database of that many persons (default 100,000): the set of the proband
//       with the deepest ancestry over 20 generations, planned and written twice into RTF;
//       per run the candidates examined, the pages, the time, the time per page and the peak
//       memory (the second run shows whether memory stays flat); then the web site's plans of
//       an ancestor set (pages of 8 generations) and a descendant set (pages of 5).
#include "reportbench.h"

#include "charts/ancestortables.h"
#include "charts/ancestortableset.h"
#include "charts/descendantsets.h"
#include "reports/output/reportoutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>
#include "benchprogram.h"

namespace bench_ancestortableset_bench {

namespace {

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 11)) return 1;
    int proband = 0;
    for (int depth = 20; depth >= 8 && proband <= 0; --depth)
        proband = benchgen::probandWithAncestors(bench.data, depth);
    if (proband <= 0) {
        std::fprintf(stderr, "no proband with a deep ancestry\n");
        return 1;
    }
    std::printf("proband %d, %d persons in the database\n", proband, bench.data.personCount());
    for (int round = 1; round <= 2; ++round) {
        const long before = peakKb();
        QElapsedTimer plan;
        plan.start();
        charts::AncestorTableSetPlan planned(bench.database);
        planned.Plan(proband, 1, 19 + bench.database.Gen(1) - 1);
        const double planSeconds = plan.elapsed() / 1000.0;
        const QString file = bench.folder + QStringLiteral("Satz%1_AT.rtf").arg(round);
        reports::ReportOutput out(bench.database, bench.options, bench.user);
        out.OutputDir = bench.folder;
        bench.user.nextFile = file;
        out.OpenReportFile(QStringLiteral("Satz"), charts::ReportKindAncestorTableSet);
        if (out.OpenReportKind() != charts::ReportKindAncestorTableSet) {
            std::fprintf(stderr, "report not opened\n");
            return 1;
        }
        QElapsedTimer write;
        write.start();
        const double cpu0 = reportbench::cpuNow();
        const int pages = charts::WriteAncestorTableSet(bench.database, out, bench.user, proband, 19, 1);
        const double seconds = write.elapsed() / 1000.0;
        const double cpu = reportbench::cpuNow() - cpu0;
        std::printf("run %d: plan %.2f s (%lld candidates, %zu tables, %zu repeated); %d pages in %.2f s (cpu %.2f s), "
                    "%.1f ms per page, %.1f MB of RTF; peak %ld MB (+%ld MB)\n",
                    round, planSeconds, static_cast<long long>(planned.candidates()), planned.tables().size(),
                    planned.crossReferences().size(), pages, seconds, cpu, 1000.0 * seconds / std::max(pages, 1),
                    QFileInfo(file).size() / 1048576.0, peakKb() / 1024, (peakKb() - before) / 1024);
    }

    // The web site's plans: the ancestor set of the proband in pages of 8 generations over 20,
    // and the descendant set (pages of 5) of the deepest page's person.
    QElapsedTimer site;
    site.start();
    charts::AncestorTableSetPlan sitePlan(bench.database);
    charts::AncestorTableSetPlan::SitePlanRequest request;
    request.startPN = proband;
    request.span = 19;
    request.block = 8;
    request.firstBlock = 8;
    if (!sitePlan.BuildAncestorTableSet(request)) {
        std::fprintf(stderr, "site plan refused\n");
        return 1;
    }
    std::printf("site ancestor set: %zu pages in %.2f s\n", sitePlan.pages().size(), site.elapsed() / 1000.0);
    const int root = sitePlan.pages().back().pn;
    site.restart();
    charts::DescendantTreeSet descendants(bench.database, bench.options);
    descendants.BuildDescendantTreeSet(root, 20, 0, 5);
    std::printf("site descendant set of %d: %zu pages in %.2f s; peak %ld MB\n", root, descendants.pages().size(),
                site.elapsed() / 1000.0, peakKb() / 1024);
    return 0;
}

}  // namespace bench_ancestortableset_bench

VORLIND_BENCH_PROGRAM(ancestortableset_bench, bench_ancestortableset_bench::benchMain)
