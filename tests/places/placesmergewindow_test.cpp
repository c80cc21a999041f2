// The places window's "Import..." and "Foko-Id gegen Orte-NL überprüfen": what the user is
// told after a merge and after an id check; the window's settings section.
#include "places/tffort.h"
#include "places/tfort.h"

#include "places/orteconstants.h"
#include "settings/inifile.h"
#include "placesfixture.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace f = fields::orte;
using testsupport::ScriptedInteraction;

// Finds an action by its exact text anywhere below the window and returns null if there is none,
// so tests must check the result before triggering it.
QAction* menuItem(QWidget& window, const QString& text) {
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Runs the real window on a look-up table with two places and keeps a second table with one shared
// and one new place as the file to import.
class PlacesWindowMergeTest : public testsupport::HeadlessDbTest {
protected:
    QTemporaryDir other;
    std::unique_ptr<TFOrt> window;
    std::unique_ptr<TFFOrt> reloadWindow;

    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        ASSERT_TRUE(openDatabase());
        // Closed at once, because the window opens the same file through its own table further
        // down.
        placestest::makeOrte(state().LookupDir, {{"Musterstadt", "", "", "12345"}, {"Bergheim"}})->close();
        auto source = placestest::makeOrte(other.path(), {{"Musterstadt", "", "", "99999"}, {"Talheim"}});
        source->close();
        window = std::make_unique<TFOrt>();
        window->setDatabase(database.get());
        window->OrtTab->setDatabaseName(state().LookupDir);
        window->OrtTab->setTableName(QStringLiteral("Orte.db"));
        window->OrtTab->open();
    }
    // The windows go before the base class tears down, since the places window was given a pointer
    // to the database.
    void TearDown() override {
        reloadWindow.reset();
        window.reset();
        HeadlessDbTest::TearDown();
    }
};

TEST_F(PlacesWindowMergeTest, ImportTellsTheCountsAndWhereTheDiscrepanciesAre) {
    // The guard puts the scripted answers in place of real dialogs while it is in scope, so both
    // objects must exist before the action is triggered.
    ScriptedInteraction ui;
    testsupport::InteractionGuard guard(ui);
    // The file choice is queued first, because trigger() runs the whole import before it returns.
    ui.answerFile(QDir(other.path()).filePath(QStringLiteral("Orte.db")));
    QAction* item = menuItem(*window, QStringLiteral("Import..."));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(ui.callsOf(testsupport::CallKind::OpenFile).size(), 1);
    EXPECT_EQ(ui.callsOf(testsupport::CallKind::OpenFile).at(0).fileChoice.title,
              QStringLiteral("OrtsTabelle für Import auswählen"));
    const QStringList notices = ui.messages(1);
    ASSERT_EQ(notices.size(), 1);
    // Musterstadt is in both tables, Talheim is new, and the postcodes 12345 and 99999 give the
    // one discrepancy.
    EXPECT_EQ(notices.at(0), QStringLiteral("Orte.db:\r\n\r\n1 Datensätze geprüft / geändert\r\n\r\n"
                                            "1 Datensätze eingefügt\r\n\r\n1 Diskrepanzen festgestellt"));
    const QStringList warnings = ui.messages(2);
    ASSERT_EQ(warnings.size(), 1);
    // The window has the log written to the family database's folder and names its full path in a
    // separate warning.
    EXPECT_TRUE(warnings.at(0).endsWith(QDir(state().DatabaseDir).filePath(QStringLiteral("GCMeldungen_Orte.db.Import.txt"))))
        << warnings.at(0).toStdString();
    // Read through the window's own table: its two places and Talheim.
    EXPECT_EQ(window->OrtTab->recordCount(), 3);
}

TEST_F(PlacesWindowMergeTest, AFileThatIsNoTableIsRefusedAndNothingChanges) {
    const QString path = QDir(other.path()).filePath(QStringLiteral("Liste.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keine Tabelle");
    file.close();
    ScriptedInteraction ui;
    testsupport::InteractionGuard guard(ui);
    // Called directly with the path, which leaves out the menu item and the file dialog.
    window->MergePlacesTable(path);
    // No summary may appear after a refusal, as it would report a merge that did not happen.
    EXPECT_EQ(ui.messages(1), QStringList());
    ASSERT_EQ(ui.messages(2).size(), 1);
    EXPECT_TRUE(ui.messages(2).at(0).contains(QStringLiteral("ist keine Orte-Tabelle")));
    EXPECT_EQ(window->OrtTab->recordCount(), 2);
}

TEST_F(PlacesWindowMergeTest, IdCheckSaysOkWhenTheReloadTableKnowsEveryId) {
    ASSERT_TRUE(window->OrtTab->locate(f::PrimaryOrder, {QStringLiteral("Musterstadt"), QString()}));
    window->OrtTab->edit();
    window->OrtTab->setValue(f::FokoId, QStringLiteral("MUSTAD"));
    window->OrtTab->post();
    reloadWindow = std::make_unique<TFFOrt>();
    reloadWindow->FOrtTab->setDatabaseName(state().LookupDir);
    // Pointing the reload table at the same file guarantees that the id set above is known to it.
    // The table is not opened here, so the check has to work with a reload window that has merely
    // been configured.
    reloadWindow->FOrtTab->setTableName(QStringLiteral("Orte.db"));  // a reload table that knows every id of it
    window->setReloadWindow(reloadWindow.get());
    ScriptedInteraction ui;
    testsupport::InteractionGuard guard(ui);
    QAction* item = menuItem(*window, QStringLiteral("Foko-Id gegen Orte-NL überprüfen"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(ui.messages(1), QStringList{QStringLiteral("Überprüfung OK")});
}

}  // namespace

namespace {

// The window shares its settings section with keys it does not write on closing, so it must update
// the section without clearing it.
TEST_F(PlacesWindowMergeTest, ClosingRewritesItsSectionButKeepsTheLexiconAndBrowserKeys) {
    const QString path = QDir(state().DatabaseDir).filePath(QStringLiteral("VLNOrteDB.ini"));
    {
        // The inner scope ends this object before the window writes the same file; the values are
        // read back later through a new one.
        settings::IniFile ini(path);
        ini.writeInteger(QStringLiteral("Orte"), QStringLiteral("onlineLexikon1"), 3);
        ini.writeBool(QStringLiteral("Orte"), QStringLiteral("mMfOrte"), true);
        ini.writeBool(QStringLiteral("Orte"), QStringLiteral("StdBrowser"), false);
        // An outdated place, so that finding "Musterstadt" at the end proves the key was
        // rewritten.
        ini.writeString(QStringLiteral("Orte"), QStringLiteral("Ort"), QStringLiteral("Bergheim"));
        ASSERT_TRUE(ini.trySave());
    }
    // The current record decides which place is stored on closing.
    ASSERT_TRUE(window->OrtTab->locate(f::PrimaryOrder, {QStringLiteral("Musterstadt"), QString()}));
    ScriptedInteraction ui;
    testsupport::InteractionGuard guard(ui);
    window->show();
    window->close();
    settings::IniFile ini(path);
    ini.load();
    EXPECT_EQ(ini.readString(QStringLiteral("Orte"), QStringLiteral("Ort"), {}), QStringLiteral("Musterstadt"));
    // This and the next two reads pass a default that differs from the stored value, so a lost key
    // makes the check fail instead of being hidden by the default.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Orte"), QStringLiteral("onlineLexikon1"), 0), 3);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Orte"), QStringLiteral("mMfOrte"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Orte"), QStringLiteral("StdBrowser"), true));
    EXPECT_TRUE(ui.messages(2).isEmpty());
}

}  // namespace
