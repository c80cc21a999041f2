// The descendant stem items of "nummeriert" and "schematisch" as the menu starts them: the
// kind from the template's extension or the settings' choice, the surname rule of a
// name-stem template held for the run only, and "Stämme aus Tabelle" with the loaded
// template used or built anew, which gives the loaded template and "Kinder" back afterwards,
// also when the save dialog is cancelled.

#include "listfixture.h"

#include "lists/descendantstemmenu.h"
#include "lists/descendantwalk.h"
#include "reports/entries/marriageoptions.h"
#include "reports/lists/listwork.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/autotemplates.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

using namespace liststest;
namespace so = settings::options;
using settings::TemplateKind;

namespace {

// Peter and Sara; their children Anton (with Ida: Albert, Agnes), Berta, Carl (with Olga:
// Clemens); Otto Fremd belongs to nobody.
const QList<Person> kStemFamily = {
    {1, 0, 0, "m", "Pohl", "Peter", "1800.01.01"},  {2, 0, 0, "f", "Roth", "Sara", "1802.01.01"},
    {3, 1, 2, "m", "Pohl", "Anton", "1825.01.01"},  {4, 1, 2, "f", "Pohl", "Berta", "1827.01.01"},
    {5, 1, 2, "m", "Pohl", "Carl", "1829.01.01"},   {6, 0, 0, "f", "Haas", "Ida", "1826.01.01"},
    {7, 0, 0, "f", "Jäger", "Olga", "1830.01.01"},  {8, 3, 6, "m", "Pohl", "Albert", "1850.01.01"},
    {9, 3, 6, "f", "Pohl", "Agnes", "1852.01.01"},  {10, 5, 7, "m", "Pohl", "Clemens", "1855.01.01"},
    {20, 0, 0, "m", "Fremd", "Otto", "1840.01.01"},
};
// The second and fourth values are the two partners' person numbers: union 2 joins 3 and 6, Anton
// and Ida.
const QList<Union> kStemUnions = {
    {1, 1, 1, 2, 1, "X", "1824"}, {2, 3, 1, 6, 1, "X", "1849"}, {3, 5, 1, 7, 1, "X", "1854"}};
// The number in square brackets is the person heading the stem. Carl (5) is himself a son of Peter
// (1), so the two stems overlap. The tests compare the stored entries with this list as a whole,
// so the trailing blank after "[1]" counts as well.
const QStringList kLoaded = {QStringLiteral("Pohl Peter,    [1] "), QStringLiteral("Pohl Carl,    [5] {Linie Carl}")};

// Runs the menu items against a settings store and template objects of its own, beside the report
// options the base fixture supplies. A test calls openWithTemplate() first, because the template,
// work table and auto-template objects do not exist before it.
class DescendantStemMenuTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        options.set(reports::options::NFnumBox, 0);
        options.set(lopt::GenCtr, 5);
        store.databaseState().DescendantTemplateChanged = false;
        // The file name and the changed flag belong to the store's database state and not to its
        // option values, so they are set separately from the two options below.
        store.databaseState().LstFileN2 = QString();
        // The user's own choices: all stems, and no table run (which sets it for its time only).
        store.setValue(store.require(so::LVGrp2), 0);
        store.setValue(store.require(so::mAusTab), false);
    }
    // Releases in order of dependence: autos refers to templates, and templates was given a plain
    // pointer to work. All three go before the base teardown, since they were built on the base's
    // database.
    void TearDown() override {
        autos.reset();
        templates.reset();
        work.reset();
        store.databaseState().DescendantTemplateChanged = false;
        store.databaseState().LstFileN2 = QString();
        ListTest::TearDown();
    }
    // The family, the templates on the settings' store and a loaded descendant template;
    // with openDb false the database was never opened.
    void openWithTemplate(const QString& name, bool openDb = true) {
        writeFamily(kStemFamily, kStemUnions);
        // The objects below are built on the database object whether or not it is open, so a test
        // can have a loaded template and still no open database.
        if (openDb) open();
        templates = std::make_unique<settings::ListTemplates>(*database, store);
        work = std::make_unique<reports::ListWorkTables>(*database);
        templates->setListWork(work.get());
        autos = std::make_unique<settings::AutoTemplates>(*templates);
        // An empty name means that no template is loaded: the entries, the name in LstEdit2 and
        // the path in LstFileN2 are then all empty. With a name all three are filled and must
        // agree, as expectLoadedTemplateBack() compares them one by one.
        templates->setEntries(TemplateKind::Descendants, name.isEmpty() ? QStringList() : kLoaded);
        // A marker text that a restored template must show again, beside its entries.
        templates->get(TemplateKind::Descendants).status = QStringLiteral("geladen");
        store.setValue(store.require(so::LstEdit2), name);
        store.databaseState().LstFileN2 = name.isEmpty() ? QString() : outDir + name;
    }
    // A table of persons in the database folder.
    QString personTable(const QString& name, const QList<int>& persons) {
        const QString path = QDir(state().DatabaseDir).filePath(name);
        // Uses the same work object that templates holds, so openWithTemplate() must have run
        // before.
        work->createResultTable(path);
        db::Table* t = work->listTable();
        for (int pn : persons) {
            t->append();
            t->setValue(f::PN, pn);
            t->post();
        }
        // Closed before the path is handed out, so that the menu item meets the table as a
        // finished file and not as the current list table.
        work->closeListTable();
        return path;
    }
    // Looks at the latest save dialog only. An empty result means that no save dialog was asked,
    // which is why a loop has to clear the recorded calls between its runs.
    QString proposedName() const {
        const QList<testsupport::InteractionCall> saves = user.callsOf(testsupport::CallKind::SaveFile);
        return saves.isEmpty() ? QString() : saves.last().fileChoice.proposedName;
    }
    // Fills rtf, the text the checks on the report work with. If no bytes were read, rtf becomes
    // empty, so a report read earlier cannot satisfy the checks that follow.
    void readReport(const QString& path) {
        const QByteArray bytes = reportstest::readBytes(path);
        rtf = bytes.isEmpty() ? QString() : DecodeCp1252(bytes);
    }
    // Holds only for a test that opened with "Pohl.lna" and set KindBox to 3; other starting
    // values would fail here although the menu item restored them.
    void expectLoadedTemplateBack() {
        EXPECT_EQ(templates->entries(TemplateKind::Descendants), kLoaded);
        EXPECT_EQ(templates->get(TemplateKind::Descendants).status, QStringLiteral("geladen"));
        EXPECT_EQ(store.text(so::LstEdit2), QStringLiteral("Pohl.lna"));
        EXPECT_EQ(store.databaseState().LstFileN2, outDir + QStringLiteral("Pohl.lna"));
        EXPECT_FALSE(store.databaseState().DescendantTemplateChanged);
        EXPECT_FALSE(store.checked(so::mAusTab));
        EXPECT_EQ(report->options().number(reports::options::marriage::KindBox), 3);
        // Checked apart from the value: an override left behind that happens to hold 3 would pass
        // the line above and still hide later changes of the option.
        EXPECT_FALSE(report->options().isOverridden(reports::options::marriage::KindBox));
        EXPECT_FALSE(report->options().isOverridden(so::mAusTab));
        EXPECT_FALSE(report->isOpen());
        EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    }

    // Declared before the objects that refer to it, so it is destroyed after them.
    settings::OptionStore store;
    std::unique_ptr<settings::ListTemplates> templates;
    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<settings::AutoTemplates> autos;
};

}  // namespace

