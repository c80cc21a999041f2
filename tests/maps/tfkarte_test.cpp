// The raster map window used as a user does: its menu items, the mouse (coordinates, rubber
// band, take-over of a clicked position, name hints), the area filter, drawing and files.

#include "../places/placesfixture.h"
#include "html/placemappage.h"
#include "lookup/windowservices.h"
#include "commonwin/externalfiles.h"
#include "maps/mapprint.h"
#include "maps/mapview.h"
#include "maps/tfkarte.h"
#include "maps/tfplattk.h"
#include "places/orteconstants.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "settings/inifile.h"
#include "settings/internetaddresses.h"
#include "support/headlessdb.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <gtest/gtest.h>

namespace fo = fields::orte;
using maps::TFKarte;
using testsupport::CallKind;

namespace {

// Fixture for tests that drive a TFKarte as a user would, by its menu items and mouse handlers, on
// a generated map with round numbers: 6 to 18 degrees east and 56 to 48 north at 100 px per
// degree. A pixel is therefore x = (lon - 6) * 100 and y = (56 - lat) * 100, which is where the
// expected pixels of the tests come from. Replies to dialogs and questions are queued on "user"
// before the action that asks for them.
class MapWindowTest : public testsupport::HeadlessDbTest {
protected:
    // The order matters: the map picture, the maps folder option and FKarte.ini with the map's
    // name must exist before the window is constructed, because the window opens the last map
    // without further calls.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
        mapsDir = state().DatabaseDir + QStringLiteral("Karten/");
        ASSERT_TRUE(maps::WriteGeneratedMap(mapsDir, "Test.jpg", 1200, 800, 6, 18, 56, 48));  // 100 px per degree
        options.set(QStringLiteral("MapEdit"), mapsDir);
        settings::IniFile ini(state().DatabaseDir + QStringLiteral("FKarte.ini"));
        ini.writeString("Karte", "Name", "Test.jpg");
        ASSERT_TRUE(ini.trySave());
        // "Ohne" has no postcode and gets no coordinates, so tests can use it as the place still
        // to be filled in. The territories and postcodes differ enough for the point filters to
        // pick out a single place.
        auto orte = placestest::makeOrte(state().LookupDir, {{"Altdorf", "", "", "90518", "D", "BY"},
                                                             {"Berlin", "", "", "10115", "D", "BE"},
                                                             {"Erlangen", "", "", "91052", "D", "BY"},
                                                             {"Ohne", "", "", "", "D", "BY"}});
        // Coordinates are stored as degree:minute:second texts, so "11:21:00" is 11.35 degrees and
        // lies at x = 535 on the test map.
        const struct {
            const char* ort;
            const char* lon;
            const char* lat;
        } coords[] = {{"Altdorf", "11:21:00", "49:23:00"}, {"Berlin", "13:24:00", "52:31:00"}, {"Erlangen", "11:00:00", "49:36:00"}};
        for (const auto& c : coords) {
            ASSERT_TRUE(orte->locate(fo::Ort, {QString::fromLatin1(c.ort)}));
            orte->edit();
            orte->setValue(fo::gLaenge, QString::fromLatin1(c.lon));
            orte->setValue(fo::gBreite, QString::fromLatin1(c.lat));
            orte->post();
        }
        // The preparing table is closed before the places window opens the same file through its
        // own table.
        orte->close();
        places = std::make_unique<TFOrt>();
        places->setDatabase(database.get());
        places->OrtTab->setDatabaseName(state().LookupDir);
        places->OrtTab->open();
        window = std::make_unique<TFKarte>(*database);
        window->setPlacesWindows(places.get(), nullptr);
    }
    // The map window goes first because it was given a raw pointer to the places window. Both go
    // before the base class takes down the database they work on.
    void TearDown() override {
        window.reset();
        places.reset();
        HeadlessDbTest::TearDown();
    }
    // Moves over / clicks the picture pixel of a coordinate.
    QPoint pixelOf(double lon, double lat) { return window->map.net.GeoToPixel(lon, lat); }
    // QAction::trigger() does nothing on a disabled action, so the enabled check turns a silent
    // no-op into a failure. A failed ASSERT here leaves just this helper; the calling test runs
    // on.
    void trigger(const char* name) {
        QAction* a = window->item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }

    QString mapsDir;
    std::unique_ptr<TFOrt> places;
    std::unique_ptr<TFKarte> window;
};

