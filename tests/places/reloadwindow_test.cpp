// The reload window: choosing the reload table of the folder, the settings file, and taking
// values over into the places window's record.
#include "places/tffort.h"
#include "places/tfort.h"

#include "familydb/schema.h"
#include "places/orteconstants.h"
#include "places/reloadsearch.h"
#include "placesfixture.h"
#include "platform/db/table.h"
#include "settings/inifile.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

namespace f = fields::orte;
using testsupport::ScriptedInteraction;

// Every test starts with an open database and a folder of two reload tables of different layout.
// The window's table knows that folder but no table name yet, so a test either sets a name and
// calls Activate or lets Activate deal with a name that fails.
class ReloadWindowTest : public testsupport::HeadlessDbTest {
protected:
    std::unique_ptr<TFFOrt> window;
    QString folder;

    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
        folder = QDir(state().DatabaseDir).filePath(QStringLiteral("Reload"));
        QDir().mkpath(folder);
        // This table is built from the definition with place ids and Spezial.db from the one
        // without, a difference the last test depends on. Both are closed at once, so the window
        // opens the files itself.
        placestest::makePlacesTable(folder, QStringLiteral("Deutschland.db"), places::ReloadPlacesWithIdsDef(),
                                    {{"Altdorf"}, {"Bergheim"}, {"Musterstadt", "", "", "12345", "D", "NW"}})
            ->close();
        placestest::makePlacesTable(folder, QStringLiteral("Spezial.db"), familydb::reloadPlacesDef(), {{"Talheim"}})
            ->close();
        window = std::make_unique<TFFOrt>();
        window->setDatabase(database.get());
        window->FOrtTab->setDatabaseName(folder);
    }
    void TearDown() override {
        // The window holds a plain pointer to the fixture's database, so it has to go before the
        // base class tears down.
        window.reset();
        HeadlessDbTest::TearDown();
    }
    QStringList choices() const {
        QStringList out;
        // The entries are taken in display order, so a comparison also checks the sorting.
        for (int i = 0; i < window->ComboBox1->count(); ++i)
            out << window->ComboBox1->itemText(i);
        return out;
    }
};

TEST_F(ReloadWindowTest, ATableThatIsGoneGivesWayToTheFirstOfTheFolder) {
    window->FOrtTab->setTableName(QStringLiteral("Weg.db"));
    ScriptedInteraction ui;
    testsupport::InteractionGuard guard(ui);
    window->Activate();
    EXPECT_EQ(choices(), (QStringList{QStringLiteral("Deutschland.db"), QStringLiteral("Spezial.db")}));
    ASSERT_TRUE(window->FOrtTab->isActive());
    EXPECT_EQ(QFileInfo(window->FOrtTab->tableName()).fileName(), QStringLiteral("Deutschland.db"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nachladen: Deutschland.db"));

    window->ChooseTable(QStringLiteral("Spezial.db"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nachladen: Spezial.db"));
    // Deutschland.db has three rows and Spezial.db one, so the count shows that the table itself
    // was switched, not just the title.
    EXPECT_EQ(window->FOrtTab->recordCount(), 1);

    // Unlike Activate, ChooseTable does not fall back to another table: the missing name brings
    // one message and leaves the table closed. The single entry also shows that the earlier
    // fallback reported nothing of this kind.
    window->ChooseTable(QStringLiteral("Fehlt.db"));
    ASSERT_EQ(ui.messages(2).size(), 1);
    EXPECT_TRUE(ui.messages(2).at(0).endsWith(QStringLiteral("existiert nicht!")));
    EXPECT_FALSE(window->FOrtTab->isActive());
}

TEST_F(ReloadWindowTest, TheSettingsFileBringsBackOrderAndPlace) {
    window->FOrtTab->setTableName(QStringLiteral("Deutschland.db"));
    window->Activate();
    ASSERT_TRUE(window->FOrtTab->locate(f::Ort, {QStringLiteral("Bergheim")}));
    window->WriteSettings();
    settings::IniFile ini(QDir(state().DatabaseDir).filePath(QStringLiteral("VLNOrteNL.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("Orte"), QStringLiteral("Ort"), {}), QStringLiteral("Bergheim"));
    EXPECT_EQ(ini.readString(QStringLiteral("Orte"), QStringLiteral("Index"), {}), QStringLiteral("Ort;Zusatz"));
    // The default passed is false, so true can only come from the file.
    EXPECT_TRUE(ini.readBool(QStringLiteral("Orte"), QStringLiteral("StdBrowser"), false));

    // Moving to Altdorf first means that Bergheim can only come back through ReadSettings.
    window->FOrtTab->first();
    window->ReadSettings();
    EXPECT_EQ(window->FOrtTab->value(f::Ort).toString(), QStringLiteral("Bergheim"));
    // A window placed by a search keeps its place once.
    window->FOrtTab->first();
    // The flag holds for one call: ReadSettings leaves the row at Altdorf and clears it.
    window->reloadPositioned = true;
    window->ReadSettings();
    EXPECT_EQ(window->FOrtTab->value(f::Ort).toString(), QStringLiteral("Altdorf"));
    EXPECT_FALSE(window->reloadPositioned);
}

TEST_F(ReloadWindowTest, GovValuesGoIntoThePlacesWindowsRecord) {
    auto orte = placestest::makeOrte(state().LookupDir, {{"Musterstadt"}});
    // The file is closed here because the places window opens it through its own table.
    orte->close();
    TFOrt places;
    places.OrtTab->setDatabaseName(state().LookupDir);
    places.OrtTab->setTableName(QStringLiteral("Orte.db"));
    places.OrtTab->open();
    window->setPlacesWindow(&places);
    window->FOrtTab->setTableName(QStringLiteral("Deutschland.db"));
    window->Activate();
    // isHidden reports the button's own state, whereas isVisible would also be false merely
    // because the window is not shown.
    EXPECT_FALSE(window->GovBtn->isHidden());
    ASSERT_TRUE(window->FOrtTab->locate(f::Ort, {QStringLiteral("Musterstadt")}));
    window->GovWerteClick();
    // The places row was made with a name only, so 12345 must come from the reload row located
    // above.
    EXPECT_EQ(places.OrtTab->value(f::PLZ).toString(), QStringLiteral("12345"));
    EXPECT_TRUE(places.OrtTab->value(f::Status).toString().startsWith(u'8'));

    // A reload table without place ids offers no such button.
    window->ChooseTable(QStringLiteral("Spezial.db"));
    EXPECT_TRUE(window->GovBtn->isHidden());
}

}  // namespace
