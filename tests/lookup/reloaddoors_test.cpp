// The doors of the name reload window and the browsing doors of the lookup window, walked
// as a user walks them: every menu item and button by its caption (present, enabled exactly
// when its work exists, and doing that work), the keys of the grid, the column titles, the
// match-case choice of "Suchen" and the place on the screen the lookup window returns to.

#include "lookupfixture.h"
#include "support/findanswer.h"
#include "support/windowdoors.h"

#include "familydb/fields.h"
#include "lookup/tfnach.h"
#include "lookup/tfnlad.h"
#include "lookup/tfphras.h"
#include "lookup/windowservices.h"
#include "platform/ui/dbgrid.h"
#include "settings/inifile.h"

#include <QDir>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <functional>

using namespace lookuptest;
using testsupport::answerFind;
using testsupport::findButton;
using testsupport::findMenuItem;
using testsupport::pressKey;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Fixture that holds a TFNLad window open on a reload table of four given names. What the tests
// touch is public, because their lambdas reach the fixture through a ReloadDoorsTest reference,
// through which protected members would not compile.
class ReloadDoorsTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        // "Liste" hands its table to the program's report writers; here they note it.
        lookup::windowServices().printTableList = [this](db::Table& t) { listed << t.tableName(); };
        createDatabase();
        ASSERT_TRUE(openDatabase());
        state().NameReloadDir = state().DatabaseDir + QStringLiteral("nlallg/");
        QDir().mkpath(state().NameReloadDir);
        // The table is closed at once, so that the window opens it itself. The "xx" marks give a
        // later check for an empty Status something that must have been cleared.
        makeTable(state().NameReloadDir, t::VNamenNL, familydb::vNamenDef(),
                  {{"Anna", "Anna", "f", "xx"}, {"Anton", "Anton", "m", "xx"}, {"Berta", "Berta", "f", "xx"},
                   {"Jürgen", "Jürgen", "m", "xx"}})
            ->close();
        window = std::make_unique<TFNLad>();
        // The folder has to be set before OpenReloadTable, which is given only a number. Here 2
        // opens the given names, the VNamenNL table made above.
        window->NLadTab->setDatabaseName(state().NameReloadDir);
        window->OpenReloadTable(2);
        ASSERT_TRUE(window->NLadTab->isActive());
    }
    void TearDown() override {
        // The window goes first, while the database that LookupTest set up is still there for its
        // open table.
        window.reset();
        // The printTableList lambda holds this fixture's address, and windowServices() outlives
        // the fixture. Emptying it keeps a later test from calling into a destroyed object.
        lookup::windowServices().printTableList = {};
        LookupTest::TearDown();
    }

public:
    QStringList listed;  // the tables "Liste" handed on
    // The rows of the tables below reach these.
    using LookupTest::user;
    db::Table& table() { return *window->NLadTab; }
    QString current() { return table().value(f::Vorlage).toString(); }
    std::unique_ptr<TFNLad> window;
};

// One door of the window: a menu path or a button caption, what the user does first, whether
// the door is enabled then, and what its work leaves behind.
struct Door {
    // Exactly one of menu and button is set in each row. The loop takes a non-null menu first and
    // reads the button caption only when there is none. Slashes separate the levels of a menu
    // path.
    const char* menu;    // menu path, or nullptr
    const char* button;  // button caption, or nullptr
    // Runs after the window is shown but before the door is looked up, so it can queue the answer
    // to a dialog the door will open.
    std::function<void(ReloadDoorsTest&)> before;
    bool enabled;
    // Runs for a disabled door as well, so rows that expect a disabled door pass a function that
    // checks nothing.
    std::function<void(ReloadDoorsTest&)> after;
};

}  // namespace