TEST_F(MapWindowTest, OpensTheLastMapAndHasEveryItem) {
    EXPECT_EQ(window->map.LoadedMapPath, mapsDir + "Test.jpg");
    EXPECT_EQ(window->panel(0)->text(), "1200 : 800");
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join("|").toStdString();
    // Items are looked up by these exact names, the same ones the other tests pass to trigger(),
    // so renaming an item in the window must be matched here.
    for (const char* name :
         {"Laden1", "Speichern1", "Umbenennen1", "N50", "N240", "Drucken1", "Laden2", "Speichernunter1", "Ausgabe1",
          "Kartenmenektualisieren1", "N2pixel1", "N16pixel1", "schwarz1", "hellblau1", "Schrift1", "mClear", "mOrtsNamen",
          "mKreis", "wei1", "transparent1", "OrtsNzeigen", "StatZeilDez", "StatZeilOben", "Texteintragen1",
          "Textausdateieintragen1", "frPlattkarten1", "Berechnung2", "Gitter0", "Gitter6", "Massstabsbalken1",
          "Eichpunkte1", "Lschen1", "Punkte11", "Punkte14", "Punkte21", "Punkte24", "Punkte1", "Punkte3",
          "aktuellePerson1", "ausAbfrageTabelle1", "aktuellePerson2", "ausAbfrageTabelle2", "Abbrechen1", "grer1",
          "kleiner1", "Originalsize1", "Nachschlagetabelle1", "Nachladetabelle1", "ausNLTabSQL1", "ohneOrte1",
          "mitOrtenNS1", "mitOrtenNL1", "Kartenausschnitt1", "OrteBereich"})
        EXPECT_NE(window->item(QString::fromLatin1(name)), nullptr) << name;
    // Printing is offered; the SQL area filter stays hidden. Disabled until a selection or a
    // calibration exists.
    EXPECT_TRUE(window->item("Drucken1")->isVisible());
    EXPECT_FALSE(window->item("ausNLTabSQL1")->isVisible());
    EXPECT_FALSE(window->item("Eichpunkte1")->isEnabled());
    EXPECT_FALSE(window->item("OrteBereich")->isEnabled());
    // The map menu lists the maps of the folder.
    QStringList entries;
    for (QAction* a : window->findChildren<QAction*>())
        entries << a->text();
    EXPECT_TRUE(entries.join('|').contains("Test.jpg"));
}

TEST_F(MapWindowTest, StatusLineShowsTheCoordinatesUnderTheMouse) {
    // 52.5167 north gives y = 348.33, cut to pixel 348. The status line converts that pixel back,
    // 56 - 3.48 = 52.52 degrees, and so shows 52:31:12 and not the 52:31:00 that went in.
    window->ImagMouseMove(Qt::NoButton, pixelOf(13.4, 52.5167));
    EXPECT_EQ(window->panel(1)->text(), "X: 740  Länge 13:24:00");
    EXPECT_EQ(window->panel(2)->text(), "Y: 348  Breite 52:31:12");
    window->item("StatZeilDez")->trigger();
    // The decimal display uses a comma, and the panel text changes with the next mouse move, so
    // the move has to be repeated after the switch.
    window->ImagMouseMove(Qt::NoButton, QPoint(740, 348));
    EXPECT_EQ(window->panel(1)->text(), "X: 740  Länge 13,400000");
    window->ImagMouseMove(Qt::NoButton, QPoint(0, 348));  // the outermost column
    EXPECT_EQ(window->panel(1)->text(), "");
    // A map shown at half its size takes the picture pixel under the mouse.
    window->resize(608, 600);
    // With the 1200 x 800 picture shown at 600 x 400 the factor is 2, so view point (370, 174)
    // stands for picture pixel (740, 348).
    window->view()->setFixedSize(600, 400);
    EXPECT_EQ(window->view()->toPicture(QPoint(370, 174)), QPoint(740, 348));
}

TEST_F(MapWindowTest, RubberBandCutOutAndDetailMap) {
    // The band needs the full sequence of press, move with the button held, and release. The area
    // items, disabled on a fresh window, are usable after it.
    window->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(500, 300));
    window->ImagMouseMove(Qt::LeftButton, QPoint(800, 500));
    window->ImagMouseUp(Qt::LeftButton, QPoint(800, 500));
    EXPECT_TRUE(window->item("OrteBereich")->isEnabled());
    EXPECT_TRUE(window->view()->bandVisible);
    EXPECT_EQ(window->view()->band, QRect(QPoint(500, 300), QPoint(800, 500)));
    trigger("Kartenausschnitt1");
    EXPECT_EQ(window->map.LoadedMapPath, mapsDir + "Test_Ausschnitt.jpg");
    // Both corner pixels belong to the cut-out: 800 - 500 + 1 = 301.
    EXPECT_EQ(window->map.width(), 301);
    EXPECT_EQ(window->MapName, "Test_Ausschnitt.jpg");
    EXPECT_TRUE(user.messages(0).first().startsWith("Ausschnittskarte \r\n\r\n"));
    // A detail map of a selection: an empty picture with the selected area's net.
    window->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, QPoint(10, 10));
    // The cut-out is now the loaded map and its pixel (0, 0) is old pixel (500, 300), that is 11.0
    // east and 53.0 north. The band from (10, 10) to (110, 60) therefore spans 11.1 to 12.1 east
    // and 52.9 to 52.4 north, the range expected in the window title below.
    window->ImagMouseMove(Qt::LeftButton, QPoint(110, 60));
    window->ImagMouseUp(Qt::LeftButton, QPoint(110, 60));
    user.answerDialog(QDialog::Rejected);  // no colour chosen: white
    trigger("ohneOrte1");
    EXPECT_EQ(window->map.image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(window->windowTitle(), "Detailkarte: Länge 11:06:00 - 12:06:00   Breite 52:24:00 - 52:54:00");
}

