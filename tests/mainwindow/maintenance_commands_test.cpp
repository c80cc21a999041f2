// The main window's maintenance commands: the field-length window, the table information
// window, the family-tree explorer's depth and the menu items that run the bulk services.
#include "familydb/fields.h"
#include "mainwindow/commands.h"
#include "mainwindow/fieldlengthwindow.h"
#include "mainwindow/tableinfowindow.h"
#include "platform/db/table.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

namespace f = familydb::fields;

// The text must be a whole number; anything else counts as too small and gives 2. So "1e9" and
// "99999999999", which is beyond 32 bits, end at 2, while "1000000000" can be read and is limited
// to 53. Blanks around the number do no harm.
TEST(TreeExplorerDepthTest, StaysBetweenTwoAndFiftyThree) {
    const struct {
        const char* answer;
        int depth;
    } cases[] = {{"4", 4}, {"1", 2}, {"0", 2}, {"-3", 2}, {"abc", 2}, {"", 2}, {"1e9", 2},
                 {"1000000000", 53}, {"99999999999", 2}, {"53", 53}, {"54", 53}, {" 7 ", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(commands::TreeExplorerDepth(QString::fromLatin1(c.answer)), c.depth) << c.answer;
}

TEST(TreeExplorerDepthTest, TheQuestionProposesTheCurrentDepth) {
    testsupport::ScriptedInteraction user;
    // This test has no fixture, so it puts its own scripted user in place for its duration.
    testsupport::InteractionGuard guard(user);
    user.answerText("1e9").cancelInput();
    int depth = 4;
    // The answer "1e9" is accepted although it is no whole number, and the depth drops from 4 to
    // 2. The cancelled second question returns false and leaves that 2 alone.
    EXPECT_TRUE(commands::AskTreeExplorerDepth(depth));
    EXPECT_EQ(depth, 2);
    EXPECT_FALSE(commands::AskTreeExplorerDepth(depth));
    EXPECT_EQ(depth, 2);
    const auto inputs = user.callsOf(testsupport::CallKind::Input);
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_EQ(inputs[0].caption, "Stammbaum-Explorer");
    // The proposal is the depth from before the answer, hence 4 and not the 2 that came out of it.
    EXPECT_EQ(inputs[0].inputValue, "4");
}

// Adds two helpers to the database fixture: one writes a small table into a folder of its own, the
// other reads a field's declared size back through a fresh table object. A test can thus compare
// what a window shows with what the table itself says.
class MaintenanceWindowTest : public testsupport::FamilyDbTest {
protected:
    QString table(const QString& name, int fnameSize, const QStringList& names) {
        const QString path = folder("extra") + name;
        QDir().mkpath(folder("extra"));
        db::TableDef d;
        d.add("Nr", db::FieldType::Integer).add("FName", db::FieldType::Alpha, fnameSize);
        db::Table t;
        t.setTableName(path);
        // createTable() builds the table from this definition, so it has to be set first; the rows
        // can be added once the table is open.
        t.setDefinitionForCreate(d);
        t.createTable();
        t.open();
        int nr = 0;
        for (const QString& n : names) {
            t.append();
            t.setValue("Nr", ++nr);
            t.setValue("FName", n);
            t.post();
        }
        return path;
    }
    int size(const QString& path, const QString& field) {
        db::Table t;
        t.setTableName(path);
        // The result of findField is used without a check, so the field has to exist in the table.
        return t.definition().findField(field)->size;
    }
};

// The window is worked in steps: choosing a table lists its fields, choosing a field fills the
// grid and enables the button, and the button applies the length typed into column 1. Each step
// relies on the selection made before it.
TEST_F(MaintenanceWindowTest, FieldLengthWindowLengthensAndRefusesTooShort) {
    const QString path = table("Namen.db", 40, {"Müller-Lüdenscheidt", "Li"});
    TFRestr w({path});
    w.SrcListClick(0);
    EXPECT_EQ(w.SuchTabLabel->text(), "Namen.db");
    ASSERT_EQ(w.DstList->count(), 1);
    EXPECT_EQ(w.DstList->item(0)->text(), "FName      40");
    EXPECT_FALSE(w.ChBtn->isEnabled());
    w.DstListClick(0);
    EXPECT_TRUE(w.ChBtn->isEnabled());
    EXPECT_EQ(w.Grid->item(0, 0)->text(), "FName");
    w.Grid->item(0, 1)->setText("60");
    w.ChBtnClick();
    // The size is read from the table again, so it proves more than the list text below.
    EXPECT_EQ(size(path, "FName"), 60);
    EXPECT_EQ(w.DstList->item(0)->text(), "FName      60");
    EXPECT_EQ(user.messages(1), QStringList{"Feldlängenänderung durchgeführt"});

    user.clearCalls();
    // "Müller-Lüdenscheidt" has 19 characters, so a length of 10 would cut it. The change is
    // refused as a whole and the field keeps its 60.
    w.Grid->item(0, 1)->setText("10");
    w.ChBtnClick();
    EXPECT_EQ(size(path, "FName"), 60);
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).first().contains("FName: der längste Eintrag hat 19 Zeichen"));
    user.clearCalls();
    // The last attempt was refused, but the earlier change to 60 went through, and that is enough
    // for the hint on closing.
    w.reject();
    EXPECT_EQ(user.messages(1).size(), 1) << "the restart hint after a change";
}

