// The foldable tree pages and the graphic ancestor tables over a family with pedigree
// collapse (Johann and Anna are great-grandparents twice: Karl married his niece's... his
// cousin Maria), two marriages of Karl (the second one selected too) with a half-brother of
// Anton, a hidden grandchild, umlauts and markup in a given name. No hidden person may leave
// a name anywhere; repeated couples and ancestors link to their first occurrence; the lists
// nest properly; the style sheet of the tables places every box where the geometry says.

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/ancestortablepage.h"
#include "html/htmlsite.h"
#include "html/treepages.h"
#include "html/treecommands.h"
#include "reports/lists/listwork.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

QString treeStored(const char* d) {
    const QString s = QString::fromLatin1(d);
    return s.left(4) + u'.' + s.mid(4, 2) + u'.' + s.mid(6);
}

QVariantMap treePerson(int pn, int father, int mother, const char* sex, const QString& surname, const QString& given,
                       const char* born) {
    return {{f::PN, pn},         {f::Vater, father}, {f::Mutter, mother}, {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, surname}, {f::VName, given},  {f::GebDat, treeStored(born)}};
}

QVariantMap treeMarriage(int en, int man, int woman, int enrM, int enrF) {
    return {{f::EN, en}, {f::PNM, man}, {f::PNF, woman}, {f::ENrM, enrM}, {f::ENrF, enrF}, {f::V, "X"}};
}

// Persons: 4 Johann oo 5 Anna -> 2 Karl, 7 Lisa; 7 Lisa oo 6 Peter -> 3 Maria; 2 Karl oo 3 Maria
// -> 1 Anton; 2 Karl oo 8 Luise -> 10 Fritz (half-brother); 1 Anton oo 11 Eva -> 12 Otto and
// the hidden 9; 13 Waise has no parents and no marriage.
constexpr int kTreeHidden = 9;
const QString kTreeHiddenName = QStringLiteral("Zoraide");

class TreePagesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        options.set(QStringLiteral("PersUnt"), QStringLiteral("(Person unterdr\u00fcckt)"));
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(
            dir, t::Ahnen,
            {treePerson(1, 2, 3, "m", QStringLiteral("Berg"), QStringLiteral("Anton"), "18700101"),
             treePerson(2, 4, 5, "m", QStringLiteral("Berg"), QStringLiteral("Karl"), "18400101"),
             treePerson(3, 6, 7, "f", QStringLiteral("Wei\u00df"), QStringLiteral("Maria"), "18450101"),
             treePerson(4, 0, 0, "m", QStringLiteral("Berg"), QStringLiteral("Johann"), "17900101"),
             treePerson(5, 0, 0, "f", QStringLiteral("M\u00fcller"), QStringLiteral("Anna"), "17950101"),
             treePerson(6, 0, 0, "m", QStringLiteral("Wei\u00df"), QStringLiteral("Peter"), "18150101"),
             treePerson(7, 4, 5, "f", QStringLiteral("Berg"), QStringLiteral("Lisa"), "18200101"),
             treePerson(8, 0, 0, "f", QStringLiteral("Klein"), QStringLiteral("Luise"), "18500101"),
             treePerson(kTreeHidden, 1, 11, "f", QStringLiteral("Berg"), kTreeHiddenName, "19900101"),
             treePerson(10, 2, 8, "m", QStringLiteral("Berg"), QStringLiteral("Fritz <b>&"), "18750101"),
             treePerson(11, 0, 0, "f", QStringLiteral("Sch\u00f6n"), QStringLiteral("Eva"), "18750101"),
             treePerson(12, 1, 11, "m", QStringLiteral("Berg"), QStringLiteral("Otto"), "19000101"),
             treePerson(13, 0, 0, "u", QStringLiteral("Waise"), QStringLiteral("Ute"), "18000101")});
        testsupport::appendRows(dir, t::Ehen,
                                {treeMarriage(1, 4, 5, 1, 1), treeMarriage(2, 6, 7, 1, 1), treeMarriage(3, 2, 3, 1, 1),
                                 treeMarriage(4, 2, 8, 2, 1), treeMarriage(5, 1, 11, 1, 1)});
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        options.set(familydb::options::GenBiasBox, QStringLiteral("1"));  // the proband is generation 1
        out = state().DatabaseDir + QStringLiteral("baum/");
        QDir().mkpath(out);
        frame.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
        frame.version = QStringLiteral("15.0");
        frame.homePage = QStringLiteral("https://example.org/vorlind");
        frame.today = QStringLiteral("01.02.2026");
        frame.time = QStringLiteral("12:00:00");
    }

    QString read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return QString::fromLatin1(file.readAll());
    }

    TreePageResult tree(int pn, int kind, int generations, int limit = 2000, const TreeSetTable* set = nullptr) {
        TreeEntries entries(*database, options, SiteLinkTables{});
        entries.setResultTable(resultTable);
        TreePages pages(*database, options, entries, registers, frame);
        TreePageRequest r;
        r.kind = kind;
        r.generations = generations;
        r.branchLimit = limit;
        r.folder = out;
        r.set = set;
        return pages.WriteTreePage(pn, r);
    }

    AncestorTablePageResult table(int pn, int generations) {
        TreeEntries entries(*database, options, SiteLinkTables{});
        TreePages pages(*database, options, entries, registers, frame);
        AncestorTablePage writer(*database, options, entries, registers, pages);
        return writer.WriteAncestorTablePage(pn, generations, out, QString(), nullptr);
    }

    // A result table of a descendant list by stems: person -> stem x 100 + generation.
    void writeResultTable(const std::map<int, int>& gens) {
        resultTable = state().DatabaseDir + QStringLiteral("@Staemme.db");
        reports::ListWorkTables work(*database);
        work.createResultTable(resultTable);
        for (const auto& [pn, gen] : gens) {
            work.listTable()->append();
            work.listTable()->setValue(f::PN, pn);
            work.listTable()->setValue(f::Gen, gen);
            work.listTable()->post();
        }
        work.closeListTable();
    }

    QString out;
    QString resultTable;  // empty: no result table is open
    TreePageFrame frame;
    TreeRegisters registers;
};

