// The plans the web site's ancestor and descendant sets are written from: which persons
// start a page, the page each continues, a repeated person planned once, hidden persons
// passed over; and the HTML form of a slot's name.

#include "chartfixture.h"

#include "charts/ancestortableset.h"
#include "charts/chartline.h"
#include "charts/descendantsets.h"
#include "lists/descendantwalk.h"
#include "reports/phrases/phraseoptions.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace chartstest;
namespace lopt = lists::options;

namespace {

// A full pedigree of `generations` generations numbered by Kekule: person s has the father
// 2s and the mother 2s + 1. `change` may alter a row before it is written.
void writePedigree(const QString& folder, int generations,
                   const std::function<void(int s, QVariantMap&)>& change = {}) {
    QList<QVariantMap> rows;
    const int last = 1 << (generations - 1);
    for (int s = 1; s < 2 * last; ++s) {
        QVariantMap row{{f::PN, s},
                        {f::Vater, s < last ? 2 * s : 0},
                        {f::Mutter, s < last ? 2 * s + 1 : 0},
                        {f::Geschl, s % 2 == 0 || s == 1 ? QStringLiteral("m") : QStringLiteral("f")},
                        {f::FName, QStringLiteral("Ahn")},
                        {f::VName, QString::number(s)},
                        {f::Punt, QStringLiteral("nein")}};
        if (change) change(s, row);
        rows.append(row);
    }
    testsupport::appendRows(folder, familydb::tables::Ahnen, rows);
}

class SiteSetTest : public ChartTest {
protected:
    charts::AncestorTableSetPlan::SitePlanRequest request(int block, int firstBlock, int span, int minDepth) {
        charts::AncestorTableSetPlan::SitePlanRequest r;
        r.startPN = 1;
        r.k0 = 1;
        r.block = block;
        r.firstBlock = firstBlock;
        r.span = span;
        r.minDepth = minDepth;
        return r;
    }
    static std::vector<charts::PlannedTable> pagesOf(const charts::AncestorTableSetPlan& plan) { return plan.pages(); }
};

}  // namespace

