// The table grid over the database's own tables: sorting by a column (with the window's own
// index where the column has none), finding, filtering by the user's expression (and only an
// expression: nothing typed there writes or adds a statement), the jump to a person, the
// read-only state, and the main table given back whole when the grid closes.
#include "search/tfgitt.h"

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;

// Names the row type, so the nested braces in SetUp become one QVariantMap for each union.
QVariantMap gridRow(std::initializer_list<std::pair<const QString, QVariant>> values) { return QVariantMap(values); }

// Each test starts with six persons and two unions on disk, the database open and a grid built on
// it but no table chosen yet; a test must call ShowTable() before it uses table().
class TableGridTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // Karl married twice; the second marriage (to Clara) is the one shown.
        addPersons({{1, 0, 0, "m", "Meyer", "Karl", "1850.01.01"},
                    {2, 0, 0, "w", "Kurz", "Berta", "1852.01.01"},
                    {3, 0, 0, "w", "Lang", "Clara", "1855.01.01"},
                    {4, 1, 2, "m", "Meyer", "Anton", "1880.01.01"},
                    {5, 1, 3, "w", "Meyer", "Zita", "1890.01.01"},
                    {6, 0, 0, "w", "Öhler", "Änne", "1860.01.01"}});
        // Person 1 is the husband in both unions: ENrM counts them 1 and 2 from his side, while
        // ENrF is 1 for each wife.
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {gridRow({{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}}),
                                 gridRow({{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}})});
        // The rows are written before the database is opened. If opening fails, the test body is
        // skipped and grid stays null, which TearDown can take.
        ASSERT_TRUE(openDatabase());
        grid = std::make_unique<TFGitt>(*database, user);
        // Stands in for the main window: the numbers are recorded in order, so a test sees which
        // person was asked for and how often.
        grid->displayPerson = [this](int pn) { shown << pn; };
    }
    void TearDown() override {
        // The grid was built on the base fixture's database, so it has to go before the base tears
        // down.
        grid.reset();
        HeadlessDbTest::TearDown();
    }
    // Gives a negative number when the table shown has no such field; the memo check below relies
    // on that.
    int column(const QString& field) const { return grid->DBGrid1->tableModel()->columnOfField(field); }
    // Walks the grid's own table, so the list follows the index and filter now in force. It leaves
    // the cursor at the end, not on the record where it stood.
    QList<int> pnsInGridOrder() {
        QList<int> pns;
        db::Table* a = grid->table();
        for (a->first(); !a->eof(); a->next()) pns << a->value(f::PN).toInt();
        return pns;
    }

    std::unique_ptr<TFGitt> grid;
    QList<int> shown;
};

TEST_F(TableGridTest, ShowsTheKindsTableWithItsButtons) {
    // One grid goes through the kinds in turn, so a button left over from the kind before would
    // show up: alleBtn is hidden for 1, shown for 2, hidden again for 5 and shown for 6.
    const struct {
        int kind;
        const char* table;
        bool allRows;
        bool memo;
    } cases[] = {{1, "Ahnen.db", false, true}, {2, "Ehen.db", true, true},  {3, "LebPhasen.db", true, true},
                 {4, "Verbund.db", true, false}, {5, "Kekule.db", false, false}, {6, "Medien.db", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(grid->ShowTable(c.kind));
        EXPECT_EQ(grid->windowTitle(), QStringLiteral("   ") + QString::fromLatin1(c.table));
        // isHidden() tells whether the widget itself was hidden, whether or not its window is on
        // the screen; isVisible() would mix the two.
        EXPECT_EQ(grid->alleBtn->isHidden(), !c.allRows);
        EXPECT_EQ(grid->DBMemo1->isHidden(), !c.memo);
        const int memoColumn = column(f::Memo);
        if (memoColumn >= 0) {
            EXPECT_TRUE(grid->DBGrid1->isColumnHidden(memoColumn));
        }
        EXPECT_TRUE(grid->StatusPanel1->text().startsWith(QStringLiteral("Datensatz "))) << grid->StatusPanel1->text().toStdString();
        // The fixture's godparent, Kekule and media tables are empty: no record -1.
        if (grid->table()->recordCount() == 0) {
            EXPECT_EQ(grid->StatusPanel1->text(), QStringLiteral("Datensatz 0 von 0 Datensätzen"));
        }
    }
    // 7 lies just past the last kind and has no table.
    EXPECT_FALSE(grid->ShowTable(7));
}

TEST_F(TableGridTest, ReadOnlyUnlessLinkFieldsAreEditable) {
    ASSERT_TRUE(grid->ShowTable(1));
    EXPECT_EQ(grid->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid->DBMemo1->dataLink().readOnly());
    int visible = 0;
    for (QPushButton* b : grid->Navigator->findChildren<QPushButton*>()) visible += b->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 4);
    // The callback is set after the table is shown, so FormActivate() has to ask it and switch
    // grid, memo and navigator together; the navigator goes from 4 buttons to 7.
    grid->linksEditable = [] { return true; };
    grid->FormActivate();
    EXPECT_NE(grid->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->DBMemo1->dataLink().readOnly());
    visible = 0;
    for (QPushButton* b : grid->Navigator->findChildren<QPushButton*>()) visible += b->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 7);
}