// Every list and item that is opened is closed, in order, as an HTML parser reads it: an
// item's end tag may be left out before the next item and before the end of its list.
void expectNested(const QString& page) {
    static const QRegularExpression tag(QStringLiteral("<(/?)(ul|li)\\b"));
    QStringList open;
    for (auto it = tag.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(2);
        if (m.captured(1).isEmpty()) {
            if (name == QLatin1String("li") && !open.isEmpty() && open.last() == QLatin1String("li"))
                open.removeLast();
            open << name;
        } else {
            if (name == QLatin1String("ul") && !open.isEmpty() && open.last() == QLatin1String("li"))
                open.removeLast();
            ASSERT_FALSE(open.isEmpty()) << "closing " << qPrintable(name) << " at " << m.capturedStart();
            ASSERT_EQ(open.takeLast(), name) << "at " << m.capturedStart();
        }
    }
    EXPECT_TRUE(open.isEmpty()) << qPrintable(open.join(u' '));
}

// Every id and anchor name of a page is there once, also when case is ignored, as some
// readers compare them; and the page's script finds its list by the id it asks for.
void treeExpectUniqueNames(const QString& page) {
    static const QRegularExpression attr(QStringLiteral("\\b(?:id|name)=\"([^\"]*)\""));
    QSet<QString> seen;
    for (auto it = attr.globalMatch(page); it.hasNext();) {
        const QString v = it.next().captured(1).toLower();
        EXPECT_FALSE(seen.contains(v)) << qPrintable(v);
        seen.insert(v);
    }
    static const QRegularExpression asked(QStringLiteral("getElementById\\('([^']*)'\\)"));
    const auto m = asked.match(page);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_TRUE(page.contains(QStringLiteral("<ul style=\"list-style-type:none\" id=\"") + m.captured(1) + u'"'));
}

// ---- the style sheet of the graphic tables

struct TreeCssBox {
    int top = -1, left = -1, width = -1, height = -1;
};

