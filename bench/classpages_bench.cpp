// classpages_bench [persons] [output folder] [places per base place]
//
// The web site of a generated family (default 100,000 persons, seed 7) with every class
// index on, the married and changed names, the names-and-places lists and one group of two
// elements: prints the wall time of the run, the files and bytes of the site, the files of
// each page family (class index pages, class lists, group pages, names/places pages), the
// rows of the place-name table (counted in the table when the list starts) and the size of the
// data script of each web map. Run with QT_QPA_PLATFORM=offscreen.
//
// The generator knows some 140 towns, which would give the names/places lists a few
// thousand rows at most. A real tree of this size names villages and parishes by the ten
// thousand, and its adults have several of them through life: the generated places are spread
// over the given number of villages a town (default 3,300; benchgen::SpreadPlaces), with the
// residences and work places of the adults as life phases, so that the place-name table grows
// with the tree (about a million rows at 100,000 persons). The places table knows every
// village by name and addition with its postcode, as a researcher's table does: the
// place-name table keys on the bare name and the postcode.

#include "benchuser.h"
#include "html/tfhtml.h"
#include "sitebench.h"
#include "common/coordinates.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "familydb/schema.h"
#include "html/htmlsettings.h"
#include "html/siterun.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/placespread.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <tuple>

#include <cstdio>
#include "benchprogram.h"
#include "settings/programcontext.h"

namespace bench_classpages_bench {

namespace {

namespace f = familydb::fields;
namespace o = fields::orte;

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int persons = args.isEmpty() ? 100000 : args[0].toInt();
    QTemporaryDir tmp;
    const QString out = QDir(args.size() > 1 ? args[1] : tmp.path() + QStringLiteral("/web")).absolutePath() + u'/';
    const QString folder = tmp.path() + QStringLiteral("/db/");
    QDir().mkpath(folder);
    QDir().mkpath(out);
    QElapsedTimer timer;
    timer.start();
    benchgen::FamilyData family = benchgen::generateFamily(persons, 7);
    const int variants = args.size() > 2 ? args[2].toInt() : 3300;
    const benchgen::PlaceSpreadFacts spread = benchgen::SpreadPlaces(family, variants);
    benchgen::writeFamilyDatabase(folder, family, benchgen::WriteMode::RawSqlite);
    std::printf("generated %d persons in %.1f s: %lld place fields over %d villages a town, %d life phases added "
                "(%lld in all)\n",
                persons, timer.elapsed() / 1000.0, spread.placesRewritten, spread.villagesPerTown, spread.lifePhasesAdded,
                static_cast<long long>(family.lifePhases.size()));
    // The places table of the lookup folder, from every place of the persons, unions and life
    // phases, split as the program looks a place string up (name, separator, addition), with
    // the villages' postcodes: lists that key on place and postcode tell the villages of the
    // same name apart by them.
    {
        db::Table orte;
        orte.setDatabaseName(folder);
        orte.setTableName(familydb::tables::Orte);
        orte.setDefinitionForCreate(familydb::orteDef());
        orte.createTable();
        orte.open();
        QSet<QString> seen;
        int postcodes = 0;
        db::TransactionGuard tx({&orte});
        const auto add = [&](const QString& text) {
            const QString place = text.trimmed();
            if (place.isEmpty() || seen.contains(place))
                return;
            seen.insert(place);
            const places::ParsedPlace parsed = places::ParsePlaceString(place);
            if (parsed.Ort.isEmpty())
                return;
            const QString postcode = benchgen::VillagePostcode(place);
            orte.append();
            orte.setValue(o::Ort, parsed.Ort);
            orte.setValue(o::Zusatz, parsed.Zusatz);
            orte.setValue(o::Tz, parsed.Tz);
            orte.setValue(o::PLZ, postcode.isEmpty() ? parsed.PLZ : postcode);
            orte.setValue(o::Nat, postcode.isEmpty() ? parsed.Nat : QStringLiteral("D"));
            // A position in Germany of its own for every village, so the web maps show them.
            const quint32 h = qHash(place, 7u);
            orte.setValue(o::gLaenge, FormatDegrees(6.0 + (h % 9000) / 1000.0));
            orte.setValue(o::gBreite, FormatDegrees(47.5 + ((h / 9000) % 7000) / 1000.0));
            try {
                orte.post();
                postcodes += postcode.isEmpty() ? 0 : 1;
            } catch (const std::exception&) {
                orte.cancel();  // a second spelling of a place already there
            }
        };
        for (const benchgen::Person& p : family.persons)
            for (const QString* place : {&p.gebOrt, &p.taufOrt, &p.sterOrt, &p.bestOrt})
                add(*place);
        for (const benchgen::Union& u : family.unions)
            add(u.ort);
        for (const benchgen::LifePhase& lp : family.lifePhases)
            add(lp.ort);
        tx.commit();
        std::printf("%lld places (%d villages with postcodes), %d rows in the places table\n",
                    static_cast<long long>(seen.size()), postcodes, orte.recordCount());
    }
    // Family and given names known to their lookup tables, each its own preferred form.
    for (const auto& [name, def, field] : {std::tuple{familydb::tables::FNamen, familydb::fNamenDef(), f::FName},
                                           std::tuple{familydb::tables::VNamen, familydb::vNamenDef(), f::VName}}) {
        db::Table lookup;
        lookup.setDatabaseName(folder);
        lookup.setTableName(name);
        lookup.setDefinitionForCreate(def);
        lookup.createTable();
        lookup.open();
        db::Table people;
        people.setDatabaseName(folder);
        people.setTableName(familydb::tables::Ahnen);
        people.setReadOnly(true);
        people.open();
        QSet<QString> seen;
        db::TransactionGuard tx({&lookup});
        for (people.first(); !people.eof(); people.next()) {
            for (const QString& word : people.value(field).toString().split(u' ', Qt::SkipEmptyParts)) {
                if (seen.contains(word))
                    continue;
                seen.insert(word);
                lookup.append();
                lookup.setValue(f::Vorlage, word.left(20));
                lookup.setValue(f::Vorzug, word.left(20));
                try {
                    lookup.post();
                } catch (const std::exception&) {
                    lookup.cancel();
                }
            }
        }
        tx.commit();
    }

