// The tree list: branch and bar characters by depth and sibling, collapsed subtrees left
// out with "+", colour groups only in colour, and the written report (kind 24) as
// LibreOffice reads it, in colour and in black and white.
#include "search/treelist.h"

#include "familydb/fields.h"
#include "reports/reportfixture.h"
#include "support/libreoffice.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using namespace search;

// Plain characters, none converted, so the lines can be read as they are.
settings::ChartLineCharSet plainChars() {
    settings::ChartLineCharSet s = settings::ChartLineCharsFor(1);
    s.junctionRight = u'T';
    s.cornerUpRight = u'L';
    s.converted.clear();
    return s;
}

TreeNode treeNode(int parent, int level, int image, const char* text, bool isUnion = false) {
    TreeNode n;
    n.parent = parent;
    n.level = level;
    n.image = image;
    n.isUnion = isUnion;
    n.text = QString::fromUtf8(text);
    return n;
}

// Root, one union with two children; the first child has a union with a child.
TreeBuild smallTree() {
    TreeBuild t;
    t.kind = TreeAllDescendants;
    t.generations = 4;
    t.nodes = {treeNode(-1, 0, TreeImageMan, "1 Meyer, Johann, * 1800"),
               treeNode(0, 1, TreeImageUnion, "oo  Brückner, Käthe.", true),
               treeNode(1, 2, TreeImageMan, "2 Meyer, Karl, * 1830"),
               treeNode(2, 3, TreeImageUnion, "oo  Vogel, Lina.", true),
               treeNode(3, 4, TreeImageMan, "3 Meyer, Paul, * 1858"),
               treeNode(1, 2, TreeImageWoman, "2 Meyer, Anna, * 1832")};
    t.deepestLevel = 4;
    return t;
}

// The lines without their RTF groups and "\par": the characters a reader sees.
QStringList shownLines(const QStringList& lines) {
    QStringList out;
    for (QString l : lines) {
        l.remove(QStringLiteral("\\par "));
        l.remove(QStringLiteral("{\\b "));
        l.remove(QStringLiteral("{\\cf2 "));
        l.remove(QStringLiteral("{\\cf6 "));
        l.remove(QStringLiteral("{\\cf11 "));
        l.remove(u'{');
        l.remove(u'}');
        out << l;
    }
    return out;
}

TEST(TreeList, BranchesAndBarsFollowTheTreeAsShown) {
    const QString dash{QChar(settings::kChartDash)};
    const TreeBuild tree = smallTree();
    const QStringList lines = TreeListLines(tree, {}, false, plainChars());
    // Karl has a younger sister: "T" and the bar of depth 2 go on; Anna is the last child,
    // her "L" ends the bar, so the lines below her no longer carry it.
    EXPECT_EQ(shownLines(lines), (QStringList{
                                  "  1 Meyer, Johann, * 1800",
                                  "  |",
                                  "  L" + dash + "oo  Brückner, Käthe.",
                                  "    |",
                                  "    T" + dash + "2 Meyer, Karl, * 1830",
                                  "    | |",
                                  "    | L" + dash + "oo  Vogel, Lina.",
                                  "    |   |",
                                  "    |   L" + dash + "3 Meyer, Paul, * 1858",
                                  "    |",
                                  "    L" + dash + "2 Meyer, Anna, * 1832",
                                  "",
                              }));
    // The generation number is bold and stands before the text's group.
    EXPECT_TRUE(lines[4].contains(QStringLiteral("{\\b 2}{ Meyer, Karl")));
}

TEST(TreeList, ACollapsedNodeGetsAPlusAndItsSubtreeIsLeftOut) {
    const TreeBuild tree = smallTree();
    // Everything collapsed: the root line and its bar line only.
    QStringList lines = shownLines(TreeListLines(tree, QList<bool>(6, false), false, plainChars()));
    EXPECT_EQ(lines, (QStringList{"+ 1 Meyer, Johann, * 1800", ""}));
    // Karl collapsed: his union and son are left out, Anna follows.
    QList<bool> open(6, true);
    open[2] = false;
    lines = shownLines(TreeListLines(tree, open, false, plainChars()));
    const QString dash{QChar(settings::kChartDash)};
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[4], "    +" + dash + "2 Meyer, Karl, * 1830");
    EXPECT_EQ(lines[6], "    L" + dash + "2 Meyer, Anna, * 1832");
}

