// "Fenster" > "Gruppen" and "Fenster" > "Gitterdarstellung für" with the main window shown:
// the group window opens with the database folder's files, the family book's "einbinden"
// takes the group list chosen there, and the grid of Ehen.db jumps to the wife of the
// marriage in the main window.

#include "familydb/fields.h"
#include "lists/familybook/fbgroups.h"
#include "mainwindow/grouplink.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "search/groups.h"
#include "search/tfgitt.h"
#include "search/tfgrp.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QListWidget>

namespace {

namespace f = familydb::fields;

// Opens two windows through the main window's menu actions and reaches them through grouplink,
// which hands out the open window or null. SetUp stores one man and two women with two marriages
// before the database is opened, and both tests start from there. The group test carries a list
// file from the folder into the window and on to the family book; the grid test searches a
// marriage and clicks its wife. Both also check that grouplink returns null once the closed
// window's deletion has been delivered.
class GroupGridMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"},
                    {2, 0, 0, "w", "Kurz", "Anna", "1852.01.01"},
                    {3, 0, 0, "w", "Ölberg", "Eva", "1855.01.01"}});
        // Person 1 is the husband in both rows: marriage 1 is his first, with person 2, and
        // marriage 2 his second, with person 3. For each wife it is the first, so ENrF is 1 twice.
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {QVariantMap{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}},
                                 QVariantMap{{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}}});
        openDatabase();
    }
    void TearDown() override {
        // A test that got through has closed its window already and grouplink returns null; a test
        // that stopped early leaves its window to be closed here.
        if (TFGrp* w = grouplink::GroupWindow()) w->close();
        if (TFGitt* g = grouplink::GridWindow()) g->close();
        // No event loop runs between the steps, so deletions queued by close() are delivered by
        // hand, before the base fixture takes the database down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FamilyDbTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the calling test, so callers check the window
    // for null themselves.
    void trigger(const QString& name) {
        QAction* a = form->menuItem(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        ASSERT_TRUE(a->isEnabled()) << name.toStdString();
        a->trigger();
    }
};

TEST_F(GroupGridMenuTest, GroupWindowFromTheMenuFeedsTheFamilyBook) {
    const QString dir = state().DatabaseDir;
    {
        // The block ends the table object's life before the group list that names the table is
        // written and read.
        db::Table t;
        t.setDatabaseName(dir);
        t.setTableName(QStringLiteral("@B Bauern.db"));
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true).add(f::Sort, db::FieldType::Alpha, 240);
        t.setDefinitionForCreate(def);
        t.createTable();
    }
    search::groups::GroupFile file;
    file.title = QStringLiteral("Bauern");
    file.entries = {QStringLiteral("@B Bauern.db")};
    ASSERT_TRUE(search::groups::WriteGroupFile(dir + QStringLiteral("@ Bauern.lst"), file));

    trigger(QStringLiteral("Gruppen1"));
    TFGrp* w = grouplink::GroupWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gruppen definieren"));
    w->FilterBox->setCurrentText(QStringLiteral("@*.lst       (Listen)"));
    // The folder holds both "@B Bauern.db" and "@ Bauern.lst"; under the list filter just the
    // second may be offered, hence one entry.
    ASSERT_EQ(w->SrcList->count(), 1);
    w->SrcList->item(0)->setSelected(true);
    w->IncludeBtnClick();
    EXPECT_EQ(w->chosenEntries(), QStringList{QStringLiteral("@ Bauern.lst")});

    // FamilyBookGroups returns a callable, and the groups come from calling it. The result is an
    // optional, so it is checked before its content is read.
    const lists::familybook::GroupSource source = grouplink::FamilyBookGroups(*form);
    const auto groups = source();
    ASSERT_TRUE(groups.has_value()) << user.messages().join(u'\n').toStdString();
    ASSERT_EQ(groups->size(), 1);
    EXPECT_EQ(groups->first().title, QStringLiteral("Bauern"));
    EXPECT_EQ(groups->first().tables, QStringList{QStringLiteral("@B Bauern.db")});

    // Closed, the window keeps its list in the database folder for the next book.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grouplink::GroupWindow(), nullptr);
    const auto again = grouplink::FamilyBookGroups(*form)();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size(), 1);
}

TEST_F(GroupGridMenuTest, GridFromTheMenuJumpsToThePerson) {
    // From the second pass on a grid is already open, so the loop also covers going from one kind
    // to the next.
    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        trigger(QStringLiteral("GitterDarst%1").arg(kind));
        TFGitt* g = grouplink::GridWindow();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->kind(), kind);
        EXPECT_TRUE(g->isVisible());
    }
    // The loop ended at kind 6; the search below needs the grid with the marriage fields.
    trigger(QStringLiteral("GitterDarst2"));
    TFGitt* g = grouplink::GridWindow();
    ASSERT_NE(g, nullptr);
    g->alleBtnClick();
    ASSERT_TRUE(g->FindDialog2Find(QStringLiteral("EN = 2"), false));
    // The column is looked up by field name, so the test does not depend on the order of the
    // grid's columns.
    const int column = g->DBGrid1->tableModel()->columnOfField(f::PNF);
    // The search stopped at marriage 2, whose PNF is 3, so a click in this column must make person
    // 3 the current one.
    ASSERT_TRUE(g->DBGrid1CellClick(column, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(state().CurrentPN, 3);
    EXPECT_EQ(grouplink::GridWindow(), nullptr);
    // ETab belongs to the main window's database; a filter left on it would go on hiding marriages
    // after the grid is gone.
    EXPECT_FALSE(form->database().ETab->filtered());
}

}  // namespace