std::map<QString, TreeCssBox> treeCssRules(const QStringList& lines) {
    std::map<QString, TreeCssBox> rules;
    static const QRegularExpression rule(QStringLiteral("^#(\\w+)\\s+\\{ position:absolute; top:(-?\\d+)px; left:(-?\\d+)px; "
                                                        "width:(-?\\d+)px; height:(-?\\d+)px;"));
    for (const QString& l : lines) {
        const auto m = rule.match(l);
        if (m.hasMatch())
            rules[m.captured(1)] = {m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()};
    }
    return rules;
}

TEST(AncestorTableCss, BoxesStandWhereTheGeometrySays) {
    // The usual boxes, and boxes grown for nine lines in a father's and seven in a mother's box
    // (twelve pixels a line, with padding and border).
    for (const int grown : {0, 1}) for (const bool occupations : {true, false})
        for (const bool indent : {false, true})
            for (int g = 1; g <= 6; ++g) {
                SCOPED_TRACE(QStringLiteral("g=%1 indent=%2 occupations=%3 grown=%4")
                                 .arg(g).arg(indent).arg(occupations).arg(grown).toStdString());
                AncestorTableStyle style;
                style.withOccupations = occupations;
                style.indent = indent;
                style.fillColour = 5;
                style.fatherLines = grown ? 9 : 3;
                style.motherLines = grown ? 7 : 2;
                const QStringList css = WriteAncestorTableCss(style, g, QStringLiteral("f"));
                const auto rules = treeCssRules(css);
                // The geometry, computed here from the box sizes alone.
                const int W = occupations ? 180 : 168;
                const int HM = grown ? 9 * 12 + 6 : occupations ? 84 : 56, HF = grown ? 7 * 12 + 6 : occupations ? 70 : 42;
                const int gap = occupations ? 12 : 8, C = occupations ? 24 : 16;
                const int D = HM + HF + gap + 4, half = HM / 2;
                const auto columnTop = [&](int r) { return r == 0 ? 0 : r == 1 ? half : (1 << (r - 2)) * D - half; };
                int left = 20;
                for (int j = 1; j <= g; ++j) {
                    if (j > 1)
                        left += indent && j <= g - 2 ? (W + C) / 2 : W + C;
                    const int r = g - j;
                    for (int p = 0; p < (1 << (j - 1)); ++p) {
                        const int n = (1 << (j - 1)) + p;
                        const int top = r == 0 ? 60 + (p / 2) * D + (p % 2) * (HM + 4)
                                               : columnTop(r) + 60 + p * (1 << (r - 1)) * D;
                        const int height = n == 1 || n % 2 == 0 ? HM : HF;
                        const auto it = rules.find(QStringLiteral("feld") + QString::number(n));
                        ASSERT_NE(it, rules.end()) << "slot " << n;
                        EXPECT_EQ(it->second.top, top) << "slot " << n;
                        EXPECT_EQ(it->second.left, left) << "slot " << n;
                        EXPECT_EQ(it->second.width, W) << "slot " << n;
                        EXPECT_EQ(it->second.height, height) << "slot " << n;
                    }
                }
                EXPECT_EQ(rules.count(QStringLiteral("feld") + QString::number(1 << g)), 0u);
                // Every couple has its bracket, split in halves where the column is indented.
                for (int n = 2; n < (1 << g); n += 2) {
                    const int j = static_cast<int>(std::log2(n)) + 1;
                    const QString pair = QStringLiteral("vbg") + QString::number(n) + QString::number(n + 1);
                    if (indent && j <= g - 2) {
                        EXPECT_EQ(rules.count(pair + u'o'), 1u) << qPrintable(pair);
                        EXPECT_EQ(rules.count(pair + u'u'), 1u) << qPrintable(pair);
                    } else {
                        ASSERT_EQ(rules.count(pair), 1u) << qPrintable(pair);
                        const int yFather = rules.at(QStringLiteral("feld") + QString::number(n)).top + half;
                        const int hMother = rules.at(QStringLiteral("feld") + QString::number(n + 1)).height;
                        EXPECT_EQ(rules.at(pair).top, yFather) << qPrintable(pair);
                        EXPECT_EQ(rules.at(pair).height,
                                  rules.at(QStringLiteral("feld") + QString::number(n + 1)).top + hMother / 2 - yFather)
                            << qPrintable(pair);
                    }
                }
                // No two boxes overlap (the kit's style sheet sizes them with their padding and
                // border, as border boxes).
                for (int a = 1; a < (1 << g); ++a)
                    for (int b = a + 1; b < (1 << g); ++b) {
                        const TreeCssBox& x = rules.at(QStringLiteral("feld") + QString::number(a));
                        const TreeCssBox& y = rules.at(QStringLiteral("feld") + QString::number(b));
                        const bool apart = x.left + x.width <= y.left || y.left + y.width <= x.left ||
                                           x.top + x.height <= y.top || y.top + y.height <= x.top;
                        EXPECT_TRUE(apart) << "slots " << a << " and " << b;
                    }
                EXPECT_TRUE(css.contains(QStringLiteral("div.trailer   { position:absolute; top:%1px; width:95%}")
                                             .arg(((1 << (g - 1)) / 2) * D + 60)));
                EXPECT_TRUE(css.contains(QStringLiteral("div.f { background-image:none; background-color:#ffe0ff; } ")));
            }
}