// Twelve generations: the proband's page, the pages of the border generations, and the
// limits of span, depth and the person set.
TEST_F(SiteSetTest, AnAncestorSetHasAPageForEveryBorderPersonWithinItsLimits) {
    writePedigree(state().DatabaseDir, 12);
    open();
    const std::set<int> firstSixGenerations = [] {
        std::set<int> s;
        for (int i = 1; i < 64; ++i) s.insert(i);
        return s;
    }();
    struct Case {
        const char* name;
        int block, firstBlock, span, minDepth;
        bool allPersons;
        size_t pages;
    } cases[] = {
        // 1 + the 32 persons of generation 6 + the 1,024 of generation 11 (two generations above).
        {"blocks of 6", 6, 6, 12, 1, true, 1 + 32 + 1024},
        {"generation 11 lies beyond the span", 6, 6, 10, 1, true, 1 + 32},
        {"two generations do not pass a minimum of 2", 6, 6, 12, 2, true, 1 + 32},
        // A first page of 4 generations: its 8 border persons, then generation 9's 256.
        {"a smaller first block", 6, 4, 12, 1, true, 1 + 8 + 256},
        {"only persons of the set start pages", 6, 6, 12, 1, false, 1 + 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        charts::AncestorTableSetPlan plan(*database);
        auto r = request(c.block, c.firstBlock, c.span, c.minDepth);
        r.allPersons = c.allPersons;
        r.inSet = [&](int pn) { return firstSixGenerations.count(pn) != 0; };
        int steps = 0;
        r.stepProgress = [&steps] { ++steps; };
        ASSERT_TRUE(plan.BuildAncestorTableSet(r));
        const auto pages = plan.pages();
        EXPECT_EQ(pages.size(), c.pages);
        ASSERT_FALSE(pages.empty());
        // The first page is the proband's and links to itself.
        EXPECT_EQ(pages.front().kek, 1);
        EXPECT_EQ(pages.front().pn, 1);
        EXPECT_EQ(pages.front().at, 1);
        EXPECT_GT(steps, 0);
    }

    // Every page continues the page in whose border generation its person stands.
    charts::AncestorTableSetPlan plan(*database);
    ASSERT_TRUE(plan.BuildAncestorTableSet(request(6, 6, 12, 1)));
    for (const charts::PlannedTable& p : plan.pages()) {
        if (p.kek == 1) continue;
        EXPECT_EQ(p.at, static_cast<int>(std::floor(p.kek / 32))) << p.kek;  // five generations down
        EXPECT_EQ(p.pn, static_cast<int>(p.kek));
    }
    EXPECT_EQ(plan.pageOf(1057), 1057);
    EXPECT_EQ(plan.pageOf(2), 0) << "inside the first page";
}

// Person 32 stands at 32 and, as the father of 17, at 34: one page, at its lower number; the
// ancestry above 34 is not planned a second time.
TEST_F(SiteSetTest, AnAncestorMetTwiceStartsOnePage) {
    writePedigree(state().DatabaseDir, 12, [](int s, QVariantMap& row) {
        if (s == 17) row[f::Vater] = 32;
    });
    open();
    charts::AncestorTableSetPlan plan(*database);
    ASSERT_TRUE(plan.BuildAncestorTableSet(request(6, 6, 12, 1)));
    const auto pages = plan.pages();
    EXPECT_EQ(std::count_if(pages.begin(), pages.end(), [](const auto& p) { return p.pn == 32; }), 1);
    EXPECT_EQ(plan.pageOf(32), 32);
    EXPECT_EQ(std::count_if(pages.begin(), pages.end(), [](const auto& p) { return p.kek >= 1088 && p.kek < 1120; }), 0);
    EXPECT_EQ(pages.size(), 1u + 31 + 31 * 32);
}

TEST_F(SiteSetTest, AStartNumberPastTheExactRangeIsRefused) {
    writePedigree(state().DatabaseDir, 4);
    open();
    charts::AncestorTableSetPlan plan(*database);
    auto r = request(6, 6, 12, 1);
    r.k0 = std::ldexp(1.0, 45);
    EXPECT_FALSE(plan.BuildAncestorTableSet(r));
    EXPECT_TRUE(plan.pages().empty());
    r.k0 = 0;  // taken as 1
    ASSERT_TRUE(plan.BuildAncestorTableSet(r));
    EXPECT_EQ(plan.pages().front().kek, 1);
}

namespace {

// Descendants of the founder 1 (1800):
//   with 2 (first wife) 10; with 3 (second wife, selected) 11 and 12, half-siblings of 10;
//   10 -> 20 -> 30 -> 40 -> 50; 30 and his cousin 31 (11 -> 21 -> 31) are the parents of 41
//   (pedigree collapse), 41 -> 51; 12 is hidden, with 22 -> 32 -> 42 below him.
class DescendantSetTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        const QList<Person> family = {
            {1, 0, 0, "m", "Stamm", "Ulrich", "1800.01.01"},  {2, 0, 0, "f", "Erst", "Agnes", "1802.01.01"},
            {3, 0, 0, "f", "Zweit", "Bärbel", "1805.01.01"},  {10, 1, 2, "m", "Stamm", "Georg", "1825.01.01"},
            {11, 1, 3, "f", "Stamm", "Käthe", "1830.01.01"},  {20, 10, 0, "m", "Stamm", "Konrad", "1850.01.01"},
            {21, 0, 11, "f", "Anders", "Rosa", "1855.01.01"}, {30, 20, 0, "m", "Stamm", "Jörg", "1875.01.01"},
            {31, 0, 21, "f", "Anders", "Ida", "1878.01.01"},  {40, 30, 0, "f", "Stamm", "Lene", "1900.01.01"},
            {41, 30, 31, "m", "Stamm", "Emil", "1902.01.01"}, {50, 0, 40, "m", "Kind", "Otto", "1925.01.01"},
            {51, 41, 0, "m", "Stamm", "Fritz", "1930.01.01"}, {22, 12, 0, "m", "Still", "Bernd", "1850.01.01"},
            {32, 22, 0, "m", "Still", "Hans", "1875.01.01"},  {42, 32, 0, "m", "Still", "Karl", "1900.01.01"},
        };
        writeFamily(family, {{1, 1, 1, 2, 1, "", "1824"}, {2, 1, 2, 3, 1, "X", "1829"}});
        person(12, {{f::Vater, 1}, {f::Mutter, 3}, {f::FName, QStringLiteral("Still")},
                    {f::VName, QStringLiteral("Veit")}, {f::GebDat, QStringLiteral("1832.01.01")},
                    {f::Punt, QStringLiteral("ja")}});
        open();
        options.set(lopt::oLeb, true);
        options.set(lopt::mPunt, true);
        options.set(lopt::Edit1, QStringLiteral("2100"));  // only the marked person is hidden
    }
    QList<std::tuple<int, double, int>> plan(int maxLevel, int stemKind, int block) {
        charts::DescendantTreeSet set(*database, report->options());
        set.BuildDescendantTreeSet(1, maxLevel, stemKind, block);
        QList<std::tuple<int, double, int>> rows;
        for (const charts::DescendantSetPage& p : set.pages())
            rows.append({p.pn, p.level, p.at});
        return rows;
    }
};

}  // namespace

