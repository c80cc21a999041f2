// The tree and table page sets of a web site over a large pedigree.
//
//   build/bench/treesets_bench [persons] [generations] [folder]
//       a generated database of that many persons (default 100,000): the proband with the
//       deepest ancestry gets the ancestor-table set, the ancestor-tree set and the descendant
//       trees "als Satz" of its oldest paternal ancestor over the generations (default 20);
//       per set the pages, the time, the time per page, the files in the folder and the
//       copies of scripts, styles and symbols made (the goal: none per page, each file once).
//       With a folder the sites are written there and kept (to look at them).
#include "reportbench.h"

#include "html/pageframe.h"
#include "platform/db/table.h"
#include "html/siteoptions.h"
#include "html/treeoptions.h"
#include "html/treesets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include "benchprogram.h"

namespace bench_treesets_bench {

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int generations = argc > 2 ? std::atoi(argv[2]) : 20;
    const QString keep = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 11))
        return 1;
    int proband = 0;
    for (int depth = generations; depth >= 8 && proband <= 0; --depth)
        proband = benchgen::probandWithAncestors(bench.data, depth);
    if (proband <= 0) {
        std::fprintf(stderr, "no proband with a deep ancestry\n");
        return 1;
    }
    // The oldest man of the proband's father line starts the descendant trees.
    int root = proband;
    for (int step = 0; step < generations; ++step) {
        if (!bench.database.GoToPN(root))
            break;
        const int father = bench.database.ATab->value(QStringLiteral("Vater")).toInt();
        if (father <= 0)
            break;
        root = father;
    }
    bench.options.set(html::siteopt::GenCtr, generations);
    bench.options.set(html::treeopt::BmCtr, 2000);
    std::printf("proband %d, descendant root %d, %d persons, %d generations\n", proband, root,
                bench.data.personCount(), generations);

    const auto run = [&](const char* what, const QString& option) {
        const html::SiteFolders folders = html::MakeSiteFolders(keep.isEmpty() ? bench.tmp.path() + QStringLiteral("/site/") : keep,
                                                                QStringLiteral("baum") + QString::fromLatin1(what));
        QDir(folders.site).removeRecursively();
        QDir().mkpath(folders.html);
        html::FrameSettings settings;
        settings.frames = false;
        settings.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
        settings.version = QStringLiteral("15.0");
        html::PageFrame frame(folders, settings);
        frame.setPageFolder(folders.html);
        html::TreeSetRequest request;
        request.runType = 0;
        request.probandPN = option == html::siteopt::mNFB ? root : proband;
        request.probandKek = 1;
        request.descendantProbands = {root};
        request.window.checks.insert(option, true);
        request.window.checks.insert(html::treeopt::NFBSatz, true);
        QElapsedTimer timer;
        timer.start();
        html::TreeSetRun trees(bench.database, bench.options, frame, request);
        trees.WriteTreeSetMenu();
        const double planned = timer.elapsed() / 1000.0;
        trees.WriteTreePageSets();
        const double seconds = timer.elapsed() / 1000.0;
        const int pages = static_cast<int>(trees.pagesWritten().size());
        const int files = static_cast<int>(QDir(folders.html).entryList(QDir::Files).size());
        std::printf("%-22s %5d pages (with index) in %6.2f s (plan %.2f s), %6.1f ms per page, %5d files, "
                    "%d copies of kit files (%.3f per page)\n",
                    what, pages, seconds, planned, 1000.0 * seconds / std::max(pages, 1), files, frame.copyCount(),
                    double(frame.copyCount()) / std::max(pages, 1));
    };
    run("Ahnentafeln", html::siteopt::mAT2);
    run("Ahnenbaeume", html::siteopt::mATB);
    run("Nachfahrenbaeume", html::siteopt::mNFB);
    return 0;
}

}  // namespace bench_treesets_bench

VORLIND_BENCH_PROGRAM(treesets_bench, bench_treesets_bench::benchMain)
