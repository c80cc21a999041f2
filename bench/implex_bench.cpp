// implex_bench [generations] [couples per generation]
//
// The implex report ("Ahnengleichheit") on a synthetic pedigree full of pedigree collapse: 30
// generations (by default) of only 4 couples each, every child's parents drawn from the
// couples of the generation above, so a person of generation g holds up to 2^g / 8 numbers.
// The numbering grows with the paths, not with the persons: the run shows where the place
// limit stops it (places, generation depth reached, time, memory), then the same report on
// the first generations that fit under the limit (places, cases, rows, time, memory).

#include "benchuser.h"
#include "freshaccount.h"

#include "charts/implex.h"
#include "common/dates.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "reports/output/reportoutput.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_implex_bench {

namespace {

long peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Generation 0 the proband; generation g >= 1 holds `couples` men and `couples` women.
benchgen::FamilyData implexPedigree(int generations, int couples) {
    benchgen::FamilyData data;
    auto add = [&data](const QString& sex, int year, int g) {
        benchgen::Person p;
        p.pn = int(data.persons.size()) + 1;
        p.geschl = sex;
        p.fname = QStringLiteral("Stamm%1").arg(p.pn % 17);
        p.vname = sex == QLatin1String("m") ? QStringLiteral("Hans") : QStringLiteral("Grete");
        p.gebDat = QStringLiteral("%1.01.01").arg(year);
        p.punt = QStringLiteral("nein");
        p.birthYear = year;
        p.generation = g;
        data.persons.append(p);
        return p.pn;
    };
    QList<int> below{add(QStringLiteral("m"), 2000, 0)};
    for (int g = 1; g <= generations; ++g) {
        QList<int> men, women;
        for (int i = 0; i < couples; ++i) {
            men << add(QStringLiteral("m"), 2000 - 28 * g, g);
            women << add(QStringLiteral("f"), 2002 - 28 * g, g);
        }
        for (int i = 0; i < below.size(); ++i) {
            benchgen::Person& child = data.persons[below.at(i) - 1];
            child.vater = men.at((i * 3) % couples);
            child.mutter = women.at((i * 3 + 1) % couples);
        }
        below = men + women;
    }
    return data;
}

}  // namespace

int benchMain(int argc, char** argv) {
    FreshAccount account;
    QCoreApplication app(argc, argv);
    const int generations = argc > 1 ? std::atoi(argv[1]) : 30;
    const int couples = argc > 2 ? std::atoi(argv[2]) : 4;
    const QString folder = account.databaseFolder();
    QDir().mkpath(folder);
    const benchgen::FamilyData data = implexPedigree(generations, couples);
    benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);
    FreshAccount::createEmptyProgramTables(folder);
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    familydb::OptionValues options;
    familydb::FamilyDatabase database;
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    BenchUser user(true);
    ui::setInteraction(&user);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    std::printf("pedigree: %d generations of %d couples, %d persons\n", generations, couples, data.personCount());

    // 1. The numbering alone over all generations: stopped by the place limit.
    {
        QElapsedTimer t;
        t.start();
        charts::ImplexNumbering n;
        qint64 reports = 0;
        charts::ImplexNumbering::Control control;
        control.progress = [&reports](qint64) { ++reports; };
        const bool complete = n.build(database, 1, charts::ImplexGenerations, 1, control);
        double deepest = 0;
        for (const int pn : n.persons())
            for (const double k : n.numbersOf(pn)) deepest = std::max(deepest, k);
        std::printf("numbering: %s after %lld places (limit %lld), deepest number in generation %d, %lld progress "
                    "reports, %.2f s, peak %ld MB\n",
                    complete ? "complete" : "stopped", static_cast<long long>(n.places()),
                    static_cast<long long>(charts::ImplexPlaceLimit), charts::KekGeneration(deepest),
                    static_cast<long long>(reports), t.elapsed() / 1000.0, peakMb());
    }
    // 2. The whole report with the walk stopped by the limit, and on a depth that fits.
    for (const int depth : {generations, 16}) {
        QElapsedTimer t;
        t.start();
        reports::ReportOutput out(database, options, user);
        out.OutputDir = folder;
        const QString file = folder + QStringLiteral("Implex%1.rtf").arg(depth);
        user.nextFile = file;
        out.OpenReportFile(QStringLiteral("Implex"), charts::ReportKindImplex);
        if (out.OpenReportKind() != charts::ReportKindImplex) {
            std::fprintf(stderr, "report not opened\n");
            return 1;
        }
        charts::ImplexNumbering::Control control;
        // The shallow run: a proband whose ancestors reach only `depth` generations.
        int proband = 1;
        if (depth < generations) {
            // The first person of generation (generations - depth) has depth generations above.
            for (const benchgen::Person& p : data.persons)
                if (p.generation == generations - depth) {
                    proband = p.pn;
                    break;
                }
        }
        const int messagesBefore = user.messages;
        charts::WriteImplexReport(database, out, user, proband, 1, control);
        QFile rtf(file);
        rtf.open(QIODevice::ReadOnly);
        const QByteArray bytes = rtf.readAll();
        std::printf("report over %d generations: %.2f s, %.1f MB of RTF, %lld cases, %lld kinship lines, %s, peak %ld MB\n",
                    depth, t.elapsed() / 1000.0, bytes.size() / 1048576.0,
                    static_cast<long long>(bytes.count(".Fall:")), static_cast<long long>(bytes.count(": b=")),
                    user.messages > messagesBefore ? "stopped at the limit with a message" : "complete", peakMb());
    }
    database.CloseDBank();
    return 0;
}

}  // namespace bench_implex_bench

VORLIND_BENCH_PROGRAM(implex_bench, bench_implex_bench::benchMain)