TEST_F(MapWindowTest, MiddleClickTakesTheCoordinatesOverIntoThePlacesTable) {
    // Opened from the coordinate window: no table.
    window->MapCallerButton = maps::MapCaller::CoordinateWindow;
    // The caller decides what a middle click may do: the same click at the same pixel is refused
    // here and leads to the question further down.
    window->ImagMouseUp(Qt::MiddleButton, QPoint(600, 400));
    EXPECT_EQ(user.messages(2), QStringList{"Keine OrteTabelle aktiviert"});
    window->MapCallerButton = maps::MapCaller::PlacesWindow;
    ASSERT_TRUE(places->OrtTab->locate(fo::Ort, {QStringLiteral("Ohne")}));
    // Pixel (600, 400) is 12 degrees east and 52 north. Answering no must leave the record as it
    // was, which the empty gLaenge after the click shows.
    user.answerNo();
    window->ImagMouseUp(Qt::MiddleButton, QPoint(600, 400));
    EXPECT_EQ(user.questions().last(), "Sollen für den Ort  Ohne  die Werte\r\nLänge = 12:00:00 = 12,0000\r\n"
                                       "Breite = 52:00:00 = 52,0000\r\neingesetzt werden?");
    EXPECT_EQ(places->OrtTab->value(fo::gLaenge).toString(), "");
    user.answerYes();
    // Another pixel than before, 12.5 east and 52.5 north, so the stored values can come from
    // nothing but this click. The take-over also sets the record's status.
    window->ImagMouseUp(Qt::MiddleButton, QPoint(650, 350));
    EXPECT_EQ(places->OrtTab->value(fo::gLaenge).toString(), "12:30:00");
    EXPECT_EQ(places->OrtTab->value(fo::gBreite).toString(), "52:30:00");
    EXPECT_TRUE(places->OrtTab->value(fo::Status).toString().startsWith("9"));
}

TEST_F(MapWindowTest, PointsFromThePlacesTableNameHintsAndAreaFilter) {
    trigger("Punkte11");
    EXPECT_EQ(window->panel(1)->text(), "3 Punkte");
    // 11.35 and 49.3833 are Altdorf's stored 11:21:00 and 49:23:00 in decimal degrees, so this is
    // the centre of its drawn point.
    const QPoint altdorf = pixelOf(11.35, 49.3833);
    EXPECT_EQ(window->map.image.pixelColor(altdorf), QColor(Qt::blue));
    // Name hints need the option "Kurzhinweise anzeigen".
    window->item("OrtsNzeigen")->trigger();
    EXPECT_EQ(user.messages(2).last(), "Sie müssen \"Einstellungen - Kurzhinweise anzeigen\" aktivieren!");
    EXPECT_FALSE(window->item("OrtsNzeigen")->isChecked());
    options.set(QStringLiteral("HintBox"), true);
    window->item("OrtsNzeigen")->trigger();
    ASSERT_TRUE(window->item("OrtsNzeigen")->isChecked());
    // One pixel beside the point still has to find the place, since a user hardly hits the exact
    // pixel.
    window->ImagMouseMove(Qt::NoButton, altdorf + QPoint(1, 1));
    EXPECT_EQ(window->hintText(), "Altdorf");
    window->ImagMouseMove(Qt::NoButton, QPoint(2, 400));  // near the edge: the mode ends
    EXPECT_FALSE(window->item("OrtsNzeigen")->isChecked());
    EXPECT_FALSE(places->OrtTab->filtered());
    // The area around Altdorf and Erlangen filters the places table; the notice comes once.
    window->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, pixelOf(10.5, 50));
    // The band covers 10.5 to 12 east and 49 to 50 north. Altdorf (11.35, 49.38) and Erlangen
    // (11.0, 49.6) lie inside, Berlin at 13.4 east does not, hence two records.
    window->ImagMouseMove(Qt::LeftButton, pixelOf(12, 49));
    window->ImagMouseUp(Qt::LeftButton, pixelOf(12, 49));
    trigger("Nachschlagetabelle1");
    EXPECT_EQ(places->OrtTab->recordCount(), 2);
    trigger("Nachschlagetabelle1");
    EXPECT_EQ(user.messages(0).count("Für die Tabelle Orte.db wird ein Filter gesetzt.\r\n\r\nDies kann einige Zeit dauern!"), 1);
    // "nur Terr/Nat=...": territory "be" in any case, any country.
    user.answerText("be").answerText("");
    // Two prompts are answered, first the territory and then the country, where the empty text
    // stands for no restriction. "be" has to find Berlin's "BE".
    trigger("Punkte12");
    EXPECT_EQ(window->panel(1)->text(), "1 Punkte");
    user.answerText("XX").answerText("");
    trigger("Punkte12");
    EXPECT_EQ(user.messages(2).last(), "Keine Werte für Terr = XX vorhanden");
    // The beginning "91" fits Erlangen's 91052, but not Altdorf's 90518 or Berlin's 10115.
    user.answerText("91");
    trigger("Punkte14");
    EXPECT_EQ(window->panel(1)->text(), "1 Punkte");
}

