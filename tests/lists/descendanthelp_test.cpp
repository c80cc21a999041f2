// The help table of a descendant template: one founder's generations numbered from 1, two
// founders in blocks of a hundred with pedigree collapse, father stems, the persons of a
// chosen table outside every stem, and a parentage cycle.

#include "listfixture.h"

#include "lists/descendanthelp.h"
#include "reports/lists/listwork.h"
#include "reports/phrases/phraseoptions.h"

#include <QDir>

using namespace liststest;

namespace {

class DescendantHelpTest : public ListTest {
protected:
    QString tablePath() const { return QDir(state().DatabaseDir).filePath(QStringLiteral("Nachfahren.db")); }
    // "pn:gen:num" of every row in (gen, num) order.
    QStringList build(int code, const QList<int>& starts, const QList<int>& tablePersons = {}, int generations = 10) {
        lists::DescendantHelpTable help(run());
        help.Build(code, starts, tablePersons, generations, tablePath());
        QStringList out;
        for (const lists::DescendantHelpRow& r : help.rows())
            out << QStringLiteral("%1:%2:%3").arg(r.pn).arg(r.gen).arg(r.num);
        cycles = help.cycles();
        return out;
    }
    QStringList cycles;
};

}  // namespace

TEST_F(DescendantHelpTest, OneFounderNumbersEachGenerationFromOne) {
    cousinFamily();
    // Hans 10 > Jürgen 8 > Paul 4, Berta 7 > Otto 2, Anna 3 > Fritz 12, Max 1, Maria 14; Max
    // and Maria are reached again through Anna (the cousin marriage) and stand once.
    EXPECT_EQ(build(lists::AllDescendants, {10}),
              (QStringList{"10:1:1", "8:2:1", "4:3:1", "7:3:2", "2:4:1", "3:4:2", "12:5:1", "1:5:2", "14:5:3"}));
    // The generation limit: three generations.
    EXPECT_EQ(build(lists::AllDescendants, {10}, {}, 3), (QStringList{"10:1:1", "8:2:1", "4:3:1", "7:3:2"}));
    // Father stems: sons only.
    EXPECT_EQ(build(lists::FatherStem, {10}), (QStringList{"10:1:1", "8:2:1", "4:3:1", "2:4:1", "12:5:1", "1:5:2"}));
    // The table stays in the database folder.
    EXPECT_TRUE(QFileInfo::exists(tablePath()));
}

TEST_F(DescendantHelpTest, TwoFoundersGoInBlocksAndAPersonStandsOnce) {
    cousinFamily();
    // Paul's block 1, Karl's block 2; Max and Maria are Karl's grandchildren too but stand in
    // Paul's block. A founder who is gone adds nothing.
    EXPECT_EQ(build(10 * lists::StartAtFounders, {4, 6, 999}),
              (QStringList{"4:101:1", "2:102:1", "12:103:1", "1:103:2", "14:103:3", "6:201:1", "3:202:1"}));
}

TEST_F(DescendantHelpTest, TablePersonsOutsideEveryStemGetMinusOne) {
    cousinFamily();
    // Only Otto and Max of Paul's descendants are in the table; Emma (Paul's wife) and Karl
    // are in it but descend from no founder.
    EXPECT_EQ(build(10 * lists::StartAtFoundersInTable, {4}, {6, 5, 2, 1}),
              (QStringList{"6:-1:1", "5:-1:2", "4:1:1", "2:2:1", "1:3:1"}));
}

TEST_F(DescendantHelpTest, AParentageCycleEnds) {
    writeFamily({{1, 2, 0, "m", "Zyk", "Jon", ""}, {2, 1, 0, "m", "Zyk", "Tim", ""}}, {});
    open();
    EXPECT_EQ(build(lists::AllDescendants, {1}, {}, 53), (QStringList{"1:1:1", "2:2:1"}));
    EXPECT_FALSE(cycles.isEmpty());
}

TEST_F(DescendantHelpTest, BNumberingsTakeTheWalksNumbersWithPlacesKeptForHiddenChildren) {
    cousinFamily();
    options.set(lopt::oLeb, true);
    options.set(lopt::Edit1, QStringLiteral("1889"));  // Max (1890) and Maria (1920) are hidden
    // A numbering: Fritz is the only shown child of generation 5 and gets 1.
    options.set(reports::options::NFnumBox, 0);
    EXPECT_EQ(build(lists::AllDescendants, {10}).constLast(), QStringLiteral("12:5:1"));
    // B1: Otto's three children reserve the numbers 1 to 3; the two hidden ones leave theirs
    // free, Fritz (the first-born) keeps 3 of the block counted from the last-born.
    options.set(reports::options::NFnumBox, 3);
    EXPECT_EQ(build(lists::AllDescendants, {10}),
              (QStringList{"10:1:1", "8:2:1", "4:3:1", "7:3:2", "2:4:1", "3:4:2", "12:5:3"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(state().DatabaseDir).filePath(lists::DescendantNumberTableName)));
}