TEST_F(ReloadDoorsTest, EveryMenuItemAndButtonReachesItsWork) {
    const auto nothing = [](ReloadDoorsTest&) {};
    // The rows share one window and one table, so their order matters. "Ändern" and "Aufheben" are
    // enabled first because "Setzen" left a filter, then disabled because "Aufheben" removed it.
    // "Suchen" needs all rows back, and "Einfügen" comes last because it hides the window.
    const Door doors[] = {
        {"Tabelle/Status löschen", nullptr, nothing, true,
         [](ReloadDoorsTest& t) { EXPECT_EQ(t.table().value(f::Status).toString(), QString()); }},
        {"Tabelle/Gitter ausrichten", nullptr, nothing, true,
         [](ReloadDoorsTest& t) { EXPECT_TRUE(t.window->DBGrid1->isColumnHidden(t.table().fieldCount() - 1)); }},
        {"Tabelle/Liste", nullptr, nothing, true,
         [](ReloadDoorsTest& t) { EXPECT_EQ(t.listed, QStringList{t.table().tableName()}); }},
        {"Filter/Setzen", nullptr, [](ReloadDoorsTest& t) { answerFind(t.user, "Vorlage = 'A*'"); }, true,
         [](ReloadDoorsTest& t) {
             EXPECT_TRUE(t.table().filtered());
             // A* matches Anna and Anton out of the four names. The filter stays set, and the next
             // row replaces it with B*, which leaves only Berta.
             EXPECT_EQ(t.table().recordCount(), 2);
             EXPECT_EQ(t.window->StatusPanel1->text(), "Filter: Vorlage = 'A*'");
         }},
        {"Filter/Ändern", nullptr, [](ReloadDoorsTest& t) { answerFind(t.user, "Vorlage = 'B*'"); }, true,
         [](ReloadDoorsTest& t) { EXPECT_EQ(t.table().recordCount(), 1); }},
        {"Filter/Aufheben", nullptr, nothing, true,
         [](ReloadDoorsTest& t) {
             EXPECT_FALSE(t.table().filtered());
             // All four names are back, which also readies the table for the two rows that expect
             // disabled filter items.
             EXPECT_EQ(t.table().recordCount(), 4);
         }},
        // With no filter set, only "Setzen" is offered.
        {"Filter/Ändern", nullptr, nothing, false, nothing},
        {"Filter/Aufheben", nullptr, nothing, false, nothing},
        {nullptr, "Suchen", [](ReloadDoorsTest& t) { answerFind(t.user, "berta"); }, true,
         [](ReloadDoorsTest& t) { EXPECT_EQ(t.current(), "Berta"); }},
        {nullptr, "Einfügen", nothing, true, [](ReloadDoorsTest& t) { EXPECT_FALSE(t.window->isVisible()); }},
    };
    for (const Door& door : doors) {
        // All doors run through the same lines below, so only this trace tells which one failed.
        SCOPED_TRACE(door.menu ? door.menu : door.button);
        window->show();
        window->ShowTableStatus();
        door.before(*this);
        if (door.menu) {
            // The captions contain umlauts and the literals are UTF-8 bytes, hence the explicit
            // conversion before the comparison.
            QAction* item = findMenuItem(*window, QString::fromUtf8(door.menu));
            // A fatal check, since the pointer is used right after it. A renamed caption ends the
            // whole test here, and the remaining doors are not tried.
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isEnabled(), door.enabled);
            if (item->isEnabled())
                item->trigger();
        } else {
            QPushButton* b = findButton(*window, QString::fromUtf8(door.button));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), door.enabled);
            if (b->isEnabled())
                b->click();
        }
        door.after(*this);
        // Each queued answer must have been used up by its own door. One left over would mean the
        // door never asked, and it would go to the next door that does.
        EXPECT_EQ(user.pendingAnswers(), 0);
    }
}

TEST_F(ReloadDoorsTest, SearchOffersMatchCase) {
    // Without match case "ANTON" finds Anton; with it nothing is found and the user is told.
    answerFind(user, "ANTON");
    window->SuchBtnClick();
    EXPECT_EQ(current(), "Anton");
    // Leaves Anton, so that the second search does not begin on the very entry the first one
    // found.
    table().first();
    // The third argument ticks match case. It is left out in the first search, which therefore
    // ignores case.
    answerFind(user, "ANTON", true);
    window->SuchBtnClick();
    // Exactly one message in total also shows that the first, successful search said nothing.
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().at(0).contains("ANTON"));
}

