// The doors of the places window, the regional reload window and the replace-place tool,
// walked as a user walks them: every menu item and button by its caption (present, enabled
// exactly when its work exists in the program, and doing that work), the keys of the grids
// and edits, and the look-up of an empty place.

#include "placesfixture.h"
#include "support/findanswer.h"
#include "support/headlessdb.h"
#include "support/scriptedinteraction.h"
#include "support/testpaths.h"
#include "support/windowdoors.h"

#include "commonwin/externalfiles.h"
#include "familydb/programcontext.h"
#include "familydb/schema.h"
#include "places/orteconstants.h"
#include "places/placewebhooks.h"
#include "places/reloadsearch.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "places/tfreplort.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "settings/transferfiles.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace f = fields::orte;
using testsupport::answerFind;
using testsupport::findButton;
using testsupport::findMenuItem;
using testsupport::pressKey;

// Every address or file handed to the desktop, instead of the desktop.
class DesktopRecorder {
public:
    // The launcher captures this object, so the recorder has to stay in place while it is
    // installed. setLauncher hands back the launcher that was set before, which is kept for the
    // destructor. Returning true reports each opening as successful to the caller.
    DesktopRecorder() {
        previous_ = externalfiles::setLauncher([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    // Puts the earlier launcher back, since the installed one refers to this recorder and would
    // point to a dead object afterwards.
    ~DesktopRecorder() { externalfiles::setLauncher(previous_); }
    QStringList opened;

private:
    externalfiles::Launcher previous_;
};

// Finds the row by its place name and gives it an id and the status "xx", which the doors and keys
// that clear the status later need as a starting value. A failed ASSERT leaves just this helper,
// not the caller, so SetUp would go on with a row that has no id.
void setId(db::Table& t, const QString& ort, const QString& id) {
    ASSERT_TRUE(t.locate(f::Ort, {ort}));
    t.edit();
    t.setValue(f::FokoId, id);
    t.setValue(f::Status, QStringLiteral("xx"));
    t.post();
}

class PlacesDoorsTest : public testsupport::HeadlessDbTest {
protected:
    // The order matters: the database is opened first because the folders below are derived from
    // its state, then the tables are written and closed, and then the windows are made and bound
    // to them. The windows know each other by plain pointers, set in both directions at the end.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
        // The folder ends with a slash here, as the code joins folder and file names by simple
        // concatenation.
        state().PlaceReloadDir = state().DatabaseDir + QStringLiteral("nlorte/");
        QDir().mkpath(state().PlaceReloadDir);
        // The program folder: the shipped abbreviation lists, and room for generated lists.
        Program().ProgramDir = state().DatabaseDir + QStringLiteral("program/");
        // mkpath also makes the program folder above AF_Daten. The copies below need it, because
        // QFile::copy creates no folders.
        QDir().mkpath(Program().ProgramDir + QStringLiteral("AF_Daten"));
        // The result of the copy is not checked: a list that could not be copied shows up later,
        // in the abbreviation checks or the F12 keys that open these files.
        for (const char* list : {"FOKOAbkStaat.txt", "FOKOAbkTerr.txt"})
            QFile::copy(testsupport::sourceDataDir() + QStringLiteral("/AF_Daten/") + QLatin1String(list),
                        Program().ProgramDir + QStringLiteral("AF_Daten/") + QLatin1String(list));
        // The rows are chosen for the tests: Zell carries the wrong country "XX" as the single
        // error for the country check, and its "a.d." and "Mosel" give a place name of several
        // parts. The table is closed at once so that the window opens it itself.
        placestest::makeOrte(state().LookupDir, {{"Altdorf", "", "", "90518", "D", "BY"},
                                                 {"Musterstadt", "Lindenau", ",", "12345", "D", "NW"},
                                                 {"Zell", "Mosel", "a.d.", "56856", "XX", "RP"}})
            ->close();
        // Altdorf and Musterstadt also stand in Orte.db, while Bergheim exists here alone, so that
        // inserting it into the places table can be seen.
        auto reload = placestest::makePlacesTable(state().PlaceReloadDir, QStringLiteral("Deutschland.db"),
                                                  places::ReloadPlacesWithIdsDef(),
                                                  {{"Altdorf", "", "", "90518", "D", "BY"},
                                                   {"Bergheim", "", "", "50126", "D", "NW"},
                                                   {"Musterstadt", "", "", "12345", "D", "NW"}});
        // Altdorf alone gets an id. Bergheim stays without one and serves as the counter-example
        // for the GOV button.
        setId(*reload, QStringLiteral("Altdorf"), QStringLiteral("ALTORFJN59KJ"));
        reload->close();
        places = std::make_unique<TFOrt>();
        places->setDatabase(database.get());
        places->OrtTab->setDatabaseName(state().LookupDir);
        places->OrtTab->open();
        reloadWindow = std::make_unique<TFFOrt>();
        reloadWindow->setDatabase(database.get());
        reloadWindow->setPlacesWindow(places.get());
        // The table is named but not opened here. Tests that need it open call Activate first, and
        // the others may still change its name while it is closed.
        reloadWindow->FOrtTab->setDatabaseName(state().PlaceReloadDir);
        reloadWindow->FOrtTab->setTableName(QStringLiteral("Deutschland.db"));
        places->setReloadWindow(reloadWindow.get());
    }
    void TearDown() override {
        // The windows hold pointers to the database and to each other, so both go before the base
        // class takes the database down.
        reloadWindow.reset();
        places.reset();
        HeadlessDbTest::TearDown();
    }

public:
    // The rows of the tables below reach these.
    using HeadlessDbTest::state;
    using HeadlessDbTest::user;
    using HeadlessDbTest::options;
    QString currentPlace() { return places->OrtTab->value(f::Ort).toString(); }
    std::unique_ptr<TFOrt> places;
    std::unique_ptr<TFFOrt> reloadWindow;
    // Made together with the fixture, so the launcher is replaced before SetUp builds the windows,
    // and put back after TearDown has destroyed them.
    DesktopRecorder desktop;
};

// One door: a menu path or a button caption, what the user does first, whether the door is
// enabled then, and what its work leaves behind.
struct Door {
    // Exactly one of menu and button is set and the other is null; walk takes the menu path if
    // there is one. A menu path joins its captions with slashes.
    const char* menu;
    const char* button;
    // Runs just before the door is looked up, not when the list is built, so it can rely on what
    // the doors before it left behind.
    std::function<void(PlacesDoorsTest&)> before;
    bool enabled;
    // Runs for disabled doors too, which therefore use the empty step.
    std::function<void(PlacesDoorsTest&)> after;
};

// Takes the doors in list order on one window without resetting anything between them, so a door's
// effect is the next one's starting point. A door that is not found ends the walk, as ASSERT
// returns from this function. An ASSERT inside a before or after step leaves that step alone, and
// the walk goes on.
void walk(PlacesDoorsTest& test, QWidget& window, const QList<Door>& doors, testsupport::ScriptedInteraction& user) {
    for (const Door& door : doors) {
        SCOPED_TRACE(door.menu ? door.menu : door.button);
        door.before(test);
        if (door.menu) {
            QAction* item = findMenuItem(window, QString::fromUtf8(door.menu));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isEnabled(), door.enabled);
            // The enabled state has been compared already. An item that is wrongly disabled is
            // reported there and then again by the checks of its missing work.
            if (item->isEnabled())
                item->trigger();
        } else {
            QPushButton* b = findButton(window, QString::fromUtf8(door.button));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), door.enabled);
            // isVisibleTo asks whether the button would show if the window did, so this also works
            // for a window that was never shown. A hidden button is not clicked, as a user could
            // not reach it.
            if (b->isEnabled() && b->isVisibleTo(&window))
                b->click();
        }
        door.after(test);
        // An answer left over means that the expected dialog never came. Without this check it
        // would be given to a dialog of a later door and the failure would appear in the wrong
        // place.
        EXPECT_EQ(user.pendingAnswers(), 0);
    }
}

