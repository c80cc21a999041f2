// Imports a GEDCOM file into a new database folder and prints the counts of persons, unions
// and parent links, the wall time of each pass and of the final treatment, and the peak
// memory.
//   build/bench/gedcomimport_bench some.ged new-database-folder [--family-mode 0|1|2] [--no-baseline]
// The folder must not hold a database yet; it is created and kept, with the run's own
// settings folder "bench-home" (HOME and the XDG folders point there). Then the baseline
// (gedcomrawbaseline.h) parses the same file and inserts the same kinds of rows with raw
// SQLite into "raw-baseline.sqlite" in that folder, and the ratio of the two is printed.
#include "benchuser.h"
#include "gedcomrawbaseline.h"
#include "checks/marriagechecks.h"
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
    const QString file = QFileInfo(args[1]).absoluteFilePath();
    const QString folder = QDir(args[2]).absolutePath() + u'/';
    if (QFileInfo::exists(folder + familydb::tables::Ahnen)) {
        std::fprintf(stderr, "%s holds a database already\n", qPrintable(folder));
        return 2;
    }
    QDir().mkpath(folder);
    exchange::gedcom::ImportOptions options;
    for (int i = 3; i + 1 < args.size(); ++i)
        if (args[i] == QStringLiteral("--family-mode"))
            options.FamGrp = static_cast<exchange::gedcom::FamilyMode>(qBound(0, args[i + 1].toInt(), 2));

    familydb::OptionValues optionValues;
    familydb::FamilyDatabase database;
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.setOptions(&optionValues);
    database.CreateMainTables(folder);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    // Processor time as well: on a machine shared with other work the wall time says little.
    const auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double cpuStart = cpuSeconds();
    QElapsedTimer total;
    total.start();
    exchange::gedcom::GedcomImport run(database, options);
    // The stem question of the window has a fixed answer here.
    run.setSourceStem(QStringLiteral("Q"));
    // The final treatment as the exchange window runs it: the parents' missing marriages too.
    qint64 parentMarriagesMs = 0;
    run.setParentMarriageCheck([&database, &parentMarriagesMs](int firstPN, const QString& text, QString& list) {
        QElapsedTimer clock;
        clock.start();
        const checks::ParentMarriageResult r = checks::CreateMissingParentMarriages(database, firstPN, text, false);
        parentMarriagesMs = clock.elapsed();
        list = r.errorFile;
        return r.created;
    });
    const bool ok = run.GedComImp(file);
    const qint64 wall = total.elapsed();
    const double cpuImport = cpuSeconds() - cpuStart;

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
                run.log().count());
    std::printf("parents' marriages created %d (%.2f s of the final treatment)\n", run.parentMarriagesCreated(),
                parentMarriagesMs / 1000.0);
    std::printf("pass 1 %.2f s, pass 2 %.2f s, final treatment %.2f s, total %.2f s\n", run.timings().pass1 / 1000.0,
                run.timings().pass2 / 1000.0, run.timings().finish / 1000.0, wall / 1000.0);
    std::printf("peak memory %ld MB, processor time %.2f s\n", usage.ru_maxrss / 1024, cpuImport);
    int phases = 0, media = 0;
    database.LTab->cancelRange();
    phases = database.LTab->recordCount();
    database.MedTab->cancelRange();
    media = database.MedTab->recordCount();
    std::printf("life phases %d, media rows %d\n", phases, media);
    if (!args.contains(QStringLiteral("--no-baseline"))) {
        QElapsedTimer raw;
        raw.start();
        const double cpuRawStart = cpuSeconds();
        const rawbaseline::Result b = rawbaseline::run(file, folder + QStringLiteral("raw-baseline.sqlite"));
        const qint64 rawWall = raw.elapsed();
        const double cpuRaw = cpuSeconds() - cpuRawStart;
        std::printf("raw SQLite baseline: persons %d, unions %d, persons with parents %d, life phases %d, media rows %d\n",
                    b.persons, b.unions, b.links, b.phases, b.media);
        std::printf("raw SQLite baseline: parse %.2f s, insert %.2f s, total %.2f s; import / baseline %.2fx\n",
                    b.parseMs / 1000.0, b.insertMs / 1000.0, rawWall / 1000.0,
                    rawWall > 0 ? double(wall) / double(rawWall) : 0.0);
        std::printf("raw SQLite baseline: processor time %.2f s; import / baseline %.2fx\n", cpuRaw,
                    cpuRaw > 0 ? cpuImport / cpuRaw : 0.0);
    }
    ui::setInteraction(nullptr);
    return ok ? 0 : 1;
}

}  // namespace bench_gedcomimport_bench

VORLIND_BENCH_PROGRAM(gedcomimport_bench, bench_gedcomimport_bench::benchMain)
