// plausi_bench <database folder> [--since dd.mm.yyyy] [--quiet]
// Runs the plausibility check with every group and every person option over the database
// of the folder (its lookup tables taken from the same folder), writes its error files into
// that folder, prints the time per group and per person and, last, the path of the person
// group's error file (or "keine Fehlerdatei" when none was due).
//
// plausi_bench --scale N   generates families of N and 4N persons in a scratch folder and
//                          runs the check over each, to show the time per person stays flat.

#include "benchuser.h"
#include "checks/plausibility.h"
#include "common/dates.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include "benchprogram.h"

namespace bench_plausi_bench {

namespace {

struct Timing {
    qint64 ms = 0;
    int persons = 0;
    checks::PlausiResult result;
};

bool runOver(const QString& folder, const QString& since, Timing& timing) {
    familydb::OptionValues options;
    FamilyDatabase database;
    database.state().DatabaseDir = QDir(folder).absolutePath() + u'/';
    database.state().LookupDir = database.state().DatabaseDir;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return false;
    }
    timing.persons = database.ATab->recordCount();
    checks::PlausiOptions o;
    for (checks::CheckGroupEdits* g : {&o.ahn, &o.ehe, &o.phas, &o.childs}) {
        g->run = true;
        g->date = since;
    }
    o.mEhenStruktur = true;
    o.mKindEhen = false;  // the bench reads only
    QElapsedTimer timer;
    timer.start();
    timing.result = checks::RunPlausibility(database, o);
    timing.ms = timer.elapsed();
    database.CloseDBank();
    return true;
}

void printTiming(const char* label, const Timing& t) {
    const checks::PlausiResult& r = t.result;
    std::printf("%s: %d persons in %lld ms (%.1f us per person); messages: persons %d, unions %d, life phases %d, "
                "children %d, marriage structure %d\n",
                label, t.persons, static_cast<long long>(t.ms), t.persons > 0 ? 1000.0 * double(t.ms) / t.persons : 0.0,
                r.persons.messages, r.unions.messages, r.phases.messages, r.children.messages, r.marriageStructureErrors);
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quiet = args.removeAll(QStringLiteral("--quiet")) > 0;
    BenchUser user(false, !quiet);
    ui::setInteraction(&user);
    QString since = QStringLiteral("01.01.1900");
    const int sinceAt = int(args.indexOf(QStringLiteral("--since")));
    if (sinceAt >= 0 && sinceAt + 1 < args.size()) {
        since = args[sinceAt + 1];
        args.remove(sinceAt, 2);
    }
    const int scaleAt = int(args.indexOf(QStringLiteral("--scale")));
    if (scaleAt >= 0 && scaleAt + 1 < args.size()) {
        const int n = args[scaleAt + 1].toInt();
        if (n < 100) {
            std::fprintf(stderr, "usage: plausi_bench --scale N (N >= 100)\n");
            return 2;
        }
        double perPerson[2] = {0, 0};
        int slot = 0;
        for (int persons : {n, 4 * n}) {
            QTemporaryDir dir;
            const benchgen::FamilyData data = benchgen::generateFamily(persons, 1850);
            benchgen::writeFamilyDatabase(dir.path() + u'/', data, benchgen::WriteMode::RawSqlite);
            Timing t;
            if (!runOver(dir.path(), since, t)) return 1;
            printTiming(persons == n ? "n" : "4n", t);
            perPerson[slot++] = t.persons > 0 ? double(t.ms) / t.persons : 0;
        }
        std::printf("time per person 4n / n: %.2f\n", perPerson[0] > 0 ? perPerson[1] / perPerson[0] : 0.0);
        return 0;
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: plausi_bench <database folder> [--since dd.mm.yyyy] [--quiet]\n"
                             "       plausi_bench --scale N\n");
        return 2;
    }
    Timing t;
    if (!runOver(args[0], since, t)) return 1;
    printTiming("plausibility", t);
    const checks::PlausiResult& r = t.result;
    for (const QString& f : r.errorFiles()) std::printf("error file: %s\n", qPrintable(f));
    if (r.persons.fileFailed) {
        std::printf("die Fehlerdatei konnte nicht geschrieben werden\n");
        return 1;
    }
    std::printf("%s\n", r.persons.file.isEmpty() ? "keine Fehlerdatei" : qPrintable(r.persons.file));
    return 0;
}

}  // namespace bench_plausi_bench

VORLIND_BENCH_PROGRAM(plausi_bench, bench_plausi_bench::benchMain)