TEST_F(ReloadDoorsTest, GridKeysEnterEscAndF11) {
    struct Key {
        const char* name;
        std::function<void(ReloadDoorsTest&)> before;
        int key;
        std::function<void(ReloadDoorsTest&)> after;
    };
    // The rows build on each other. Enter posts "u" as Art, then Esc drops the "x" typed over it,
    // so the value expected after Esc is the "u" of the row before. Reordering them breaks that
    // check.
    const Key keys[] = {
        {"Enter posts", [](ReloadDoorsTest& t) { t.table().edit(); t.table().setValue(f::Art, "u"); }, Qt::Key_Return,
         [](ReloadDoorsTest& t) {
             EXPECT_EQ(t.table().state(), db::TableState::Browse);
             EXPECT_EQ(t.table().value(f::Art).toString(), "u");
         }},
        {"Esc cancels", [](ReloadDoorsTest& t) { t.table().edit(); t.table().setValue(f::Art, "x"); }, Qt::Key_Escape,
         [](ReloadDoorsTest& t) {
             EXPECT_EQ(t.table().state(), db::TableState::Browse);
             EXPECT_EQ(t.table().value(f::Art).toString(), "u");
         }},
        {"F11 clears the status and goes on to the next entry",
         [](ReloadDoorsTest& t) { ASSERT_TRUE(t.table().locate(f::Vorlage, {"Anna"})); }, Qt::Key_F11,
         [](ReloadDoorsTest& t) {
             // F11 was pressed on Anna, so the cursor must now be on Anton, the next name, with
             // that entry already open for editing.
             EXPECT_EQ(t.current(), "Anton");
             EXPECT_EQ(t.table().state(), db::TableState::Edit);
             // The edit F11 began on Anton is dropped before the cursor goes back to Anna, whose
             // Status started as "xx" and must now be empty.
             t.table().cancel();
             ASSERT_TRUE(t.table().locate(f::Vorlage, {"Anna"}));
             EXPECT_EQ(t.table().value(f::Status).toString(), QString());
         }},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        k.before(*this);
        // The key goes to the grid and not to the window, because these are the grid's own keys.
        pressKey(window->DBGrid1, k.key);
        k.after(*this);
    }
}

