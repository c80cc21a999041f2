// Dataset services over real tables: field and index queries, the column search, and the
// Kekule share sums of a person; control hit-tests and list selections.
#include "commonwin/datasetservices.h"

#include "common/kekuleanalysis.h"
#include "platform/tablefixture.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>

namespace {

using testsupport::addRow;

// Gives each test its own table of nine rows, numbered 1 to 9 by PN, with a primary index on PN
// and a case-insensitive one on Name. The expected values in the tests refer to these numbers, so
// inserting or reordering names changes them all.
class NameTable : public ::testing::Test {
protected:
    void SetUp() override {
        db::TableDef def;
        def.add(QStringLiteral("PN"), db::FieldType::Integer, 0, true)
            .add(QStringLiteral("Name"), db::FieldType::Alpha, 30)
            .add(QStringLiteral("Vater"), db::FieldType::Integer)
            .addIndex(QStringLiteral("Primary"), QStringLiteral("PN"), db::ixPrimary)
            .addIndex(QStringLiteral("InxName"), QStringLiteral("Name"), db::ixCaseInsensitive);
        table = folder.create(QStringLiteral("Namen.db"), def);
        int pn = 0;
        // The first two names are empty for the "<>" and "><" searches. The others are not in
        // alphabetical order, so walking by PN and walking by InxName give different sequences.
        for (const char* n : {"", "", "Müllerin", "Meier", "Mülheim", "mueller", "Schmidt", "Müller", "Zander"})
            addRow(*table, {{QStringLiteral("PN"), ++pn}, {QStringLiteral("Name"), QString::fromUtf8(n)}});
    }

    // Every row one search text finds, step by step, until the search ends.
    QStringList findAll(const QString& text, bool caseSensitive = false) {
        QStringList found;
        // These three variables carry the search from one FindNextInColumn call to the next, so
        // they have to live outside the loop.
        bool stop = false;
        int count = 0;
        QString last;
        // The limit lies far above the nine rows. A search that never reports its end then fails
        // the comparison and does not hang the run.
        for (int guard = 0; guard < 50; ++guard) {
            // True means the search is over; false means the table now stands on a found row.
            if (FindNextInColumn(*table, caseSensitive, QStringLiteral("Name"), stop, count, last, text)) break;
            found << table->fieldByName(QStringLiteral("Name")).asString() + u'#' +
                         table->fieldByName(QStringLiteral("PN")).asString();
        }
        return found;
    }

    // Members are destroyed in reverse order, so the table goes first, while its folder still
    // exists. Keep this order.
    testsupport::TableFolder folder;
    std::unique_ptr<db::Table> table;
};

TEST_F(NameTable, FieldsAndIndexes) {
    // Field and index names are matched without regard to case.
    EXPECT_TRUE(DataSetHasField(*table, QStringLiteral("vater")));
    EXPECT_FALSE(DataSetHasField(*table, QStringLiteral("Mutter")));
    EXPECT_TRUE(HasIndexOn(*table, QStringLiteral("name")));
    EXPECT_TRUE(HasIndexOn(*table, QStringLiteral("pn")));
    // PN and Name each have an index of their own, but that does not count as an index on the
    // pair.
    EXPECT_FALSE(HasIndexOn(*table, QStringLiteral("PN;Name")));
    // Both questions must also be answered for a closed table.
    table->close();
    EXPECT_TRUE(DataSetHasField(*table, QStringLiteral("NAME")));
    EXPECT_TRUE(HasIndexOn(*table, QStringLiteral("Name")));
}

TEST_F(NameTable, AllIndexesDropped) {
    table->addIndex(QStringLiteral("InxVaterName"), QStringLiteral("Vater;Name"), db::ixNone);
    // Neither case nor the blank after the semicolon matters when field lists are compared.
    EXPECT_TRUE(HasIndexOn(*table, QStringLiteral("vater; name")));
    DropAllIndexes(*table);
    // The primary index is dropped too, not just the secondary ones.
    EXPECT_TRUE(table->indexDefs().isEmpty());
    DropAllIndexes(*table);  // nothing left: no error
    EXPECT_TRUE(table->indexDefs().isEmpty());
}

TEST_F(NameTable, EditState) {
    // The flag says whether an edit may be started. A browsing table with false stays as it is and
    // gives false; with true it goes into Edit.
    EXPECT_FALSE(EnsureEditState(*table, false));
    EXPECT_TRUE(EnsureEditState(*table, true));
    EXPECT_EQ(table->state(), db::TableState::Edit);
    table->cancel();
    table->insert();
    // A table already in Insert counts as editable even without permission to start, and its state
    // must not be turned into Edit.
    EXPECT_TRUE(EnsureEditState(*table, false));
    EXPECT_EQ(table->state(), db::TableState::Insert);
    table->cancel();
}

// One search and the rows it must find. The active index decides the order of the steps, so the
// same text can appear twice with different sequences.
struct SearchCase {
    const char* what;
    const char* index;  // active index ("" primary order by PN)
    const char* text;
    bool caseSensitive;
    QStringList found;  // name#PN of each step, in order
};

// NameTable already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FindNextInColumnTest : public NameTable, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FindNextInColumnTest, StepsThroughTheMatchingRows) {
    const SearchCase& c = GetParam();
    table->setIndexName(QString::fromLatin1(c.index));
    // The search reports its end with a message, so the scripted user has to be in place before
    // findAll runs; it collects the messages checked below.
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    EXPECT_EQ(findAll(QString::fromUtf8(c.text), c.caseSensitive), c.found) << c.what;
    // The end of the search is told once, naming the text as typed.
    EXPECT_EQ(user.messages(),
              QStringList{QStringLiteral("Suchbegriff \"") + QString::fromUtf8(c.text) + QStringLiteral("\" nicht gefunden")})
        << c.what;
}

