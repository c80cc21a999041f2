// The web maps of a site: the map folder holds the page, the map library and a data script
// that stays valid JavaScript whatever the place names hold (checked with node), the index
// and menu pages count what was made, and a chosen table without persons of the site makes
// no map.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "html/htmlsettings.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/siterun.h"
#include "html/webmappages.h"
#include "places/placesfixture.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"
#include "support/keepsite.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFileInfo>
#include <tuple>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

// A file that cannot be opened reads as a null string, in which no text is found. A check that
// something is absent therefore passes on a missing page too and needs a check beside it that
// something is present.
QString webMapRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each test builds its PageFrame from the folders and settings prepared here and reads the written
// pages back from disk with webMapRead. The database starts with two unrelated persons, number 1
// (Berg) and number 2 (Zahn); the tests tell them apart by these numbers.
class WebMapPagesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Berg", "Karl", "18500101"}, {2, 0, 0, "f", "Zahn", "Anna", "19600101"}});
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on
        // a database that did not open.
        ASSERT_TRUE(openDatabase());
        Program().ProgramDir = testsupport::sourceDataDir() + u'/';
        folders = MakeSiteFolders(home_->path() + QStringLiteral("web"), QStringLiteral("Berg"));
        QDir().mkpath(folders.images);
        settings.frames = false;
        // Fixed date and time, so that the pages do not depend on the clock.
        settings.today = QStringLiteral("15.12.2026");
        settings.time = QStringLiteral("10:00:00");
        // Only the path is set here; the migration test alone creates the table. The base name
        // "@Ergebnis" comes back in the folder names, such as on_@Ergebnis and mi_@Ergebnis.
        resultTable = state().DatabaseDir + QStringLiteral("@Ergebnis.db");
    }

    // The site's place table as the places list leaves it.
    db::Table& sitePlaces(const QList<QStringList>& rows) {
        // The fixture owns the table and the caller gets a reference, which stays good until the
        // next call replaces the table or the fixture ends.
        table = std::make_unique<db::Table>();
        table->setDatabaseName(state().DatabaseDir);
        table->setTableName(QStringLiteral("OrtNamen.db"));
        db::TableDef def;
        def.add(f::Name, db::FieldType::Alpha, 40, true)
            .add(f::Ort, db::FieldType::Alpha, 60, true)
            .add(f::PLZ, db::FieldType::Alpha, 6)
            .add(QStringLiteral("gLaenge"), db::FieldType::Alpha, 10)
            .add(QStringLiteral("gBreite"), db::FieldType::Alpha, 10)
            .add(f::Num, db::FieldType::Integer)
            .add(f::FileNr, db::FieldType::Integer);
        // The key is unique over Name, Ort and PLZ, and the loop below never sets PLZ. Rows of one
        // call must therefore differ in Name or Ort.
        def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("Name;Ort;PLZ"), db::ixPrimary | db::ixUnique);
        def.addIndex(QStringLiteral("InxOrt"), QStringLiteral("Ort;PLZ;Name"));
        def.addIndex(QStringLiteral("Inx2Ort"), QStringLiteral("Ort;Name"));
        // The definition has to be in place before createTable, and the table has to exist before
        // it is opened.
        table->setDefinitionForCreate(def);
        table->createTable();
        table->open();
        int num = 0;
        for (const QStringList& r : rows) {
            table->append();
            // A row is given as Name, Ort, gLaenge, gBreite. QStringList::value yields an empty
            // string past the end, so a shorter row is allowed.
            table->setValue(f::Name, r.value(0));
            table->setValue(f::Ort, r.value(1));
            table->setValue(QStringLiteral("gLaenge"), r.value(2));
            table->setValue(QStringLiteral("gBreite"), r.value(3));
            // Rows are numbered from 1 in the order given, and all share FileNr 0; the data script
            // test expects its links to lead to o000000.htm.
            table->setValue(f::Num, ++num);
            table->setValue(f::FileNr, 0);
            table->post();
        }
        return *table;
    }

    SiteFolders folders;
    FrameSettings settings;
    QString resultTable;
    // Stays null in tests that do not call sitePlaces.
    std::unique_ptr<db::Table> table;
};