TEST(DescendantStemKinds, ExtensionFirstThenTheSettingsChoice) {
    // A kind of -1 means that the name decides nothing, a rule of -1 that the extension carries no
    // surname rule. The cases cover upper case, a name with two dots, where the last part counts,
    // and the name-stem extension, which needs its digit: "lnn2" gives rule 2, while "lnn" and
    // "lnnx" give no kind.
    const struct {
        const char* name;
        int kind, rule;
    } cases[] = {
        {"Pohl.lna", lists::AllDescendants, -1}, {"Pohl.LNV", lists::FatherStem, -1},
        {"a.b.lnm", lists::MotherStem, -1},      {"Pohl.lnn2", lists::NameStem, 2},
        {"Pohl.lnn", -1, -1},                    {"Pohl.lnnx", -1, -1},
        {"Pohl.lvv", -1, -1},                    {"Pohl", -1, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lists::DescendantTemplateStemKind(QString::fromUtf8(c.name)), std::make_pair(c.kind, c.rule));
    }
    // "Alle", "Vaterstämme", "Mutterstämme", "Namensstämme FName"
    EXPECT_EQ(lists::DescendantStemKindOfChoice(0), lists::AllDescendants);
    // The choice is the stored number of the selected entry, so reordering the entries in the
    // settings would change which stems are written.
    EXPECT_EQ(lists::DescendantStemKindOfChoice(1), lists::FatherStem);
    EXPECT_EQ(lists::DescendantStemKindOfChoice(2), lists::MotherStem);
    EXPECT_EQ(lists::DescendantStemKindOfChoice(3), lists::NameStem);
}

