// The tree explorer over a family with two marriages (the second one carries the children),
// a half-brother from the first, cousins who married each other, a hidden granddaughter and
// umlauts: which persons and unions each kind of tree shows, the mark of a union met again,
// the node limit on a very large tree and on a descent that loops back on itself, the
// texts of unions without a partner record, and the window's popup and rebuild rules.
#include "search/treeexplorer.h"
#include "search/tftree.h"

#include "familydb/dboptions.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/phrases/phraseoptions.h"
#include "support/headlessdb.h"

#include <QAction>
#include <QTreeWidget>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;
using testsupport::appendRows;

QVariantMap unionRow(int en, int pnm, int enrM, int pnf, int enrF, const char* v, const char* datum = "",
                     const char* ort = "") {
    return {{f::EN, en},   {f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF}, {f::V, QString::fromLatin1(v)},
            {f::Datum, QString::fromLatin1(datum)}, {f::Ort, QString::fromUtf8(ort)}};
}

// What a node is, for comparing trees: "P<pn>@<level>" or "E<en>@<level>" ("E<en>!" when
// met again).
QStringList shape(const TreeBuild& tree) {
    QStringList out;
    for (const TreeNode& n : tree.nodes)
        out << (n.isUnion ? QStringLiteral("E%1%2@%3").arg(n.en).arg(n.implex ? QStringLiteral("!") : QString())
                          : QStringLiteral("P%1@%2").arg(n.pn))
                   .arg(n.level);
    return out;
}

class TreeExplorerTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        addPersons({{1, 0, 0, "m", "Meyer", "Johann", "1800.03.01"},
                    {2, 0, 0, "w", "Huber", "Eva", "1802.01.01"},
                    {3, 0, 0, "w", "Brückner", "Käthe", "1805.09.17"},
                    {6, 1, 2, "m", "Meyer", "Georg", "1826.02.02"},  // half-brother, first marriage
                    {4, 1, 3, "m", "Meyer", "Karl", "1830.01.10"},
                    {5, 1, 3, "w", "Meyer", "Anna", "1832.07.04"},
                    {8, 0, 0, "w", "Vogel", "Lina", "1833.03.03"},
                    {9, 0, 0, "m", "Schulz", "Otto", "1830.05.05"},
                    {7, 4, 8, "m", "Meyer", "Paul", "1858.04.01"},
                    {10, 9, 5, "w", "Schulz", "Maria", "1860.08.08"},
                    {11, 7, 10, "m", "Meyer", "Fritz", "1885.12.24"},
                    {12, 7, 10, "w", "Meyer", "Frieda", "1887.02.11"}});
        appendRows(dir, t::Ehen,
                   {unionRow(1, 1, 1, 2, 1, ""),  // the first marriage is not the one marked
                    unionRow(2, 1, 2, 3, 1, "X", "20.06.1828", "Lüdenscheid"),
                    unionRow(3, 4, 1, 8, 1, "X"),
                    unionRow(4, 9, 1, 5, 1, "X"),
                    unionRow(5, 7, 1, 10, 1, "X")});  // cousins: pedigree collapse
        hide(12);
        ASSERT_TRUE(openDatabase());
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::Edit1, QStringLiteral("2100"));  // born before 2100: shown
        options.set(reports::options::PersUnt, QStringLiteral("(geschützt)"));
    }

    void hide(int pn) {
        db::Table a;
        a.setDatabaseName(state().DatabaseDir);
        a.setTableName(t::Ahnen);
        a.open();
        ASSERT_TRUE(a.findKey({pn}));
        a.edit();
        a.setValue(f::Punt, QStringLiteral("ja"));
        a.post();
    }

    TreeBuild build(int generations, int kind, int root = 1, int limit = 2000) {
        return BuildDescendantTree(*database, options, root, generations, kind, limit);
    }
};

