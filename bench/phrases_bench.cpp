// Writes the phrases of every person of a generated database into one report: name with
// variants and index entry, birth and baptism, death and burial with cause and age, with
// the name, place and event-place registers switched on and a places table in the lookup
// folder. Runs at n and 2n persons (processor time, best of three) and prints the time and
// the table look-ups per person and the ratio time(2n)/time(n): about 2 means linear.
//   build/bench/phrases_bench [persons]     (default 10,000)
#include "benchuser.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "familydb/schema.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/germanwords.h"
#include "places/placestring.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "common/textroutines.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/personphrases.h"
#include "reports/phrases/phraseoptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_phrases_bench {

namespace {

namespace f = familydb::fields;
namespace opt = reports::options;

double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Answers every question with yes/OK and every save dialog with the next file name.
struct SilentUser : BenchUser {
    SilentUser() : BenchUser(true) {}
};

// The places of the generated data, every third with a preposition and a postcode.
void writePlaces(const QString& folder) {
    db::Table orte;
    orte.setDatabaseName(folder);
    orte.setTableName(familydb::tables::Orte);
    orte.setDefinitionForCreate(familydb::orteDef());
    orte.createTable();
    orte.open();
    db::TransactionGuard t{&orte};
    QSet<QString> seen;
    int i = 0;
    for (const QString& p : benchgen::words::places()) {
        const places::ParsedPlace parsed = places::ParsePlaceString(p);
        if (parsed.Ort.isEmpty() || seen.contains(parsed.Ort + u'|' + parsed.Zusatz))
            continue;
        seen.insert(parsed.Ort + u'|' + parsed.Zusatz);
        orte.append();
        orte.setValue(QStringLiteral("Ort"), parsed.Ort);
        orte.setValue(QStringLiteral("Zusatz"), parsed.Zusatz);
        if (++i % 3 == 0) {
            orte.setValue(f::Praepos, QStringLiteral("bei"));
            orte.setValue(f::PLZ, QString::number(10000 + i));
            orte.setValue(f::Nat, QStringLiteral("D"));
        }
        orte.post();
    }
    t.commit();
}

struct Run {
    double seconds = 0;
    qint64 lookups = 0;
    qint64 written = 0;
};

Run writeReport(const QString& folder, int persons, const QString& outDir) {
    familydb::OptionValues options;
    for (const QString& id : {opt::InOrt, opt::Unsch, opt::mNamen, opt::mOrte, opt::mPersInx, opt::mOrteInx,
                              opt::mOrtInx1, opt::mOrtInx2, opt::mOrtInx3, opt::mOrtInx4, opt::mSchreibw, opt::mTU,
                              opt::mAlter, opt::wPLZ, opt::mKekm, opt::mInxNZus})
        options.set(id, true);
    options.set(opt::Zgeb, QStringLiteral("*"));
    options.set(opt::Zget, QStringLiteral("~"));
    options.set(opt::Zgest, QString(QChar(0x2020)));
    options.set(opt::Zbest, QString(QChar(0x2021)));
    FamilyDatabase database;
    database.state().DatabaseDir = folder;
    database.state().LookupDir = folder;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        std::exit(1);
    }
    SilentUser user;
    ui::setInteraction(&user);
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);
    Run run;
    const double start = cpuNow();
    {
        reports::ReportOutput out(database, options, user);
        out.OutputDir = outDir;
        user.nextFile = outDir + QStringLiteral("Personen_ALS.rtf");
        out.OpenReportFile(QStringLiteral("Personen"), 4);
        const int startPN = out.StartList(QStringLiteral("Personen"), false, false);
        reports::phrases::PhraseContext ctx(database, out.options(), &out);
        for (int pn = 1; pn <= persons; ++pn)
            if (reports::phrases::WritePersonPhrases(ctx, pn, QString::number(pn)))
                ++run.written;
        run.lookups = ctx.tableLookups();
        out.listedPersons = int(run.written);
        out.FinishList(startPN, true, false);
    }
    run.seconds = cpuNow() - start;
    ui::setInteraction(nullptr);
    database.CloseDBank();
    return run;
}

Run bestOf(const QString& folder, int persons, const QString& outDir) {
    Run best;
    best.seconds = 1e30;
    for (int i = 0; i < 3; ++i) {
        const Run r = writeReport(folder, persons, outDir);
        if (r.seconds < best.seconds)
            best = r;
    }
    return best;
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());

    Run runs[2];
    for (int i = 0; i < 2; ++i) {
        const int persons = n * (i + 1);
        const QString folder = tmp.path() + QStringLiteral("/db%1/").arg(persons);
        QDir().mkpath(folder);
        benchgen::writeFamilyDatabase(folder, benchgen::generateFamily(persons, 7), benchgen::WriteMode::RawSqlite);
        writePlaces(folder);
        runs[i] = bestOf(folder, persons, tmp.path() + QStringLiteral("/out/"));
        std::printf("%7d persons: %6.1f us/person, %.2f table look-ups per person, %lld entries written\n", persons,
                    runs[i].seconds / persons * 1e6, double(runs[i].lookups) / persons,
                    static_cast<long long>(runs[i].written));
    }
    std::printf("ratio time(2n)/time(n): %.2f (about 2 is linear)\n", runs[1].seconds / runs[0].seconds);
    return 0;
}

}  // namespace bench_phrases_bench

VORLIND_BENCH_PROGRAM(phrases_bench, bench_phrases_bench::benchMain)
