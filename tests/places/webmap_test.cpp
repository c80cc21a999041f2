// The web map's data script and its page: the lines the program writes for places and
// place-name work tables, the escaping of every value, and the page opened in headless
// Chromium, where the points are drawn without map tiles and a hostile place name stays text.

#include "placesfixture.h"
#include "support/headlessdb.h"
#include "support/scriptedinteraction.h"
#include "support/testpaths.h"

#include "exchange/placenames.h"
#include "familydb/programcontext.h"
#include "places/orteconstants.h"
#include "places/placegov.h"
#include "places/migrationmap.h"
#include "places/placesservice.h"
#include "places/webmapfiles.h"
#include "places/webmapscript.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace f = fields::orte;

const QString kHostile = QStringLiteral("</script><script>alert(1)</script>");

TEST(WebMapScript, EveryValueIsAStringThatCannotEndEarlyOrOpenMarkup) {
    places::WebMapPlace p;
    p.num = 1;
    p.lat = 49.4539;
    p.lng = -0.5;
    p.latgms = "49:27:14";
    p.lnggms = "-00:30:00";
    p.place = kHostile;
    p.nat = "D\"+alert(2)+\"";
    p.terr = "a\\\nb";
    p.plz = "it's";
    p.text = "<a href='x'>Groß & Klein</a>";
    p.weight = 3;
    const QString line = places::WebMapPlaceLine(0, p);
    EXPECT_EQ(line, QStringLiteral("\torte[0] = new Ort(1, 49.453900, -0.500000, \"49:27:14\", \"-00:30:00\", "
                                   "\"\\u003C/script\\u003E\\u003Cscript\\u003Ealert(1)\\u003C/script\\u003E\", "
                                   "\"D\\\"+alert(2)+\\\"\", \"a\\\\\\nb\", \"\", \"it\\'s\", \"\", "
                                   "\"\\u003Ca href=\\'x\\'\\u003EGroß \\u0026 Klein\\u003C/a\\u003E\", 3);"));
    // The title keeps the underlined call name as italics, everything else as text.
    EXPECT_EQ(places::WebMapTitleLine(QStringLiteral("Vorfahren-Orte für Meier, {\\ul Hans} <b>: 9 Gen.")),
              QStringLiteral("titelei = 'Vorfahren-Orte für Meier, \\u003Ci\\u003EHans\\u003C/i\\u003E "
                             "\\u0026lt;b\\u0026gt;9 Gen.';"));
    EXPECT_EQ(places::GovLinkText(QStringLiteral("http://gov.example/item/show/"), QStringLiteral("X'><b>")),
              QStringLiteral("GOV-Id: <a href='http://gov.example/item/show/?id=X%27%3E%3Cb%3E' title='Link zum GOV'>"
                             "X&#39;&gt;&lt;b&gt;</a>"));
}

TEST(WebMapScript, TheHeadDeclaresThePlaceAndTheDefaults) {
    const QStringList head = places::StartWebMapScript(false);
    ASSERT_EQ(head.size(), 22);
    EXPECT_EQ(head.first(), "function Ort(num, lat, lng, latgms, lnggms, place, nat, terr, krs, plz, typ, text, weight) {");
    EXPECT_EQ(head.at(1), "\tthis.num = num;");
    EXPECT_EQ(head.at(13), "\tthis.weight = weight;");
    EXPECT_EQ(head.mid(14), (QStringList{"}", "", "var orte = new Array();", "var MArt = 1;", "var doHeatMap = false;",
                                         "var doMigration = false;", "var titelei = ''+'';", ""}));
    EXPECT_EQ(places::StartWebMapScript(true).at(17), "var MArt = 0;");
}