TEST_F(TreeExplorerTest, EachKindOfTreeShowsItsDescendantsAndMarksTheUnionMetAgain) {
    struct Case {
        const char* what;
        int kind;
        QStringList nodes;
    } cases[] = {
        // Only the marked second marriage shows; the half-brother Georg (6) never does. The
        // cousins' union shows under Paul with its children and again under Maria, marked.
        {"all descendants", TreeAllDescendants,
         {"P1@0", "E2@1", "P4@2", "E3@3", "P7@4", "E5@5", "P11@6", "P12@6", "P5@2", "E4@3", "P10@4", "E5!@5"}},
        // The hidden granddaughter keeps her place in the name stem.
        {"name stems", TreeNameStems, {"P1@0", "E2@1", "P4@2", "E3@3", "P7@4", "E5@5", "P11@6", "P12@6", "P5@2", "E4@3"}},
        {"father stems", TreeFatherStems, {"P1@0", "E2@1", "P4@2", "E3@3", "P7@4", "E5@5", "P11@6"}},
        // Daughters are stored as "w"; the cousins' union is met first under Maria here.
        {"mother stems", TreeMotherStems, {"P1@0", "E2@1", "P5@2", "E4@3", "P10@4", "E5@5", "P12@6"}},
        {"a kind counts modulo 4", TreeFatherStems + 4, {"P1@0", "E2@1", "P4@2", "E3@3", "P7@4", "E5@5", "P11@6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TreeBuild tree = build(4, c.kind);
        EXPECT_EQ(shape(tree), c.nodes);
        EXPECT_FALSE(tree.aborted);
        EXPECT_EQ(tree.generationsShown(), 4);
    }
}

TEST_F(TreeExplorerTest, TextsCarryGenerationNameDatesAndTheUnionFromThePersonsSide) {
    const TreeBuild tree = build(4, TreeAllDescendants);
    ASSERT_EQ(tree.nodes.size(), 12);
    EXPECT_TRUE(tree.nodes[0].text.startsWith(QStringLiteral("1 Meyer, Johann, "))) << tree.nodes[0].text.toStdString();
    EXPECT_TRUE(tree.nodes[0].text.contains(QStringLiteral("1800")));
    EXPECT_EQ(tree.nodes[0].image, TreeImageMan);
    // Johann's second of two marriages, Käthe's first: the ordinals, date, place and partner.
    const TreeNode& second = tree.nodes[1];
    EXPECT_TRUE(second.text.startsWith(QStringLiteral("oo 2/1"))) << second.text.toStdString();
    EXPECT_TRUE(second.text.contains(QStringLiteral("1828")));
    EXPECT_TRUE(second.text.contains(QString::fromUtf8("Lüdenscheid")));
    EXPECT_TRUE(second.text.contains(QString::fromUtf8("  Brückner, Käthe")));
    EXPECT_TRUE(second.text.endsWith(u'.'));
    EXPECT_EQ(second.pn, 3) << "the partner is the union's person";
    EXPECT_EQ(tree.nodes[2].text.left(2), QStringLiteral("2 "));
    EXPECT_EQ(tree.nodes[8].image, TreeImageWoman);
    // The union met again: marked, its own picture, no children below it.
    const TreeNode& again = tree.nodes[11];
    EXPECT_TRUE(again.implex);
    EXPECT_EQ(again.image, TreeImageUnionAgain);
    EXPECT_TRUE(again.text.startsWith(QStringLiteral("== Ehengleichheit == oo"))) << again.text.toStdString();
    EXPECT_EQ(again.pn, 7) << "seen from Maria, the partner is Paul";
    // The hidden granddaughter: the placeholder, neither name nor dates.
    const TreeNode& hidden = tree.nodes[7];
    EXPECT_EQ(hidden.pn, 12);
    EXPECT_TRUE(hidden.text.contains(QStringLiteral("(geschützt)"))) << hidden.text.toStdString();
    EXPECT_FALSE(hidden.text.contains(QStringLiteral("Frieda")));
    EXPECT_FALSE(hidden.text.contains(QStringLiteral("1887")));
    EXPECT_EQ(TreeRootText(*database, options, 1).left(14), QStringLiteral("Meyer, Johann,"));
}

TEST_F(TreeExplorerTest, TheGenerationCountBoundsTheTree) {
    // Two generations: the root, its marked unions and their children, numbered 1 and 2.
    TreeBuild tree = build(2, TreeAllDescendants);
    EXPECT_EQ(shape(tree), (QStringList{"P1@0", "E2@1", "P4@2", "P5@2"}));
    EXPECT_EQ(tree.generationsShown(), 2);
    EXPECT_EQ(TreeCaption(tree, QStringLiteral("FName")),
              QStringLiteral("Stammbaum-Explorer: alle Nachfahren, 2 (max. 2) Generationen, 4 Knoten"));
    // Fewer than two counts as two.
    EXPECT_EQ(shape(build(0, TreeAllDescendants)), shape(tree));
    tree = build(3, TreeAllDescendants);
    EXPECT_EQ(shape(tree),
              (QStringList{"P1@0", "E2@1", "P4@2", "E3@3", "P7@4", "P5@2", "E4@3", "P10@4"}));
    // A person without children is a tree of one node; a missing person gives none.
    EXPECT_EQ(shape(build(4, TreeAllDescendants, 11)), (QStringList{"P11@0"}));
    EXPECT_TRUE(build(4, TreeAllDescendants, 999).nodes.isEmpty());
}

TEST_F(TreeExplorerTest, TitlesAndTheNodeLimitOption) {
    EXPECT_EQ(TreeTitle(TreeNameStems, QStringLiteral("FName2"), 6),
              QStringLiteral("Stammbaum-Explorer: Namensstämme (FName2), max. 6 Generationen"));
    EXPECT_EQ(TreeTitle(TreeMotherStems, QString(), 4),
              QString::fromUtf8("Stammbaum-Explorer: MutterStämme, max. 4 Generationen"));
    struct Case {
        int value;
        int limit;
    } cases[] = {{0, 2000}, {50, 100}, {2500, 2500}, {100000, 5000}};
    for (const Case& c : cases) {
        options.set(kTreeNodeLimitOption, c.value);
        EXPECT_EQ(TreeNodeLimit(options), c.limit) << c.value;
    }
}

TEST(TreeExplorerTexts, APartnerWithoutRecordGetsTheSpanOfHisDates) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Anna Roth *12.05.1850 +03.04.1900", "Anna Roth *12.05.1850 \u202003.04.1900, 49 J 10 M 22 T"},
        // Signs before the first ">" belong to someone else: the dates after it count.
        {"Witwe des Ernst *1801 +1840 > Anna Roth *12.05.1850 +03.04.1900",
         "Witwe des Ernst *1801 \u20201840 > Anna Roth *12.05.1850 \u202003.04.1900, 49 J 10 M 22 T"},
        {"Anna Roth +<.1900", "Anna Roth \u2020vor 1900"},
        {"Anna Roth *1850 +<=.1900", "Anna Roth *1850 \u2020vor 1900"},
        {"Anna Roth", "Anna Roth"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnionPartnerText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

// A very large tree: every man has one marked union without a wife record and two sons.
class LargeTreeTest : public testsupport::HeadlessDbTest {
protected:
    void fill(int persons, bool loop) {
        createDatabase();
        QList<QVariantMap> people;
        QList<QVariantMap> unions;
        people.reserve(persons);
        for (int pn = 1; pn <= persons; ++pn) {
            people.append({{f::PN, pn}, {f::Vater, pn / 2}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("m")},
                           {f::FName, QStringLiteral("Lang")}, {f::VName, QStringLiteral("Nr. %1").arg(pn)},
                           {f::Punt, QStringLiteral("nein")}});
            if (2 * pn <= persons)
                unions.append(unionRow(pn, pn, 1, 0, 0, "X"));
        }
        if (loop)
            people[0][f::Vater] = 2;  // the root is its own grandson's son
        appendRows(state().DatabaseDir, t::Ahnen, people);
        appendRows(state().DatabaseDir, t::Ehen, unions);
        ASSERT_TRUE(openDatabase());
    }
};

TEST_F(LargeTreeTest, TheNodeLimitHoldsOnAHundredThousandPersons) {
    fill(100000, false);
    TreeBuild tree = BuildDescendantTree(*database, options, 1, 53, TreeAllDescendants, 2000);
    EXPECT_EQ(tree.nodes.size(), 2000);
    EXPECT_TRUE(tree.aborted);
    EXPECT_EQ(TreeAbortMessage(tree), QStringLiteral("Abgebrochen bei 2000 Knoten, %1 Generationen")
                                          .arg(tree.deepestLevel / 2 + 1));
    EXPECT_TRUE(TreeCaption(tree, QString()).endsWith(QStringLiteral(" 2000 Knoten, abgebrochen")));
    // Depth first: the first line of descent goes down to the last generation there is.
    EXPECT_EQ(tree.generationsShown(), 17);
    // A limit beyond the highest is the highest.
    tree = BuildDescendantTree(*database, options, 1, 53, TreeAllDescendants, 1000000);
    EXPECT_EQ(tree.nodes.size(), kTreeNodeLimitMax);
    EXPECT_TRUE(tree.aborted);
}

TEST_F(LargeTreeTest, ADescentThatLoopsBackEndsAtTheUnionMetAgain) {
    fill(7, true);
    const TreeBuild tree = BuildDescendantTree(*database, options, 1, 53, TreeAllDescendants, 2000);
    EXPECT_FALSE(tree.aborted);
    int again = 0;
    for (const TreeNode& n : tree.nodes)
        again += n.implex ? 1 : 0;
    EXPECT_EQ(again, 1);
    EXPECT_LT(tree.nodes.size(), 30);
}

TEST_F(TreeExplorerTest, TheWindowBuildsOnceRebuildsOnRequestAndShowsMarkedPersons) {
    TFTree window(*database, options);
    QList<int> shown;
    int current = 1;
    window.hooks.currentPerson = [&] { return current; };
    window.hooks.showPerson = [&](int pn) { shown << pn; };
    window.hooks.surnameRuleName = [] { return QStringLiteral("FName"); };
    bool wrote = false;
    window.hooks.writeTreeList = [&](bool) { wrote = true; };

    ASSERT_TRUE(window.BuildTree(4, TreeAllDescendants + 4));
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Stammbaum-Explorer: alle Nachfahren, 4 (max. 4) Generationen, 12 Knoten"));
    ASSERT_EQ(window.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(window.TreeView1->topLevelItem(0)->text(0), window.tree().nodes[0].text);
    EXPECT_TRUE(window.item(11)->text(0).startsWith(QStringLiteral("== Ehengleichheit ==")));
    EXPECT_EQ(window.item(11)->childCount(), 0);
    // The popup: nothing marked, nothing to show.
    window.PopupMenu1Popup();
    EXPECT_FALSE(window.Markierungentfernen1->isEnabled());
    EXPECT_FALSE(window.markiertePersonanzeigen1->isEnabled());
    // A person marked: shown in the main window; the partner entry is for unions only.
    window.TreeView1->setCurrentItem(window.item(4));
    window.PopupMenu1Popup();
    EXPECT_TRUE(window.markiertePersonanzeigen1->isEnabled());
    EXPECT_FALSE(window.markiertenPartnerinanzeigen1->isEnabled());
    window.markiertePersonanzeigen1->trigger();
    // A union marked: its partner.
    window.TreeView1->setCurrentItem(window.item(1));
    window.PopupMenu1Popup();
    EXPECT_FALSE(window.markiertePersonanzeigen1->isEnabled());
    EXPECT_TRUE(window.markiertenPartnerinanzeigen1->isEnabled());
    window.markiertenPartnerinanzeigen1->trigger();
    EXPECT_EQ(shown, (QList<int>{7, 3}));
    window.Markierungentfernen1->trigger();
    EXPECT_TRUE(window.TreeView1->selectedItems().isEmpty());

    // The same kind on the same root again does not rebuild; another kind or "&SB" does.
    EXPECT_FALSE(window.BuildTree(4, TreeAllDescendants));
    window.KindActions[TreeFatherStems]->trigger();
    EXPECT_EQ(window.tree().nodes.size(), 7);
    EXPECT_TRUE(window.BuildTree(4, TreeFatherStems + 4));
    current = 4;
    EXPECT_TRUE(window.BuildTree(4, TreeFatherStems));
    EXPECT_EQ(window.tree().root, 4);

    // Collapsing is what the tree list prints.
    window.CollapseAll();
    for (bool open : window.expandedFlags())
        EXPECT_FALSE(open);
    window.ExpandAll();
    EXPECT_TRUE(window.expandedFlags().first());
    window.AusgabeFarbig->trigger();
    EXPECT_TRUE(wrote);
}

TEST_F(LargeTreeTest, TheWindowTellsWhereTheLimitEndedTheBuild) {
    fill(20000, false);
    TFTree window(*database, options);
    window.hooks.currentPerson = [] { return 1; };
    ASSERT_TRUE(window.BuildTree(53, TreeAllDescendants + 4));
    EXPECT_EQ(window.tree().nodes.size(), 2000);
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(", abgebrochen")));
    EXPECT_EQ(user.messages(), QStringList{TreeAbortMessage(window.tree())});
    EXPECT_TRUE(user.messages().first().startsWith(QStringLiteral("Abgebrochen bei 2000 Knoten, ")));
}

}  // namespace