TEST(AncestorTableCss, FillColoursAndTheStartPersonsBorder) {
    AncestorTableStyle style;
    style.fillColour = 0;
    const QStringList none = WriteAncestorTableCss(style, 3, QStringLiteral("m"));
    EXPECT_FALSE(none.join(u'\n').contains(QStringLiteral("background-color")));
    EXPECT_TRUE(none.join(u'\n').contains(QStringLiteral("#feld1 ")) &&
                none.filter(QStringLiteral("#feld1 ")).first().endsWith(QStringLiteral("border:1px ridge blue; padding:2px }")));
    const QStringList woman = WriteAncestorTableCss(style, 3, QStringLiteral("f"));
    EXPECT_TRUE(woman.filter(QStringLiteral("#feld1 ")).first().endsWith(QStringLiteral("ridge red; padding:2px }")));
    EXPECT_EQ(AncestorTableFillColour(6, QStringLiteral("m")), QStringLiteral("#b8d2ff"));
    EXPECT_EQ(AncestorTableFillColour(6, QStringLiteral("x")), QStringLiteral("#ff9494"));
    EXPECT_EQ(AncestorTableFillColour(9, QStringLiteral("m")), QString());
}

// ---- descendant trees

TEST_F(TreePagesTest, DescendantTreeLinksTheRepeatedCoupleAndHidesTheHiddenGrandchild) {
    const TreePageResult r = tree(4, TreeDescendants, 6);
    ASSERT_FALSE(r.path.isEmpty());
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("nfbaump4.htm"));
    const QString page = read(r.path);
    expectNested(page);
    treeExpectUniqueNames(page);
    EXPECT_FALSE(page.contains(kTreeHiddenName));
    EXPECT_FALSE(page.contains(QStringLiteral("P9\"")));
    // Karl and Maria are reached through Karl and again through Maria's mother Lisa.
    EXPECT_EQ(page.count(QStringLiteral("<a name=\"EN3\"></a>")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"ehex.gif\" alt=\"ehex\">&nbsp;<a class=\"nf_mini\" href=\"#EN3\" "
                                             "onclick=\"javascript:Baum_markiere('EN3')\">")));
    // Both marriages of Karl, with the half-brothers.
    EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"EN4\"></a>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"P10\"></a>")));
    EXPECT_EQ(page.count(QStringLiteral("<a name=\"P1\"></a>")), 1);
    // Markup in a given name stays text; umlauts arrive as entities.
    EXPECT_TRUE(page.contains(QStringLiteral("Fritz &lt;b&gt;&amp;")));
    EXPECT_FALSE(page.contains(QStringLiteral("Fritz <b>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Wei&#223;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>NachfBaum Johann Berg</title>")));
    EXPECT_FALSE(r.aborted);
    // The symbols and the script lie beside the page.
    for (const char* file : {"vlnbaum.js", "vlnbaum.css", "mann.gif", "ehex.gif"})
        EXPECT_TRUE(QFileInfo::exists(out + QString::fromLatin1(file))) << file;
}

