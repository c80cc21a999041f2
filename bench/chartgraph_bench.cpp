// DOT writing and Graphviz layout of relationship charts of 500, 2,000 and 5,000 nodes:
// a pedigree-shaped graph (persons, their parents' marriages and the three edges of each
// couple), written as chart text and file, then laid out by `dot -Tsvg` when it is installed.
//   chartgraph_bench [sizes...]

#include "charts/graphbuild.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include "benchprogram.h"

namespace bench_chartgraph_bench {

namespace {

// Persons 1..n in Kekule order with a marriage node per couple: about 1.5 n nodes.
charts::ChartGraph pedigree(int nodes) {
    charts::ChartGraph g;
    // Each person with both parents adds a marriage node, so two thirds of the requested count go
    // to persons: 500 gives 333 persons and 166 marriages, 499 nodes in all.
    const int persons = nodes * 2 / 3;
    for (int pn = 1; pn <= persons; ++pn) {
        // Odd numbers are the mothers in this numbering, so they get the woman's node, number 1
        // included. The quote, backslash and umlauts in the label make the DOT writer handle
        // characters beyond plain ASCII words.
        g.AddGraphNode({charts::PersonNodeName(pn), {}, pn % 2 ? charts::NodeWoman : charts::NodeMan, pn, 1, double(pn), 1,
                        {QString::number(pn), QStringLiteral("Müller \"Sohn\""), QStringLiteral("Jörg\\Peter"),
                         QStringLiteral("* 01.01.1900  + 02.02.1970")}});
        const int father = 2 * pn, mother = 2 * pn + 1;
        // A couple is added only when both parents are within range. With 4 persons, number 2
        // would need 4 and 5, so 4 stays a node without edges.
        if (mother > persons) continue;
        const QString m = charts::MarriageNodeName(pn);
        g.AddGraphNode({m, {}, charts::NodeMarriage, pn, 0, 0, 1, {QStringLiteral("oo 1899")}});
        // The parents' nodes follow in later rounds of the loop, so these edges name persons the
        // graph does not hold yet.
        g.AddGraphEdge(charts::PersonNodeName(father), m, charts::EdgeFather);
        g.AddGraphEdge(charts::PersonNodeName(mother), m, charts::EdgeXMother);
        g.AddGraphEdge(m, charts::PersonNodeName(pn), charts::EdgeChild);
    }
    return g;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    // An argument that is not a number becomes 0 and is measured as an empty graph.
    for (int i = 1; i < argc; ++i) sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {500, 2000, 5000};
    QTemporaryDir tmp;
    const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    for (const int size : sizes) {
        QElapsedTimer t;
        t.start();
        const charts::ChartGraph g = pedigree(size);
        const qint64 build = t.nsecsElapsed();
        // Restarted so that the write time covers text and file without the graph's construction.
        t.restart();
        charts::DigraphFrame frame;
        frame.title = QStringLiteral("Ahnentafel");
        const QString text = charts::WriteDigraphText(g, frame);
        const QString file = tmp.filePath(QStringLiteral("bench%1.gdot").arg(size));
        QString error;
        if (!charts::WriteDigraphFile(file, text, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const qint64 write = t.nsecsElapsed();
        // Stays -1 in the printed row when dot is not installed.
        double layout = -1;
        if (!dot.isEmpty()) {
            t.restart();
            QProcess p;
            p.start(dot, {QStringLiteral("-Tsvg"), file, QStringLiteral("-o"), file + QStringLiteral(".svg")});
            // -1 waits without limit, since the default of 30 seconds could cut off a large
            // layout. A dot that cannot be started also ends here.
            if (!p.waitForFinished(-1) || p.exitCode() != 0) {
                std::fprintf(stderr, "dot failed on %d nodes\n", size);
                return 1;
            }
            layout = double(t.nsecsElapsed()) / 1e6;
        }
        std::printf("%5lld nodes %5lld edges: graph %8.2f ms, DOT text+file %8.2f ms (%lld KB), dot -Tsvg %10.1f ms\n",
                    static_cast<long long>(g.nodes().size()), static_cast<long long>(g.edges().size()), double(build) / 1e6,
                    double(write) / 1e6, static_cast<long long>(text.toUtf8().size() / 1024), layout);
    }
    return 0;
}

}  // namespace bench_chartgraph_bench

VORLIND_BENCH_PROGRAM(chartgraph_bench, bench_chartgraph_bench::benchMain)