// The place of % sets the kind of match: at the end "begins with", at the front "ends with", on
// both sides "contains"; without it the whole value must be equal. "<>" finds filled and "><"
// empty values. Umlauts are not spelled out, so "Mül%" passes over mueller#6. With case respected,
// "müller" does not find Müller#8.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindNextInColumnTest,
    ::testing::Values(
        SearchCase{"begins, on the name index", "InxName", "Mül%", false,
                   {QStringLiteral("Mülheim#5"), QStringLiteral("Müller#8"), QStringLiteral("Müllerin#3")}},
        SearchCase{"begins, in number order", "", "Mül%", false,
                   {QStringLiteral("Müllerin#3"), QStringLiteral("Mülheim#5"), QStringLiteral("Müller#8")}},
        SearchCase{"equal, on the name index", "InxName", "müller", false, {QStringLiteral("Müller#8")}},
        SearchCase{"equal with case", "InxName", "müller", true, {}},
        SearchCase{"equal with case, in number order", "", "Müller", true, {QStringLiteral("Müller#8")}},
        SearchCase{"ends", "", "%er", false,
                   {QStringLiteral("Meier#4"), QStringLiteral("mueller#6"), QStringLiteral("Müller#8"),
                    QStringLiteral("Zander#9")}},
        SearchCase{"contains", "InxName", "%LL%", false,
                   {QStringLiteral("mueller#6"), QStringLiteral("Müller#8"), QStringLiteral("Müllerin#3")}},
        // "<>" walks the rows also when the index orders them by the column.
        SearchCase{"not empty, in number order", "", "<>", false,
                   {QStringLiteral("Müllerin#3"), QStringLiteral("Meier#4"), QStringLiteral("Mülheim#5"),
                    QStringLiteral("mueller#6"), QStringLiteral("Schmidt#7"), QStringLiteral("Müller#8"),
                    QStringLiteral("Zander#9")}},
        SearchCase{"not empty, on the name index", "InxName", "<>", false,
                   {QStringLiteral("Meier#4"), QStringLiteral("mueller#6"), QStringLiteral("Mülheim#5"),
                    QStringLiteral("Müller#8"), QStringLiteral("Müllerin#3"), QStringLiteral("Schmidt#7"),
                    QStringLiteral("Zander#9")}},
        SearchCase{"empty", "", "><", false, {QStringLiteral("#1"), QStringLiteral("#2")}},
        SearchCase{"nothing there", "InxName", "Xaver", false, {}}));