TEST_F(DescendantStemMenuTest, TemplateItemTakesItsKindFromTheExtensionAndKeepsTheRuleToItsRun) {
    // The suffix shows layout and kind: "s" or "n" for schematic or numbered, then S, N, T or A
    // for father, name, mother or all stems. "Pohl.lnv" ends in S although choice 0 means all
    // stems, and "Pohl.lna" in A although choice 3 means name stems, so the extension wins.
    // "Pohl.txt" has no stem extension and takes T from choice 2.
    const struct {
        const char* name;
        int layout;
        int choice;  // "Art der Nachfahrenliste:"
        const char* suffix;
    } cases[] = {
        {"Pohl.lnv", lists::SchematicLayout, 0, "_NSsS"},
        {"Pohl.lnn1", lists::NumberedLayout, 0, "_NSnN"},
        {"Pohl.txt", lists::NumberedLayout, 2, "_NSnT"},
        {"Pohl.lna", lists::SchematicLayout, 3, "_NSsA"},
    };
    openWithTemplate(QStringLiteral("Pohl.lna"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the name in LstEdit2 changes from case to case; the entries and the path in
        // LstFileN2 stay those of "Pohl.lna". The kind must therefore follow this name.
        store.setValue(store.require(so::LstEdit2), QString::fromUtf8(c.name));
        store.setValue(store.require(so::LVGrp2), c.choice);
        // Differs on purpose from the proposed name, which starts with "Pohl": the report is read
        // back from the file chosen in the dialog, not from the one proposed.
        const QString file = outDir + QStringLiteral("Stamm") + QString::fromUtf8(c.suffix) + QStringLiteral(".rtf");
        // Without this, a run that asked for no file would be judged by the proposal of the case
        // before.
        user.clearCalls();
        user.answerFile(file);
        ASSERT_EQ(lists::RunDescendantStemTemplateMenuItem(run(), c.layout, *templates), lists::ItemResult::Written)
            << user.messages().join(u'\n').toStdString();
        EXPECT_EQ(proposedName(), QStringLiteral("Pohl") + QString::fromUtf8(c.suffix) + QStringLiteral(".rtf"));
        readReport(file);
        // Clemens is Carl's son, two generations below Peter, so his name shows that the
        // descendants were written and not just the heads.
        EXPECT_TRUE(plain().contains(QStringLiteral("Clemens"))) << plain().toStdString();
        // Matters most for "Pohl.lnn1", whose rule 1 may apply during its run only; left in place,
        // it would reach the cases after it.
        EXPECT_FALSE(report->options().isOverridden(so::FNGrp));
        EXPECT_FALSE(report->isOpen());
    }
}

TEST_F(DescendantStemMenuTest, TemplateItemWithoutTemplateSaysSoAndWritesNothing) {
    openWithTemplate(QString());
    EXPECT_EQ(lists::RunDescendantStemTemplateMenuItem(run(), lists::NumberedLayout, *templates),
              lists::ItemResult::Stopped);
    // The item has to stop before the save dialog, and the message is the user's only sign of why.
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
    EXPECT_FALSE(user.messages().isEmpty());
}

TEST_F(DescendantStemMenuTest, TableItemWithTheLoadedTemplateAndACancelledSaveDialogRestoresEverything) {
    openWithTemplate(QStringLiteral("Pohl.lna"));
    options.set(reports::options::marriage::KindBox, 3);
    const QString table = personTable(QStringLiteral("Wahl.db"), {3, 8, 20});
    // The answers are used up in the order the item asks: yes to the loaded template, the table,
    // then an empty file name, which stands for cancelling the save dialog.
    user.answerYes().answerFile(table).answerFile(QString());
    EXPECT_EQ(lists::RunDescendantStemsFromTableMenuItem(run(), lists::NumberedLayout, *templates, *autos),
              lists::ItemResult::Stopped);
    ASSERT_FALSE(user.questions().isEmpty());
    EXPECT_EQ(user.questions().first(),
              QStringLiteral("Soll die geladene Listenvorlage \r\n\r\nPohl.lna (2 Einträge)\r\n\r\nverwendet werden?"));
    // With the loaded template used, the list is named after "Pohl.lna" and not after the table
    // "Wahl.db"; the final A comes from the extension.
    EXPECT_EQ(proposedName(), QStringLiteral("Pohl_NSnA.rtf"));
    expectLoadedTemplateBack();
    // No answer left over proves that the run got as far as the save dialog and did not stop at an
    // earlier question.
    EXPECT_EQ(user.pendingAnswers(), 0);
}

TEST_F(DescendantStemMenuTest, TableItemBuildsTheTemplateAnewFromTheTableAndGivesTheLoadedOneBack) {
    openWithTemplate(QStringLiteral("Pohl.lna"));
    options.set(reports::options::marriage::KindBox, 3);
    store.setValue(store.require(so::LVGrp2), 0);
    store.setValue(store.require(so::LVCtr2), 1);
    // Anton and his son Albert, and Otto Fremd, who descends from nobody of the table: the
    // template built holds Anton alone, and Otto is left over.
    const QString table = personTable(QStringLiteral("Wahl.db"), {3, 8, 20});
    const QString file = outDir + QStringLiteral("Wahl_NSsA.rtf");
    // "No" refuses the loaded template, so the entries are built from the table chosen next.
    user.answerNo().answerFile(table).answerFile(file);
    ASSERT_EQ(lists::RunDescendantStemsFromTableMenuItem(run(), lists::SchematicLayout, *templates, *autos),
              lists::ItemResult::Written)
        << user.messages().join(u'\n').toStdString();
    // The list bears the name of the template built, which is the table's.
    EXPECT_EQ(proposedName(), QStringLiteral("Wahl_NSsA.rtf"));
    readReport(file);
    const QString text = plain();
    const qsizetype unassigned = text.indexOf(QStringLiteral("Nicht zuordenbare Personen"));
    // Must end the test on failure: with an index of -1, left() would return the whole text and
    // the checks on the stems would mean nothing.
    ASSERT_GE(unassigned, 0) << text.toStdString();
    const QString stems = text.left(unassigned);
    EXPECT_TRUE(stems.contains(QStringLiteral("Stamm A"))) << text.toStdString();
    EXPECT_TRUE(stems.contains(QStringLiteral("Anton")));
    EXPECT_TRUE(stems.contains(QStringLiteral("Albert")));
    EXPECT_FALSE(stems.contains(QStringLiteral("Fremd")));
    EXPECT_TRUE(text.mid(unassigned).contains(QStringLiteral("Fremd")));
    // One stem: neither Anton's father nor his brother Carl's line, who are not in the table.
    EXPECT_FALSE(stems.contains(QStringLiteral("Stamm B")));
    // Searched in the whole text, not just in the stems: Carl and Clemens are not in the table, so
    // they may not turn up among the unassigned persons either.
    EXPECT_FALSE(text.contains(QStringLiteral("Clemens")));
    EXPECT_FALSE(text.contains(QStringLiteral("Carl")));
    expectLoadedTemplateBack();
}

TEST_F(DescendantStemMenuTest, TableItemWithTheTableChoiceCancelledWritesNothing) {
    openWithTemplate(QStringLiteral("Pohl.lna"));
    options.set(reports::options::marriage::KindBox, 3);
    // Cancels one step earlier than the save dialog: the loaded template is refused, but no table
    // is chosen to build another from.
    user.answerNo().answerFile(QString());
    EXPECT_EQ(lists::RunDescendantStemsFromTableMenuItem(run(), lists::NumberedLayout, *templates, *autos),
              lists::ItemResult::Stopped);
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
    expectLoadedTemplateBack();
}

TEST_F(DescendantStemMenuTest, WithoutAnOpenDatabaseNeitherItemAsksOrWrites) {
    // The template is loaded all the same, so it is the closed database that stops both items and
    // not an empty template.
    openWithTemplate(QStringLiteral("Pohl.lna"), false);
    for (const int layout : {lists::NumberedLayout, lists::SchematicLayout}) {
        EXPECT_EQ(lists::RunDescendantStemTemplateMenuItem(run(), layout, *templates), lists::ItemResult::Stopped);
        EXPECT_EQ(lists::RunDescendantStemsFromTableMenuItem(run(), layout, *templates, *autos),
                  lists::ItemResult::Stopped);
    }
    // No answers are queued here, and not a single recorded call is accepted, whatever its kind.
    EXPECT_TRUE(user.calls().isEmpty());
    EXPECT_EQ(templates->entries(TemplateKind::Descendants), kLoaded);
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
}