TEST_F(DescendantSetTest, PagesStartInTheLastGenerationOfAPageOncePerPerson) {
    using Rows = QList<std::tuple<int, double, int>>;
    struct Case {
        const char* name;
        int maxLevel, stem, block;
        Rows expected;
    } cases[] = {
        // 41 stands under 20 (through 30) and under 21 (through 31): the first place keeps him.
        {"all descendants, pages of 3", 10, lists::AllDescendants, 3,
         {{1, 1, 0}, {20, 3, 1}, {21, 3, 1}, {40, 5, 20}, {41, 5, 20}}},
        // Pages from generation 3 would already reach generation 5: no more pages after them.
        {"five generations", 5, lists::AllDescendants, 3, {{1, 1, 0}, {20, 3, 1}, {21, 3, 1}}},
        // Sons only: 11 and 21 drop out, 40 is a daughter, 41 a son of a son.
        {"father stem", 10, lists::FatherStem, 3, {{1, 1, 0}, {20, 3, 1}, {41, 5, 20}}},
        // Pages of 4: 30 and 31 in generation 4, each with a page though 41 is their common son.
        {"pages of 4", 10, lists::AllDescendants, 4, {{1, 1, 0}, {30, 4, 1}, {31, 4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan(c.maxLevel, c.stem, c.block), c.expected);
    }
}

// The hidden son 12 is neither a page nor a way: 22 (who has children in generation 3) starts
// no page, and nothing below 12 is entered for the tree pages.
TEST_F(DescendantSetTest, AHiddenPersonAndHisDescendantsArePassedOver) {
    const auto rows = plan(10, lists::AllDescendants, 3);
    for (const auto& [pn, level, at] : rows) {
        EXPECT_NE(pn, 22);
        EXPECT_NE(pn, 12);
    }
    options.set(lopt::mPunt, false);
    const auto shown = plan(10, lists::AllDescendants, 3);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& r) { return std::get<0>(r) == 22; }))
        << "with the mark ignored, 22 starts a page";
}

TEST_F(DescendantSetTest, ThePagesDescendantsAreEnteredUnderTheFirstPageThatReachesThem) {
    std::map<int, int> tree{{30, 99}};  // a row present stays
    const int added =
        charts::DescendantTreeSet::BuildDescendantSetFromTable(*database, report->options(), {1, 20}, 3,
                                                                lists::AllDescendants, tree);
    const std::map<int, int> expected{{10, 1}, {11, 1}, {20, 1}, {21, 1}, {30, 99}, {40, 20}, {41, 20}};
    EXPECT_EQ(tree, expected);
    EXPECT_EQ(added, 6);
}