TEST_F(TableGridTest, SortingByAnyColumnAndFindPositions) {
    ASSERT_TRUE(grid->ShowTable(1));
    grid->DBGrid1TitleClick(column(f::VName));
    // Änne stands before Anton because the column sorts Ä with A; by bare character codes she
    // would come last, after Zita.
    EXPECT_EQ(pnsInGridOrder(), (QList<int>{6, 4, 2, 3, 1, 5})) << "Änne, Anton, Berta, Clara, Karl, Zita";
    EXPECT_EQ(grid->StatusPanel2->text(), QStringLiteral("Sortierung: VName"));
    // Another column without an index takes the window's index over.
    grid->DBGrid1TitleClick(column(f::GebDat));
    EXPECT_EQ(pnsInGridOrder(), (QList<int>{1, 2, 3, 6, 4, 5}));
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'\n').toStdString();
    // Nobody was born in 1856, so the search in the sorted column stops at the next value,
    // 1860.01.01, which is person 6.
    grid->FindDialog1Find(QStringLiteral("1856"));
    EXPECT_EQ(grid->table()->value(f::PN).toInt(), 6);
}

TEST_F(TableGridTest, FilterIsOneExpressionThatCannotWrite) {
    ASSERT_TRUE(grid->ShowTable(1));
    // With false as second argument case is ignored: 'meyer' finds the Meyers 1, 4 and 5. The same
    // text with true finds none.
    ASSERT_TRUE(grid->FindDialog2Find(QStringLiteral("FName = 'meyer'"), false));
    EXPECT_EQ(grid->table()->recordCount(), 3);
    EXPECT_EQ(grid->FilterBtn->text(), QStringLiteral("&Filter Aufheben"));
    EXPECT_EQ(grid->StatusPanel2->text(), QStringLiteral("Filter: FName = 'meyer'"));
    grid->FilterBtnClick();  // while filtered: off
    EXPECT_EQ(grid->table()->recordCount(), 6);
    EXPECT_EQ(grid->FilterBtn->text(), QStringLiteral("&Filter Setzen"));
    EXPECT_TRUE(grid->FindDialog2Find(QStringLiteral("FName = 'meyer'"), true));
    EXPECT_EQ(grid->table()->recordCount(), 0) << "matching case";
    // Filtered to nothing, the grid stands on no record.
    EXPECT_EQ(grid->StatusPanel1->text(), QStringLiteral("Datensatz 0 von 0 Datensätzen"));

    // The entries go beyond a single condition by a second statement, a closing bracket, a
    // subquery, a UNION, a comment or a whole UPDATE. The comment is refused too, although it
    // would write nothing.
    const char* attacks[] = {
        "PN = 1; DELETE FROM \"Ahnen.db\"",
        "PN = 1 OR 1 = 1); DROP TABLE \"Ahnen.db\"; --",
        "PN IN (SELECT PN FROM \"Ahnen.db\")",
        "FName = 'x' UNION SELECT * FROM sqlite_master",
        "PN = 1 -- ",
        "UPDATE \"Ahnen.db\" SET FName = 'x'",
    };
    for (const char* attack : attacks) {
        SCOPED_TRACE(attack);
        user.clearCalls();
        EXPECT_FALSE(grid->FindDialog2Find(QString::fromUtf8(attack), false));
        ASSERT_EQ(user.messages().size(), 1);
        EXPECT_TRUE(user.messages().first().startsWith(QStringLiteral("Ungültiger Filter")));
        // The first round starts with the case-counting filter from above still on, so a refusal
        // also has to lift the filter in force and bring all six rows back.
        EXPECT_FALSE(grid->table()->filtered());
        EXPECT_EQ(grid->table()->recordCount(), 6);
    }
    // A second table object reads the file apart from the grid's filter and cursor: six records
    // and an unchanged name for person 1 show that no DELETE or UPDATE ran.
    db::Table fresh;
    fresh.setDatabaseName(state().DatabaseDir);
    fresh.setTableName(t::Ahnen);
    fresh.setReadOnly(true);
    fresh.open();
    EXPECT_EQ(fresh.recordCount(), 6);
    ASSERT_TRUE(fresh.findKey({1}));
    EXPECT_EQ(fresh.value(f::FName).toString(), QStringLiteral("Meyer"));
}

TEST_F(TableGridTest, APersonNumberCellShowsThatPersonAndClosesTheGrid) {
    ASSERT_TRUE(grid->ShowTable(2));
    grid->show();
    // Not a person-number column: nothing happens.
    EXPECT_FALSE(grid->DBGrid1CellClick(column(f::EN), 1));
    EXPECT_TRUE(shown.isEmpty());
    grid->alleBtnClick();
    // Rows count from zero, so row 1 is union 2, whose PNF is 3; row 0 would give person 2.
    EXPECT_TRUE(grid->DBGrid1CellClick(column(f::PNF), 1));
    EXPECT_EQ(shown, QList<int>{3}) << "the wife of the second marriage";
    EXPECT_FALSE(grid->isVisible());
    // The jump closes the grid, which then lets go of its table; table() must not be used after
    // that without a new ShowTable().
    EXPECT_EQ(grid->table(), nullptr);
}

TEST_F(TableGridTest, ClosingGivesTheMainTableBackWholeInItsOwnOrder) {
    ASSERT_TRUE(grid->ShowTable(1));
    ASSERT_TRUE(grid->FindDialog2Find(QStringLiteral("Geschl = 'w'"), false));
    grid->close();
    // The filter kept only 2, 3, 5 and 6. Left on the shared person table, it would hide person 1
    // from the findKey() below.
    db::Table* a = database->ATab;
    EXPECT_FALSE(a->filtered());
    EXPECT_EQ(a->recordCount(), 6);
    EXPECT_TRUE(a->indexName().isEmpty());
    EXPECT_TRUE(a->findKey({1})) << "the main window finds every person again";
    EXPECT_FALSE(database->isBusy());
}

}  // namespace