TEST(TreeList, ColourGroupsOnlyInColour) {
    const TreeBuild tree = smallTree();
    const QStringList grey = TreeListLines(tree, {}, false, plainChars());
    for (const QString& line : grey)
        EXPECT_FALSE(line.contains(QStringLiteral("\\cf"))) << line.toStdString();
    // Persons in plain groups in black and white.
    EXPECT_TRUE(grey[10].endsWith(QStringLiteral("{ Meyer, Anna, * 1832}\\par ")));

    const QStringList colour = TreeListLines(tree, {}, true, plainChars());
    // Women red, men blue, unions plain.
    EXPECT_TRUE(colour[10].contains(QStringLiteral("{\\cf6  Meyer, Anna")));
    EXPECT_TRUE(colour[4].contains(QStringLiteral("{\\cf2  Meyer, Karl")));
    EXPECT_TRUE(colour[2].contains(QStringLiteral("{oo  Brückner")));
    // The bars take the colour of their depth: depth 1 blue, 2 red, 3 green, 4 plain.
    EXPECT_EQ(ColourChartBars(QStringLiteral("  | | | |"), u'T', true, plainChars()),
              QStringLiteral("  {\\cf2 |} {\\cf6 |} {\\cf11 |} {|}"));
    EXPECT_EQ(ColourChartBars(QStringLiteral("  | T"), u'T', true, plainChars()),
              QStringLiteral("  {\\cf2 |} {\\cf6 T}"));
    EXPECT_EQ(ColourChartBars(QStringLiteral("  | T"), u'T', false, plainChars()), QStringLiteral("  | T"));
}

TEST(TreeList, TheSummaryNamesKindGenerationsAndNodes) {
    TreeBuild tree = smallTree();
    const char* expected[] = {"Alle", "Nur Namensstämme", "Nur VaterStämme", "Nur MutterStämme"};
    for (int kind = 0; kind < 4; ++kind) {
        tree.kind = kind;
        EXPECT_EQ(TreeListSummary(tree), QString::fromUtf8(expected[kind]) +
                                             QStringLiteral(", 3 (max. 4) Generationen, 6 Knoten"));
    }
}

class TreeListReportTest : public reportstest::ReportTest {};

TEST_F(TreeListReportTest, LibreOfficeReadsTheListInColourAndInBlackAndWhite) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    TreeBuild tree = smallTree();
    tree.nodes.append(treeNode(3, 4, TreeImageUnionAgain, "== Ehengleichheit == oo  Schulz, Maria.", true));
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "black and white");
        const QString file = colour ? QStringLiteral("Baum_farbig.rtf") : QStringLiteral("Baum_sw.rtf");
        user.answerFile(outDir + file);
        ASSERT_TRUE(WriteTreeList(*report, tree, {}, colour, QStringLiteral("Meyer, Johann"),
                                  QString::fromUtf8("Meyer, Johann, * 1800"), 0));
        EXPECT_EQ(report->OpenReportKind(), 0) << "closed at the end";
        const QByteArray rtf = reportstest::readBytes(outDir + file);
        EXPECT_TRUE(rtf.endsWith(QByteArray(20, '}')));
        EXPECT_EQ(rtf.contains("{\\cf6 "), colour);
        QString error;
        const QString pdf = testsupport::convertWithLibreOffice(outDir + file, QStringLiteral("pdf"), outDir, error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        const QString text = testsupport::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Stammbaum-Liste:"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Alle, 3 (max. 4) Generationen, 7 Knoten")));
        EXPECT_TRUE(text.contains(QString::fromUtf8("Brückner, Käthe")));
        EXPECT_TRUE(text.contains(QStringLiteral("== Ehengleichheit ==")));
        EXPECT_TRUE(text.contains(QStringLiteral("Meyer, Anna")));
        // The bars are drawn as box-drawing lines.
        EXPECT_TRUE(text.contains(QChar(0x2502)) || text.contains(QChar(0x251C))) << text.toStdString();
    }
    // A cancelled file choice writes nothing.
    user.answerFile(QString());
    EXPECT_FALSE(WriteTreeList(*report, tree, {}, true, QStringLiteral("Meyer"), QStringLiteral("Meyer"), 0));
}

}  // namespace
