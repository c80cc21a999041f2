// The list template pages of the settings dialog: the buttons reach the templates and the
// page shows their entries, status and count.

#include "reports/lists/listwork.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using settings::TemplateKind;
namespace o = settings::options;

// Shared fixture for the page tests: a small database, the dialog and the template objects wired
// to each other, so a test can press a control by name and check both the dialog and the template
// behind it.
class TemplatePageTest : public testsupport::HeadlessDbTest {
protected:
    // The order matters. The database must be open before the templates and work tables are built
    // on it, and the dialog comes before the templates because they work on the dialog's own
    // option store.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // Person 1 is the child of 2 and 3; the other two have no parents (0). Father and child
        // share the name Berg, while the mother's name Acker sorts before it.
        addPersons({{1, 2, 3, "m", "Berg", "Karl"}, {2, 0, 0, "m", "Berg", "Otto"}, {3, 0, 0, "f", "Acker", "Anna"}});
        ASSERT_TRUE(openDatabase());
        // Both changed flags start false, so a test meets only the changes it makes itself.
        state().AncestorTemplateChanged = state().DescendantTemplateChanged = false;
        einst = std::make_unique<TFEinst>();
        einst->store().bindDatabaseState(state());
        templates = std::make_unique<settings::ListTemplates>(*database, einst->store());
        work = std::make_unique<reports::ListWorkTables>(*database);
        templates->setListWork(work.get());
        autos = std::make_unique<settings::AutoTemplates>(*templates);
        einst->setListTemplates(templates.get(), autos.get());
        // Comes last, so that the recorded calls a test reads begin with its own actions and not
        // with the setup.
        user.clearCalls();
    }
    // The dialog goes first because it was given plain pointers to the builder and the templates.
    // The builder then goes before the templates it refers to, and the templates before the work
    // tables they point to.
    void TearDown() override {
        einst.reset();
        autos.reset();
        templates.reset();
        work.reset();
        state().AncestorTemplateChanged = state().DescendantTemplateChanged = false;
        HeadlessDbTest::TearDown();
    }
    // Presses a button by its control name. A failed ASSERT leaves only this helper, not the
    // calling test, so the name is printed to show which button was missing.
    void click(const QString& name) {
        auto* b = qobject_cast<QPushButton*>(einst->control(name));
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
    QString labelText(const QString& name) const {
        auto* l = qobject_cast<QLabel*>(einst->control(name));
        return l ? l->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<TFEinst> einst;
    std::unique_ptr<settings::ListTemplates> templates;
    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<settings::AutoTemplates> autos;
};

TEST_F(TemplatePageTest, ButtonsReachTheTemplatesAndThePageShowsThem) {
    // The add button takes no person of its own: it enters the one the database stands on, here
    // Anna Acker.
    ASSERT_TRUE(database->GoToPN(3));
    click("LstAddBtn");
    // The page's list is compared with the template's own entries, which shows that the dialog
    // displays the template itself and not a copy that has fallen behind.
    EXPECT_EQ(einst->list(o::LstComboBox), templates->entries(TemplateKind::Ancestors));
    EXPECT_EQ(einst->list(o::LstComboBox).size(), 1);
    EXPECT_EQ(labelText("LstStatus"), "Listenvorlage geändert");
    EXPECT_EQ(labelText("Label21"), "1 Einträge, sortiert");

    // The automatic build: the changed template may be changed, the loaded one is deleted.
    state().CurrentPN = 1;
    einst->store().setValue(einst->store().require(o::LVCtr), 2);
    // Answers are queued before the click because the whole build, with its questions, runs inside
    // click().
    user.answerYes().answerYes();
    click("LstAutoBtn");
    const QStringList shown = einst->list(o::LstComboBox);
    EXPECT_EQ(shown.size(), 2);
    // value(1) gives an empty string when the list is too short. The size check above does not
    // stop the test, so at(1) could run past the end. Person 3 is expected second, although Acker
    // would sort before Berg.
    EXPECT_EQ(settings::EntryPN(shown.value(1)), 3);
    // The proband's leading blank keeps it first in sorted order.
    EXPECT_EQ(labelText("Label21"), "2 Einträge, sortiert");

    auto* list = qobject_cast<QListWidget*>(einst->control(o::LstComboBox));
    ASSERT_NE(list, nullptr);
    // The delete button works on the selected row, so a row has to be chosen first; the two
    // entries then become one.
    list->setCurrentRow(0);
    click("LstDelBtn");
    EXPECT_EQ(einst->list(o::LstComboBox).size(), 1);

    // The names ending in 2 and Label77 belong to the second template. Nothing was entered there,
    // so this also covers clearing a template that is already empty.
    click("LstClearBtn2");
    EXPECT_EQ(labelText("LstStatus2"), "Listenvorlage leer");
    EXPECT_EQ(labelText("Label77"), "0 Einträge, sortiert");
}

TEST_F(TemplatePageTest, MenuItemsOfTheTemplatesWorkAndTheNameStemKindNamesTheRule) {
    for (const char* name : {"ListenvorlageLaden1", "Listenvorlagehinzufgen1", "ListenvorlageausTabelleLaden1",
                             "ListenvorlageSpeichern1", "ListenVorlageLaden2", "ListenvorlageausTabelleLaden2",
                             "ListenVorlageSpeichern2"}) {
        // Menu items are found by object name, so renaming an action breaks this lookup even if
        // its caption stays the same.
        auto* a = einst->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    // Saving without a name is refused before any dialog.
    einst->setText(o::LstEdit, QString());
    // No file answer is queued here, since the empty name must end the save with a message.
    einst->findChild<QAction*>("ListenvorlageSpeichern1")->trigger();
    EXPECT_EQ(user.messages(3), QStringList{"Kein Name angegeben - Speicherung unmöglich!"});

    // Item index 1 of the name rule appears as the 2 in "FName2". The caption is read after the
    // drop-down handler has run, which is the step that has to bring it up to date.
    einst->setItemIndex(o::FNGrp, 1);
    templates->LstComboBoxDropDown(TemplateKind::Ancestors);
    EXPECT_EQ(einst->items(o::LVGrp).value(2), "Stämme FName2");
}

// Which template items the menu shows depends on both page controls: the outer page must be
// TabSheet4, and the inner one then decides between the two sets of items.
TEST_F(TemplatePageTest, TheInnerPageShowsItsOwnMenuItemsAndFile) {
    // The two file names differ only in their extension, so the end of the window title tells
    // which template's file is being shown.
    state().LstFileN = state().DatabaseDir + QStringLiteral("Berg.lvv");
    state().LstFileN2 = state().DatabaseDir + QStringLiteral("Berg.lna");
    struct Case {
        const char* outer;
        const char* inner;
        bool ancestorItems;
        bool descendantItems;
    } cases[] = {
        {"TabSheet4", "TabSheet15", true, false},
        {"TabSheet4", "TabSheet16", false, true},
        {"TabSheet7", "TabSheet15", false, false},  // another page hides every template item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outer) + "/" + c.inner);
        // The inner page is set before the outer one, and the change handler is called once both
        // are in place, so the menu is worked out from the complete pair.
        einst->setText(QStringLiteral("PageCont2"), QString::fromLatin1(c.inner));
        einst->setText(QStringLiteral("PageCont1"), QString::fromLatin1(c.outer));
        einst->PageCont1Change();
        for (const char* name : {"ListenvorlageLaden1", "Listenvorlagehinzufgen1", "ListenvorlageausTabelleLaden1",
                                 "ListenvorlageSpeichern1"})
            EXPECT_EQ(einst->uiVisible(QStringLiteral("menu:") + QLatin1String(name)), c.ancestorItems) << name;
        for (const char* name : {"ListenVorlageLaden2", "ListenvorlageausTabelleLaden2", "ListenVorlageSpeichern2"})
            EXPECT_EQ(einst->uiVisible(QStringLiteral("menu:") + QLatin1String(name)), c.descendantItems) << name;
    }
    // This time the change handler is not called: the title has to follow from setting the pages
    // alone. Going to TabSheet16 and then back to TabSheet15 shows that it switches both ways.
    einst->setText(QStringLiteral("PageCont1"), QStringLiteral("TabSheet4"));
    einst->setText(QStringLiteral("PageCont2"), QStringLiteral("TabSheet16"));
    EXPECT_TRUE(einst->windowTitle().startsWith(QStringLiteral("Einstellungen  ")));
    EXPECT_TRUE(einst->windowTitle().endsWith(QStringLiteral("Berg.lna"))) << einst->windowTitle().toStdString();
    einst->setText(QStringLiteral("PageCont2"), QStringLiteral("TabSheet15"));
    EXPECT_TRUE(einst->windowTitle().endsWith(QStringLiteral("Berg.lvv"))) << einst->windowTitle().toStdString();
    // The fixture's own TearDown resets just the two changed flags, so the test empties the file
    // names it has set.
    state().LstFileN.clear();
    state().LstFileN2.clear();
}

// Each item is told apart by the title of the file dialog it opens. Items ending in 1 and 2 share
// their titles, so the title proves the source, table or group list, but not which template would
// be filled.
TEST_F(TemplatePageTest, LoadingFromATableOrAGroupListIsChosenInASubmenu) {
    struct Case {
        const char* item;
        const char* title;
    } cases[] = {
        {"abelle1", "ListenVorlage aus Tabelle laden"},
        {"GruppenListe1", "ListenVorlage aus GruppenListe laden"},
        {"abelle2", "ListenVorlage aus Tabelle laden"},
        {"GruppenListe2", "ListenVorlage aus GruppenListe laden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto* a = einst->findChild<QAction*>(QLatin1String(c.item));
        ASSERT_NE(a, nullptr);
        // Cleared in every round, so that the count of one below covers this item alone.
        user.clearCalls();
        user.answerFile(QString());  // the user cancels the choice
        a->trigger();
        // An ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(user.calls().size(), 1);
        EXPECT_EQ(user.calls().first().fileChoice.title, QString::fromUtf8(c.title));
    }
}

TEST_F(TemplatePageTest, TheRedundancyButtonChecksATemplateWithEntries) {
    auto* button = qobject_cast<QPushButton*>(einst->control(QStringLiteral("VFLVRedundanzBtn")));
    ASSERT_NE(button, nullptr);
    // The button starts disabled with an empty template and must become enabled as soon as the
    // first entry arrives, without the page being changed or reopened.
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(database->GoToPN(1));
    click("LstAddBtn");
    EXPECT_TRUE(button->isEnabled());
    // Two answers are queued: the file for the helper table, then a no. The last check expects
    // that no file of that name remains once the test of the template is over.
    user.answerFile(state().DatabaseDir + QStringLiteral("@ Hilfe.db")).answerNo();
    button->click();
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("Redundanztest ok")});
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + QStringLiteral("@ Hilfe.db")));
}