TEST_F(TreePagesTest, DescendantTreeOfAPersonWithoutMarriages) {
    const TreePageResult r = tree(13, TreeDescendants, 5);
    const QString page = read(r.path);
    expectNested(page);
    EXPECT_TRUE(page.contains(QStringLiteral("<li></li></ul></li></ul>\r\n<hr>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Nachfahrenbaum:  1 Generation</b> 1 Person")));
    // A sex other than "m" gets the woman's symbol.
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"frau.gif\" alt=\"frau\"><a name=\"P13\">")));
    // Her ancestor tree is herself alone, counted in the singular.
    const QString ancestors = read(tree(13, TreeAncestors, 5).path);
    expectNested(ancestors);
    EXPECT_TRUE(ancestors.contains(QStringLiteral("<b>Ahnenbaum: 1 Generation</b> 1 Person\r\n"))) << qPrintable(ancestors);
}

// Johann's stem A holds Karl and his descendants; his daughter Lisa heads stem B with her
// daughter Maria. A tree develops only the persons of its start person's stem: the others
// stand as leaves, their marriages and children left to their own stem's tree.
TEST_F(TreePagesTest, DescendantTreeDevelopsOnlyTheStartPersonsStem) {
    struct Case {
        const char* what;
        bool stems;
        int start;
        std::vector<const char*> present, absent;
        const char* title;
    };
    const Case cases[] = {
        {"no result table: every person is developed", false, 4,
         {"<a name=\"EN2\"></a>", "<a name=\"EN3\"></a>", "<a name=\"P3\"></a>"}, {},
         "<b>Nachfahrenbaum:  "},
        {"stem A: Lisa of stem B is a leaf", true, 4,
         {"<a name=\"P7\"></a>", "<a name=\"EN3\"></a>", "<a name=\"EN5\"></a>", "<a name=\"P1\"></a>"},
         {"<a name=\"EN2\"></a>", "<a name=\"P3\"></a>"}, "<b>Nachfahrenbaum A:  4 Generationen</b> 6 Personen"},
        {"stem B: Anton of stem A is a leaf", true, 7,
         {"<a name=\"EN2\"></a>", "<a name=\"P3\"></a>", "<a name=\"EN3\"></a>", "<a name=\"P1\"></a>"},
         {"<a name=\"EN5\"></a>", "<a name=\"P12\"></a>"}, "<b>Nachfahrenbaum B:  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registers = TreeRegisters{};
        if (c.stems)
            writeResultTable({{4, 101}, {2, 102}, {1, 103}, {10, 103}, {12, 104}, {7, 202}, {3, 203}});
        else
            resultTable.clear();
        const TreePageResult r = tree(c.start, TreeDescendants, 6);
        ASSERT_FALSE(r.path.isEmpty());
        const QString page = read(r.path);
        expectNested(page);
        for (const char* s : c.present)
            EXPECT_TRUE(page.contains(QString::fromLatin1(s))) << s;
        for (const char* s : c.absent)
            EXPECT_FALSE(page.contains(QString::fromLatin1(s))) << s;
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.title))) << qPrintable(page);
    }
    // A person of another stem keeps the leaf form: no switch to fold what is not there.
    writeResultTable({{4, 101}, {2, 102}, {1, 103}, {10, 103}, {12, 104}, {7, 202}, {3, 203}});
    registers = TreeRegisters{};
    const QString page = read(tree(4, TreeDescendants, 6).path);
    const qsizetype lisa = page.indexOf(QStringLiteral("<a name=\"P7\"></a>"));
    ASSERT_GE(lisa, 0);
    const qsizetype item = page.lastIndexOf(QStringLiteral("<li"), lisa);
    EXPECT_TRUE(page.mid(item, lisa - item).contains(QStringLiteral("class=\"nix\""))) << qPrintable(page.mid(item, lisa - item));
}

TEST_F(TreePagesTest, BranchLimitMarksThePageAbgebrochen) {
    const int whole = tree(4, TreeDescendants, 6).persons;
    registers = TreeRegisters{};
    const TreePageResult r = tree(4, TreeDescendants, 6, 3);
    EXPECT_TRUE(r.aborted);
    // Items already waiting are still written; nothing new is developed (the whole tree has 7).
    EXPECT_GE(r.persons, 3);
    EXPECT_LT(r.persons, whole);
    const QString page = read(r.path);
    expectNested(page);
    EXPECT_EQ(page.count(QStringLiteral("===== Entwicklung abgebrochen =====")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral(", <b style=\"color:red\">abgebrochen</b>")));
}