TEST_F(ReloadDoorsTest, ATitleClickOrdersByItsColumnAndMakesTheIndexOnce) {
    // The header signal carries a column number, so the number of the Art field is looked up by
    // name. If no field matches, -1 remains and the ASSERT below stops the test before a click on
    // a column that does not exist.
    int art = -1;
    for (int i = 0; i < table().fieldCount(); ++i)
        if (table().field(i).fieldName() == f::Art)
            art = i;
    ASSERT_GE(art, 0);
    // Emitting the header's signal directly takes the place of a mouse click and needs no visible
    // window or pixel position.
    emit window->DBGrid1->horizontalHeader()->sectionClicked(art);
    EXPECT_EQ(table().indexFieldNames(), QString(f::Art));
    EXPECT_EQ(window->StatusPanel1->text(), "Sortierung: Art");
    table().first();
    EXPECT_EQ(table().value(f::Art).toString(), "f");
    // The index made for it stays: a second click needs none.
    emit window->DBGrid1->horizontalHeader()->sectionClicked(art);
    EXPECT_EQ(table().indexFieldNames(), QString(f::Art));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(ReloadDoorsTest, ChoosingAnotherReloadFolderRebindsTheTable) {
    const QString other = QDir(state().DatabaseDir).filePath("andere");
    QDir().mkpath(other);
    // The second folder holds a table of the same file name with a single different row. A count
    // of 1 and the name Zenzi can therefore come only from the new folder, not from the four names
    // of SetUp.
    makeTable(other, t::VNamenNL, familydb::vNamenDef(), {{"Zenzi", "Zenzi", "f", ""}})->close();
    // Called while the window still has the first folder's table open, so the method must also
    // reopen it, which the isActive check confirms.
    window->RebindReloadFolder(other + "/");
    ASSERT_TRUE(table().isActive());
    EXPECT_EQ(table().recordCount(), 1);
    EXPECT_EQ(current(), "Zenzi");
}

TEST_F(ReloadDoorsTest, TheLookupWindowSearchesWithMatchCaseAndReturnsToItsPlace) {
    // The two entries differ only in case, so only a search that respects case can tell them apart
    // and must stop on "MEIER".
    makeTable(state().LookupDir, t::FNamen, familydb::fNamenDef(), {{"Meier", "Meier"}, {"MEIER", "MEIER"}})->close();
    TFNach nach(*database);
    nach.NachTab->setDatabaseName(state().LookupDir);
    nach.OpenLookupTableByNumber(1);
    answerFind(user, "MEIER", true);
    nach.SuchBtnClick();
    EXPECT_EQ(nach.NachTab->value(f::Vorlage).toString(), "MEIER");

    // The window comes back where the user left it.
    nach.move(140, 90);
    nach.WriteWindowSettings();
    // Moves the window away from the stored place, so that the position found afterwards must come
    // from ReadWindowSettings.
    nach.move(10, 10);
    nach.ReadWindowSettings();
    EXPECT_EQ(nach.pos(), QPoint(140, 90));
    // A look-up that placed the window beside its field keeps that place.
    nach.move(30, 40);
    // With this flag set, ReadWindowSettings leaves the position alone. The window stays at 30, 40
    // although 140, 90 is still stored.
    nach.LookupPositioned = true;
    nach.ReadWindowSettings();
    EXPECT_EQ(nach.pos(), QPoint(30, 40));
}

TEST_F(ReloadDoorsTest, EveryMenuItemAndButtonOfTheLookupWindowReachesItsWork) {
    makeTable(state().LookupDir, t::VNamen, familydb::vNamenDef(), {{"Anna", "Anna", "f", "xx"}, {"Berta", "Berta", "f", "xx"}})
        ->close();
    // Parent of both windows. It owns them and deletes them at the end of the test. TFNach is
    // never handed the reload window, so it has to reach its sibling by way of this common parent.
    QWidget program;
    auto* nach = new TFNach(*database, &program);
    auto* nlad = new TFNLad(&program);
    nlad->NLadTab->setDatabaseName(state().NameReloadDir);
    nach->NachTab->setDatabaseName(state().LookupDir);
    nach->OpenLookupTableByNumber(2);
    ASSERT_TRUE(nach->NachTab->isActive());
    db::Table& names = *nach->NachTab;
    // The file list before any door runs. The report of unused entries writes a new file into the
    // database folder, so the later list must be longer.
    const QStringList before = QDir(state().DatabaseDir).entryList(QDir::Files);

    // Same idea as Door, but the functions take no argument. The windows are locals of this test,
    // so the lambdas capture them.
    struct LookupDoor {
        const char* menu;
        const char* button;
        std::function<void()> before;
        bool enabled;
        std::function<void()> after;
    };
    const auto nothing = [] {};
    // Order matters here too. The import adds Jürgen and leaves the cursor there, so the status
    // row first goes back to Anna. The B* filter must be lifted before later rows look for other
    // names, and "OK" comes last because it closes the window.
    const LookupDoor doors[] = {
        {"Tabelle/Import...", nullptr, [this] { user.answerFile(QString()); }, true,
         [&] { EXPECT_EQ(names.recordCount(), 2); }},
        {"Tabelle/NachLadeTabelle importieren", nullptr, nothing, true,
         [&] {
             // The reload table's names not yet in the table are added.
             EXPECT_TRUE(names.locate(f::Vorlage, {"Jürgen"}));
             EXPECT_FALSE(user.messages(1).isEmpty());
         }},
        {"Tabelle/unbenützte Einträge/melden", nullptr, nothing, true,
         [&] { EXPECT_GT(QDir(state().DatabaseDir).entryList(QDir::Files).size(), before.size()); }},
        {"Tabelle/Status löschen", nullptr, [&] { ASSERT_TRUE(names.locate(f::Vorlage, {"Anna"})); }, true,
         [&] { EXPECT_EQ(names.value(f::Status).toString(), QString()); }},
        {"Tabelle/Gitter ausrichten", nullptr, nothing, true,
         [&] { EXPECT_TRUE(nach->DBGrid1->isColumnHidden(names.fieldCount() - 1)); }},
        {"Tabelle/Liste", nullptr, nothing, true, [&] { EXPECT_EQ(listed, QStringList{names.tableName()}); }},
        {"Filter/Setzen", nullptr, [this] { answerFind(user, "Vorlage = 'B*'"); }, true,
         [&] { EXPECT_EQ(names.recordCount(), 1); }},
        {"Filter/Aufheben", nullptr, nothing, true, [&] { EXPECT_FALSE(names.filtered()); }},
        {"online-Lexika/-Fachportale/GenWiki", nullptr, nothing, true,
         [&] { EXPECT_EQ(nach->WebBtn->text(), "=>GenWiki"); }},
        {nullptr, "Suchen", [this] { answerFind(user, "berta"); }, true,
         [&] { EXPECT_EQ(names.value(f::Vorlage).toString(), "Berta"); }},
        {nullptr, "=>Wikipedia", [this] { user.answerNo(); }, true,
         [&] { EXPECT_TRUE(user.calls().last().text.startsWith("Folgende Internet-Adresse öffnen?")); }},
        {nullptr, "Übernehmen",
         [&] {
             nach->Edit1->setText("Zenzi");
             nach->SexCombo->setCurrentText("f");
         },
         true, [&] { EXPECT_TRUE(names.locate(f::Vorlage, {"Zenzi"})); }},
        {nullptr, "Nachladen", [&] { nach->Edit1->setText("Berta"); }, true,
         [&] {
             EXPECT_TRUE(nlad->isVisible());
             // The reload window opens on the entry that matches the text in Edit1, not on its
             // first one, Anna.
             EXPECT_EQ(nlad->NLadTab->value(f::Vorlage).toString(), "Berta");
         }},
        // The usage display is the program's: without it the button waits.
        {nullptr, "Zugehörige Personen", nothing, false, nothing},
        {nullptr, "OK", nothing, true, [&] { EXPECT_FALSE(nach->isVisible()); }},
    };
    for (const LookupDoor& door : doors) {
        SCOPED_TRACE(door.menu ? door.menu : door.button);
        nach->show();
        // Called by hand for each door, because it decides again which buttons are usable. The
        // persons button, for one, is enabled only while findPersonsUsingEntry is set.
        nach->FormActivate();
        door.before();
        if (door.menu) {
            QAction* item = findMenuItem(*nach, QString::fromUtf8(door.menu));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isEnabled(), door.enabled);
            if (item->isEnabled())
                item->trigger();
        } else {
            QPushButton* b = findButton(*nach, QString::fromUtf8(door.button));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), door.enabled);
            if (b->isEnabled())
                b->click();
        }
        door.after();
        EXPECT_EQ(user.pendingAnswers(), 0);
    }
}