TEST_F(NameTable, ANewSearchTextStartsAgainAndAStopEndsAtOnce) {
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    bool stop = false;
    int count = 0;
    QString last;
    EXPECT_FALSE(FindNextInColumn(*table, false, QStringLiteral("Name"), stop, count, last, QStringLiteral("%er")));
    // The second step for "%er" goes from Meier, PN 4, to mueller, PN 6, and raises the count to
    // 2.
    EXPECT_FALSE(FindNextInColumn(*table, false, QStringLiteral("Name"), stop, count, last, QStringLiteral("%er")));
    EXPECT_EQ(table->fieldByName(QStringLiteral("PN")).asInteger(), 6);
    EXPECT_EQ(count, 2);
    // A text other than the one kept in last begins a new search, so the count goes back to 1.
    EXPECT_FALSE(FindNextInColumn(*table, false, QStringLiteral("Name"), stop, count, last, QStringLiteral("Schmidt")));
    EXPECT_EQ(table->fieldByName(QStringLiteral("PN")).asInteger(), 7);
    EXPECT_EQ(count, 1);
    // With stop set, the call gives true at once, without moving the row and without the "nicht
    // gefunden" message.
    stop = true;
    EXPECT_TRUE(FindNextInColumn(*table, false, QStringLiteral("Name"), stop, count, last, QStringLiteral("Schmidt")));
    EXPECT_EQ(table->fieldByName(QStringLiteral("PN")).asInteger(), 7);
    EXPECT_TRUE(user.messages().isEmpty());
    // The table's controls must be enabled again whichever way the search ended.
    EXPECT_FALSE(table->controlsDisabled());
}

TEST_F(NameTable, SearchInAMissingColumnRaises) {
    bool stop = false;
    int count = 0;
    QString last;
    EXPECT_THROW(FindNextInColumn(*table, false, QStringLiteral("Fehlt"), stop, count, last, QStringLiteral("x")),
                 db::DbError);
    // The exception must not leave the controls disabled either.
    EXPECT_FALSE(table->controlsDisabled());
}

// ---------------------------------------------------------------- Kekule table

class KekuleTable : public ::testing::Test {
protected:
    // PN has a plain index beside the primary one on Kekule, because one person can stand at
    // several positions: PN 7 is both 10 and 13.
    void SetUp() override {
        db::TableDef def;
        def.add(QStringLiteral("Kekule"), db::FieldType::Number, 0, true)
            .add(QStringLiteral("PN"), db::FieldType::Integer)
            .addIndex(QStringLiteral("Primary"), QStringLiteral("Kekule"), db::ixPrimary)
            .addIndex(QStringLiteral("InxPN"), QStringLiteral("PN"), db::ixNone);
        table = folder.create(QStringLiteral("Kekule.db"), def);
        for (auto [k, pn] : std::initializer_list<std::pair<double, int>>{{1, 1}, {10, 7}, {13, 7}, {4, 8}, {5, 9}})
            addRow(*table, {{QStringLiteral("Kekule"), k}, {QStringLiteral("PN"), pn}});
    }
    testsupport::TableFolder folder;
    std::unique_ptr<db::Table> table;
};

TEST_F(KekuleTable, SharesOfAPersonAtTwoPositions) {
    // In Kekule numbers the father of k is 2k and the mother 2k + 1. 10 is reached over 2 and 5,
    // 13 over 3 and 6, so each lies three steps up and adds 1/8.
    const AncestorShareResult r = AncestorShare(*table, QStringLiteral("PN"), QStringLiteral("Kekule"), 7);
    EXPECT_EQ(r.RowCount, 2);
    // The starting person counts as generation 1, so 8 to 15 are generation 4.
    EXPECT_EQ(r.FirstGeneration, 4);
    EXPECT_DOUBLE_EQ(r.TotalShare, 0.25);
    // Bits are the negative base-2 logarithm of a share: 0.25 gives 2, and the product 0.0625
    // gives 4.
    EXPECT_DOUBLE_EQ(r.TotalBits, 2.0);
    // The side shares are counted from the parent, not from the starting person: 10 is two steps
    // above 2, which gives 1/4, and likewise 13 above 3.
    EXPECT_DOUBLE_EQ(r.FatherSideShare, 0.25);
    EXPECT_DOUBLE_EQ(r.MotherSideShare, 0.25);
    EXPECT_DOUBLE_EQ(r.SideProduct, 0.0625);
    EXPECT_DOUBLE_EQ(r.SideProductBits, 4.0);
    EXPECT_EQ(r.XFatherCount, 1);
    EXPECT_EQ(r.XMotherCount, 1);
    // A man has his X from his mother alone, a woman half from each parent. From 2 all of it leads
    // to 5 and half of that to 10, hence 0.5; no path with two men in a row counts.
    EXPECT_DOUBLE_EQ(r.XFatherShare, 0.5);
    EXPECT_DOUBLE_EQ(r.XMotherBits, 1.0);
    EXPECT_DOUBLE_EQ(r.YLineCount, 0.0);
    // The range is lifted again.
    EXPECT_FALSE(table->hasRange());
    EXPECT_EQ(table->recordCount(), 5);
}