// A left click in name-hint mode shows the place under the mouse at the chosen map service
// (the places window's map button) and starts no rubber band; a click beside every place
// opens nothing.
TEST_F(MapWindowTest, LeftClickInNameHintModeShowsThePlaceAtTheMapService) {
    // The launcher is replaced so that addresses are collected here and no browser starts. The
    // lambda refers to this local list, so the previous launcher has to be put back before the
    // test ends.
    QStringList opened;
    const externalfiles::Launcher previous = externalfiles::setLauncher([&opened](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    lookup::windowServices().internetAddress = [](int row) { return settings::DefaultInternetAddress(row); };
    options.set(QStringLiteral("MapBox"), 10);  // OpenStreetMap
    options.set(QStringLiteral("HintBox"), true);
    trigger("Punkte11");
    window->item("OrtsNzeigen")->trigger();
    ASSERT_TRUE(window->item("OrtsNzeigen")->isChecked());
    // The click is one pixel off, about 11.01 east and 49.61 north, yet the address must carry
    // 11.0 and 49.6. The place's stored coordinates are sent, not those of the mouse.
    window->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, pixelOf(11.0, 49.6) + QPoint(1, -1));  // Erlangen
    ASSERT_EQ(opened.size(), 1) << user.messages().join('|').toStdString();
    EXPECT_TRUE(opened[0].startsWith("http://www.openstreetmap.org/")) << opened[0].toStdString();
    EXPECT_TRUE(opened[0].contains("lat=49.600000&lon=11.000000")) << opened[0].toStdString();
    EXPECT_FALSE(window->view()->bandVisible);
    window->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, pixelOf(15.0, 50.0));  // no place there
    EXPECT_EQ(opened.size(), 1);
    externalfiles::setLauncher(previous);
    lookup::windowServices().internetAddress = {};
}

// The shown map goes onto one page: 100 pixels from the corner, scaled to fit the page less a
// margin, its proportions kept.
TEST(MapPrint, ThePictureFillsThePageLessItsMargins) {
    // The expected size follows from taking 100 px off both sides of the page and using the
    // smaller scale. For a 1000 x 800 page 800 x 600 remain; a 400 x 200 map could grow by 2 or by
    // 3, so it becomes 800 x 400. A 4960 px wide page leaves 4760, and 4760 / 1200 * 800 gives
    // 3173 after rounding down. An empty map or a page without room yields an empty rectangle.
    const struct {
        QSize page, shown;
        QRect expected;
    } cases[] = {
        {{1000, 800}, {400, 200}, {100, 100, 800, 400}},  // the width limits
        {{1000, 800}, {100, 300}, {100, 100, 200, 600}},  // the height limits
        {{4960, 7016}, {1200, 800}, {100, 100, 4760, 3173}},
        {{1000, 800}, {0, 0}, {}},
        {{200, 800}, {100, 100}, {}},  // no room beside the margins
    };
    for (const auto& c : cases)
        EXPECT_EQ(maps::PrintedMapRect(c.page, c.shown), c.expected) << c.page.width() << "x" << c.page.height();
}

TEST_F(MapWindowTest, PrintsTheDrawnMapThroughThePrintDialog) {
    trigger("Punkte11");
    const QString pdf = state().DatabaseDir + QStringLiteral("karte.pdf");
    // The callback gets the dialog before it counts as accepted and redirects its printer to a PDF
    // file, so the test needs no real printer and can examine the result.
    user.answerDialog(QDialog::Accepted, [&pdf](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
    });
    trigger("Drucken1");
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join('|').toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 5000) << "the map picture is in the file";
    // "/Type /Page" is also the start of "/Type /Pages", the node of the page tree, so those hits
    // are subtracted to count real pages.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1) << "one page";
    // Cancelled: nothing printed.
    QFile::remove(pdf);
    user.answerDialog(QDialog::Rejected);
    trigger("Drucken1");
    EXPECT_FALSE(QFile::exists(pdf));
}

