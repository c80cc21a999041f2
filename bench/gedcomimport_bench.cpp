// Imports a GEDCOM file into a new database folder and prints the counts of persons, unions
// and parent links, the wall time of each pass and of the final treatment, the processor
// time, the syncs of the run, the peak memory and the digest of every table afterwards.
//   build/bench/gedcomimport_bench some.ged new-database-folder [--family-mode 0|1|2]
//       [--place-mode 0|1|2] [--no-baseline]
// The folder must not hold a database yet; it is created as a new user's account has it (the
// main tables and the empty lookup tables, so that places are registered in Orte.db) and
// kept, with the run's own settings folder "bench-home" (HOME and the XDG folders point
// there). The import runs as the exchange window runs it, with the window's options (those a
// new user's settings give; --family-mode and --place-mode choose others). Then the baseline
// (gedcomrawbaseline.h) parses the same file and inserts the same kinds of rows with raw
// SQLite into "raw-baseline.sqlite" in that folder, and the ratio of the two is printed.
#include "benchuser.h"
#include "gedcomrawbaseline.h"
#include "importbench.h"
#include "tabledigest.h"
#include "exchange/gedcom/gedcomimport.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_gedcomimport_bench {

int benchMain(int argc, char** argv) {
    if (argc >= 3) {
        // The run's own account inside the new folder, set before Qt reads it: the settings
        // and data lists another program or test left in the user's folders would change
        // how places are taken apart between two runs of one file.
        const QString home = QDir(QString::fromLocal8Bit(argv[2])).absoluteFilePath(QStringLiteral("bench-home"));
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s file.ged new-database-folder [--family-mode 0|1|2]\n", argv[0]);
        return 2;
    }
    BenchUser user(true);
    ui::setInteraction(&user);
    const QString folder = QDir(args[2]).absolutePath() + u'/';
    if (QFileInfo::exists(folder + familydb::tables::Ahnen)) {
        std::fprintf(stderr, "%s holds a database already\n", qPrintable(folder));
        return 2;
    }
    QDir().mkpath(folder);
    exchange::gedcom::ImportOptions options;
    for (int i = 3; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--family-mode"))
            options.FamGrp = static_cast<exchange::gedcom::FamilyMode>(qBound(0, args[i + 1].toInt(), 2));
        if (args[i] == QStringLiteral("--place-mode"))
            options.OrtTabGroup = static_cast<exchange::gedcom::PlaceMode>(qBound(0, args[i + 1].toInt(), 2));
    }

    importbench::createNewAccountDatabase(folder);
    // A copy of the file beside the database: the run's message log goes beside the file.
    const QString runFolder = folder + QStringLiteral("gedcom/");
    QDir().mkpath(runFolder);
    const QString file = importbench::copyInto(QFileInfo(args[1]).absoluteFilePath(), runFolder);
    familydb::OptionValues optionValues;
    familydb::FamilyDatabase database;
    if (!importbench::openFolder(database, folder, optionValues))
        return 1;
    const importbench::ImportFigures run = importbench::importLikeTheWindow(database, file, options, false);
    const bool ok = run.ok;

    namespace f = familydb::fields;
    int persons = 0, links = 0;
    db::Table* a = database.ATab;
    a->cancelRange();
    for (a->first(); !a->eof(); a->next()) {
        ++persons;
        if (a->value(f::Vater).toInt() > 0 || a->value(f::Mutter).toInt() > 0) ++links;
    }
    database.ETab->cancelRange();
    const int unions = database.ETab->recordCount();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %s\n", qPrintable(QFileInfo(file).fileName()), ok ? "imported" : "NOT imported");
    std::printf("persons %d, unions %d, persons with parents %d, log messages %d\n", persons, unions, links,
                run.logMessages);
    std::printf("pass 1 %.2f s, pass 2 %.2f s, final treatment %.2f s, total %.2f s\n", run.passes.pass1 / 1000.0,
                run.passes.pass2 / 1000.0, run.passes.finish / 1000.0, run.wall);
    std::printf("peak memory %ld MB, processor time %.2f s, syncs %lld\n", usage.ru_maxrss / 1024, run.processor,
                run.syncs);
    int phases = 0, media = 0;
    database.LTab->cancelRange();
    phases = database.LTab->recordCount();
    database.MedTab->cancelRange();
    media = database.MedTab->recordCount();
    std::printf("life phases %d, media rows %d\n", phases, media);
    if (!args.contains(QStringLiteral("--no-baseline"))) {
        QElapsedTimer raw;
        raw.start();
        const double cpuRawStart = importbench::processorSeconds();
        const rawbaseline::Result b = rawbaseline::run(file, folder + QStringLiteral("raw-baseline.sqlite"));
        const qint64 rawWall = raw.elapsed();
        const double cpuRaw = importbench::processorSeconds() - cpuRawStart;
        std::printf("raw SQLite baseline: persons %d, unions %d, persons with parents %d, life phases %d, media rows %d\n",
                    b.persons, b.unions, b.links, b.phases, b.media);
        std::printf("raw SQLite baseline: parse %.2f s, insert %.2f s, total %.2f s; import / baseline %.2fx\n",
                    b.parseMs / 1000.0, b.insertMs / 1000.0, rawWall / 1000.0,
                    rawWall > 0 ? run.wall * 1000.0 / double(rawWall) : 0.0);
        std::printf("raw SQLite baseline: processor time %.2f s; import / baseline %.2fx\n", cpuRaw,
                    cpuRaw > 0 ? run.processor / cpuRaw : 0.0);
    }
    database.CloseDBank();
    std::printf("digest of the tables:\n");
    tabledigest::print(tabledigest::digestFolder(folder));
    std::printf("  message log: %s\n",
                tabledigest::fileDigest(runFolder + QStringLiteral("GCMeldungen_") + QFileInfo(file).fileName() +
                                        QStringLiteral(".txt"))
                    .constData());
    ui::setInteraction(nullptr);
    return ok ? 0 : 1;
}

}  // namespace bench_gedcomimport_bench

VORLIND_BENCH_PROGRAM(gedcomimport_bench, bench_gedcomimport_bench::benchMain)
