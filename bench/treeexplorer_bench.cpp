// treeexplorer_bench [persons]
// On a generated database (100,000 persons by default), processor time of
//  - the usage display of the most common birth place: the persons born, baptised, dead,
//    buried or living there or married there, each worded as the display lists them;
//  - the tree explorer's expansion of the founder with the most descendants, all
//    descendants over 53 generations, at the default node limit (2000) and at the
//    highest (5000), and a father-stem tree;
//  - the tree list of the largest tree, in colour.
// The usage display walks the three tables once; the explorer's work grows with the nodes
// it shows, not with the database.
//
// December 2026, the shared 8-core machine under the load of several builds (processor time),
// 100,000 persons: the usage display of the most common birth place (1,729 persons) 0.74 s,
// 7.4 us per person of the database; the founder with the most descendants, 2000 nodes
// (limit reached, 23 generations) 0.08 s, 5000 nodes 0.20 s (40 us per node), father
// stems 844 nodes 0.04 s; the colour tree list lines of 5000 nodes 0.14 s.

#include "reportbench.h"

#include "platform/db/table.h"
#include "search/treeexplorer.h"
#include "search/treelist.h"
#include "search/usagedescriber.h"
#include "search/usagesearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include "benchprogram.h"

namespace bench_treeexplorer_bench {

namespace {

QString mostCommonBirthPlace(const benchgen::FamilyData& data) {
    QHash<QString, int> counts;
    for (const benchgen::Person& p : data.persons)
        if (!p.gebOrt.isEmpty())
            ++counts[p.gebOrt];
    QString best;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The founder (a person without parents) with the most descendants.
int largestFounder(const benchgen::FamilyData& data) {
    QHash<int, QList<int>> children;
    for (const benchgen::Person& p : data.persons) {
        if (p.vater > 0)
            children[p.vater] << p.pn;
        else if (p.mutter > 0)
            children[p.mutter] << p.pn;
    }
    int best = 0;
    int most = -1;
    for (const benchgen::Person& p : data.persons) {
        if (p.vater > 0 || p.mutter > 0 || p.geschl != QLatin1String("m"))
            continue;
        int n = 0;
        QList<int> stack{p.pn};
        QSet<int> seen;
        while (!stack.isEmpty() && n < 200000) {
            const int q = stack.takeLast();
            if (seen.contains(q))
                continue;
            seen.insert(q);
            ++n;
            stack += children.value(q);
        }
        if (n > most) {
            most = n;
            best = p.pn;
        }
    }
    return best;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    reportbench::GeneratedReportDatabase bench;
    if (!bench.open(persons, 1850))
        return 1;

    const QString place = mostCommonBirthPlace(bench.data);
    {
        search::UsageSearch usage(bench.database, search::UsageDescriberFor(bench.database, bench.options));
        db::Table display;
        const QString out = bench.outputFolder();
        const double start = reportbench::cpuNow();
        usage.CreateDisplayTable(display, QDir(out).filePath(search::UsageDisplayFileName(place)));
        const int rows = usage.Find(display, {search::UsagePlace, place, QString(), 0});
        const double seconds = reportbench::cpuNow() - start;
        std::printf("usage display of \"%s\": %d persons of %d, %.2f s (%.1f us per person of the database)\n",
                    qPrintable(place), rows, persons, seconds, seconds / persons * 1e6);
        display.close();
    }

    const int root = largestFounder(bench.data);
    search::TreeBuild largest;
    struct Run {
        const char* what;
        int kind;
        int limit;
    } runs[] = {{"all descendants, limit 2000", search::TreeAllDescendants, 2000},
                {"all descendants, limit 5000", search::TreeAllDescendants, 5000},
                {"father stems, limit 5000", search::TreeFatherStems, 5000}};
    for (const Run& r : runs) {
        const double start = reportbench::cpuNow();
        search::TreeBuild tree = search::BuildDescendantTree(bench.database, bench.options, root, 53, r.kind, r.limit);
        const double seconds = reportbench::cpuNow() - start;
        std::printf("tree of %d, %-28s %5lld nodes, %2d generations%s, %.3f s (%.0f us per node)\n", root, r.what,
                    static_cast<long long>(tree.nodes.size()), tree.generationsShown(),
                    tree.aborted ? ", limit reached" : "", seconds,
                    seconds / std::max<qsizetype>(1, tree.nodes.size()) * 1e6);
        if (tree.nodes.size() > largest.nodes.size())
            largest = std::move(tree);
    }
    {
        const double start = reportbench::cpuNow();
        const QStringList lines = search::TreeListLines(largest, {}, true, settings::ChartLineCharsFor(0));
        const double seconds = reportbench::cpuNow() - start;
        std::printf("tree list lines of %lld nodes: %lld lines, %.3f s\n", static_cast<long long>(largest.nodes.size()),
                    static_cast<long long>(lines.size()), seconds);
    }
    return 0;
}

}  // namespace bench_treeexplorer_bench

VORLIND_BENCH_PROGRAM(treeexplorer_bench, bench_treeexplorer_bench::benchMain)