// The window fits itself to the screen once and stands in the main window's list of open
// windows while it is open.
TEST_F(MapWindowTest, EntersTheWindowListAndIsScaledWhenShown) {
    // The links belong to the class and outlive this window, while the lambdas refer to these two
    // locals. They are therefore cleared at the end, after the window has been closed.
    QStringList list;
    int scaled = 0;
    TFKarte::links.scaleWindow = [&scaled](QWidget*) { ++scaled; };
    TFKarte::links.windowListChanged = [&list](const QString& name, bool open) {
        if (open && !list.contains(name))
            list << name;
        else if (!open)
            list.removeAll(name);
    };
    window->show();
    EXPECT_EQ(list, QStringList{"Landkarte"});
    EXPECT_GE(scaled, 1);
    window->close();
    EXPECT_TRUE(list.isEmpty());
    TFKarte::links.scaleWindow = nullptr;
    TFKarte::links.windowListChanged = nullptr;
}

TEST_F(MapWindowTest, OverlaysTextAndPersonsPaths) {
    // QImage shares its data until one side is changed, so this copy keeps the undrawn picture
    // while the window paints on its own.
    const QImage before = window->map.image;
    trigger("Gitter3");  // 1 degree
    EXPECT_NE(window->map.image, before);
    EXPECT_EQ(window->panel(3)->text(), "Verändert");
    trigger("Massstabsbalken1");
    trigger("Lschen1");
    // One call removes the grid and the scale bar together and brings back the loaded picture
    // pixel for pixel; the "changed" mark in the status line goes with them.
    EXPECT_EQ(window->map.image, before);
    EXPECT_EQ(window->panel(3)->text(), "");
    // The item asks twice, first for the text and then for its position, so the answers have to be
    // queued in that order.
    user.answerText("Hallo Karte").answerText("100/100");
    trigger("Texteintragen1");
    EXPECT_NE(window->map.image, before);
    EXPECT_EQ(window->windowSettings.MapText, "Hallo Karte");
    // Persons' places through the program's link.
    const auto saved = TFKarte::links;
    // These links are replaced for the program's person data and restored from "saved" at the end,
    // so that later tests do not see the invented person.
    TFKarte::links.currentPerson = [] { return 1; };
    TFKarte::links.lifePlaces = [](int) {
        return QList<maps::LifePlace>{{"Köln", 6.96, 50.94}, {"Berlin", 13.4, 52.5167}};
    };
    trigger("Lschen1");
    trigger("aktuellePerson2");
    // Köln lies at (96, 506) and Berlin at (740, 348). At x = 300 the line has covered 204 of 644
    // px, so it has risen by about 50 px to y = 456. The same pixel serves below to show that no
    // line is drawn for places only.
    EXPECT_EQ(window->map.image.pixelColor(300, 456), QColor(Qt::red));  // on the line Köln - Berlin
    trigger("Lschen1");
    trigger("aktuellePerson1");  // places only
    EXPECT_NE(window->map.image.pixelColor(300, 456), QColor(Qt::red));
    TFKarte::links = saved;
}

TEST_F(MapWindowTest, FilesRenameSaveSettingsAndClose) {
    // A map outside the maps folder is refused.
    user.answerFile(state().DatabaseDir + "Fremd.jpg");
    // The refused file lies in the database folder, one level above the maps folder.
    trigger("Laden1");
    EXPECT_EQ(user.messages(2).last(), "Sie dürfen nicht das Haupt-Verzeichnis wechseln!");
    // Save the drawn map under a new name, then rename it.
    window->Lage("13:24:00", "52:31:00", "Berlin", true);
    user.answerFile(mapsDir + "Meine.jpg");
    // Saving writes three files under one base name: the picture, the .txt and the .ini. They
    // belong together, and the rename below has to take the .ini along.
    trigger("Speichern1");
    ASSERT_TRUE(QFile::exists(mapsDir + "Meine.jpg"));
    ASSERT_TRUE(QFile::exists(mapsDir + "Meine.txt"));
    ASSERT_TRUE(QFile::exists(mapsDir + "Meine.ini"));
    // The saved copy is loaded first, because renaming works on the map shown. The new name is
    // typed without an ending; ".jpg" is added.
    window->KartMenuClick("Meine.jpg");
    user.answerText("Umbenannt");
    trigger("Umbenennen1");
    EXPECT_EQ(window->map.LoadedMapPath, mapsDir + "Umbenannt.jpg");
    EXPECT_TRUE(QFile::exists(mapsDir + "Umbenannt.ini"));
    // A resized copy appears in the map menu; it is not loaded.
    trigger("N50");
    EXPECT_TRUE(QFile::exists(mapsDir + "Umbenannt_50.jpg"));
    EXPECT_EQ(window->map.LoadedMapPath, mapsDir + "Umbenannt.jpg");
    // Closing writes the window settings.
    window->setPointSize(8);
    // The settings are read back from the file and not from the window, which shows that close()
    // wrote them. The map name must already be the renamed one, or the next start would look for a
    // file that is gone.
    window->close();
    const maps::MapWindowSettings s = maps::ReadWindowSettings(state().DatabaseDir + "FKarte.ini", state().DatabaseDir);
    EXPECT_EQ(s.MapName, "Umbenannt.jpg");
    EXPECT_EQ(s.display.PointSize, 8);
}