TEST_F(WebMapPagesTest, PlaceNamesWithQuotesKeepTheDataScriptValid) {
    // The first name holds both kinds of quote, which could end a JavaScript string early. The
    // second holds a closing script tag and an image with a handler. The third has no coordinates,
    // so three rows give two "new Ort(" entries.
    db::Table& places = sitePlaces({{QStringLiteral("Berg"), QStringLiteral("O'Brien's \"Hof\""), QStringLiteral("8.5"),
                                     QStringLiteral("49.5")},
                                    {QStringLiteral("Berg"), QStringLiteral("</script><img src=x onerror=alert(1)>"),
                                     QStringLiteral("9.5"), QStringLiteral("50")},
                                    {QStringLiteral("Berg"), QStringLiteral("Ohne Lage"), QString(), QString()}});
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    WebMapRequest request;
    request.kind = WebMapKind::Places;
    // The map of the site's own places takes its name from resultTablePath, although this test
    // never creates a table at that path.
    request.baseSet = true;
    request.resultTablePath = resultTable;
    const WebMapPagesResult result = WriteWebMapPages(frame, *database, &places, request, [](int) { return true; });
    // Must be fatal: first() below needs a list that is not empty.
    ASSERT_EQ(result.folders, QStringList{QStringLiteral("on_@Ergebnis")});
    const QString folder = folders.html + result.folders.first() + u'/';
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("vln_g3map.htm")));
    const QString script = webMapRead(folder + QStringLiteral("vln_gorte.js"));
    EXPECT_FALSE(script.contains(QStringLiteral("</script")));
    EXPECT_FALSE(script.contains(QStringLiteral("<img")));
    // Also proves that the script was read at all; on an empty string the two absence checks above
    // would pass.
    EXPECT_TRUE(script.contains(QStringLiteral("Orte aus @Ergebnis")));
    // The places with coordinates, each once; the link to their row of the places list.
    EXPECT_EQ(script.count(QStringLiteral("new Ort(")), 2);
    EXPECT_TRUE(script.contains(QStringLiteral("../o000000.htm#r"))) << qPrintable(script);
    // The library and the script check need outside packages; under CI their absence fails.
    if (QFileInfo::exists(QStringLiteral("/usr/share/javascript/leaflet/leaflet.js"))) {
        EXPECT_TRUE(result.noLibrary.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("leaflet/leaflet.js")));
    } else if (testsupport::runningInCi()) {
        ADD_FAILURE() << "libjs-leaflet is missing (scripts/install-deps.sh installs it)";
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty() && testsupport::runningInCi())
        ADD_FAILURE() << "node is missing (scripts/install-deps.sh installs nodejs)";
    if (!node.isEmpty()) {
        QProcess p;
        // With --check node only parses the script and does not run it, so names defined
        // elsewhere, such as Ort, do no harm.
        p.start(node, {QStringLiteral("--check"), folder + QStringLiteral("vln_gorte.js")});
        // Fatal, because the exit code means nothing until the process has ended.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    const QString index = webMapRead(folders.html + QStringLiteral("on_gmapsindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"./on_@Ergebnis/vln_g3map.htm\">on_@Ergebnis</a>")));
    // One map is counted in the singular; the frames test covers the plural with two.
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><em>1 Karte</em>")));
    testsupport::KeepSiteCopy("VORLIND_KEEP_WEBMAP", folders.html, QStringLiteral("html"));
}

TEST_F(WebMapPagesTest, AMigrationPathLeadsToThePersonsData) {
    // Karl moved from Adorf to Bdorf; Anna is hidden and leaves no line and no link.
    ASSERT_TRUE(database->GoToPN(1));
    // The changes go to the row that GoToPN made current. Birth in one place and death in another
    // give Karl the two ends of a path.
    database->ATab->edit();
    database->ATab->setValue(f::GebOrt, QStringLiteral("Adorf"));
    database->ATab->setValue(f::SterDat, QStringLiteral("1910.05.02"));
    database->ATab->setValue(f::SterOrt, QStringLiteral("Bdorf"));
    database->ATab->post();
    auto orte = placestest::makeOrte(state().LookupDir, {{"Adorf"}, {"Bdorf"}});
    // Only the first element names std::tuple; the braces of the second take their type from it.
    for (const auto& [place, lon, lat] : {std::tuple{"Adorf", "11:00:00", "49:00:00"}, {"Bdorf", "12:00:00", "50:00:00"}}) {
        ASSERT_TRUE(orte->locate(QStringLiteral("Ort"), {QString::fromLatin1(place)}));
        orte->edit();
        orte->setValue(QStringLiteral("gLaenge"), QString::fromLatin1(lon));
        orte->setValue(QStringLiteral("gBreite"), QString::fromLatin1(lat));
        orte->post();
    }
    // Gives up the test's own hold on the place table before the maps are written.
    orte.reset();
    options.set(QStringLiteral("oLeb"), true);
    // Karl's birth in 1850 lies before this year, Anna's in 1960 after it.
    options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
    {
        // Both persons go into the result table, and the filter passed to WriteSiteWebMaps accepts
        // every number, so neither of these leaves Anna out. The block ends the work object before
        // the table is opened again below.
        reports::ListWorkTables work(*database);
        work.createResultTable(resultTable);
        for (int pn : {1, 2}) {
            work.listTable()->append();
            work.listTable()->setValue(f::PN, pn);
            work.listTable()->setValue(f::Sort, QStringLiteral("P !%1 !").arg(pn));
            work.listTable()->post();
        }
        work.closeListTable();
    }
    SiteNumbering numbering(*database, false);
    numbering.open();
    db::Table k;
    k.setDatabaseName(state().DatabaseDir);
    k.setTableName(QFileInfo(resultTable).fileName());
    k.open();
    // The order matters: the numbering is opened, the persons of the result table are numbered,
    // and only then are the link tables fetched. PersonDataLink looks up its targets in them.
    numbering.numberPersons(k);
    k.close();
    const SiteLinkTables links = numbering.linkTables();
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    HtmlSettings window;
    window.gmAlle2 = true;
    // The last lambda holds links by reference, so links must outlive this call.
    const QStringList made = WriteSiteWebMaps(
        frame, *database, window, resultTable, nullptr, true, false, [](int) { return true; }, {},
        [&links](int pn) { return PersonDataLink(links, pn); });
    ASSERT_EQ(made, QStringList{QStringLiteral("mi_@Ergebnis")});
    const QString script = webMapRead(folders.html + made.first() + QStringLiteral("/vln_gorte.js"));
    // The script is split into lines and those with "personne[" are kept, so the size is the
    // number of person lines: one, for Karl.
    const QStringList persons = script.split(u'\n').filter(QStringLiteral("personne["));
    ASSERT_EQ(persons.size(), 1) << qPrintable(script);
    // The map page lies one folder below the person pages, hence the "../" before p000000.htm.
    EXPECT_TRUE(persons.first().contains(QStringLiteral("'<a href=\"../p000000.htm#P1\">Personendaten</a>'")))
        << qPrintable(persons.first());
    EXPECT_FALSE(script.contains(QStringLiteral("Zahn"))) << qPrintable(script);
    // The site's copy of the map page uses the library beside it only.
    const QString page = webMapRead(folders.html + made.first() + QStringLiteral("/vln_g3map.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"leaflet/leaflet.js\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("/usr/share/"))) << qPrintable(page);
    // Comes last, after the maps that use the numbering are written.
    numbering.drop();
}