const auto nothing = [](PlacesDoorsTest&) {};

}  // namespace

// The disabled items stand first because the filter items are disabled just as long as no filter
// is set. The later rows then set, change and lift the filter and look at the same items again in
// each state.
TEST_F(PlacesDoorsTest, EveryMenuItemOfThePlacesWindowReachesItsWork) {
    // The items whose work is not part of the program yet, and the map items whose hook the
    // program has not set (the places window alone here), are present and disabled.
    QList<Door> doors;
    // (The coordinate, map and web items are walked in placesweb_test.cpp.)
    for (const char* absent :
         {"Dienste/Liste", "Anzeigen in GoogleMaps/Orte/Vorfahren-Orte", "Anzeigen in GoogleMaps/Orte/Nachfahren-Orte",
          "Anzeigen in GoogleMaps/Orte/aus Abfrage-Tabelle", "Anzeigen in GoogleMaps/Ortswechsel/der aktuellen Person",
          "Anzeigen in GoogleMaps/Ortswechsel/aus Abfrage-Tabelle", "Anzeigen in GoogleMaps/Ortswechsel/der Vorfahren",
          "Anzeigen in GoogleMaps/Ortswechsel/der Nachfahren"})
        doors.append({absent, nullptr, nothing, false, nothing});
    // The filter's items follow the table: nothing to change or lift before a filter is set.
    doors.append({{"Dienste/Filter/Ändern", nullptr, nothing, false, nothing},
                  {"Dienste/Filter/Aufheben", nullptr, nothing, false, nothing}});
    // These rows depend on their order: copying writes Zell to the transfer file, inserting reads
    // it back, and the filter doors form a cycle from Altdorf to Zell to no filter.
    doors.append({
        {"Dienste/Ort kopieren", nullptr, [](PlacesDoorsTest& t) { ASSERT_TRUE(t.places->OrtTab->locate(f::Ort, {"Zell"})); },
         true,
         [](PlacesDoorsTest&) {
             EXPECT_TRUE(QFileInfo::exists(settings::TransferFolder() + settings::PlaceTransferFile));
         }},
        {"Dienste/Ort einfügen", nullptr, nothing, true,
         [](PlacesDoorsTest& t) {
             // The copy stands in insert state for the user to complete (the key is taken).
             EXPECT_EQ(t.places->OrtTab->state(), db::TableState::Insert);
             EXPECT_EQ(t.currentPlace(), "Zell");
             EXPECT_EQ(t.places->OrtTab->value(f::Zusatz).toString(), "Mosel");
             // Drops the unfinished copy, so that the table is back to its three rows for the
             // abbreviation checks and the filter.
             t.places->OrtTab->cancel();
         }},
        {"Dienste/FOKO-Abkürzungen überprüfen/Staat", nullptr, nothing, true,
         [](PlacesDoorsTest& t) {
             // "XX" is no country code of the shipped list.
             ASSERT_EQ(t.user.messages(2).size(), 1);
             // Two of the three rows have "D" and count as correct, Zell with "XX" does not, which
             // gives the 1 at the start of the message.
             EXPECT_TRUE(t.user.messages(2).at(0).startsWith("1 Bezeichnungsfehler"));
             // The error list lies in the database folder and is named for the table and the field
             // checked: Orte.db and Nat give Fehler_Orte.db_Nat.txt.
             EXPECT_TRUE(QFileInfo::exists(QDir(t.state().DatabaseDir).filePath("Fehler_Orte.db_Nat.txt")));
         }},
        {"Dienste/FOKO-Abkürzungen überprüfen/Postleitzahl", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.user.messages(1).last(), "FOKO-Abkürzungstest PLZ in Orte.db OK"); }},
        {"Optionen/mehrfache Orte anzeigen", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_TRUE(t.places->mMfOrte->isChecked()); }},
        {"Optionen/GOV für diesen Ort/im Standard-Browser", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_TRUE(t.places->StdBrowser->isChecked()); }},
        {"online-Lexika/-Fachportale/GenWiki", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.places->WebBtn->text(), "=>GenWiki"); }},
        {"Dienste/Filter/Setzen", nullptr,
         [](PlacesDoorsTest& t) {
             // The answer is queued before the item is triggered, because the dialog blocks inside
             // the trigger. The preset text is built from the current row, so the table has to
             // stand on Altdorf first.
             ASSERT_TRUE(t.places->OrtTab->locate(f::Ort, {"Altdorf"}));
             // The filter dialog comes preset with the current place.
             t.user.answerDialog(QDialog::Accepted, [](QDialog& d) {
                 EXPECT_EQ(d.findChild<QLineEdit*>("FindText")->text(), "Ort='Altdorf'");
             });
         },
         true,
         [](PlacesDoorsTest& t) {
             EXPECT_TRUE(t.places->OrtTab->filtered());
             // The count follows the filter: one of the three rows remains.
             EXPECT_EQ(t.places->OrtTab->recordCount(), 1);
         }},
        {"Dienste/Filter/Setzen", nullptr, nothing, false, nothing},
        {"Dienste/Filter/Ändern", nullptr, [](PlacesDoorsTest& t) { answerFind(t.user, "Ort='Zell'"); }, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.currentPlace(), "Zell"); }},
        {"Dienste/Filter/Aufheben", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_FALSE(t.places->OrtTab->filtered()); }},
        {"Dienste/Filter/Ändern", nullptr, nothing, false, nothing},
        {"Dienste/Filter/Aufheben", nullptr, nothing, false, nothing},
    });
    walk(*this, *places, doors, user);
}