TEST_F(MapWindowTest, PlateCarreeDialogWritesThePointFileAndShowsTheMap) {
    // Just the picture is saved, without a point file, since writing that file is the dialog's
    // task.
    ASSERT_TRUE(maps::GeneratedMapPicture(1001, 500, 0, 10, 55, 50).save(mapsDir + "Neu.jpg"));
    trigger("frPlattkarten1");
    auto* dialog = window->findChild<maps::TFPlattK*>();
    ASSERT_NE(dialog, nullptr);
    user.answerFile(mapsDir + "Neu.jpg");
    // The menu item returns while the dialog stays open, so the test finds it as a child of the
    // window and calls its button handlers directly.
    dialog->LandKBtnClick();
    EXPECT_EQ(dialog->Label1->text(), "Kartengröße:            1001 x 500 px");
    EXPECT_EQ(dialog->Edit[8]->text(), "1001");
    // The limits are still empty at this point, so the dialog must complain and write nothing.
    dialog->Button1Click();
    EXPECT_EQ(user.messages(3), QStringList{"Es sind nicht alle Eingabefelder ausgefüllt!"});
    // Fields 1 to 4 take the north, south, west and east limits in that order; swapped values
    // would give a different net.
    dialog->Edit[1]->setText("55");
    dialog->Edit[2]->setText("50");
    dialog->Edit[3]->setText("0");
    dialog->Edit[4]->setText("10");
    user.answerYes();
    dialog->Button1Click();
    EXPECT_EQ(user.messages(0).last(), "Beschreibungsdatei\r\n" + mapsDir + "Neu.txt\r\nwurde erstellt.");
    EXPECT_EQ(window->map.LoadedMapPath, mapsDir + "Neu.jpg");
    // Ten degrees over about 1000 px make 100 px per degree: 5 east is x = 500, and 55 - 52.5
    // north is y = 250.
    EXPECT_EQ(window->map.net.GeoToPixel(5, 52.5), QPoint(500, 250));
}

}  // namespace

