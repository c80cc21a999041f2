// webmap_bench [--repeat R] [--persons N]
//
// The web map's data script on tables of realistic size:
//   all       "Alle Orte": the script of an Orte.db of 20,000 located places, written and
//             saved (vln_gorte.js)
//   collect   the places of N persons (default 100,000) of a generated family collected into
//             the place-name work table OrtNamen.db (one row per place, its events counted),
//             in one transaction
//   script    the script of that work table (one line per located place, weights), saved
//   site      the script of a site generator's work table: one row per family name and
//             place (N rows), grouped by place in an "on_" folder
// Each runs R times (default 3); the best time counts.

#include "benchuser.h"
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
#include "places/webmapscript.h"
#include "platform/interaction/interaction.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "benchprogram.h"

namespace bench_webmap_bench {

namespace f = fields::orte;

namespace {

// Needs at least one time in v: for an empty vector min_element returns end(), which must not be
// dereferenced.
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Formats decimal degrees as degrees:minutes:seconds, each part padded to two digits. Every part
// is cut off, not rounded, so minutes and seconds stay below 60. The sign is taken from v and put
// in front, while the parts come from the absolute value. 13.919 gives 13, then 55.14 minutes and
// 8.4 seconds, so "13:55:08".
QString degrees(double v) {
    const double a = std::abs(v);
    const int d = int(a), m = int((a - d) * 60), s = int(((a - d) * 60 - m) * 60);
    return (v < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1:%2:%3")
                                                            .arg(d, 2, 10, QLatin1Char('0'))
                                                            .arg(m, 2, 10, QLatin1Char('0'))
                                                            .arg(s, 2, 10, QLatin1Char('0'));
}

// A located place: spread over Germany by its number.
void locate(db::Table& t, int i) {
    // The remainders keep the longitude within 6.000 to 14.999 and the latitude within 47.500 to
    // 54.499. Place 1 gets 13.919 and 54.229. The two sequences repeat after 9,000 and 7,000
    // numbers, so the pair of them repeats only after 63,000, and 20,000 places all lie at
    // different points.
    t.setValue(f::gLaenge, degrees(6.0 + (i * 7919 % 9000) / 1000.0));
    t.setValue(f::gBreite, degrees(47.5 + (i * 104729 % 7000) / 1000.0));
}

}  // namespace

int benchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchUser user(false, true);
    ui::setInteraction(&user);
    int repeat = 3, persons = 100000;
    const QStringList args = app.arguments();
    // The bound i + 1 makes sure that a value follows the option; an option at the very end is
    // ignored and the default stays.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat"))
            repeat = args[i + 1].toInt();
        if (args[i] == QLatin1String("--persons"))
            persons = args[i + 1].toInt();
    }
    // Declared before the tables and the database, so it is destroyed after them and the folder
    // outlives their use.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Also the limit of i in locate: i * 104729 is computed in int and fits only up to i = 20,505.
    const int kPlaces = 20000;
    {
        db::Table orte;
        orte.setDatabaseName(folder);
        orte.setTableName(familydb::tables::Orte);
        orte.setDefinitionForCreate(familydb::orteDef());
        orte.createTable();
        orte.open();
        // All rows go into one transaction, which ends with the commit below the loop.
        db::TransactionGuard t{&orte};
        for (int i = 0; i < kPlaces; ++i) {
            orte.append();
            // Padded to five digits, so place 42 is "Ort00042"; the site table further down builds
            // its names in the same form.
            orte.setValue(f::Ort, QStringLiteral("Ort%1").arg(i, 5, 10, QLatin1Char('0')));
            orte.setValue(f::Nat, QStringLiteral("D"));
            orte.setValue(f::PLZ, QString::number(10000 + i));
            orte.setValue(f::FokoId, QStringLiteral("ORTORT%1").arg(i, 6, 10, QLatin1Char('0')));
            locate(orte, i);
            orte.post();
        }
        t.commit();
    }
    std::vector<double> times;
    int written = 0;
    for (int r = 0; r < repeat; ++r) {
        db::Table orte;
        orte.setDatabaseName(folder);
        orte.setTableName(familydb::tables::Orte);
        orte.open();
        // Started after the table is open, so the time covers building the script and saving it,
        // but not the opening.
        QElapsedTimer timer;
        timer.start();
        // A new list for each run, so no run starts with the lines of the one before.
        QStringList lines;
        // The callback reads the name from whatever row orte stands on when it is called.
        written = places::AllPlacesScript(orte, true, QStringLiteral("http://gov.example/item/show/"),
                                          [&] { return orte.value(f::Ort).toString(); }, lines);
        places::SaveWebMapScript(lines, folder + QStringLiteral("all/vln_gorte.js"));
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("all       %d places: %.1f ms, %d lines\n", kPlaces, best(times), written);

    // A generated family and the places table of its places.
    const QString family = folder + QStringLiteral("family/");
    QDir().mkpath(family);
    const benchgen::FamilyData data = benchgen::generateFamily(persons, 11);
    benchgen::writeFamilyDatabase(family, data, benchgen::WriteMode::RawSqlite);
    {
        db::Table orte;
        orte.setDatabaseName(family);
        orte.setTableName(familydb::tables::Orte);
        orte.setDefinitionForCreate(familydb::orteDef());
        orte.createTable();
        orte.open();
        db::TransactionGuard t{&orte};
        QSet<QString> seen;
        int i = 0;
        for (const QString& p : benchgen::words::places()) {
            const places::ParsedPlace parsed = places::ParsePlaceString(p);
            // The separator keeps pairs apart that would join to the same text, such as "ab" with
            // "c" and "a" with "bc". A place name with two different additions therefore gets two
            // rows.
            if (parsed.Ort.isEmpty() || seen.contains(parsed.Ort + u'|' + parsed.Zusatz))
                continue;
            seen.insert(parsed.Ort + u'|' + parsed.Zusatz);
            orte.append();
            orte.setValue(f::Ort, parsed.Ort);
            orte.setValue(f::Zusatz, parsed.Zusatz);
            // i advances only for rows that are kept, so skipped duplicates leave no gaps in the
            // numbering of the positions.
            locate(orte, i++);
            orte.post();
        }
        t.commit();
    }
    familydb::OptionValues options;
    FamilyDatabase database;
    // Both folders must be set before OpenDBank, and the tables written above must already be
    // there.
    database.state().DatabaseDir = family;
    database.state().LookupDir = family;
    database.state().KekTableName = familydb::tables::Kekule;
    database.setOptions(&options);
    QString failures;
    if (!database.OpenDBank(failures)) {
        std::fprintf(stderr, "database did not open: %s\n", qPrintable(failures));
        return 1;
    }
    std::vector<double> collect, script;
    int lines = 0;
    for (int r = 0; r < repeat; ++r) {
        auto orte = exchange::OpenPlacesForReading(database);
        auto ortNamen = exchange::CreateOrtNamenTable(database);
        QElapsedTimer timer;
        timer.start();
        {
            // The commit lies inside the timed span, so its cost counts towards the collecting.
            // The loop takes the persons to be numbered from 1 to N.
            db::TransactionGuard t{ortNamen.get()};
            for (int pn = 1; pn <= persons; ++pn)
                exchange::CollectPersonPlaces(database, *orte, *ortNamen, pn, {});
            t.commit();
        }
        collect.push_back(timer.nsecsElapsed() / 1e6);
        // Starting again from zero keeps the collecting out of the script time. The script reads
        // the rows just committed.
        timer.restart();
        const places::OnTabScript s = places::OnTabToJsList(*ortNamen, QStringLiteral("Orte aller Personen"),
                                                            family + QStringLiteral("vln_gorte.js"), true, QString());
        places::SaveWebMapScript(s.lines, family + QStringLiteral("vln_gorte.js"));
        script.push_back(timer.nsecsElapsed() / 1e6);
        lines = s.placeCount;
    }
    std::printf("collect   %d persons: %.1f ms\n", persons, best(collect));
    std::printf("script    %d located places of %d persons: %.1f ms\n", lines, persons, best(script));

    // The site generator's table: a row per family name and place.
    {
        auto orte = exchange::OpenPlacesForReading(database);
        auto ortNamen = exchange::CreateOrtNamenTable(database);
        db::TransactionGuard t{ortNamen.get()};
        for (int i = 0; i < persons; ++i) {
            ortNamen->append();
            ortNamen->setValue(QStringLiteral("Name"), QStringLiteral("Name%1").arg(i));
            // With 100,000 rows each place comes up five times, under five family names. Row
            // 20,042 is "Name20042" at "Ort00042", the same place as row 42.
            ortNamen->setValue(QStringLiteral("Ort"), QStringLiteral("Ort%1").arg(i % kPlaces, 5, 10, QLatin1Char('0')));
            // The coordinates depend on the place number alone, so all rows of a place agree. The
            // steps are 1.44 and 1.08 seconds of arc, both above one second, so neighbouring
            // places stay distinct after degrees cuts off the fractions.
            ortNamen->setValue(QStringLiteral("gLaenge"), degrees(6.0 + (i % kPlaces) * 0.0004));
            ortNamen->setValue(QStringLiteral("gBreite"), degrees(47.5 + (i % kPlaces) * 0.0003));
            ortNamen->setValue(QStringLiteral("num"), 1);
            // 500 rows in a row share a number: rows 0 to 499 get 0, row 500 gets 1.
            ortNamen->setValue(QStringLiteral("FileNr"), i / 500);
            ortNamen->post();
        }
        // Committed before the first timer starts; the one filled table then serves all runs, and
        // filling it is not timed.
        t.commit();
        std::vector<double> site;
        for (int r = 0; r < repeat; ++r) {
            QElapsedTimer timer;
            timer.start();
            const places::OnTabScript s =
                places::OnTabToJsList(*ortNamen, QStringLiteral("Orte"), family + QStringLiteral("on_/vln_gorte.js"), true, QString());
            places::SaveWebMapScript(s.lines, family + QStringLiteral("on_/vln_gorte.js"));
            site.push_back(timer.nsecsElapsed() / 1e6);
            lines = s.placeCount;
        }
        std::printf("site      %d rows, %d places: %.1f ms\n", persons, lines, best(site));
    }
    // The work tables were local to the blocks above, so they are gone before the database closes.
    database.CloseDBank();
    return 0;
}

}  // namespace bench_webmap_bench

VORLIND_BENCH_PROGRAM(webmap_bench, bench_webmap_bench::benchMain)