TEST_F(PlacesDoorsTest, TheFileMenuSwitchesBetweenPlacesTables) {
    // Another table of places in a folder of its own; the window goes to it, back to the
    // standard table, and to a new empty one.
    const QString otherFolder = state().DatabaseDir + QStringLiteral("andere/");
    // The table lies outside the standard folder, so opening it shows that the window takes the
    // folder from the chosen file and not just its name.
    QDir().mkpath(otherFolder);
    // Two rows here against three in Orte.db let the record count tell which table is open.
    placestest::makePlacesTable(otherFolder, QStringLiteral("Weitere.db"), familydb::orteDef(),
                                {{"Übersee", "", "", "", "USA", ""}, {"Öhringen", "", "", "74613", "D", "BW"}})
        ->close();
    const QString fresh = otherFolder + QStringLiteral("Neu.db");
    // Some steps capture the local paths by reference, so those strings must live until walk has
    // finished.
    const QList<Door> doors{
        {"Datei/Öffnen/andere Tabelle...", nullptr,
         [&](PlacesDoorsTest& t) { t.user.answerFile(otherFolder + QStringLiteral("Weitere.db")); }, true,
         [](PlacesDoorsTest& t) {
             EXPECT_TRUE(t.places->OrtTab->isActive());
             EXPECT_EQ(QFileInfo(t.places->OrtTab->filePath()).fileName(), "Weitere.db");
             EXPECT_EQ(t.places->OrtTab->recordCount(), 2);
         }},
        {"Datei/Öffnen/StandardTabelle", nullptr, nothing, true,
         [](PlacesDoorsTest& t) {
             EXPECT_EQ(QFileInfo(t.places->OrtTab->filePath()).fileName(), "Orte.db");
             EXPECT_EQ(t.places->OrtTab->recordCount(), 3);
         }},
        {"Datei/Neu...", nullptr, [&](PlacesDoorsTest& t) { t.user.answerFile(fresh); }, true,
         [&](PlacesDoorsTest& t) {
             EXPECT_TRUE(t.places->OrtTab->isActive());
             // Canonical paths are compared because a scratch folder can be reached through a link
             // and then has two spellings. For a file that does not exist this path is empty, so
             // the check counts together with the one that the table is active.
             EXPECT_EQ(QFileInfo(t.places->OrtTab->filePath()).canonicalFilePath(), QFileInfo(fresh).canonicalFilePath());
             EXPECT_EQ(t.places->OrtTab->recordCount(), 0);
         }},
    };
    walk(*this, *places, doors, user);
}