TEST_F(KekuleTable, FatherLineAndAbsentPersons) {
    // PN 8 stands at 4, the father's father. Powers of two form the pure father line, so
    // YLineCount is 1. Nothing comes through the mother, and a father passes no X to his son, so
    // those shares are 0.
    const AncestorShareResult y = AncestorShare(*table, QStringLiteral("PN"), QStringLiteral("Kekule"), 8);
    EXPECT_DOUBLE_EQ(y.YLineCount, 1.0);
    EXPECT_DOUBLE_EQ(y.MotherSideShare, 0.0);
    EXPECT_DOUBLE_EQ(y.MotherSideBits, 0.0);  // no logarithm of 0
    EXPECT_DOUBLE_EQ(y.XFatherBits, 0.0);

    // A person who is not in the table gives a result of zeros, not an exception.
    const AncestorShareResult none = AncestorShare(*table, QStringLiteral("PN"), QStringLiteral("Kekule"), 99);
    EXPECT_EQ(none.RowCount, 0);
    EXPECT_DOUBLE_EQ(none.TotalShare, 0.0);
    EXPECT_DOUBLE_EQ(none.TotalBits, 0.0);
    EXPECT_DOUBLE_EQ(none.SideProductBits, 0.0);

    EXPECT_THROW(AncestorShare(*table, QStringLiteral("PN"), QStringLiteral("Fehlt"), 7), db::DbError);
    // The range must be lifted on the way out of the exception as well.
    EXPECT_FALSE(table->hasRange());
}

// ---------------------------------------------------------------- controls

TEST(Controls, PointStrictlyInsideANestedControl) {
    QWidget form;
    form.resize(200, 200);
    // Children on the stack must be declared after their parent: they are then destroyed first and
    // leave its child list, otherwise the parent would delete them.
    QWidget panel(&form);
    panel.setGeometry(10, 20, 150, 150);
    QWidget button(&panel);
    // A geometry is relative to the parent, so the offsets add up along the chain: 10 + 5 and 20 +
    // 5.
    button.setGeometry(5, 5, 50, 20);  // on the form: 15..65, 25..45
    EXPECT_FALSE(PointInControl(&form, QPoint(15, 30), &button));  // on the left edge
    EXPECT_TRUE(PointInControl(&form, QPoint(16, 26), &button));
    EXPECT_TRUE(PointInControl(&form, QPoint(64, 44), &button));
    // 15 + 50 = 65 is the right edge, and edges count as outside: x from 16 to 64 and y from 26 to
    // 44 are inside.
    EXPECT_FALSE(PointInControl(&form, QPoint(65, 30), &button));
    EXPECT_FALSE(PointInControl(&form, QPoint(30, 45), &button));
    // This widget is not a descendant of the form, so the answer is false whatever the point.
    QWidget elsewhere;
    EXPECT_FALSE(PointInControl(&form, QPoint(1, 1), &elsewhere));
}

TEST(Controls, LastSelectedItemOfAListBox) {
    QListWidget list;
    // With single selection the second setSelected would clear the first.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    EXPECT_FALSE(LastSelectedItem(list).has_value());
    list.item(1)->setSelected(true);
    list.item(2)->setSelected(true);
    // Of the selected b and c the lower one in the list is given; d is not selected and does not
    // count.
    EXPECT_EQ(LastSelectedItem(list), std::optional<QString>(QStringLiteral("c")));
}

}  // namespace
