// Writes the ancestor chart of one person of a database folder as a Graphviz file:
//   ancestorchart_gdot <database folder> <person number> <output file> [generations]
// The file is UTF-8 DOT; `dot -Tsvg <output file>` draws it. Exit code 0 when written.
// Prints the time the chart took to build and the SQL statements it ran per chart person.

#include "benchuser.h"
#include "charts/graphbuild.h"
#include "common/dates.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/db/statementcount.h"
#include "reports/entries/marriageoptions.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_ancestorchart_gdot {

// Exit codes: 2 for unusable arguments, 1 when the folder is missing, the database does not open,
// the person is not found or the file cannot be written, 0 otherwise.
int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <database folder> <person number> <output file> [generations]\n", argv[0]);
        return 2;
    }
    // okGen starts as true because toInt touches it only when a fifth argument is given; without
    // one the default of 4 generations has to pass the check below.
    bool okPn = false, okGen = true;
    const int pn = args.at(2).toInt(&okPn);
    const int generations = args.size() > 4 ? args.at(4).toInt(&okGen) : 4;
    if (!okPn || pn <= 0 || !okGen || generations <= 0) {
        std::fprintf(stderr, "person number and generations must be numbers above 0\n");
        return 2;
    }
    // absolutePath gives no closing slash except for the root folder, hence the test before one is
    // added.
    QString folder = QDir(args.at(1)).absolutePath();
    if (!folder.endsWith(u'/')) folder += u'/';
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "no database folder: %s\n", qPrintable(folder));
        return 1;
    }
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    familydb::OptionValues options;
    options.set(reports::options::marriage::Zverh, QStringLiteral("oo"));
    FamilyDatabase database;
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    BenchUser user(true);
    ui::setInteraction(&user);
    QString failures;
    db::setStatementCounting(true);
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    charts::ChartBuilder builder(database, options);
    int rc = 0;
    // Opening the database ran statements of its own while counting was on. Resetting here leaves
    // only those of the chart in the figure.
    db::resetStatementCount();
    QElapsedTimer clock;
    clock.start();
    const bool built = builder.MakeAncestorChart(pn, generations, 0);
    // Clock and counter are read directly after the build, so neither the loop over the nodes nor
    // the writing of the file enters the figures.
    const double seconds = clock.nsecsElapsed() / 1e9;
    const qint64 statements = db::statementCount();
    qsizetype persons = 0;
    // Each comparison adds 0 or 1, so this counts the man and woman nodes only. The total can be
    // lower than the node count printed at the end, which covers every kind of node.
    for (const charts::GraphNode& n : builder.graph.nodes())
        persons += n.Art == charts::NodeMan || n.Art == charts::NodeWoman;
    // This line is printed even when the build failed; with no person nodes the ratio is given as
    // 0.0 instead of dividing by zero. Example: 62 statements for 31 persons print 2.0.
    std::printf("chart of %lld persons built in %.3f s, %lld statements (%.1f per person)\n",
                static_cast<long long>(persons), seconds, static_cast<long long>(statements),
                persons > 0 ? double(statements) / double(persons) : 0.0);
    if (!built) {
        std::fprintf(stderr, "person %d does not exist\n", pn);
        rc = 1;
    } else {
        charts::DigraphFrame frame;
        // The title names the highest level the builder reports, not the number of generations
        // asked for on the command line.
        frame.title = QStringLiteral("Ahnentafel ") + builder.personName + QStringLiteral(" (") +
                      QString::number(builder.highestLevel) + QStringLiteral(" Generationen)");
        frame.stamp = QStringLiteral("Stand: ") + TodayText() + QStringLiteral(" - Erstellt durch das Genealogieprogramm Vorlind");
        QString error;
        // The whole DOT text is built in memory first and then written in one call. A failure only
        // sets rc, so the database is still closed below.
        if (!charts::WriteDigraphFile(args.at(3), charts::WriteDigraphText(builder.graph, frame), &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(args.at(3)), qPrintable(error));
            rc = 1;
        } else {
            std::printf("%lld nodes, %lld edges written to %s\n", static_cast<long long>(builder.graph.nodes().size()),
                        static_cast<long long>(builder.graph.edges().size()), qPrintable(args.at(3)));
        }
    }
    ui::setInteraction(nullptr);
    database.CloseDBank();
    return rc;
}

}  // namespace bench_ancestorchart_gdot

VORLIND_BENCH_PROGRAM(ancestorchart_gdot, bench_ancestorchart_gdot::benchMain)