    // The web-map page and its pictures come from the program's data folder.
    settings::PrepareProgramContext();  // the program folder, today, the option defaults
    BenchUser user(true);
    ui::setInteraction(&user);
    TFEinst einst;
    sitebench::EinstOptions options(einst);
    familydb::FamilyDatabase database;
    if (!sitebench::OpenSiteDatabase(database, einst, options, folder))
        return 1;
    // After the folder's settings are read, which would put them back: the changed names
    // of the class "geänd. Namen" need the register options.
    for (const char* id : {"mONList", "mEheNam", "mNamChg", "mLP", "mPart"})
        einst.setChecked(QString::fromLatin1(id), true);
    // Every row of the place-name table stays, also a single year at a place.
    einst.setValue(QStringLiteral("ZeitCtr2"), 0);
    const QString resultPath = folder + QStringLiteral("@ClassBench.db");
    const int rows = sitebench::WriteSiteResultTable(database, resultPath);
    sitebench::WriteSiteResultTable(database, folder + QStringLiteral("Erste.db"), 7);
    sitebench::WriteSiteResultTable(database, folder + QStringLiteral("Zweite.db"), 13);

    html::ThemeBook themes;
    html::SiteRunRequest request;
    const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/");
    request.window = html::DefaultHtmlSettings(data, folder, QStringLiteral("Klassen"));
    request.window.texts[QStringLiteral("PathEdit")] = out;
    request.window.texts[QStringLiteral("TitEdit")] = QStringLiteral("Klassen");
    for (const char* id : {"abfFName", "abfEName", "abfVName", "abfLebensphasen", "abfTU", "abfOrte", "abfGeb", "abfTauf",
                           "abfSter", "abfBest", "abfHerk", "abfWohn", "abfHeir", "abfSignatur", "abfVSig", "abfStatus",
                           "abfForscher", "abfPaten", "abfTrauzg", "abfPPers", "abfEPers", "mGrupp"})
        request.window.checks[QString::fromLatin1(id)] = true;
    request.groups = {{QStringLiteral("Gruppe A & B"), QStringLiteral("g.lst"), false, false,
                       {QStringLiteral("Erste.db"), QStringLiteral("Zweite.db")}}};
    // The web map of the site's places, and the migration map of its persons.
    request.window.gmAlle1 = true;
    request.window.gmAlle2 = true;
    request.theme = QStringLiteral("Klassen");
    request.resultTablePath = resultPath;
    request.headerFolder = data + QStringLiteral("AF_Texte/Header/");
    timer.restart();
    html::SiteRun run(database, DialogSiteSettings(einst), themes);
    QString lastStatus;
    QElapsedTimer step;
    step.start();
    long long placeNameRows = -1, announcedRows = -1;
    qint64 countingMs = 0;
    run.onStatus = [&](const QString& text, int maximum) {
        // The names/places list starts once the place-name table is filled and thinned: the
        // table is counted then, beside the three steps a row the list announces. The count's
        // own time is left out of the run's.
        if (text == QLatin1String("NamenOrteListe wird erstellt")) {
            QElapsedTimer counting;
            counting.start();
            announcedRows = maximum / 3;
            db::Table table;
            table.setDatabaseName(folder);
            table.setTableName(familydb::tables::OrtNamen);
            table.setReadOnly(true);
            table.open();
            placeNameRows = table.recordCount();
            table.close();
            countingMs += counting.elapsed();
        }
        if (!lastStatus.isEmpty())
            std::printf("  %-50s %.1f s\n", qPrintable(lastStatus), step.elapsed() / 1000.0);
        lastStatus = text;
        step.restart();
    };
    const html::SiteRunResult r = run.Start(request);
    const double seconds = (timer.elapsed() - countingMs) / 1000.0;
    QMap<QString, int> families;
    QMap<QString, qint64> scripts;  // web-map folder -> size of its data script
    int files = 0;
    qint64 bytes = 0;
    QDirIterator it(out + request.theme, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
        bytes += it.fileInfo().size();
        const QString name = it.fileName();
        if (name == QLatin1String("vln_gorte.js"))
            scripts.insert(it.fileInfo().dir().dirName(), it.fileInfo().size());
        for (const char* prefix : {"kninx", "k0", "gninx", "j0", "n0", "o0", "noindex", "onindex", "p0", "i0"})
            if (name.startsWith(QLatin1String(prefix)))
                ++families[QString::fromLatin1(prefix)];
    }
    std::printf("%d persons: %.1f s, %d files, %lld bytes%s%s\n", rows, seconds, files, static_cast<long long>(bytes),
                r.outcome == html::SiteRunResult::Outcome::Written ? "" : " (run refused: ",
                r.outcome == html::SiteRunResult::Outcome::Written ? "" : qPrintable(r.refusal + u')'));
    std::printf("  place-name table: %lld rows (the list announced %lld)\n", placeNameRows, announcedRows);
    for (auto m = scripts.cbegin(); m != scripts.cend(); ++m)
        std::printf("  web map %-24s data script %lld bytes\n", qPrintable(m.key()), static_cast<long long>(m.value()));
    for (auto f = families.cbegin(); f != families.cend(); ++f)
        std::printf("  %-8s %d files\n", qPrintable(f.key()), f.value());
    for (const QString& l : r.logLines())
        std::printf("  %s\n", qPrintable(l));
    database.CloseDBank();
    return r.outcome == html::SiteRunResult::Outcome::Written ? 0 : 1;
}

}  // namespace bench_classpages_bench

VORLIND_BENCH_PROGRAM(classpages_bench, bench_classpages_bench::benchMain)