TEST_F(TreePagesTest, StemFiltersKeepSonsOrDaughters) {
    const QString sons = read(tree(4, TreeDescendants, 6, 2000).path);
    registers = TreeRegisters{};
    TreeEntries entries(*database, options, SiteLinkTables{});
    TreePages pages(*database, options, entries, registers, frame);
    TreePageRequest r;
    r.kind = TreeDescendants;
    r.generations = 6;
    r.folder = out;
    r.stemFilter = 3;  // daughters only
    const QString daughters = read(pages.WriteTreePage(4, r).path);
    EXPECT_TRUE(sons.contains(QStringLiteral("<a name=\"P2\"></a>")));
    EXPECT_FALSE(daughters.contains(QStringLiteral("<a name=\"P2\"></a>")));
    EXPECT_TRUE(daughters.contains(QStringLiteral("<a name=\"P7\"></a>")));
    EXPECT_TRUE(daughters.contains(QStringLiteral("<br>Mutterst&auml;mme")));
    expectNested(daughters);
}

// ---- ancestor trees

TEST_F(TreePagesTest, AncestorTreeLinksTheRepeatedAncestorsToTheirFirstOccurrence) {
    const TreePageResult r = tree(12, TreeAncestors, 8);
    const QString page = read(r.path);
    expectNested(page);
    treeExpectUniqueNames(page);
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("atbaump12.htm"));
    // Johann is number 8 through Karl and 22 through Maria's mother Lisa.
    EXPECT_EQ(page.count(QStringLiteral("<a name=\"P4\"></a>")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"mannx.gif\" alt=\"mannx\"><b> 5 </b>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b> 22 </b><a class=\"nf_mini\" href=\"#P4\" "
                                             "onclick=\"javascript:Baum_markiere('P4')\"><b> = 8</b></a>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"fraux.gif\" alt=\"fraux\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Ahnenbaum: 5 Generationen</b> ")));
    EXPECT_FALSE(page.contains(kTreeHiddenName));
}

TEST_F(TreePagesTest, AHiddenPersonGetsNoPageAndNoItem) {
    EXPECT_TRUE(tree(kTreeHidden, TreeAncestors, 5).path.isEmpty());
    EXPECT_TRUE(tree(kTreeHidden, TreeDescendants, 5).path.isEmpty());
    const QString page = read(tree(1, TreeDescendants, 5).path);
    EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"P12\"></a>")));
    EXPECT_FALSE(page.contains(kTreeHiddenName));
    EXPECT_FALSE(page.contains(QStringLiteral("1990")));
    expectNested(page);
}

// ---- graphic ancestor tables

TEST_F(TreePagesTest, TableWithPedigreeCollapseLinksTheSecondBox) {
    const AncestorTablePageResult r = table(1, 6);
    ASSERT_FALSE(r.path.isEmpty());
    EXPECT_EQ(r.generations, 4);
    EXPECT_EQ(QFileInfo(r.cssPath).fileName(), QStringLiteral("vln_atafel4m.css"));
    const QString page = read(r.path);
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"vln_atafel4m.css\"")));
    // Every slot 1..15 has its box once.
    for (int n = 1; n < 16; ++n)
        EXPECT_EQ(page.count(QStringLiteral("<div id=\"feld") + QString::number(n) + u'"'), 1) << n;
    // Johann 4 and again 14 (Lisa's father) with a marking link to the first box.
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"feld14\" class=\"m\"><b>4&nbsp;&nbsp;14&nbsp;</b><a class=\"nf_mini\" "
                                             "href=\"#P4\" onclick=\"javascript:vlnt_markiere('P4')\"><b>&nbsp;=&nbsp;4</b></a>")));
    // A placeholder box for Peter's unknown father: generation and number only.
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"feld12\" class=\"m\"><b>4&nbsp;&nbsp;12&nbsp;</b></div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Ahnentafel: Anton Berg + 3 Generationen</b> ")));
}