// Kinds of link by the script's own name and folder, not by folders higher up.
TEST(WebMapScript, TheLinkKindComesFromTheScriptsFolderAndName) {
    EXPECT_EQ(places::WebMapLinkKind("/home/simon_/berichte/on_/vln_gorte.js"), "on_");
    EXPECT_EQ(places::WebMapLinkKind("/home/simon_/mission/Liste_vp/vln_gorte.js"), "");
    EXPECT_EQ(places::WebMapLinkKind("/daten/ob_/vln_gorte.js"), "ob_");
    EXPECT_EQ(places::WebMapLinkKind("/daten/on2/vln_gorte.js"), "on");
    EXPECT_EQ(places::WebMapLinkKind("/daten/Liste_foko/vln_gorte.js"), "");
    EXPECT_EQ(places::WebMapLinkKind("/home/simon_/Familie/vln_gorte.js"), "");
    EXPECT_EQ(places::WebMapLinkKind("/home/simon_/vln_gorte.js"), "");
}

class WebMapTablesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
    }
    // One row of the place-name work table.
    void addRow(db::Table& t, const QString& name, const QString& ort, const QString& plz, const QString& lon,
                const QString& lat, int num, const QString& id = QString()) {
        t.append();
        t.setValue("Name", name);
        t.setValue("Ort", ort);
        t.setValue("PLZ", plz);
        t.setValue("gLaenge", lon);
        t.setValue("gBreite", lat);
        t.setValue("num", num);
        t.setValue("Foko-Id", id);
        t.setValue("Nat", "D");
        t.post();
    }
};

TEST_F(WebMapTablesTest, OnePlaceLinePerLocatedPlaceWeightedByItsEvents) {
    auto t = exchange::CreateOrtNamenTable(*database);
    ASSERT_TRUE(t);
    // Three persons' events in Adorf, one in Bdorf, one in Cdorf without coordinates.
    addRow(*t, "Dummy", "Adorf", "11111", "11:00:00", "49:00:00", 3, "ADOORFJN59AA");
    addRow(*t, "Dummy", "Bdorf", "22222", "12:00:00", "50:00:00", 1);
    addRow(*t, "Dummy", "Cdorf", "33333", "", "", 2);
    const places::OnTabScript s =
        places::OnTabToJsList(*t, "Orte aus Test", "/home/simon_/vln_gorte.js", true, "http://gov.example/item/show/");
    EXPECT_EQ(s.placeCount, 2);
    const QStringList lines = s.lines.mid(22);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), "doHeatMap = true;");
    EXPECT_EQ(lines.at(1), "titelei = 'Orte aus Test';");
    EXPECT_EQ(lines.at(3), "\torte[0] = new Ort(1, 49.000000, 11.000000, \"49:00:00\", \"11:00:00\", \"Adorf\", \"D\", "
                           "\"\", \"\", \"11111\", \"\", \"GOV-Id: \\u003Ca href=\\'http://gov.example/item/show/"
                           "?id=ADOORFJN59AA\\' title=\\'Link zum GOV\\'\\u003EADOORFJN59AA\\u003C/a\\u003E\", 3);");
    EXPECT_TRUE(lines.at(4).startsWith("\torte[1] = new Ort(2, 50.000000, 12.000000, ")) << lines.at(4).toStdString();
    EXPECT_TRUE(lines.at(4).endsWith(", \"\", 1);")) << lines.at(4).toStdString();

    // Rows of one place under several names in a site folder "on_": one line, weighted by rows.
    t.reset();
    auto u = exchange::CreateOrtNamenTable(*database);
    addRow(*u, "Meier", "Adorf", "11111", "11:00:00", "49:00:00", 1);
    addRow(*u, "Müller", "Adorf", "11111", "11:00:00", "49:00:00", 1);
    addRow(*u, "Schulz", "Adorf", "11111", "", "", 1);
    const places::OnTabScript site = places::OnTabToJsList(*u, "Orte", "/site/on_/vln_gorte.js", true, QString());
    ASSERT_EQ(site.placeCount, 1);
    EXPECT_TRUE(site.lines.last().endsWith(", \"\\u003Ca href=\\'../o000000.htm#r1\\'\\u003ENamen am Ort\\u003C/a\\u003E\", 2);"))
        << site.lines.last().toStdString();

    // No located row: the head and the title, no place line.
    u.reset();
    auto empty = exchange::CreateOrtNamenTable(*database);
    addRow(*empty, "Dummy", "Cdorf", "33333", "", "", 2);
    const places::OnTabScript none = places::OnTabToJsList(*empty, "Leer", "/x/vln_gorte.js", true, QString());
    EXPECT_EQ(none.placeCount, 0);
    EXPECT_EQ(none.lines.size(), 22 + 3);
}