TEST_F(WebMapPagesTest, ATableWithoutPersonsOfTheSiteMakesNoMap) {
    // A chosen table holding only a person the site does not show.
    const QString chosen = state().DatabaseDir + QStringLiteral("Auswahl.db");
    {
        reports::ListWorkTables work(*database);
        work.createResultTable(chosen);
        db::Table* k = work.listTable();
        k->append();
        k->setValue(f::PN, 2);
        k->post();
    }
    // The place table exists but has no rows, which is not the same as passing no table.
    db::Table& places = sitePlaces({});
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    WebMapRequest request;
    request.kind = WebMapKind::Places;
    request.baseSet = true;  // the site's own table is empty: no map either
    request.useTables = true;
    request.tables = {chosen};
    request.resultTablePath = resultTable;
    // The filter accepts person 1 only, while the chosen table lists person 2 only, so nobody is
    // left for its map.
    const WebMapPagesResult result = WriteWebMapPages(frame, *database, &places, request, [](int pn) { return pn == 1; });
    EXPECT_TRUE(result.folders.isEmpty());
    // Not even an empty folder may remain. The name would be "on" for the kind, 1 for the first
    // chosen table, then its base name.
    EXPECT_FALSE(QDir(folders.html + QStringLiteral("on1_Auswahl")).exists());
    // The index page is written even without maps and then carries a message in place of the list.
    const QString index = webMapRead(folders.html + QStringLiteral("on_gmapsindex.htm"));
    EXPECT_TRUE(index.contains(QStringLiteral("Mangels Daten konnten keine Karten erstellt werden!")));
}

TEST_F(WebMapPagesTest, TheMenuAndTheIndexWithFrames) {
    settings.frames = true;
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    // The three flags stand for the on, ob and mi entries in that order. The middle one is off, so
    // its link is missing and the menu counts two topics.
    ASSERT_TRUE(WriteWebMapMenu(frame, true, false, true));
    const QString menu = webMapRead(folders.html + QStringLiteral("gmapsinx.htm"));
    EXPECT_TRUE(menu.contains(QStringLiteral("<a href=\"on_gmapsindex.htm\" target=\"left\">Personen-Vorkommen</a>")));
    EXPECT_FALSE(menu.contains(QStringLiteral("ob_gmapsindex.htm")));
    EXPECT_TRUE(menu.contains(QStringLiteral("<a href=\"mi_gmapsindex.htm\" target=\"left\">Ortswechsel</a>")));
    EXPECT_TRUE(menu.contains(QStringLiteral("2 GoogleMaps-Themen")));
    // The index is made from the folder names alone; neither folder exists here.
    ASSERT_TRUE(WriteWebMapIndexPage(frame, WebMapKind::Migration, {QStringLiteral("mi_A"), QStringLiteral("mi2_B")}, true));
    const QString index = webMapRead(folders.html + QStringLiteral("mi_gmapsindex.htm"));
    // Each map in a window of its own: the prefix and a number from 1000 to 9998.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("href=\"./mi_A/vln_g3map.htm\" target=\"mi[1-9][0-9]{3}\""))
                    .match(index)
                    .hasMatch());
    // The link text of mi2_B is what follows the underscore.
    EXPECT_TRUE(index.contains(QStringLiteral(">B</a>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<hr><em>2 Karten</em>")));
    // Path and the .db ending fall away, leaving "..&b"; the & becomes an underscore, and "on",
    // the number 2 and an underscore go in front. The dots stay, but behind the prefix they cannot
    // act as a parent folder.
    EXPECT_EQ(WebMapFolderName(WebMapKind::Places, 2, QStringLiteral("/x/Gruppe A/..&b.db")),
              QStringLiteral("on2_.._b"));
}

}  // namespace