// A pedigree of five generations (person k has the father 2k and the mother 2k+1), for builds
// long enough to be aborted.
class TemplateAbortTest : public TemplatePageTest {
protected:
    // Calls the base of the parent fixture directly, because the parent's own SetUp would create
    // the three-person database. The wiring is therefore repeated here and has to be kept in step
    // with it.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        QList<testsupport::PersonRow> rows;
        for (int k = 1; k <= 63; ++k) {
            // Persons 1 to 31 have parents; 31 has 62 and 63. Person 32 would need 64 and 65, so
            // from there on both numbers are 0.
            const bool parents = 2 * k + 1 <= 63;
            // Even numbers are fathers and odd ones mothers, except person 1, who is odd but male.
            // The men are called Berg and the women Acker.
            rows.append({k, parents ? 2 * k : 0, parents ? 2 * k + 1 : 0, k % 2 == 0 || k == 1 ? "m" : "f",
                         k % 2 == 0 || k == 1 ? "Berg" : "Acker", "Person"});
        }
        addPersons(rows);
        ASSERT_TRUE(openDatabase());
        state().AncestorTemplateChanged = state().DescendantTemplateChanged = false;
        einst = std::make_unique<TFEinst>();
        einst->store().bindDatabaseState(state());
        templates = std::make_unique<settings::ListTemplates>(*database, einst->store());
        work = std::make_unique<reports::ListWorkTables>(*database);
        templates->setListWork(work.get());
        autos = std::make_unique<settings::AutoTemplates>(*templates);
        einst->setListTemplates(templates.get(), autos.get());
        einst->store().setValue(einst->store().require(o::LVCtr), 6);
        einst->store().setValue(einst->store().require(o::LVGrp), 0);
        // The starting person is set in the state as well as in the database position, so both
        // name person 1.
        state().CurrentPN = 1;
        ASSERT_TRUE(database->GoToPN(1));
        user.clearCalls();
    }
    QPushButton* abortButton() { return qobject_cast<QPushButton*>(einst->control(QStringLiteral("AbortBtn"))); }
};