TEST_F(ReloadDoorsTest, EveryButtonOfThePhraseWindowReachesItsWork) {
    // The phrases lie in the reload folder, not in LookupDir, and OpenPhrases has to find them
    // there without being told a folder.
    makeTable(state().NameReloadDir, t::Phrasen, familydb::phrasenDef(), {{"Taufpate war"}, {"Trauzeuge war"}})->close();
    TFPhras phrases(*database);
    phrases.OpenPhrases();
    ASSERT_TRUE(phrases.PhrTab->isActive());
    struct PhraseDoor {
        const char* path;
        // Tells whether path is a menu path or a button caption, in place of the two pointers the
        // other door tables use.
        bool menu;
        std::function<void()> before;
        bool enabled;
        std::function<void()> after;
    };
    const auto nothing = [] {};
    // "Übernehmen" adds a third phrase to the two made above, and the import row after it expects
    // the count to be still 3.
    const PhraseDoor doors[] = {
        {"Einstellungen/Rückgriff  bis .../Absatz-Anfang", true, nothing, true,
         [&] { EXPECT_TRUE(phrases.paragraph->isChecked()); }},
        {"Einstellungen/Rückgriff  bis .../nicht-alphabetisches Zeichen", true, nothing, true,
         [&] { EXPECT_TRUE(phrases.nonalpha->isChecked()); }},
        {"Suchen", false, [this] { answerFind(user, "Trau"); }, true,
         [&] { EXPECT_EQ(phrases.PhrTab->value(f::Phrase).toString(), "Trauzeuge war"); }},
        {"Übernehmen", false, [&] { phrases.Edit1->setText("Zeuge war"); }, true,
         [&] { EXPECT_EQ(phrases.PhrTab->recordCount(), 3); }},
        {"Import...", false, [this] { user.answerFile(QString()); }, true,
         [&] { EXPECT_EQ(phrases.PhrTab->recordCount(), 3); }},
        {"Liste", false, nothing, true, [&] { EXPECT_EQ(listed, QStringList{phrases.PhrTab->tableName()}); }},
        {"Zugehörige Personen", false, nothing, false, nothing},
        {"OK", false, nothing, true, [&] { EXPECT_FALSE(phrases.isVisible()); }},
    };
    for (const PhraseDoor& door : doors) {
        SCOPED_TRACE(door.path);
        door.before();
        if (door.menu) {
            QAction* item = findMenuItem(phrases, QString::fromUtf8(door.path));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isEnabled(), door.enabled);
            item->trigger();
        } else {
            QPushButton* b = findButton(phrases, QString::fromUtf8(door.path));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), door.enabled);
            if (b->isEnabled())
                b->click();
        }
        door.after();
        EXPECT_EQ(user.pendingAnswers(), 0);
    }
}