// The doors share one window and one table, so several of them first move to the row they need.
// Bergheim has no addition, which is why copying it gives "D 50126 Bergheim" with nothing after
// the name.
TEST_F(PlacesDoorsTest, TheRegionalReloadWindowShowsItsStatusAndReachesItsWork) {
    reloadWindow->show();
    reloadWindow->Activate();
    ASSERT_TRUE(reloadWindow->FOrtTab->isActive());
    EXPECT_EQ(reloadWindow->StatusPanel0->text(), "Datensatz 1 von 3 Datensätzen");
    // The primary order is shown by its first field.
    EXPECT_EQ(reloadWindow->StatusPanel1->text(), "Sortierung: Ort");
    QList<Door> doors;
    // The raster map is not part of the program; the place here has no coordinates and no
    // map service is chosen, so the coordinate commands have nothing to work on.
    for (const char* absent : {"Karte", "=>MapX", "Koordinaten-Umrechnungen", "Eingabe Ortskoordinaten"})
        doors.append({nullptr, absent, nothing, false, nothing});
    doors.append({
        {"Optionen/Ortsname exakt", nullptr, nothing, true, nothing},
        {"Optionen/GOV für diesen Ort/im Vorlind-Browser", nullptr, nothing, true,
         [](PlacesDoorsTest& t) {
             EXPECT_TRUE(t.reloadWindow->VLNBrowser->isChecked());
             // The standard browser is chosen again because the link doors further down read their
             // addresses from the desktop recorder.
             t.reloadWindow->StdBrowser->setChecked(true);
         }},
        {"Landkarten-Services/OpenStreetMap", nullptr,
         [](PlacesDoorsTest& t) {
             // The hook belongs to the whole program, and with it set the map service item is
             // enabled. It holds a reference to this fixture, so it must not outlive the test.
             places::placeWebHooks().chooseMapService = [&t](int service) { t.options.set("MapBox", service); };
         },
         true,
         [](PlacesDoorsTest& t) {
             EXPECT_EQ(t.options.number("MapBox"), 10);
             // Clears the hooks and the option again, so that neither later doors nor later tests
             // see a chosen map service.
             places::placeWebHooks() = places::PlaceWebHooks();
             t.options.set("MapBox", 0);
         }},
        {nullptr, "=>OrtsSuche",
         [](PlacesDoorsTest& t) {
             // The address is built from the current row: the name becomes q=Altdorf and the
             // country "D" becomes country=DE. The Wikipedia door after it uses the same row. The
             // recorder is emptied so that the whole list can be compared with one address.
             ASSERT_TRUE(t.reloadWindow->FOrtTab->locate(f::Ort, {"Altdorf"}));
             t.desktop.opened.clear();
         },
         true,
         [](PlacesDoorsTest& t) {
             // The search page of GeoNames, in the browser (no user name needed).
             EXPECT_EQ(t.desktop.opened, QStringList{"http://www.geonames.org/search.html?q=Altdorf&country=DE"});
         }},
        {nullptr, "=>Wikipedia", [](PlacesDoorsTest& t) { t.desktop.opened.clear(); }, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.desktop.opened, QStringList{"https://de.wikipedia.org/wiki/Altdorf"}); }},
    });
    // The status door starts on the first row, Altdorf, which still has the "xx" given in SetUp.
    // The filter doors after it again go through setting, changing and lifting, and end with all
    // three rows, which the later searches need.
    doors.append({
        {"Dienste/Status löschen", nullptr, [](PlacesDoorsTest& t) { t.reloadWindow->FOrtTab->first(); }, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.reloadWindow->FOrtTab->value(f::Status).toString(), QString()); }},
        {"Dienste/Filter/Setzen", nullptr,
         [](PlacesDoorsTest& t) {
             ASSERT_TRUE(t.reloadWindow->FOrtTab->locate(f::Ort, {"Bergheim"}));
             t.user.answerDialog(QDialog::Accepted, [](QDialog& d) {
                 EXPECT_EQ(d.findChild<QLineEdit*>("FindText")->text(), "Ort='Bergheim'");
             });
         },
         true,
         [](PlacesDoorsTest& t) {
             EXPECT_EQ(t.reloadWindow->FOrtTab->recordCount(), 1);
             // While a filter is set, this panel shows the filter text in place of the sort order.
             EXPECT_EQ(t.reloadWindow->StatusPanel1->text(), "Filter: Ort='Bergheim'");
             EXPECT_EQ(t.reloadWindow->StatusPanel1->toolTip(), "Filter: Ort='Bergheim'");
         }},
        {"Dienste/Filter/Setzen", nullptr, nothing, false, nothing},
        {"Dienste/Filter/Ändern", nullptr, [](PlacesDoorsTest& t) { answerFind(t.user, "Ort='Altdorf'"); }, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.reloadWindow->FOrtTab->value(f::Ort).toString(), "Altdorf"); }},
        {"Dienste/Filter/Aufheben", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.reloadWindow->FOrtTab->recordCount(), 3); }},
        {"Dienste/Indizes neu erstellen", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.user.messages(1).last(), "Indizes werden generiert"); }},
        {"Dienste/FOKO-Abkürzungen überprüfen/Staat - Territorium", nullptr, nothing, true,
         [](PlacesDoorsTest& t) {
             EXPECT_EQ(t.user.messages(1).last(), "FOKO-Abkürzungstest Terr in Deutschland.db OK");
         }},
        {"Kopieren/Nat + PLZ + Ort + Zusatz", nullptr,
         [](PlacesDoorsTest& t) { ASSERT_TRUE(t.reloadWindow->FOrtTab->locate(f::Ort, {"Bergheim"})); }, true,
         [](PlacesDoorsTest&) { EXPECT_EQ(QGuiApplication::clipboard()->text(), "D 50126 Bergheim"); }},
        {"Optionen/mehrfache Orte anzeigen", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_TRUE(t.reloadWindow->mMfOrte->isChecked()); }},
        {"online-Lexika/-Fachportale/HAB   = Historischer Atlas von Bayern", nullptr, nothing, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.reloadWindow->WebBtn->text(), "=> HAB"); }},
        {nullptr, "Suchen", [](PlacesDoorsTest& t) { answerFind(t.user, "musterstadt"); }, true,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.reloadWindow->FOrtTab->value(f::Ort).toString(), "Musterstadt"); }},
        {nullptr, "=>GOV",
         [](PlacesDoorsTest& t) {
             // The search door before this one left the table on Musterstadt, which has no id, so
             // the row with the id has to be found again.
             ASSERT_TRUE(t.reloadWindow->FOrtTab->locate(f::Ort, {"Altdorf"}));
             t.desktop.opened.clear();
         },
         true,
         [](PlacesDoorsTest& t) {
             // ASSERT protects the access to the first entry below, which would fail on an empty
             // list.
             ASSERT_EQ(t.desktop.opened.size(), 1);
             EXPECT_EQ(t.desktop.opened.at(0), "http://gov.genealogy.net/item/show/?id=ALTORFJN59KJ");
         }},
        {nullptr, "Einfügen", [](PlacesDoorsTest& t) { ASSERT_TRUE(t.reloadWindow->FOrtTab->locate(f::Ort, {"Bergheim"})); },
         true, [](PlacesDoorsTest& t) { EXPECT_TRUE(t.places->OrtTab->locate(f::Ort, {"Bergheim"})); }},
    });
    walk(*this, *reloadWindow, doors, user);
}