TEST_F(WebMapTablesTest, ASameNamedGroupShowsAtMost250PlacesAndNamesThoseLeftOut) {
    auto orte = placestest::makeOrte(state().LookupDir, {});
    for (int i = 0; i < 300; ++i) {
        orte->append();
        orte->setValue(f::Ort, QStringLiteral("Neudorf"));
        orte->setValue(f::Zusatz, QStringLiteral("Ortsteil %1").arg(i, 3, 10, QLatin1Char('0')));
        orte->setValue(f::Tz, QStringLiteral(","));
        if (i != 7) {
            orte->setValue(f::gLaenge, QStringLiteral("11:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
            orte->setValue(f::gBreite, QStringLiteral("49:%1:00").arg(i / 60, 2, 10, QLatin1Char('0')));
        }
        orte->post();
    }
    orte->append();
    orte->setValue(f::Ort, QStringLiteral("Oberdorf"));
    orte->post();
    orte->setIndexFieldNames(f::PrimaryOrder);
    ASSERT_TRUE(orte->locate(f::Zusatz, {QStringLiteral("Ortsteil 100")}));
    places::GroupMap map;
    places::PlacesService service(*orte);
    ASSERT_TRUE(places::SameNameGroupMap(*orte, true, false, QString(), [&] { return service.FormatPlaceName(); }, map));
    EXPECT_EQ(map.count, 300);
    EXPECT_EQ(orte->value(f::Zusatz).toString(), "Ortsteil 000");
    const int placeLines = int(map.lines.filter(QRegularExpression("^\\torte\\[")).size());
    EXPECT_EQ(placeLines, 249);  // 250 places of the group minus the one without coordinates
    EXPECT_EQ(map.lines.last(), "titelei = 'Orte \\u0026quot;Neudorf\\u0026quot;';");
    EXPECT_EQ(places::GroupMapWarning(map),
              QStringLiteral("Die Orte\r\n   7 Neudorf, Ortsteil 007\r\nhaben keine Koordinaten.\r\n"
                             "Es können nur 250 von 300 Orten angezeigt werden."));
    // A place without a same-named neighbour has no group.
    ASSERT_TRUE(orte->locate(f::Ort, {QStringLiteral("Oberdorf")}));
    EXPECT_FALSE(places::SameNameGroupMap(*orte, true, false, QString(), [&] { return service.FormatPlaceName(); }, map));
}

// The map page is written referring to the library copied beside it and to nothing outside
// its folder, so a map folder copied elsewhere keeps working; without the library the page
// still comes (it draws the places itself) and the caller hears that the library is missing.
TEST_F(WebMapTablesTest, TheMapPageRefersOnlyToTheLibraryBesideIt) {
    Program().ProgramDir = testsupport::sourceDataDir() + QLatin1Char('/');
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("bibliothek/"));
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("images")));
    for (const char* name : {"leaflet.js", "leaflet.css", "images/marker-icon.png"}) {
        QFile file(library + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "library there" : "no library");
        const QString folder = dir.filePath(installed ? QStringLiteral("mit/") : QStringLiteral("ohne/"));
        bool copied = !installed;
        ASSERT_TRUE(places::CopyWebMapFiles(folder, installed ? library : dir.filePath(QStringLiteral("nirgends/")), &copied));
        EXPECT_EQ(copied, installed);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("leaflet/images/marker-icon.png")), installed);
        QFile page(folder + places::kWebMapPage);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<script src=\"leaflet/leaflet.js\"></script>")));
        EXPECT_TRUE(text.contains(QStringLiteral("href=\"leaflet/leaflet.css\"")));
        static const QRegularExpression reference(QStringLiteral("(?:src|href)=\\\\?\"([^\"\\\\]*)"));
        for (auto m = reference.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_FALSE(target.startsWith(u'/') || target.startsWith(QStringLiteral("file:")) || target.contains(QStringLiteral("..")))
                << qPrintable(target);
        }
        EXPECT_FALSE(text.contains(QStringLiteral("/usr/share/")));
    }
}