TEST_F(TreePagesTest, TableOfAPersonWithoutParents) {
    const AncestorTablePageResult r = table(13, 9);
    EXPECT_EQ(r.generations, 1);
    EXPECT_EQ(QFileInfo(r.cssPath).fileName(), QStringLiteral("vln_atafel1u.css"));
    const QString page = read(r.path);
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Ahnentafel: Ute Waise + 0 Generation</b> 1 Personen")));
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"verb")));
    EXPECT_TRUE(read(r.cssPath).contains(QStringLiteral("div.trailer   { position:absolute; top:60px; width:95%}")));
}

TEST_F(TreePagesTest, RegistersKeepTheFirstPageOfAPerson) {
    TreeSetTable set{{1, {1, 0}}, {2, {2, 1}}};
    tree(1, TreeAncestors, 2, 2000, &set);
    tree(2, TreeAncestors, 3, 2000, &set);
    const QString second = read(out + QStringLiteral("atbaump2.htm"));
    // Karl was written on Anton's page first: his own page leads back there.
    EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"atbaump1.htm#P2\"><img src=\"arrowl.gif\"")));
    const QString first = read(out + QStringLiteral("atbaump1.htm"));
    EXPECT_TRUE(first.contains(QStringLiteral("<a class=\"nf_mini\" href=\"atbaump2.htm#P2\"><img src=\"arrowr.gif\"")));
    EXPECT_EQ(registers.find(TreeAncestors, 2)->at, 1);
}

TEST_F(TreePagesTest, CommandsWriteTheSetAndRefuseASmallOne) {
    const TreeCommandResult set =
        RunAncestorTreeCommand(*database, options, user, CommandAncestorTableSet, 12, 1, 8, out, frame);
    EXPECT_TRUE(set.refused);  // five generations fit on the first table
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Proband hat für einen Satz zu wenige Vorfahren!")});
    const TreeCommandResult single =
        RunDescendantTreeCommand(*database, options, user, false, 0, 4, -4, out, frame);
    ASSERT_EQ(single.pages.size(), 1);
    EXPECT_TRUE(single.pages.first().endsWith(QStringLiteral("nfbaump4.htm")));
}

}  // namespace

namespace {

// Two men each recorded as the other's father: every walk ends, each person is written once
// on each page and the lists still close.
TEST_F(TreePagesTest, AnAncestryLoopEndsEveryWalk) {
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                            {treePerson(20, 21, 0, "m", QStringLiteral("Kreis"), QStringLiteral("Adam"), "18000101"),
                             treePerson(21, 20, 0, "m", QStringLiteral("Kreis"), QStringLiteral("Bert"), "18200101"),
                             treePerson(22, 0, 0, "f", QStringLiteral("Rund"), QStringLiteral("Cora"), "18050101"),
                             treePerson(23, 0, 0, "f", QStringLiteral("Rund"), QStringLiteral("Dora"), "18250101")});
    testsupport::appendRows(state().DatabaseDir, t::Ehen, {treeMarriage(20, 20, 22, 1, 1), treeMarriage(21, 21, 23, 1, 1)});
    ASSERT_TRUE(openDatabase());
    options.set(familydb::options::GenBiasBox, QStringLiteral("1"));
    const QString ancestors = read(tree(20, TreeAncestors, 8).path);
    expectNested(ancestors);
    EXPECT_EQ(ancestors.count(QStringLiteral("<a name=\"P20\"></a>")), 1);
    EXPECT_TRUE(ancestors.contains(QStringLiteral("<img src=\"mannx.gif\" alt=\"mannx\"><b> 3 </b>")));
    for (const bool again : {false, true}) {
        registers = TreeRegisters{};
        TreeEntries entries(*database, options, SiteLinkTables{});
        TreePages pages(*database, options, entries, registers, frame);
        TreePageRequest r;
        r.kind = TreeDescendants;
        r.generations = 8;
        r.folder = out;
        r.continueAtEquality = again;
        const TreePageResult result = pages.WriteTreePage(20, r);
        const QString descendants = read(result.path);
        expectNested(descendants);
        EXPECT_EQ(descendants.count(QStringLiteral("<a name=\"EN20\"></a>")), 1);
        EXPECT_LE(result.persons, 8);
    }
}

}  // namespace