TEST_F(PlacesDoorsTest, PlaceControlsFollowWhatTheCurrentPlaceOffers) {
    reloadWindow->show();
    reloadWindow->Activate();
    ASSERT_TRUE(reloadWindow->FOrtTab->locate(f::Ort, {"Altdorf"}));
    EXPECT_TRUE(reloadWindow->GovLinkBtn->isVisibleTo(reloadWindow.get()));
    // Without an id the GOV page has no address.
    ASSERT_TRUE(reloadWindow->FOrtTab->locate(f::Ort, {"Bergheim"}));
    // Moving to another row is enough to update the button; no further call is made in between.
    EXPECT_FALSE(reloadWindow->GovLinkBtn->isVisibleTo(reloadWindow.get()));
    // A table without ids or coordinates offers neither.
    reloadWindow->ChooseTable(QStringLiteral("Weg.db"));
    // The fixture creates no table of this name, so the buttons must also disappear when the
    // chosen name has no table prepared for it.
    EXPECT_FALSE(reloadWindow->KoordBtn->isVisibleTo(reloadWindow.get()));
    EXPECT_FALSE(reloadWindow->GovLinkBtn->isVisibleTo(reloadWindow.get()));
}

TEST_F(PlacesDoorsTest, ATitleClickInTheReloadWindowMakesAnIndexNamedForItsField) {
    reloadWindow->show();
    reloadWindow->Activate();
    // The column is looked up by its field name, so the test does not depend on the order of the
    // columns in the grid.
    const QList<ui::GridColumn> columns = reloadWindow->DBGrid1->tableModel()->columns();
    int plz = -1;
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).fieldName == f::PLZ)
            plz = c;
    ASSERT_GE(plz, 0);
    // The signal of the header is sent directly with the column number, which spares the test the
    // pixel position of the title.
    emit reloadWindow->DBGrid1->horizontalHeader()->sectionClicked(plz);
    EXPECT_EQ(reloadWindow->FOrtTab->indexFieldNames(), QString(f::PLZ));
    EXPECT_EQ(reloadWindow->StatusPanel1->text(), "Sortierung: PLZ");
    bool named = false;
    // The index must be part of the table's definition, not just a passing sort order. Its name is
    // "Inx" followed by the field, here InxPLZ.
    for (const auto& index : reloadWindow->FOrtTab->definition().indexes)
        named = named || index.name == QLatin1String("InxPLZ");
    EXPECT_TRUE(named);
    reloadWindow->FOrtTab->first();
    // By postal code 12345 comes before 50126 and 90518, so Musterstadt is first; in the order of
    // names it would be Altdorf.
    EXPECT_EQ(reloadWindow->FOrtTab->value(f::Ort).toString(), "Musterstadt");
}