// The length column is wide enough for its title at any window size; the name column takes
// the rest.
TEST_F(MaintenanceWindowTest, FieldLengthGridShowsItsTitlesWhole) {
    TFRestr w({table("Namen.db", 40, {"Li"})});
    // The window first shrinks and then grows, so the columns have to follow each new size and
    // cannot rest on the first layout.
    for (const QSize size : {QSize(760, 420), QSize(500, 300), QSize(1200, 600)}) {
        w.resize(size);
        w.show();
        w.SrcListClick(0);
        w.DstListClick(0);
        QHeaderView* header = w.Grid->horizontalHeader();
        EXPECT_EQ(w.Grid->horizontalHeaderItem(1)->text(), QStringLiteral("Länge"));
        EXPECT_GE(w.Grid->columnWidth(1), header->sectionSizeHint(1)) << size.width();
        EXPECT_GE(w.Grid->columnWidth(0), header->sectionSizeHint(0)) << size.width();
        // Together the columns may exceed the visible area by one pixel at most.
        EXPECT_LE(w.Grid->columnWidth(0) + w.Grid->columnWidth(1), w.Grid->viewport()->width() + 1) << size.width();
    }
}

TEST_F(MaintenanceWindowTest, ClosingWithoutChangeGivesNoRestartHint) {
    TFRestr w({table("Namen.db", 40, {"Li"})});
    // Choosing a table is not yet a change, so closing stays silent.
    w.SrcListClick(0);
    w.reject();
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(MaintenanceWindowTest, TableInformationShowsFieldsAndHidesAnEmptyIndexGrid) {
    const QString path = table("Namen.db", 40, {"Li"});
    QString shown;
    // The window hands the path of its written field list to this callback; the test only records
    // it.
    TFinfo w(path, [&](const QString& file) { shown = file; });
    w.show();
    EXPECT_EQ(w.TabLabel->text(), "Namen.db");
    EXPECT_EQ(w.SizeLabel->text(), "1 Datensätze    2 Felder    45 Bytes pro Datensatz    0 Indizes");
    // Row 0 is not a field: the two fields take rows 1 and 2, which is why FName, the second one,
    // is looked up in row 2.
    EXPECT_EQ(w.FieldGrid->rowCount(), 3);
    EXPECT_EQ(w.FieldGrid->item(2, 1)->text(), "FName");
    EXPECT_EQ(w.FieldGrid->item(2, 2)->text(), "String");
    // isVisible() is true only for a widget whose window is shown, so both checks depend on the
    // show() above.
    EXPECT_FALSE(w.IndexGrid->isVisible());
    EXPECT_TRUE(w.NoIndexLabel->isVisible());
    w.Button2Click();
    // The list is written beside the table, and its name is the table's name without the extension
    // plus "Felder.txt".
    EXPECT_EQ(shown, folder("extra") + "NamenFelder.txt");
    EXPECT_TRUE(QFileInfo::exists(shown));
    // Another table chosen through the dialog.
    user.answerFile(path);
    // The file answer has to be queued before the click, because the dialog is asked for during
    // the call.
    w.Button1Click();
    EXPECT_EQ(user.callsOf(testsupport::CallKind::OpenFile).first().fileChoice.title, "Tabelle auswählen");
}

TEST_F(MaintenanceWindowTest, MenuItemsOfTheServicesAreWired) {
    createDatabase();
    // The names are deliberately in the wrong case, so that the spelling service has something to
    // change: "MEIER" must become "Meier".
    addPersons({{1, 0, 0, "m", "MEIER", "anna"}, {3, 0, 0, "w", "schulz", "eva"}});
    openDatabase();
    for (const char* name : {"HauptTabellen1", "Haupttabellen2", "Ehennummerieren1", "PNLcken1", "Letztenderung1",
                             "NamenSchreibw1", "Feldlngennderung1", "Tabellen1", "Personenblocklschen1", "SQLalsTab",
                             "Person1merken1", "Ortedberweitern1"}) {
        QAction* a = form->menuItem(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    QString opened;
    // The opener is shared by the whole program. It is swapped to catch the path instead of
    // starting another program, and put back right after the trigger because the replacement
    // refers to a local variable.
    const auto savedOpener = TFormA::OpenFileExternally;
    TFormA::OpenFileExternally = [&](const QString& p) { opened = p; };
    form->menuItem("PNLcken1")->trigger();
    TFormA::OpenFileExternally = savedOpener;
    EXPECT_EQ(opened, state().DatabaseDir + "PNLuecken.txt");

    form->menuItem("NamenSchreibw1")->trigger();
    EXPECT_EQ(user.messages(1).last(), "Schreibweisen geändert");
    // The service may leave the table on another record, so person 1 is looked up again before the
    // name is read.
    ASSERT_TRUE(form->database().GoToPN(1));
    EXPECT_EQ(form->ATab->value(f::FName).toString(), "Meier");
    EXPECT_TRUE(form->database().isDatabaseOpen());
}

}  // namespace

namespace {

TEST_F(MaintenanceWindowTest, BaseStateWakesEveryDisplayAndEndsBusy) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Meier", "Hans"}, {2, 0, 0, "w", "Schulz", "Eva"}});
    openDatabase();
    FamilyDatabase& db = form->database();
    // Busy states and display freezes are nested here, two levels deep for the database and the
    // person table. One use of the menu item has to undo all the levels; taking back a single one
    // would leave them busy and frozen.
    db.enterBusy();
    db.enterBusy();
    form->ATab->disableControls();
    form->ATab->disableControls();
    form->ETab->disableControls();
    form->setStatusPanel(2, "Ehen werden neu nummeriert");
    form->menuItem("Blockadelsen1")->trigger();
    EXPECT_FALSE(db.isBusy());
    EXPECT_FALSE(form->ATab->controlsDisabled());
    EXPECT_FALSE(form->ETab->controlsDisabled());
    EXPECT_EQ(form->statusPanel(2), "");
}

TEST_F(MaintenanceWindowTest, AllFiltersOff) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Meier", "Hans"}, {2, 0, 0, "w", "Schulz", "Eva"}});
    openDatabase();
    // Under this filter only Hans would remain, so the count of 2 at the end shows that Eva can be
    // reached again.
    form->ATab->setFilter("Geschl = 'm'");
    form->ATab->setFiltered(true);
    form->ETab->setFilter("PNM = 1");
    form->ETab->setFiltered(true);
    form->menuItem("Filterzurcksetzen1")->trigger();
    EXPECT_FALSE(form->ATab->filtered());
    EXPECT_FALSE(form->ETab->filtered());
    EXPECT_EQ(form->ATab->recordCount(), 2);
}

TEST_F(MaintenanceWindowTest, ARememberedPersonBelongsToItsMainWindow) {
    // "1.) Person1 merken" is remembered by the main window that was asked: a main window made
    // afterwards (the next start) asks for a person 1 first, as the first one did.
    createDatabase();
    addPersons({{1, 0, 0, "m", "Meier", "Hans"}, {2, 0, 0, "w", "Schulz", "Eva"}});
    openDatabase();
    const QString askFirst = QStringLiteral("Bitte zuerst \"1.) Person1 merken\" wählen");
    form->menuItem("Personersetzen2")->trigger();
    EXPECT_EQ(user.messages(2), QStringList{askFirst});
    // The menu item remembers the current person, so this number 2 is what RememberedPerson1
    // returns afterwards.
    state().CurrentPN = 2;
    form->menuItem("Person1merken1")->trigger();
    EXPECT_TRUE(user.messages(0).last().startsWith("Person1 gemerkt:")) << user.messages(0).last().toStdString();
    EXPECT_EQ(commands::RememberedPerson1(*form), 2);

    // The next start: a new main window over a new database object of the same folders.
    form->CloseDBank();
    // This is a copy, not a reference: it has to outlast the windows and their database object,
    // whose state is destroyed next.
    const familydb::DatabaseState folders = state();
    DestroyProgramWindows();
    // The fixture's form must point to the new window, since openDatabase() and the following
    // checks work through it.
    form = CreateProgramWindows(nullptr);
    state() = folders;
    // 0 means that no person has been remembered yet.
    EXPECT_EQ(commands::RememberedPerson1(*form), 0);
    openDatabase();
    user.clearCalls();
    form->menuItem("Personersetzen2")->trigger();
    EXPECT_EQ(user.messages(2), QStringList{askFirst});
}

}  // namespace