namespace {

TEST_F(MapWindowTest, CalibrationThroughTheWindowWritesResultAndLog) {
    // Six reference places on the map's own net (100 px per degree), shifted by 20 px to the
    // right: the computed net moves the map by those 20 px.
    QString text = "[Init]\r\nn=6\r\n";
    // Two rows of three places spread over most of the map, with differing latitudes, so both
    // directions are covered. Inside this test the name hides the fixture's places window.
    const double places[6][2] = {{7, 55}, {12, 54}, {17, 55}, {7, 49}, {12, 50}, {17, 49}};
    for (int i = 0; i < 6; ++i) {
        const QPoint px = window->map.net.GeoToPixel(places[i][0], places[i][1]);
        // The file has an [Init] section with the number of points and then sections [Punkt1] to
        // [Punkt6]. Just X is shifted by 20; Y stays, so a vertical change in the result would
        // show up as well.
        text += QStringLiteral("[Punkt%1]\r\nOrt=Ort%1\r\nlat=%2\r\nlong=%3\r\nX=%4\r\nY=%5\r\n")
                    .arg(i + 1)
                    .arg(places[i][1])
                    .arg(places[i][0])
                    .arg(px.x() + 20)
                    .arg(px.y());
    }
    QFile f(mapsDir + "Eichpunkte.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
    f.close();
    // The map's own point file serves as start values, so the calculation begins 20 px away from
    // the solution.
    ASSERT_TRUE(QFile::copy(mapsDir + "Test.txt", mapsDir + "Anfangswerte.txt"));
    // Three files are asked for in this order: the reference places, the start values and the file
    // for the result.
    user.answerFile(mapsDir + "Eichpunkte.txt").answerFile(mapsDir + "Anfangswerte.txt").answerFile(mapsDir + "Ergebnis.txt");
    trigger("Berechnung2");
    ASSERT_FALSE(user.messages(1).isEmpty()) << user.messages().join("|").toStdString();
    EXPECT_TRUE(user.messages(1).last().startsWith("6 Eichpunkte\r\nBeendigung nach ")) << user.messages(1).last().toStdString();
    EXPECT_TRUE(user.messages(1).last().contains("Protokoll-Datei:\r\n" + mapsDir + "BerProt"));
    // 12 east and 52 north was at (600, 400) before the calculation. The window takes the computed
    // net over at once, and the result file read back below must describe the same one.
    EXPECT_EQ(window->map.net.GeoToPixel(12, 52), QPoint(620, 400));
    maps::MapNet result;
    ASSERT_TRUE(maps::ReadPointFile(mapsDir + "Ergebnis.txt", 1200, 800, result));
    EXPECT_EQ(result.GeoToPixel(12, 52), QPoint(620, 400));
    EXPECT_EQ(QDir(mapsDir).entryList({"BerProt*.txt"}).size(), 1);
    // "Eichpunkte" draws the six places with their numbers and circles.
    ASSERT_TRUE(window->item("Eichpunkte1")->isEnabled());
    trigger("Eichpunkte1");
    // The pixel is computed with the new net, so it is (620, 200), the position given for the
    // second place in the file.
    EXPECT_EQ(window->map.image.pixelColor(window->map.net.GeoToPixel(12, 54)), QColor(Qt::blue));
    // No calibration file chosen: nothing computed.
    user.answerFile(QString());
    // An empty file name stands for a cancelled file dialog. It is the first of the three files,
    // so one answer is enough.
    trigger("Berechnung2");
    EXPECT_EQ(user.messages(2).last(), "Die Rechnung kann nicht durchgeführt werden weil Datei nicht definiert!");
}

TEST_F(MapWindowTest, BadInputIsReportedAndChangesNothing) {
    // A damaged picture in the maps folder keeps the map shown.
    QFile bad(mapsDir + "Kaputt.jpg");
    // The name ends in .jpg but the content is plain text, so the refusal has to come from reading
    // the picture and not from its name.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("keine Karte");
    bad.close();
    user.answerFile(mapsDir + "Kaputt.jpg");
    trigger("Laden1");
    EXPECT_TRUE(user.messages(2).last().endsWith("ist kein lesbares Bild!"));
    EXPECT_EQ(window->map.LoadedMapPath, mapsDir + "Test.jpg");
    // A place outside the map, a place without coordinates.
    window->ShowPlaceOnMap("2:21:00", "48:51:00", "Paris");
    // Paris at 2:21 east is left of the map's western edge at 6 degrees, although its latitude is
    // within the map.
    EXPECT_EQ(user.messages(2).last(), "Ort außerhalb Karte");
    window->ShowPlaceOnMap("", "48:51:00", "Nirgendwo");
    EXPECT_EQ(user.messages(2).last(), "Es sind keine Koordinaten angegeben!");
    // A place inside: dot and red circle.
    window->ShowPlaceOnMap("13:24:00", "52:31:00", "Berlin");
    // 13:24:00 is 13.4 degrees, so x = 740, and 52:31:00 is 52.5167, so y = 348. The circle is
    // checked 20 px to the right of the dot.
    EXPECT_EQ(window->map.image.pixelColor(740, 348), QColor(Qt::blue));
    EXPECT_EQ(window->map.image.pixelColor(740 + 20, 348), QColor(Qt::red));
}

}  // namespace

namespace {

// West of Greenwich the stored texts "-dd:mm:ss" do not sort as their numbers do: the area
// filter and the name hints compare numbers.
TEST_F(MapWindowTest, AreaFilterWestOfGreenwichComparesNumbers) {
    // This map runs from 6 west to 6 east at the same 100 px per degree, so the prime meridian is
    // at x = 600 and a selection can lie on either side of it or across it.
    ASSERT_TRUE(maps::WriteGeneratedMap(mapsDir, "West.jpg", 1200, 800, -6, 6, 56, 48));
    window->KartMenuClick("West.jpg");
    ASSERT_EQ(window->map.LoadedMapPath, mapsDir + "West.jpg");
    db::Table* t = places->OrtTab;
    const char* coords[][3] = {{"Altdorf", "-03:00:00", "50:00:00"}, {"Berlin", "-00:30:00", "50:00:00"},
                               {"Erlangen", "-10:00:00", "50:00:00"}, {"Ohne", "01:00:00", "50:00:00"}};
    // Altdorf is within the later selection, Berlin is west of Greenwich but too near to it,
    // Erlangen is off the map and "Ohne" lies to the east. A wrong comparison would thus change
    // the number of records.
    for (const auto& c : coords) {
        ASSERT_TRUE(t->locate(fo::Ort, {QString::fromLatin1(c[0])}));
        t->edit();
        t->setValue(fo::gLaenge, QString::fromLatin1(c[1]));
        t->setValue(fo::gBreite, QString::fromLatin1(c[2]));
        t->post();
    }
    // From 4 to 1 degrees west: Altdorf only (as texts "-03" lies outside "-04".."-01").
    window->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, window->map.net.GeoToPixel(-4, 51));
    window->ImagMouseMove(Qt::LeftButton, window->map.net.GeoToPixel(-1, 49));
    window->ImagMouseUp(Qt::LeftButton, window->map.net.GeoToPixel(-1, 49));
    trigger("Nachschlagetabelle1");
    // As numbers -4 <= -3 <= -1 holds. As texts "-01" sorts before "-03" and "-03" before "-04",
    // so a range from "-04" to "-01" would be empty and no record would remain.
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->value(fo::Ort).toString(), "Altdorf");
    // Across 0 degrees the area filter refuses, as it always did.
    window->ImagMouseDown(Qt::LeftButton, Qt::LeftButton, window->map.net.GeoToPixel(-1, 51));
    window->ImagMouseMove(Qt::LeftButton, window->map.net.GeoToPixel(2, 49));
    window->ImagMouseUp(Qt::LeftButton, window->map.net.GeoToPixel(2, 49));
    trigger("Nachschlagetabelle1");
    // The filter is refused with a message when the selection's western and eastern limits differ
    // in sign, here -1 and 2.
    EXPECT_EQ(user.messages(2).last(), "Bereich enthält Vorzeichenwechsel\r\nFunktion kann nicht ausgeführt werden");
    // Name hints right on the prime meridian: no message, the place under the mouse.
    t->setFiltered(false);
    // The filter was switched off just before because it left Altdorf alone in the table, and the
    // hint below is expected to find Berlin.
    trigger("Punkte11");
    options.set(QStringLiteral("HintBox"), true);
    window->item("OrtsNzeigen")->trigger();
    // The count is taken after the hint mode is on, so it covers the mouse moves alone. Around 0
    // degrees the search for a nearby place meets both signs, which must not bring up the area
    // filter's refusal.
    const int before = user.messages().size();
    window->ImagMouseMove(Qt::NoButton, window->map.net.GeoToPixel(-0.5, 50));
    EXPECT_EQ(window->hintText(), "Berlin");
    window->ImagMouseMove(Qt::NoButton, window->map.net.GeoToPixel(0, 50));
    EXPECT_EQ(user.messages().size(), before);
}

}  // namespace

