// "Dienste" > "falsche Ehen anzeigen" through the main window's menu: the grid shows only
// the unions in which the shown person stands on the other sex's side, or says there are none.

#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "support/familydbfixture.h"

#include <QAction>
#include <QLabel>

namespace {

namespace f = familydb::fields;
namespace tables = familydb::tables;
using testsupport::appendRows;

class WrongUnionsMenuTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        appendRows(state().DatabaseDir, tables::Ahnen,
                   {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Adam"}, {f::VName, "Karl"}, {f::Punt, "nein"}},
                    {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Berg"}, {f::VName, "Berta"}, {f::Punt, "nein"}},
                    {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Cron"}, {f::VName, "Clara"}, {f::Punt, "nein"}},
                    {{f::PN, 4}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Dorn"}, {f::VName, "Dieter"}, {f::Punt, "nein"}}});
        // Karl is the man of his union with Clara, but was entered as the woman of the one
        // with Berta (Berta on the man's side); Dieter's only union is right.
        appendRows(state().DatabaseDir, tables::Ehen,
                   {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 3}, {f::ENrF, 1}},
                    {{f::PNM, 2}, {f::ENrM, 1}, {f::PNF, 1}, {f::ENrF, 2}},
                    {{f::PNM, 4}, {f::ENrM, 1}, {f::PNF, 3}, {f::ENrF, 2}}});
        openDatabase();
    }
    void show(int pn) {
        form->DisplayEltern(pn);
        form->DisplayPerson();
    }
    void triggerMenuItem() {
        QAction* item = form->menuItem(QStringLiteral("falscheEhenanzeigen1"));
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->text(), QStringLiteral("falsche Ehen anzeigen"));
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }
    ui::TableModel& model() { return *form->Grid->DBGrid1->tableModel(); }
};

}  // namespace

TEST_F(WrongUnionsMenuTest, ShowsOnlyTheUnionWithThePersonOnTheWrongSide) {
    show(1);
    // Before: the grid lists Karl's unions on the man's side only, so the wrong one is hidden.
    ASSERT_EQ(model().rowCount(), 1);
    EXPECT_EQ(form->Grid->shownTable()->value(f::PNF).toInt(), 3);
    triggerMenuItem();
    EXPECT_EQ(form->Grid->GridLabel->text(), QStringLiteral(" Ehen "));
    ASSERT_EQ(model().rowCount(), 1);
    db::Table* shown = form->Grid->shownTable();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->value(f::PNM).toInt(), 2);
    EXPECT_EQ(shown->value(f::PNF).toInt(), 1);
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(WrongUnionsMenuTest, WomanOnTheMansSideIsShownToo) {
    show(2);
    triggerMenuItem();
    ASSERT_EQ(model().rowCount(), 1);
    EXPECT_EQ(form->Grid->shownTable()->value(f::PNM).toInt(), 2);
}

TEST_F(WrongUnionsMenuTest, PersonWithoutWrongUnionsIsTold) {
    show(4);
    triggerMenuItem();
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Keine geschlechtsverkehrten Ehen")});
    EXPECT_EQ(model().rowCount(), 1) << "the grid shows Dieter's union again, not an empty list";
}