TEST_F(PlacesDoorsTest, GridKeysOfBothWindows) {
    reloadWindow->show();
    reloadWindow->Activate();
    places->show();
    struct Key {
        const char* name;
        std::function<void(PlacesDoorsTest&)> before;
        // A plain function pointer is enough, as the lambdas given here capture nothing. The grid
        // is fetched when the key is pressed.
        QWidget* (*target)(PlacesDoorsTest&);
        int key;
        std::function<void(PlacesDoorsTest&)> after;
    };
    const auto reloadGrid = [](PlacesDoorsTest& t) -> QWidget* { return t.reloadWindow->DBGrid1; };
    const auto placesGrid = [](PlacesDoorsTest& t) -> QWidget* { return t.places->DBGrid1; };
    // Makes the cell of this field in the first row the current one, since F12 acts by the column
    // the cursor is in. If the grid has no such column, the cursor stays where it was.
    const auto column = [](ui::DBGrid* grid, const QString& field) {
        const QList<ui::GridColumn> columns = grid->tableModel()->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).fieldName == field)
                grid->setCurrentIndex(grid->model()->index(0, c));
    };
    // The keys run in this order on the same tables: Esc is checked against the "BW" that Enter
    // has posted just before.
    const Key keys[] = {
        {"reload: Enter posts",
         [](PlacesDoorsTest& t) {
             t.reloadWindow->FOrtTab->first();
             t.reloadWindow->FOrtTab->edit();
             t.reloadWindow->FOrtTab->setValue(f::Terr, "BW");
         },
         reloadGrid, Qt::Key_Return,
         [](PlacesDoorsTest& t) {
             EXPECT_EQ(t.reloadWindow->FOrtTab->state(), db::TableState::Browse);
             EXPECT_EQ(t.reloadWindow->FOrtTab->value(f::Terr).toString(), "BW");
         }},
        {"reload: Esc cancels",
         [](PlacesDoorsTest& t) {
             t.reloadWindow->FOrtTab->edit();
             t.reloadWindow->FOrtTab->setValue(f::Terr, "XX");
         },
         reloadGrid, Qt::Key_Escape,
         [](PlacesDoorsTest& t) { EXPECT_EQ(t.reloadWindow->FOrtTab->value(f::Terr).toString(), "BW"); }},
        {"reload: F11 clears the status and moves on", [](PlacesDoorsTest& t) { t.reloadWindow->FOrtTab->first(); },
         reloadGrid, Qt::Key_F11,
         [](PlacesDoorsTest& t) {
             // F11 goes from Altdorf to the next row and leaves that row in edit state, ready for
             // the next change. The edit is cancelled before going back to Altdorf, where the
             // cleared status is read.
             EXPECT_EQ(t.reloadWindow->FOrtTab->value(f::Ort).toString(), "Bergheim");
             EXPECT_EQ(t.reloadWindow->FOrtTab->state(), db::TableState::Edit);
             t.reloadWindow->FOrtTab->cancel();
             t.reloadWindow->FOrtTab->first();
             EXPECT_EQ(t.reloadWindow->FOrtTab->value(f::Status).toString(), QString());
         }},
        {"reload: F12 in Nat opens the country list",
         [column](PlacesDoorsTest& t) { column(t.reloadWindow->DBGrid1, f::Nat); }, reloadGrid, Qt::Key_F12,
         [](PlacesDoorsTest& t) { EXPECT_TRUE(t.desktop.opened.last().endsWith("FOKOAbkStaat.txt")); }},
        {"places: F12 in Terr opens the territory list",
         [column](PlacesDoorsTest& t) { column(t.places->DBGrid1, f::Terr); }, placesGrid, Qt::Key_F12,
         [](PlacesDoorsTest& t) { EXPECT_TRUE(t.desktop.opened.last().endsWith("FOKOAbkTerr.txt")); }},
        {"places: F12 in Ort opens nothing",
         [column](PlacesDoorsTest& t) {
             // The two F12 keys before this one have left their lists in the recorder, so it is
             // emptied to show that nothing new is opened.
             t.desktop.opened.clear();
             column(t.places->DBGrid1, f::Ort);
         },
         placesGrid, Qt::Key_F12, [](PlacesDoorsTest& t) { EXPECT_TRUE(t.desktop.opened.isEmpty()); }},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        k.before(*this);
        pressKey(k.target(*this), k.key);
        k.after(*this);
    }
    // Checked once after all keys: none of them may have raised a message of this kind.
    EXPECT_TRUE(user.messages(2).isEmpty());
}