// The build runs inside click(), so the test can act during it only through the processEvents
// hook, which the templates call as they go.
TEST_F(TemplateAbortTest, TheAbortButtonServesARunningBuildAndStopsIt) {
    QPushButton* abort = abortButton();
    ASSERT_NE(abort, nullptr);
    EXPECT_FALSE(abort->isEnabled());

    // A whole build, watching the button at every step.
    int steps = 0;
    bool enabledDuringBuild = true;
    templates->processEvents = [&] {
        // Every step of the walk shows its progress; the button serves them all.
        if (labelText("Label21").startsWith("Bisher wurden")) {
            ++steps;
            // The result is gathered in one flag that stays false once the button has been found
            // disabled, and is judged after the build.
            enabledDuringBuild = enabledDuringBuild && abort->isEnabled();
        }
    };
    click("LstAutoBtn");
    // Kept as the measure for the second run, which must end with fewer entries than this.
    const int whole = templates->entries(TemplateKind::Ancestors).size();
    // Without a minimum number of steps the next check would pass even if the hook had never seen
    // the build at work.
    EXPECT_GT(steps, 4);
    EXPECT_TRUE(enabledDuringBuild);
    EXPECT_FALSE(abort->isEnabled());
    EXPECT_FALSE(labelText("Label21").startsWith("abgebrochen"));

    // The user clicks the button while the build runs: it stops at the next step, keeping
    // what it entered so far.
    steps = 0;
    templates->processEvents = [&] {
        // Here every call of the hook counts, whatever the label says. Comparing with exactly 3
        // presses the button once, early in the build.
        if (++steps == 3)
            abort->click();
    };
    user.answerYes().answerYes();  // the changed template may change; its entries are deleted
    click("LstAutoBtn");
    const int stopped = templates->entries(TemplateKind::Ancestors).size();
    // More than nothing and less than the whole: the entries made before the stop are kept, and
    // the build did not simply run to its end.
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, whole);
    EXPECT_TRUE(labelText("Label21").startsWith("abgebrochen: ")) << labelText("Label21").toStdString();
    EXPECT_FALSE(abort->isEnabled());
    // The request to stop must not outlive the build it was meant for.
    EXPECT_FALSE(templates->aborted());
}

