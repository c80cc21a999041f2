// nameplaces_bench [--repeat R] [--persons N]
//
// The place and name work tables over a generated family of N persons (default 100,000):
//   foko      the surname-place-period rows of every person by the main rule ("FOKO-Regel")
//   all       the same by "alle am Ort" (every event place, also without a year)
//   periods   the minimum period of 5 years applied and the missing ends filled
//   additions the places completed with their additions (by postcode)
//   ids       the place ids and coordinates from Orte.db
//   akliste   the dBase card list AKListe.dbf written from the table
// Each runs R times (default 3); the best time counts.

#include "benchuser.h"
#include "exchange/nameperiods.h"
#include "exchange/placenames.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/germanwords.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include "benchprogram.h"

namespace bench_nameplaces_bench {

namespace o = fields::orte;

namespace {

// v must hold at least one value, since the end iterator of an empty vector cannot be
// dereferenced. The caller adds one time per repeat.
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Turns decimal degrees into "dd:mm:ss". Each part is cut off, not rounded, and the rest goes on
// to the next smaller unit: 13.919 gives 13, then 0.919 * 60 = 55.14 gives 55, then 0.14 * 60 =
// 8.4 gives 8, so "13:55:08". It suits values from 0 up; the callers stay between 6 and 55.
QString degrees(double v) {
    const int d = int(v), m = int((v - d) * 60), s = int(((v - d) * 60 - m) * 60);
    return QStringLiteral("%1:%2:%3").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchUser user(false, true);
    ui::setInteraction(&user);
    int repeat = 3, persons = 100000;
    const QStringList args = app.arguments();
    // The loop stops one short of the end so that args[i + 1] exists; an option given last,
    // without a value, is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat")) repeat = args[i + 1].toInt();
        if (args[i] == QLatin1String("--persons")) persons = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    const QString family = dir.path() + QLatin1Char('/');
    const benchgen::FamilyData data = benchgen::generateFamily(persons, 11);
    benchgen::writeFamilyDatabase(family, data, benchgen::WriteMode::RawSqlite);
    int placeCount = 0;
    {
        // The family's places with postcodes, ids and coordinates; the order "Ort;PLZ" the
        // id look-up needs.
        db::Table orte;
        orte.setDatabaseName(family);
        orte.setTableName(familydb::tables::Orte);
        orte.setDefinitionForCreate(familydb::orteDef(true));
        orte.createTable();
        orte.open();
        // All places go into one transaction. The guard is declared after the table, so it is
        // destroyed before the table it points to.
        db::TransactionGuard t{&orte};
        QSet<QString> seen;
        for (const QString& p : benchgen::words::places()) {
            const places::ParsedPlace parsed = places::ParsePlaceString(p);
            // Places without a name and repeated pairs are skipped before placeCount moves on, so
            // the numbers i have no gaps. The "|" keeps pairs apart that would read the same when
            // simply joined.
            if (parsed.Ort.isEmpty() || seen.contains(parsed.Ort + u'|' + parsed.Zusatz)) continue;
            seen.insert(parsed.Ort + u'|' + parsed.Zusatz);
            const int i = placeCount++;
            orte.append();
            orte.setValue(o::Ort, parsed.Ort);
            orte.setValue(o::Zusatz, parsed.Zusatz);
            orte.setValue(o::Tz, parsed.Zusatz.isEmpty() ? QString() : QStringLiteral("/"));
            // The running number makes every postcode different: the first place gets 10000, the
            // second 10001.
            orte.setValue(o::PLZ, QString::number(10000 + i));
            orte.setValue(o::Nat, QStringLiteral("D"));
            orte.setValue(o::Terr, i % 3 == 0 ? QStringLiteral("MFR") : QStringLiteral("NW"));
            orte.setValue(o::FokoId, QStringLiteral("ORT%1").arg(i, 6, 10, QLatin1Char('0')));
            // Multiplying by a large number and taking the remainder scatters the places but gives
            // the same values on every run. The remainder adds 0 to 8.999, so the longitude lies
            // from 6 up to just under 15; i = 1 gives 13.919.
            orte.setValue(o::gLaenge, degrees(6.0 + (i * 7919 % 9000) / 1000.0));
            // The same scheme for the latitude, from 47.5 up to just under 54.5: i = 1 leaves
            // 6729, so 54.229 or "54:13:44". The product stays within an int up to i = 20505.
            orte.setValue(o::gBreite, degrees(47.5 + (i * 104729 % 7000) / 1000.0));
            orte.post();
        }
        t.commit();
    }
    familydb::OptionValues options;
    FamilyDatabase database;
    database.state().DatabaseDir = family;
    database.state().LookupDir = family;
    database.state().KekTableName = familydb::tables::Kekule;
    // The database gets a pointer to the options, which are declared before it and so outlive it.
    database.setOptions(&options);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    // The list's persons: every person of the family.
    db::Table work;
    work.setDatabaseName(family);
    work.setTableName(QStringLiteral("_WorkScr.db"));
    db::TableDef def;
    def.add(familydb::fields::PN, db::FieldType::Integer);
    work.setDefinitionForCreate(def);
    work.createTable();
    work.open();
    {
        db::TransactionGuard t{&work};
        // The numbers 1 to persons are written straight from the counter, not read from data.
        for (int pn = 1; pn <= persons; ++pn) {
            work.append();
            work.setValue(familydb::fields::PN, pn);
            work.post();
        }
        t.commit();
    }
    auto orte = exchange::OpenPlacesForReading(database);
    std::unique_ptr<db::Table> names;
    // Returns the best time in milliseconds. setUp runs before the timer starts, so its cost is
    // not counted; a null setUp is skipped. Results that run leaves in captured variables are
    // those of the last repeat.
    const auto time = [&](const std::function<void()>& setUp, const std::function<void()>& run) {
        std::vector<double> times;
        for (int r = 0; r < repeat; ++r) {
            if (setUp) setUp();
            QElapsedTimer timer;
            timer.start();
            run();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        return best(times);
    };
    const auto fill = [&](exchange::NamePlaceRule rule) {
        // The old table object is destroyed first; a plain assignment would call
        // CreateOrtNamenTable while it still exists.
        names.reset();
        names = exchange::CreateOrtNamenTable(database);
        exchange::FillNamePlaceTable(database, options, *orte, *names, work, rule, true);
    };
    const double all = time(nullptr, [&] { fill(exchange::NamePlaceRule::AllAtPlace); });
    // The row count has to be read here, because the next fill replaces names. That is also why
    // the results are printed only after both rules have run.
    const int allRows = names->recordCount();
    const double foko = time(nullptr, [&] { fill(exchange::NamePlaceRule::FokoRule); });
    const int fokoRows = names->recordCount();
    std::printf("foko      %d persons: %.1f ms, %d rows\n", persons, foko, fokoRows);
    std::printf("all       %d persons: %.1f ms, %d rows\n", persons, all, allRows);
    int kept = 0;
    // This step deletes rows, so every repeat needs a newly filled table; otherwise the second run
    // would find the short periods already gone. The fill is the untimed set-up.
    const double periods = time([&] { fill(exchange::NamePlaceRule::FokoRule); }, [&] {
        exchange::DeleteShortPeriods(*names, 5);
        exchange::FillMissingPeriodEnds(*names);
        kept = names->recordCount();
    });
    std::printf("periods   %d rows: %.1f ms, %d kept\n", fokoRows, periods, kept);
    exchange::PlaceAdditionsResult added;
    // Filling again also discards what the periods step did to the table, so the additions start
    // from the rows of the main rule.
    const double additions = time([&] { fill(exchange::NamePlaceRule::FokoRule); },
                                  [&] { added = exchange::AddPlaceAdditions(*orte, nullptr, *names); });
    std::printf("additions %d rows: %.1f ms, %d completed, %d merged\n", fokoRows, additions, added.completed,
                added.merged);
    int ids = 0;
    // There is no set-up here: the repeats work on the table as the last additions run left it,
    // and the card list below is written from that same table.
    const double idTime = time(nullptr, [&] { ids = exchange::AddFokoIds(*orte, *names, true); });
    std::printf("ids       %d rows, %d places: %.1f ms, %d ids\n", names->recordCount(), placeCount, idTime, ids);
    exchange::AKListeResult card;
    const double cardTime = time(nullptr, [&] { card = exchange::WriteAKListe(*names, family); });
    std::printf("akliste   %d rows: %.1f ms%s\n", card.rows, cardTime, card.written ? "" : " (not written)");
    // Both tables were obtained through the database, so they are released before it is closed.
    // The temporary folder was declared before them and is removed after all of them.
    names.reset();
    orte.reset();
    work.close();
    database.CloseDBank();
    return 0;
}

}  // namespace bench_nameplaces_bench

VORLIND_BENCH_PROGRAM(nameplaces_bench, bench_nameplaces_bench::benchMain)
