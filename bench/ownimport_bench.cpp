// The own-format import of a whole database into another of the same size: two generated
// families (different seeds) are written into two folders, the first is opened and the
// second appended to it. Prints the counts, the wall time and the peak memory.
//   build/bench/ownimport_bench [persons=100000] [scratch-folder]
#include "benchuser.h"
#include "exchange/transfer/ownimport.h"
#include "familydb/creators.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_ownimport_bench {

// Generates both databases inside a temporary folder, opens only the target through the program's
// database layer and hands the source to the import as a folder path. Row counts taken before and
// after frame the import, so the printed line shows the growth beside the import's own figures.
// One clock serves both phases and is restarted between them. The exit code is 0 only when the
// import reports Imported.
int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int persons = args.size() > 1 ? args[1].toInt() : 100000;
    // An empty template makes Qt choose the system's temporary folder. The directory and both
    // databases in it are deleted when scratch goes out of scope.
    QTemporaryDir scratch(args.size() > 2 ? args[2] + QStringLiteral("/ownimport-XXXXXX") : QString());
    const QString target = scratch.path() + QStringLiteral("/Ziel/");
    const QString source = scratch.path() + QStringLiteral("/Quelle/");
    BenchUser user(true, true);
    ui::setInteraction(&user);

    QElapsedTimer clock;
    clock.start();
    // Fixed seeds give the same two families on each run with the same person count, so timings
    // can be compared.
    for (const auto& [folder, seed] : {std::pair{target, quint64(1850)}, std::pair{source, quint64(1901)}}) {
        QDir().mkpath(folder);
        benchgen::writeFamilyDatabase(folder, benchgen::generateFamily(persons, seed), benchgen::WriteMode::RawSqlite);
        db::Table t;
        familydb::createProgramTable(t, folder, familydb::tables::Kekule);
        familydb::createProgramTable(t, folder, familydb::tables::Paten);
    }
    std::printf("generated two databases of %d persons in %.1f s\n", persons, clock.restart() / 1000.0);

    familydb::OptionValues options;
    familydb::FamilyDatabase database;
    database.state().DatabaseDir = target;
    database.state().LookupDir = target;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    const int before = database.ATab->recordCount();
    // A range still set on the table would limit the count to part of the unions.
    database.ETab->cancelRange();
    const int unionsBefore = database.ETab->recordCount();
    // Restarted here so that opening and counting stay out of the import time.
    clock.restart();
    exchange::transfer::OwnImport run(database);
    const exchange::transfer::OwnImportResult r = run.ImportOwnFormat(source);
    const qint64 wall = clock.elapsed();
    database.ATab->cancelRange();
    database.ETab->cancelRange();
    // ru_maxrss is the peak of the whole process, generation included; Linux gives it in
    // kilobytes, hence the division by 1024 below.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: shift %d, persons %d (%d -> %d), unions %d (%d -> %d), life phases %d, connections %d, "
                "not stored %d\n",
                r.status == exchange::transfer::OwnImportResult::Imported ? "imported" : "NOT imported", r.shift,
                r.persons, before, database.ATab->recordCount(), r.marriages, unionsBefore,
                database.ETab->recordCount(), r.lifePhases, r.connections, r.notStored);
    // For example, 100000 persons in 20000 ms give 5000 persons/s; a wall time of 0 ms prints 0
    // instead of dividing by zero.
    std::printf("import %.2f s (%.0f persons/s), peak memory %ld MB\n", wall / 1000.0,
                wall > 0 ? r.persons * 1000.0 / wall : 0.0, usage.ru_maxrss / 1024);
    database.CloseDBank();
    // Unset before user is destroyed, and only after the database has closed.
    ui::setInteraction(nullptr);
    return r.status == exchange::transfer::OwnImportResult::Imported ? 0 : 1;
}

}  // namespace bench_ownimport_bench

VORLIND_BENCH_PROGRAM(ownimport_bench, bench_ownimport_bench::benchMain)