TEST_F(PlacesDoorsTest, F12InTheReplaceToolLooksThePlaceUpAndOkWritesIt) {
    findMenuItem(*places, "Dienste/Ort ersetzen")->trigger();
    // The tool is a child of the places window and is found by its type after the menu item has
    // run.
    auto* tool = places->findChild<TFReplOrt*>();
    ASSERT_NE(tool, nullptr);
    tool->Edit2->setText("Muster");
    pressKey(tool->Edit2, Qt::Key_F12);
    EXPECT_TRUE(places->isVisible());
    ASSERT_TRUE(places->OrtTab->locate(f::Ort, {"Zell"}));
    // OK takes the row that is current in the table, not the text typed before: "Muster" is
    // replaced by Zell, written as name, "a.d." and "Mosel" in reading order.
    places->OkBtnClick();
    EXPECT_EQ(tool->Edit2->text(), "Zell a.d. Mosel");
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(PlacesDoorsTest, AnExplicitLookUpOfAnEmptyPlaceOnlyClearsTheTarget) {
    QLineEdit field;
    field.setText("   ");
    int writes = 0;
    // The writer counts its calls, so the test can tell a write that changed nothing from no write
    // at all.
    places->setLookupTarget(&field, [&writes](const QString&) {
        ++writes;
        return true;
    });
    places->LookUpPlace(field.text(), true, &field);
    EXPECT_FALSE(places->isVisible());
    // The target is gone: a later "OK" writes into no field.
    places->OrtTab->first();
    // The table stands on a real row, so OK would have a place to write if the target were still
    // set. The count of 0 and the unchanged spaces show that it is not.
    places->OkBtnClick();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(field.text(), "   ");
}

TEST_F(PlacesDoorsTest, PlaceIdsFallBackToTheGovExtract) {
    // Neither the places table nor the reload table in use has place ids: the extract does.
    placestest::makePlacesTable(state().PlaceReloadDir, QStringLiteral("Spezial.db"), familydb::reloadPlacesDef(),
                                {{"Bergheim", "", "", "50126"}})
        ->close();
    db::Table plain;
    plain.setDatabaseName(state().PlaceReloadDir);
    plain.setTableName(QStringLiteral("Spezial.db"));
    reloadWindow->FOrtTab->setTableName(QStringLiteral("Spezial.db"));
    // The extract does not exist yet, so this first look-up finds no id and returns an empty one,
    // although the place itself is in the table.
    EXPECT_TRUE(reloadWindow->FindFokoIdByPlace(plain, "Bergheim", "50126").id.isEmpty());

    auto extract = placestest::makePlacesTable(state().PlaceReloadDir, places::GovExtractTable,
                                               places::ReloadPlacesWithIdsDef(), {{"Bergheim", "", "", "50126"}});
    setId(*extract, QStringLiteral("Bergheim"), QStringLiteral("BERHEIJO30LW"));
    extract->close();
    // The table is closed and named anew so that the second look-up starts from the table without
    // ids, as the first one did.
    reloadWindow->FOrtTab->close();
    reloadWindow->FOrtTab->setTableName(QStringLiteral("Spezial.db"));
    const places::FokoIdLookup found = reloadWindow->FindFokoIdByPlace(plain, "Bergheim", "50126");
    EXPECT_EQ(found.id, "BERHEIJO30LW");
    EXPECT_EQ(found.code, 0);
    // The look-up has a side effect: the reload window stays on the extract in which it found the
    // id, and its title names that table.
    EXPECT_EQ(QFileInfo(reloadWindow->FOrtTab->tableName()).fileName(), places::GovExtractTable);
    EXPECT_EQ(reloadWindow->windowTitle(), "Nachladen: VLN_OV2.db");
}

TEST_F(PlacesDoorsTest, ChoosingAnotherPlaceReloadFolderRebindsTheTable) {
    reloadWindow->Activate();
    const QString other = QDir(state().DatabaseDir).filePath("andere");
    QDir().mkpath(other);
    // The table has the same name as the one in the first folder, so the row count, 1 instead of
    // 3, shows which folder is in use.
    placestest::makePlacesTable(other, QStringLiteral("Deutschland.db"), familydb::reloadPlacesDef(), {{"Talheim"}})
        ->close();
    reloadWindow->RebindReloadFolder(other + "/");
    ASSERT_TRUE(reloadWindow->FOrtTab->isActive());
    EXPECT_EQ(reloadWindow->FOrtTab->recordCount(), 1);
    EXPECT_EQ(reloadWindow->FOrtTab->value(f::Ort).toString(), "Talheim");
}

TEST_F(PlacesDoorsTest, ASwitchedReloadTableIsSearchedForThePlaceLookedUpLast) {
    placestest::makePlacesTable(state().PlaceReloadDir, QStringLiteral("Spezial.db"), familydb::reloadPlacesDef(),
                                {{"Altdorf"}, {"Zell", "Mosel", "a.d."}, {"Zollhaus"}})
        ->close();
    places->LookUpPlace(QStringLiteral("Zell a.d. Mosel"), true);
    // The full name is taken apart and the bare place name is remembered, without "a.d." and
    // "Mosel". The reload table is searched for this name when it is switched.
    EXPECT_EQ(places->LastLookedUpPlace, "Zell");
    reloadWindow->Activate();
    reloadWindow->ChooseTable(QStringLiteral("Spezial.db"));
    EXPECT_TRUE(reloadWindow->isVisible());
    // Zell lies between Altdorf and Zollhaus, so standing on it is the result of the search; a
    // table just opened would stand on Altdorf.
    EXPECT_EQ(reloadWindow->FOrtTab->value(f::Ort).toString(), "Zell");
    EXPECT_EQ(reloadWindow->LED->property("result").toInt(), 1);
    EXPECT_FALSE(reloadWindow->LED->isHidden());
}

TEST_F(PlacesDoorsTest, ThePlacesWindowChoosesTheReloadTableInUse) {
    placestest::makePlacesTable(state().PlaceReloadDir, QStringLiteral("Spezial.db"), familydb::reloadPlacesDef(),
                                {{"Talheim"}})
        ->close();
    reloadWindow->Activate();
    places->FillReloadChoice();
    // The choice lists the tables of the reload folder, here Deutschland.db from SetUp and
    // Spezial.db, and comes preset with the one in use.
    ASSERT_EQ(places->ComboBox1->count(), 2);
    EXPECT_EQ(places->ComboBox1->currentText(), "Deutschland.db");
    places->ComboBox1->setCurrentIndex(places->ComboBox1->findText("Spezial.db"));
    // Qt sends no activated signal when the index is set from code, so the handler is called
    // directly, as if the user had chosen the entry.
    places->ComboBox1Click();
    EXPECT_EQ(QFileInfo(reloadWindow->FOrtTab->tableName()).fileName(), "Spezial.db");
    EXPECT_EQ(reloadWindow->FOrtTab->value(f::Ort).toString(), "Talheim");
}