namespace {

TEST_F(MapWindowTest, PlaceMapPageHasOneEscapedAreaPerPlaceOnTheMap) {
    // "Ohne" is renamed to a text with tags and quotes and gets coordinates on the map, so it must
    // appear on the page and needs escaping both as markup and inside an attribute.
    db::Table* t = places->OrtTab;
    ASSERT_TRUE(t->locate(fo::Ort, {QStringLiteral("Ohne")}));
    t->edit();
    t->setValue(fo::Ort, QStringLiteral("<b>\"Ohne\"</b>"));
    t->setValue(fo::gLaenge, QStringLiteral("12:00:00"));
    t->setValue(fo::gBreite, QStringLiteral("50:00:00"));
    t->post();
    const QString page = mapsDir + "Orte.htm";
    // The page writer gets the path of the table file, while the map comes from the window. It
    // also saves the picture beside the page under the page's base name, which the img tag then
    // refers to.
    ASSERT_TRUE(html::WritePlaceMapPage(window->map, page, state().LookupDir + "Orte.db"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("<title>Orte aus Orte</title>"));
    EXPECT_TRUE(text.contains("<img src=\"Orte.jpg\" usemap=\"#karte\""));
    EXPECT_TRUE(text.contains("coords=\"740,348,4\" alt=\"Berlin\""));
    // 12 east and 50 north is pixel (600, 600). The quotes must be turned into &quot; because the
    // name stands inside alt="...", where a raw quote would end the attribute.
    EXPECT_TRUE(text.contains("coords=\"600,600,4\" alt=\"&lt;b&gt;&quot;Ohne&quot;&lt;/b&gt;\""));
    EXPECT_FALSE(text.contains("<b>"));
    // The four places of the table lie on the map, so there is one area for each.
    EXPECT_EQ(text.count("<area "), 4);
    EXPECT_TRUE(QFile::exists(mapsDir + "Orte.jpg"));
    // A table without coordinates.
    auto plain = placestest::makePlacesTable(mapsDir, "Ohne.db", familydb::reloadPlacesDef(), {{"Irgendwo"}});
    plain->close();
    // Without the field gLaenge no place can be put on the map, so the function returns false and
    // names the missing field.
    EXPECT_FALSE(html::WritePlaceMapPage(window->map, mapsDir + "x.htm", mapsDir + "Ohne.db"));
    EXPECT_EQ(user.messages(2).last(), "Tabelle hat kein Feld gLaenge");
}

}  // namespace
