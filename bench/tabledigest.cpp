// tabledigest <database folder>
// tabledigest --lookup-tables <new folder>
//
// Prints the digest of every table file of a folder (tabledigest.h): its rows read with
// SQLite directly, sorted, and a SHA-1 over them, then one digest over all tables. Two
// imports of one file that wrote the same rows print the same digests; compare a folder
// imported by one build of the program with one imported by another.
// With --lookup-tables it makes the empty lookup tables of a new account in a folder, so that
// an import bench of any build (gedcomimport_bench, which adds the main tables) registers
// its places in Orte.db there as a user's import does.
#include "importbench.h"
#include "tabledigest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include "benchprogram.h"

namespace bench_tabledigest {

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--lookup-tables")) {
        QDir().mkpath(args[2]);
        importbench::createLookupTables(QDir(args[2]).absolutePath() + u'/');
        return 0;
    }
    if (args.size() != 2 || !QFileInfo(args[1]).isDir()) {
        std::fprintf(stderr, "usage: tabledigest <database folder>\n");
        return 2;
    }
    const QList<tabledigest::TableDigest> tables = tabledigest::digestFolder(QDir(args[1]).absolutePath());
    tabledigest::print(tables);
    return tables.isEmpty() ? 1 : 0;
}

}  // namespace bench_tabledigest

VORLIND_BENCH_PROGRAM(tabledigest, bench_tabledigest::benchMain)