// The web site's form of a slot's name: entities, the family name in italics, the degree mark
// gone, and a long name shortened without cutting into the markup.
TEST_F(ChartTest, TheHtmlNameOfASlotIsEscapedAndFittedWithoutBreakingItsMarkup) {
    person(1, {{f::FName, QStringLiteral("Müller<b>")}, {f::VName, QStringLiteral("Jörg° \"Hans\"")},
               {f::Vater, 2}, {f::Mutter, 3}, {f::GebDat, QStringLiteral("1900.01.01")}});
    person(2, {{f::FName, QStringLiteral("Äbel")},
               {f::VName, QStringLiteral("Ööööööööööööööööööööööööööööööööööööööööööööö")},
               {f::GebDat, QStringLiteral("1870.01.01")}});
    person(3, {{f::VName, QStringLiteral("Anna & Co")}, {f::Geschl, QStringLiteral("f")},
               {f::GebDat, QStringLiteral("1872.01.01")}});
    open();
    charts::AncestorSlotArray slotArray(*database, report->options());
    ASSERT_TRUE(slotArray.LoadAncestorTable(1, 3, 0, 6));
    charts::ChartLine line;
    charts::SlotTexts texts(slotArray, line);

    EXPECT_EQ(texts.AtSlotNameHtml(1), QStringLiteral("6 <i>M&uuml;ller&lt;b&gt;</i> J&ouml;rg &quot;Hans&quot;"));
    EXPECT_EQ(texts.AtSlotNameHtml(3), QStringLiteral("13 Anna &amp; Co")) << "no family name: the given name alone";
    EXPECT_EQ(texts.AtSlotNameHtml(4), QStringLiteral("24 ")) << "an empty position";
    options.set(reports::options::NamBox1, 1);
    EXPECT_EQ(texts.AtSlotNameHtml(1), QStringLiteral("6 <i>M&uuml;ller&lt;b&gt;</i>, J&ouml;rg &quot;Hans&quot;"));
    options.set(reports::options::NamBox1, 0);

    // Slot 2's umlauts grow sixfold: the given name gives way first, the markup stays whole.
    for (const int width : {128, 60, 20, 12, 8}) {
        SCOPED_TRACE(width);
        const QString html = texts.AtSlotNameHtml(2, width);
        EXPECT_LE(html.size(), width);
        EXPECT_TRUE(html.startsWith(QStringLiteral("12 ")));
        EXPECT_EQ(html.count(QStringLiteral("<i>")), html.count(QStringLiteral("</i>")));
        const qsizetype amp = html.lastIndexOf(u'&');
        if (amp >= 0) {
            EXPECT_GT(html.indexOf(u';', amp), amp) << "no cut entity: " << html.toStdString();
        }
    }
    EXPECT_TRUE(texts.AtSlotNameHtml(2, 60).contains(QStringLiteral("</i> &Ouml;")));
    EXPECT_EQ(texts.AtSlotNameHtml(2, 20), QStringLiteral("12 <i>&Auml;bel</i> "));
    EXPECT_EQ(texts.AtSlotNameHtml(2, 12), QStringLiteral("12 ")) << "no room for a name: the number";

    // Placed into the line between two columns: the number first, nothing past the column.
    int next = 0;
    line.ClearAtLineBuffer();
    texts.FormatAtSlotNameHtml(10, 40, 1, &next);
    EXPECT_EQ(line.text(1, 9), QString(9, u' '));
    EXPECT_TRUE(line.text(10, 39).startsWith(QStringLiteral("6 <i>M&uuml;ller&lt;b&gt;</i>")));
    EXPECT_LE(next, 40);
    EXPECT_EQ(line.text(40, 128).trimmed(), QString());
}