TEST_F(TemplatePageTest, ChoosingAReloadFolderRebindsTheReloadTables) {
    QStringList places, names;
    // The hooks collect folders in lists instead of a single variable, so the comparisons below
    // also prove that each hook was called exactly once.
    einst->hooks.placeReloadFolderChanged = [&](const QString& folder) { places << folder; };
    einst->hooks.nameReloadFolderChanged = [&](const QString& folder) { names << folder; };
    const QString folder = state().DatabaseDir + QStringLiteral("neu/");
    // The user picks a file, but what is passed on is its folder. The trailing slash belongs to
    // the expected value, because the results are compared with this very string.
    QDir().mkpath(folder);
    for (const char* file : {"Terland.db", "Berufe.db"}) {
        QFile f(folder + QLatin1String(file));
        // Opening for writing creates the file, so the chosen names exist on disk; they stay
        // empty.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    user.answerFile(folder + QStringLiteral("Terland.db"));
    click("NLOrteBtn");
    EXPECT_EQ(places, QStringList{folder});
    EXPECT_EQ(state().PlaceReloadDir, folder);
    user.answerFile(folder + QStringLiteral("Berufe.db"));
    click("NLadBtn");
    EXPECT_EQ(names, QStringList{folder});
    EXPECT_EQ(state().NameReloadDir, folder);
    // A cancelled choice rebinds nothing.
    user.answerFile(QString());
    click("NLadBtn");
    // Still the one call from before: the cancelled choice has not reached the hook.
    EXPECT_EQ(names.size(), 1);
}

// Every item of the dialog's "Datei" menu, on the page that shows it: present with its
// caption, enabled, and asking for its file (the user cancels).
TEST_F(TemplatePageTest, EveryItemOfTheFileMenuAsksForItsFile) {
    // One row per menu item: its object name, its caption, the two pages that must be set for it
    // to be visible, and the kind of file dialog it has to open first.
    struct Item {
        const char* name;
        const char* caption;
        const char* outer;  // page showing the item
        const char* inner;
        testsupport::CallKind asks;
    } items[] = {
        // Saving first: a cancelled load empties the template and its name.
        {"ListenvorlageSpeichern1", "ListenVorlage speichern unter...", "TabSheet4", "TabSheet15",
         testsupport::CallKind::SaveFile},
        {"ListenVorlageSpeichern2", "ListenVorlage speichern unter...", "TabSheet4", "TabSheet16",
         testsupport::CallKind::SaveFile},
        {"ListenvorlageLaden1", "ListenVorlage laden...", "TabSheet4", "TabSheet15", testsupport::CallKind::OpenFile},
        {"Listenvorlagehinzufgen1", "Listenvorlage hinzufügen...", "TabSheet4", "TabSheet15",
         testsupport::CallKind::OpenFile},
        {"ListenVorlageLaden2", "ListenVorlage laden...", "TabSheet4", "TabSheet16", testsupport::CallKind::OpenFile},
        {"OptionenLaden1", "PersonenOptionen laden...", "TabSheet2", "TabSheet15", testsupport::CallKind::OpenFile},
        {"OptionenSpeichern1", "PersonenOptionen speichern unter...", "TabSheet2", "TabSheet15",
         testsupport::CallKind::SaveFile},
        {"KarteSerieLaden1", "KartenVorlagen laden...", "TabSheet9", "TabSheet15", testsupport::CallKind::OpenFile},
        {"KartenserieSpeichern1", "KartenVorlagen speichern unter...", "TabSheet9", "TabSheet15",
         testsupport::CallKind::SaveFile},
        {"DefinitionenVerbPersonenLaden1", "Definitionen VerbPersonen laden", "TabSheet12", "TabSheet15",
         testsupport::CallKind::OpenFile},
        {"DefinitionenVerbPersonenSpeichern1", "Definitionen VerbPersonen  speichern unter...", "TabSheet12",
         "TabSheet15", testsupport::CallKind::SaveFile},
    };
    // Templates with an entry and a name, so that saving gets as far as its file.
    ASSERT_TRUE(database->GoToPN(1));
    // Both templates are filled, because the table holds save items for each of them.
    click("LstAddBtn");
    click("LstAddBtn2");
    state().AncestorTemplateChanged = state().DescendantTemplateChanged = false;  // as after saving
    einst->setText(o::LstEdit, QStringLiteral("Berg"));
    einst->setText(o::LstEdit2, QStringLiteral("Berg"));
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        einst->setText(QStringLiteral("PageCont2"), QString::fromLatin1(item.inner));
        einst->setText(QStringLiteral("PageCont1"), QString::fromLatin1(item.outer));
        einst->PageCont1Change();
        auto* a = einst->findChild<QAction*>(QLatin1String(item.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(item.caption));
        EXPECT_TRUE(einst->uiVisible(QStringLiteral("menu:") + QLatin1String(item.name)));
        EXPECT_TRUE(a->isEnabled());
        user.clearCalls();
        user.answerFile(QString());
        a->trigger();
        QList<testsupport::InteractionCall> asked = user.calls();
        // Beeps are dropped so that the first remaining call is the one that asks the user
        // something.
        asked.removeIf([](const testsupport::InteractionCall& c) { return c.kind == testsupport::CallKind::Beep; });
        // If no call is left, the recorded messages are printed. An item that asked something else
        // first fails on the next line, which prints the text of that call.
        ASSERT_FALSE(asked.isEmpty()) << user.messages().join(u'|').toStdString();
        EXPECT_EQ(asked.first().kind, item.asks) << asked.first().text.toStdString();
    }
}
