// personcircle_bench <database folder> [statements|cursors] [--privacy] [--runs N] [--base K --start PN]
// Builds the person circle "alle Personen" of the family database in the folder, reading the
// tables through read-only statements (the default) or with their cursors, and prints the
// time of the first build (a fresh process, as an export meets it) with the pages it touched
// first and the time to free it, and the fastest of the further builds. With --privacy the privacy filter is on
// (birth-year rule, marked persons hidden). With --base the circle is of base kind K (its
// place in the choice "Basis-Personenkreis", 0 = "alle Personen") from the person PN (1
// unless given), over all generations, with the spouses and children of the base persons:
// their lists fill out of number order. Make a database with gen_familydb; run each way in a
// process of its own.

#include "benchuser.h"
#include "folderdatabase.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/personcircle.h"
#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include "benchprogram.h"

namespace bench_personcircle_bench {

namespace {

// The pages the process has touched for the first time so far (a fresh page costs more than
// the work done on it).
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool privacy = args.removeAll(QStringLiteral("--privacy")) > 0;
    int runs = 5;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < args.size()) {
        runs = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    familydb::CircleOptions circleOptions;
    int start = 1;
    QString kind;
    if (const qsizetype at = args.indexOf(QStringLiteral("--base")); at >= 0 && at + 1 < args.size()) {
        circleOptions.base = familydb::CircleBase(std::clamp(args.at(at + 1).toInt(), 0, 12));
        circleOptions.generations = 53;
        circleOptions.spouses = circleOptions.children = true;
        kind = QStringLiteral(", ") + familydb::CircleBaseCaptions().at(int(circleOptions.base)).trimmed();
        args.remove(at, 2);
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--start")); at >= 0 && at + 1 < args.size()) {
        start = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    if (args.isEmpty() || args.size() > 2 ||
        (args.size() == 2 && args[1] != QLatin1String("statements") && args[1] != QLatin1String("cursors"))) {
        std::fprintf(stderr, "usage: personcircle_bench <database folder> [statements|cursors] [--privacy] [--runs N] "
                             "[--base K --start PN]\n");
        return 2;
    }
    const bool cursors = args.size() == 2 && args[1] == QLatin1String("cursors");
    BenchUser user(false, true);
    ui::setInteraction(&user);
    try {
        familydb::OptionValues options;
        if (privacy) {
            options.set(familydb::options::oLeb, true);
            options.set(familydb::options::mPunt, true);
            options.set(familydb::options::Edit1, QStringLiteral("1950"));
        }
        FamilyDatabase database;
        const QString folder = OpenFolderDatabase(database, options, args[0]);
        if (folder.isEmpty())
            return 1;
        const auto reads = cursors ? familydb::PersonCircle::TableReads::Cursors : familydb::PersonCircle::TableReads::Statements;
        qint64 first = 0, fastest = -1;
        double firstFreed = 0;
        long firstFaults = 0;
        std::size_t persons = 0, unions = 0;
        for (int run = 0; run <= runs; ++run) {
            const long faultsBefore = minorFaults();
            QElapsedTimer timer;
            timer.start();
            auto circle = std::make_unique<familydb::PersonCircle>(database);
            circle->setTableReads(reads);
            circle->BuildPersonCircle(start, circleOptions);
            const qint64 ms = timer.restart();
            persons = circle->persons().size();
            unions = circle->families().size();
            // Freed as an export frees it when done.
            timer.restart();
            circle.reset();
            if (run == 0) {
                first = ms;
                firstFaults = minorFaults() - faultsBefore;
                firstFreed = double(timer.nsecsElapsed()) / 1e6;
            }
            else if (fastest < 0 || ms < fastest)
                fastest = ms;
        }
        std::printf("circle (%s%s%s): %zu persons, %zu unions; first build %lld ms (%ld page faults), freed in %.1f ms, "
                    "further builds at best %lld ms\n",
                    cursors ? "cursors" : "statements", privacy ? ", privacy filter" : "",
                    qUtf8Printable(kind), persons, unions,
                    static_cast<long long>(first), firstFaults, firstFreed,
                    static_cast<long long>(fastest));
        database.CloseDBank();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace bench_personcircle_bench

VORLIND_BENCH_PROGRAM(personcircle_bench, bench_personcircle_bench::benchMain)