// The page of a fixture in headless Chromium: the places are drawn (as map markers without
// tiles), listed as text, and the hostile name is text, not script.
TEST_F(WebMapTablesTest, ThePageDrawsThePointsWithoutTilesAndShowsEveryNameAsText) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        if (qEnvironmentVariableIsSet("VORLIND_CI"))
            FAIL() << "chromium is missing (scripts/install-deps.sh installs it)";
        GTEST_SKIP() << "chromium is not installed";
    }
    Program().ProgramDir = testsupport::sourceDataDir() + QLatin1Char('/');
    auto orte = placestest::makeOrte(state().LookupDir, {{"Fürth"}, {"Groß & Klein Döbbern"}, {"Nürnberg"}});
    orte->append();
    orte->setValue(f::Ort, kHostile);
    orte->setValue(f::gLaenge, "11:30:00");
    orte->setValue(f::gBreite, "48:08:00");
    orte->post();
    const std::pair<const char*, std::pair<const char*, const char*>> coords[] = {
        {"Fürth", {"10:59:20", "49:28:40"}}, {"Groß & Klein Döbbern", {"14:30:00", "51:36:00"}}, {"Nürnberg", {"11:04:39", "49:27:14"}}};
    for (const auto& [ort, c] : coords) {
        ASSERT_TRUE(orte->locate(f::Ort, {QString::fromUtf8(ort)}));
        orte->edit();
        orte->setValue(f::gLaenge, c.first);
        orte->setValue(f::gBreite, c.second);
        orte->post();
    }
    QStringList lines;
    places::PlacesService service(*orte);
    ASSERT_EQ(places::AllPlacesScript(*orte, true, QString(), [&] { return service.FormatPlaceName(); }, lines), 4);
    // A person's moves between two of the places, named by a hostile name too.
    lines << places::MigrationDefinitions();
    int lineIndex = 0;
    QStringList path;
    ASSERT_TRUE(places::PersonPathLines({{"1850.01.01", "Fürth", 10.988889, 49.477778, true},
                                         {"1880.05.01", "Nürnberg", 11.0775, 49.453889, true}},
                                        places::PathColour(0), 0, lineIndex, path));
    lines << path << places::PersonLine(0, 0, QStringLiteral("<b>Anna</b> Müller"), places::PathColour(0));
    QTemporaryDir folder;
    const QString page = places::WriteWebMap(lines, folder.path() + QLatin1Char('/'));
    ASSERT_FALSE(page.isEmpty());

    QProcess p;
    p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--virtual-time-budget=4000",
                       "--user-data-dir=" + folder.path() + "/profile", "--dump-dom", QUrl::fromLocalFile(page).toString()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_FALSE(dom.isEmpty()) << p.readAllStandardError().toStdString();
    // Every place is a row of the list and a marker of the map library (vector, no tiles).
    EXPECT_EQ(dom.count(QStringLiteral("<tr><td>")), 4);
    EXPECT_TRUE(dom.contains(QStringLiteral("data-punkte=\"4\"")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<canvas")));
    EXPECT_TRUE(dom.contains(QStringLiteral("4 Orte (Leaflet)")));
    // The hostile name (cut to the 30 characters of the field) is text in the list and the
    // labels; no script of it exists.
    EXPECT_TRUE(dom.contains(QStringLiteral("<td>&lt;/script&gt;&lt;script&gt;alert(1)&lt;/scr</td>")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<script>alert(1)")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<td>Groß &amp; Klein Döbbern</td>")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Orte aus Tabellenverwaltung")));
    // The person of the path is listed in its colour, as text.
    EXPECT_TRUE(dom.contains(QStringLiteral("&lt;b&gt;Anna&lt;/b&gt; Müller</li>"))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("background: rgb(255, 0, 0)")));
}

}  // namespace
