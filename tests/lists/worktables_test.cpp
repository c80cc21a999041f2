// The list run's tables and the Kekule walk: the numbering from any start number, the
// budget, unknown parents, implex rows, and the row operations of the number table.

#include "listfixture.h"

#include "lists/kekulewalk.h"
#include "lists/worktables.h"
#include "platform/db/table.h"

#include <QMap>

using namespace liststest;

namespace {

// The rows of the open Kekule work table as number -> person.
QMap<double, int> rowsOf(lists::ListRunTables& tables) {
    QMap<double, int> out;
    tables.OpenKekuleWorkTable();
    db::Table* t = tables.KTab();
    if (!t) return out;
    for (t->first(); !t->eof(); t->next())
        out.insert(t->fieldByName(f::Kek).asFloat(), t->fieldByName(f::PN).asInteger());
    return out;
}

}  // namespace

TEST_F(ListTest, TheWalkNumbersFromAnyStartWithinItsBudget) {
    cousinFamily();
    // Otto's mother is unknown in a second family member: Paul's wife kept, Karl's father unknown.
    struct Case {
        int proband;
        int generations;
        double start;
        QMap<double, int> rows;
    };
    const Case cases[] = {
        {1, 0, 1, {}},
        {0, 5, 1, {}},
        {1, 1, 1, {{1, 1}}},
        {1, 2, 1, {{1, 1}, {2, 2}, {3, 3}}},
        {2, 3, 5, {{5, 2}, {10, 4}, {11, 5}, {20, 8}, {21, 9}}},
        {3, 2, 1, {{1, 3}, {2, 6}, {3, 7}}},
        {7, 3, 1, {{1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}}},
        {1, 10, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {14, 8},
                    {15, 9}, {16, 10}, {17, 11}, {28, 10}, {29, 11}}},
    };
    database->GoToPN(13);
    database->state().CurrentPN = 13;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.proband << " " << c.generations << " " << c.start);
        lists::ListRunTables tables(*database, nullptr);
        lists::KekuleWalk walk(*database, tables, user);
        ASSERT_TRUE(walk.BuildKekuleWorkTable(c.proband, c.generations, c.start));
        EXPECT_EQ(rowsOf(tables), c.rows);
        EXPECT_EQ(walk.rowsWritten(), c.rows.size());
        EXPECT_EQ(familydb::rows::number(database->ATab, f::PN), 13);  // back on the person shown
    }
    // The table is gone with the run's tables.
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(QStringLiteral("_KkScr.db"))));
}

TEST_F(ListTest, TheNumberTableHoldsOneKindAtATimeAndRefusesDuplicates) {
    cousinFamily();
    lists::ListRunTables tables(*database, nullptr);
    lists::KekuleWalk walk(*database, tables, user);
    ASSERT_TRUE(walk.BuildKekuleWorkTable(1, 10, 1));
    tables.OpenKekuleWorkTable();
    ASSERT_TRUE(tables.holdsKekuleTable());
    EXPECT_FALSE(tables.AddKekuleRow(99, 14));  // number 14 is Jürgen's already
    EXPECT_EQ(tables.FindPNByKek(14), 8);
    EXPECT_EQ(tables.FindPNByKek(12), 0);
    EXPECT_EQ(tables.FindKekByPN(8), 8);       // the smaller of his numbers 8 and 14
    EXPECT_EQ(tables.FindKekByPN(12), 0);      // the half-brother is no ancestor
    EXPECT_EQ(tables.CountKekOfPN(10), 2);
    EXPECT_EQ(tables.CountKekOfPN(1), 1);
    EXPECT_EQ(tables.CountKekOfPN(12), 0);

    // A numbered result table closes the Kekule work table; persons may repeat there.
    const QString path = QDir(state().DatabaseDir).filePath(QStringLiteral("Ergebnis.db"));
    tables.CreateNumberedResultTable(path);
    EXPECT_FALSE(tables.holdsKekuleTable());
    tables.AddResultRow(2, QStringLiteral("Kern° !Otto !"), 2);
    tables.AddResultRow(2, QStringLiteral("Kern !Otto !"), 2);
    tables.AddResultRow(0, QStringLiteral("niemand"), 0);
    tables.AddResultRow(77, QStringLiteral("fehlt"), 0);
    db::Table* t = tables.KTab();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->recordCount(), 2);
    t->first();
    EXPECT_EQ(t->fieldByName(f::Sort).asString(), QStringLiteral("Kern !Otto !"));  // marker removed
    EXPECT_TRUE(lists::CheckAllSortsMarked(*t));
    t->first();
    t->edit();
    t->setValue(f::Sort, QStringLiteral("ohne Zeichen"));
    t->post();
    EXPECT_FALSE(lists::CheckAllSortsMarked(*t));

    tables.CreateMarriageDateTable();
    tables.CreateAbbreviationTable();
    ASSERT_NE(tables.MTab(), nullptr);
    ASSERT_NE(tables.AbkTab(), nullptr);
    tables.dropRunTables();
    EXPECT_TRUE(leftWorkTables().isEmpty()) << leftWorkTables().join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));  // the caller's result table stays
}
