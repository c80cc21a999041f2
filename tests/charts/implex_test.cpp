// Implex, the gonosome list and the synopsis as the user reads them: the relationship of the
// parents of a child whose parents are first cousins and double first cousins (b and g_b
// worked out by hand below), the remoter ancestors of a couple that already closes the loop,
// the X and Y shares generation by generation, the synopsis axis and its rows.
//
// Numbers: the child 1, its father 2 and mother 3.
//   first cousins: 2's father 4 and 3's mother 7 are siblings, children of A (8 = 14) and
//     B (9 = 15); A's father E is 16 = 28. Each of the pairs (8,14) and (9,15) closes a loop
//     of gb = 4 (8-4-2-1-3-7-14 has five links, gb = links - 1... as the measure counts:
//     generations 4 above the child on both sides, 3 + 3 - 2 = 4): b = 2 * 2^-4 = 0,125,
//     g_b = -log2(0,125) = 3. E's loop runs through the couple and is dropped.
//   double first cousins: 4 and 6 are children of A (8 = 12) and B (9 = 13), 5 and 7 of
//     C (10 = 14) and D (11 = 15): four pairs of gb 4, b = 4 * 2^-4 = 0,25, g_b = 2.

#include "chartfixture.h"

#include "charts/familyanalysis.h"
#include "charts/implex.h"
#include "charts/synopsis.h"
#include "lists/descentlines.h"
#include "lists/itemprotocol.h"
#include "lists/listoptions.h"
#include "lists/shortformlist.h"
#include "lists/shortformoptions.h"
#include "support/libreoffice.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <cmath>
#include <functional>

using namespace chartstest;

namespace {

struct NumberedPerson { double k; int pn; };

TEST(ImplexTest, ParentsKinshipOfCousinMarriages) {
    const struct Case {
        const char* name;
        QList<NumberedPerson> numbers;
        double b, gb;
        const char* bText;
        const char* gbText;
        int rows;  // pairs left after the filter
    } cases[] = {
        {"first cousins",
         {{1, 30}, {2, 20}, {3, 21}, {4, 10}, {7, 11}, {8, 100}, {14, 100}, {9, 101}, {15, 101}, {16, 102}, {28, 102}},
         1.0 / 8, 3, "0,125", "3,00", 2},
        {"double first cousins",
         {{1, 30}, {2, 20}, {3, 21}, {4, 10}, {5, 11}, {6, 12}, {7, 13}, {8, 100}, {12, 100}, {9, 101}, {13, 101},
          {10, 102}, {14, 102}, {11, 103}, {15, 103}},
         1.0 / 4, 2, "0,25", "2,00", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        charts::ImplexNumbering n;
        for (const NumberedPerson& p : c.numbers) n.add(p.k, p.pn);
        charts::ImplexPairTable table;
        for (const int pn : n.persons())
            if (n.numbersOf(pn).size() > 1)
                charts::FillPathPairTable(table, n.numbersOf(pn), 12, [&n](double k) { return n.personAt(k); });
        charts::FilterPathPairs(table);
        EXPECT_EQ(int(table.size()), c.rows);
        for (const auto& [key, p] : table) {
            EXPECT_EQ(p.descendant, 1);
            EXPECT_EQ(p.gb, 4);
        }
        const QList<charts::ParentsKinship> k = charts::ComputeParentsKinship(table);
        ASSERT_EQ(k.size(), 1);
        EXPECT_DOUBLE_EQ(k.first().b, c.b);
        EXPECT_DOUBLE_EQ(k.first().gb, c.gb);
        EXPECT_EQ(charts::FormatKinshipB(k.first().b), QString::fromLatin1(c.bText));
        EXPECT_EQ(charts::FormatKinshipGb(k.first().gb), QString::fromLatin1(c.gbText));
    }
}

TEST(ImplexTest, PathLengthsAndLongLoopsStayExact) {
    // Numbers of different generations: 8 (gen 4) and 30 (gen 5) meet in 1 with gb 1 + 2*3 - 2.
    charts::ImplexPairTable table;
    charts::FillPathPairTable(table, {8, 30}, 2, [](double k) { return int(k); });
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->second.gb, 5);
    EXPECT_EQ(table.begin()->second.ancestor1, 8);  // the father's side
    // A number that continues the other (a person among its own ancestors) closes no loop.
    charts::ImplexPairTable none;
    charts::FillPathPairTable(none, {2, 4}, 2, [](double) { return 7; });
    EXPECT_TRUE(none.empty());
    // A loop longer than 54 generations still counts, exactly.
    charts::ImplexPairTable deep;
    charts::ImplexPair p;
    p.descendant = 1;
    p.gb = 60;
    deep.emplace(std::tuple(1.0, 2.0, 3.0, 4.0, 5.0), p);
    EXPECT_EQ(charts::ComputeParentsKinship(deep).first().b, std::ldexp(1.0, -60));
    EXPECT_EQ(charts::KekGeneration(1), 1);
    EXPECT_EQ(charts::KekGeneration(15), 4);
    EXPECT_EQ(charts::KekGeneration(16), 5);
}

class ImplexReportTest : public ChartTest {};

// The cousin marriage in a database: Otto (8) and Olga (9) have Karl (4) and Klara (7); Karl's
// son Max (2) marries Klara's daughter Mia (3); their child is Kurt (1).
TEST_F(ImplexReportTest, TheReportNamesThePairsAndTheParentsKinship) {
    writeFamily({{1, 2, 3, "m", "Kern", "Kurt", "1900.01.01"},
                 {2, 4, 5, "m", "Kern", "Max", "1870.01.01"},
                 {3, 6, 7, "f", "Bär", "Mia", "1872.01.01"},
                 {4, 8, 9, "m", "Kern", "Karl", "1840.01.01"},
                 {5, 0, 0, "f", "Lang", "Lina", "1842.01.01"},
                 {6, 0, 0, "m", "Bär", "Bruno", "1841.01.01"},
                 {7, 8, 9, "f", "Kern", "Klara", "1843.01.01"},
                 {8, 0, 0, "m", "Kern", "Otto", "1810.01.01"},
                 {9, 0, 0, "f", "Öhler", "Olga", "1812.01.01"}},
                {});
    open();
    user.answerFile(outDir + QStringLiteral("Implex.rtf"));
    report->OpenReportFile(QStringLiteral("Implex"), charts::ReportKindImplex);
    ASSERT_EQ(report->OpenReportKind(), charts::ReportKindImplex);
    ASSERT_TRUE(charts::WriteImplexReport(*database, *report, user, 1, 1));
    EXPECT_FALSE(report->isOpen());
    const QString rtf = readRtf(QStringLiteral("Implex.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("b=0,125, g{\\sub b}=3,00"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("1.Fall:")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("2.Fall:")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("3.Fall:")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("nach 3 Generationen")));
}

// The multiple ancestors follow each other the rarest first, whatever their names: Zorn
// (twice, at 9 and 13) before Aal (three times, at 8, 10 and 12), although Aal comes first
// in the alphabet.
TEST_F(ImplexReportTest, TheRarestMultipleAncestorComesFirst) {
    writeFamily({{1, 2, 3, "m", "Kern", "Kurt", "1900.01.01"},
                 {2, 4, 5, "m", "Kern", "Max", "1870.01.01"},
                 {3, 6, 7, "f", "Bär", "Mia", "1872.01.01"},
                 {4, 10, 11, "m", "Kern", "Karl", "1840.01.01"},
                 {5, 10, 20, "f", "Kern", "Lina", "1842.01.01"},
                 {6, 10, 11, "m", "Kern", "Bruno", "1841.01.01"},
                 {7, 0, 0, "f", "Lang", "Klara", "1843.01.01"},
                 {10, 0, 0, "m", "Aal", "Otto", "1810.01.01"},
                 {11, 0, 0, "f", "Zorn", "Olga", "1812.01.01"},
                 {20, 0, 0, "f", "Berg", "Berta", "1815.01.01"}},
                {});
    open();
    user.answerFile(outDir + QStringLiteral("Selten.rtf"));
    report->OpenReportFile(QStringLiteral("Implex"), charts::ReportKindImplex);
    ASSERT_TRUE(charts::WriteImplexReport(*database, *report, user, 1, 1));
    const QString rtf = readRtf(QStringLiteral("Selten.rtf"));
    const qsizetype cases = rtf.indexOf(QStringLiteral("1.Fall:"));
    ASSERT_GE(cases, 0) << rtf.toStdString();
    const QString lines = rtf.mid(cases);
    ASSERT_TRUE(lines.contains(QStringLiteral("Aal"))) << lines.toStdString();
    EXPECT_LT(lines.indexOf(QStringLiteral("Zorn")), lines.indexOf(QStringLiteral("Aal"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("4.Fall:"))) << "one case for Zorn, three for Aal";
    EXPECT_FALSE(lines.contains(QStringLiteral("5.Fall:")));
}

TEST_F(ImplexReportTest, TheWalkStopsAtItsLimitWithAMessage) {
    writeFamily(completeFamily(), completeUnions());
    open();
    charts::ImplexNumbering n;
    charts::ImplexNumbering::Control control;
    control.placeLimit = 10;
    EXPECT_FALSE(n.build(*database, 1, 53, 1, control));
    EXPECT_TRUE(n.cut());
    EXPECT_EQ(n.places(), 10);
    control.placeLimit = charts::ImplexPlaceLimit;
    EXPECT_TRUE(n.build(*database, 1, 53, 1, control));
    EXPECT_EQ(n.places(), 31);
    EXPECT_EQ(n.personAt(31), 31);
    int asked = 0;
    control.cancelRequested = [&asked] { return ++asked > 0; };
    control.placeLimit = charts::ImplexPlaceLimit;
    // A cancel is asked between steps of a large walk only; a small one ends normally.
    EXPECT_TRUE(n.build(*database, 1, 53, 1, control));
}

// A ladder of sibling marriages: in each generation a brother (2g) marries his sister
// (2g + 1), both children of the couple above. g generations of 2g + 1 persons fill
// 2^(g+1) - 1 places; every ancestor of generation g stands at 2^(g-1) places.
QList<liststest::Person> siblingLadder(int generations) {
    QList<liststest::Person> persons{{1, 2, 3, "m", "Leiter", "Kind", "1990.01.01"}};
    for (int g = 1; g <= generations; ++g) {
        const bool top = g == generations;
        persons.append({2 * g, top ? 0 : 2 * g + 2, top ? 0 : 2 * g + 3, "m", "Leiter", "Bruder", ""});
        persons.append({2 * g + 1, top ? 0 : 2 * g + 2, top ? 0 : 2 * g + 3, "f", "Leiter", "Schwester", ""});
    }
    return persons;
}

TEST(ImplexTest, DescentLineRowsCountTheLinesOfEachCase) {
    const struct Case {
        QList<double> numbers;
        int c;
        qint64 rows;
    } cases[] = {
        // 8 and 12 in one generation: the first pair, three halvings to 1, head, blank, close.
        {{8, 12}, 2, 4 + 0 + 3},
        // 5 and 12: 12 is halved once to 6, then two halvings meet at 1.
        {{5, 12}, 2, 4 + 1 + 2},
        // Three numbers are three cases; a limit of two leaves the one case of the first two.
        {{8, 12, 14}, 3, (4 + 3) + (4 + 3) + (4 + 2)},
        {{8, 12, 14}, 2, 4 + 3},
        {{8}, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(charts::DescentLineRows(c.numbers, c.c), c.rows) << c.numbers.size();
    EXPECT_EQ(charts::ImplexPages(0), 0);
    EXPECT_EQ(charts::ImplexPages(1), 1);
    EXPECT_EQ(charts::ImplexPages(charts::ImplexLinesPerPage), 1);
    EXPECT_EQ(charts::ImplexPages(charts::ImplexLinesPerPage + 1), 2);
}

// A cancel ends the report with a line that says so, in the walk of a large pedigree (the
// child at the foot of the ladder: 131,071 places) as well as between the ancestors of a
// small one (a brother ten generations up: 127 places), and the report file is closed
// either way.
TEST_F(ImplexReportTest, ACancelEndsTheReportWithALine) {
    writeFamily(siblingLadder(16), {});
    open();
    const struct Case {
        const char* name;
        int proband;
        const char* written;  // what stands before the cancel
    } cases[] = {
        {"walk", 1, "Proband:"},
        {"ancestors", 20, "1.Fall:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromLatin1(c.name) + QStringLiteral(".rtf");
        user.answerFile(outDir + file);
        report->OpenReportFile(QStringLiteral("Implex"), charts::ReportKindImplex);
        ASSERT_EQ(report->OpenReportKind(), charts::ReportKindImplex);
        int asked = 0;
        charts::ImplexNumbering::Control control;
        control.cancelRequested = [&asked] { return ++asked > 0; };
        EXPECT_FALSE(charts::WriteImplexReport(*database, *report, user, c.proband, 1, control));
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(report->isOpen());
        const QString rtf = readRtf(file);
        EXPECT_TRUE(rtf.contains(QString::fromLatin1(c.written))) << rtf.toStdString();
        EXPECT_TRUE(rtf.contains(QStringLiteral("Auswertung abgebrochen.")));
        EXPECT_FALSE(rtf.contains(QStringLiteral("Gegenseitige Verwandtschaft")));
        EXPECT_FALSE(rtf.contains(QStringLiteral("2.Fall:")));
        if (c.proband == 1) {
            EXPECT_FALSE(rtf.contains(QStringLiteral("1.Fall:")));
        }
    }
}

// A report whose descent lines run to many pages asks first: "Ja" writes them all, "Nein"
// leaves them out with a line that says so and keeps the parents' kinship; a short report
// asks nothing.
TEST_F(ImplexReportTest, ALongReportAsksBeforeItsDescentLines) {
    writeFamily(siblingLadder(8), {});
    open();
    const struct Case {
        const char* file;
        int pagesAsked;
        int answer;  // -1: no question expected, 0 No, 1 Yes
    } cases[] = {{"ja.rtf", 2, 1}, {"nein.rtf", 2, 0}, {"kurz.rtf", 1000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        user.clearCalls();
        user.answerFile(outDir + QString::fromLatin1(c.file));
        if (c.answer >= 0) user.answer(c.answer == 1);
        report->OpenReportFile(QStringLiteral("Implex"), charts::ReportKindImplex);
        ASSERT_EQ(report->OpenReportKind(), charts::ReportKindImplex);
        charts::ImplexNumbering::Control control;
        control.pagesAsked = c.pagesAsked;
        EXPECT_TRUE(charts::WriteImplexReport(*database, *report, user, 1, 1, control));
        EXPECT_EQ(user.pendingAnswers(), 0);
        const QStringList questions = user.questions();
        ASSERT_EQ(questions.size(), c.answer >= 0 ? 1 : 0);
        if (c.answer >= 0) {
            EXPECT_TRUE(questions.first().contains(QStringLiteral(" Seiten."))) << questions.first().toStdString();
        }
        const QString rtf = readRtf(QString::fromLatin1(c.file));
        EXPECT_EQ(rtf.contains(QStringLiteral("1.Fall:")), c.answer != 0);
        EXPECT_EQ(rtf.contains(QStringLiteral("sind nicht ausgegeben")), c.answer == 0);
        // The child of the brother and sister: b = 2 * 2^-2 over the couple above them.
        EXPECT_TRUE(rtf.contains(QStringLiteral("b=0,5, g{\\sub b}=1,00"))) << rtf.right(3000).toStdString();
    }
}

// The cousin family of the lists with its main Kekule table: Max is the proband; Jürgen and
// Lina hold two numbers each (8/14, 9/15), so Max's parents are first cousins.
class MainTableReportTest : public ImplexReportTest {
protected:
    void SetUp() override {
        ImplexReportTest::SetUp();
        writeFamily(liststest::kCousinFamily, liststest::kCousinUnions);
        const QList<std::pair<double, int>> rows = {{1, 1},  {2, 2},  {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7}, {8, 8},
                                                    {9, 9},  {14, 8}, {15, 9}, {16, 10}, {17, 11}, {28, 10}, {29, 11}};
        for (const auto& [k, pn] : rows) kekule(k, pn);
        open();
    }
    QString write(const QString& file, int kind, const std::function<void()>& body) {
        user.answerFile(outDir + file);
        report->OpenReportFile(QStringLiteral("Bericht"), kind);
        EXPECT_EQ(report->OpenReportKind(), kind);
        body();
        if (report->isOpen()) report->CloseReportFile(false);
        return readRtf(file);
    }
    // The report as LibreOffice reads it, as plain text (empty when it could not).
    QString officeText(const QString& file) {
        QString error;
        const QString txt = testsupport::convertWithLibreOffice(outDir + file, QStringLiteral("txt:Text (encoded):UTF8"),
                                                                outDir, error);
        EXPECT_FALSE(txt.isEmpty()) << error.toStdString();
        QFile f(txt);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString text = QString::fromUtf8(f.readAll());
        text.remove(QChar(0xFEFF));
        return text;
    }
};

// "Abstammungslinie" from Jürgen (8) down to Otto (2): each person of the line with the whole
// entry the ancestor list gives it (its marriage with the wife's name), under the
// generations counted down to the descendant; a number not below the other ends with the
// message that there is no direct descent.
TEST_F(MainTableReportTest, TheDescentLineWritesWholeEntries) {
    const QString rtf = write(QStringLiteral("linie.rtf"), charts::ReportKindDescentLine, [&] {
        EXPECT_TRUE(charts::WriteDescentLine(*database, *report, user, 8, 2, 0));
    });
    const qsizetype first = rtf.indexOf(QStringLiteral("02  {\\b 8}"));
    const qsizetype second = rtf.indexOf(QStringLiteral("01  {\\b 4}"));
    const qsizetype third = rtf.indexOf(QStringLiteral("00  {\\b 2}"));
    ASSERT_GE(first, 0) << rtf.toStdString();
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // Paul's entry names his wife Emma Roth, Jürgen's his wife Lina Wörle: neither is named
    // anywhere else in the report.
    EXPECT_TRUE(rtf.mid(second, third - second).contains(QStringLiteral("Roth"))) << rtf.mid(second, third - second).toStdString();
    EXPECT_TRUE(rtf.mid(first, second - first).contains(QStringLiteral("W\\'f6rle")) ||
                rtf.mid(first, second - first).contains(QStringLiteral("Wörle")));
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    // LibreOffice reads the three entries in their order, with their names and no RTF left over.
    const QString text = officeText(QStringLiteral("linie.rtf"));
    const qsizetype juergen = text.indexOf(QStringLiteral("Jürgen"));
    const qsizetype paul = text.indexOf(QStringLiteral("Paul"), juergen);
    const qsizetype otto = text.indexOf(QStringLiteral("Otto"), paul);
    EXPECT_GE(juergen, 0) << text.toStdString();
    EXPECT_GT(paul, juergen);
    EXPECT_GT(otto, paul);
    EXPECT_TRUE(text.contains(QStringLiteral("Roth")));
    EXPECT_FALSE(text.contains(u'\\')) << text.toStdString();

    const QString none = write(QStringLiteral("keine.rtf"), charts::ReportKindDescentLine, [&] {
        EXPECT_FALSE(charts::WriteDescentLine(*database, *report, user, 8, 3, 0));
    });
    EXPECT_TRUE(none.contains(QStringLiteral("Es liegt keine direkte Abstammung vor!")));
    EXPECT_FALSE(none.contains(QStringLiteral("Roth")));
    // The line's scratch tables are gone again.
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_KkScr.db")));
}

// "Mehrfach-Ahn" of Jürgen: the count of his places with his measures, the table of his lines
// down to the proband with the first descendants where they part, his one loop (gb 4) and the
// lines with names.
TEST_F(MainTableReportTest, TheMultipleAncestorReportHasItsTableAndMeasures) {
    const QString rtf = write(QStringLiteral("mehrfach.rtf"), charts::ReportKindMultipleAncestor, [&] {
        charts::WriteMultipleAncestorReport(*database, *report, user, 8);
    });
    EXPECT_TRUE(rtf.contains(QStringLiteral("2-facher Ahn:"))) << rtf.toStdString();
    const qsizetype measures = rtf.indexOf(QStringLiteral("Kennwerte: "));
    const qsizetype table = rtf.indexOf(QStringLiteral("Tabelle der Abstammungslinien:"));
    const qsizetype branching = rtf.indexOf(QStringLiteral("Erste verzweigende Nachkommen:"));
    const qsizetype kinship = rtf.indexOf(QStringLiteral("b=0,0625, g{\\sub b}=4,00"));
    const qsizetype named = rtf.indexOf(QStringLiteral("Abstammungslinien mit Namen"));
    ASSERT_GE(measures, 0);
    EXPECT_LT(measures, table);
    EXPECT_LT(table, branching);
    EXPECT_TRUE(rtf.mid(table, branching - table).contains(QStringLiteral("\\row")));
    EXPECT_LT(branching, kinship);
    EXPECT_LT(kinship, named);
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    const QString text = officeText(QStringLiteral("mehrfach.rtf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Erste verzweigende Nachkommen:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("b=0,0625")));
    EXPECT_FALSE(text.contains(u'\\')) << text.toStdString();
    // Paul is no multiple ancestor: the report says so and stops.
    const QString single = write(QStringLiteral("einfach.rtf"), charts::ReportKindMultipleAncestor, [&] {
        charts::WriteMultipleAncestorReport(*database, *report, user, 4);
    });
    EXPECT_TRUE(single.contains(QStringLiteral("kein Mehrfach-Ahn!!")));
    EXPECT_FALSE(single.contains(QStringLiteral("Tabelle der Abstammungslinien")));
    EXPECT_EQ(user.messages().value(0), QStringLiteral("Proband ist kein Mehrfachahn!"));
}

// The short-form list's "Geschwisterliste" with the analyses' writer registered: the loops
// through Jürgen (8/14) and Lina (9/15) stay, those through Jürgen's parents (16/28, 17/29)
// are dropped as remoter ancestors of a couple that already closes the loop, and the parents'
// kinship follows: b = 2 * 2^-4 = 0,125, g_b = 3,00. Without the writer the list keeps its
// own table of every pair and no kinship.
TEST_F(ImplexReportTest, TheShortListsSiblingListReducesThePairsAndAddsTheKinship) {
    writeFamily(liststest::kCousinFamily, liststest::kCousinUnions);
    open();
    for (const QString& id : {lists::options::mKWList, lists::options::mKekList, lists::options::mFilList,
                              lists::options::mKennW, lists::options::mLeg})
        options.set(id, false);
    options.set(lists::options::mGeschwList, true);
    const auto shortList = [&](const QString& file) {
        user.answerFile(outDir + file);
        EXPECT_EQ(lists::RunShortFormListItem(run(), 1, 0), lists::ItemResult::Written)
            << user.messages().join(u'|').toStdString();
        const QString rtf = readRtf(file);
        return rtf.mid(rtf.indexOf(QStringLiteral("Geschwisterliste")));
    };
    const QString own = shortList(QStringLiteral("eigen.rtf"));
    {
        lists::ListImplexTables() = charts::WriteListImplexTables;
        auto reset = qScopeGuard([] { lists::ListImplexTables() = nullptr; });
        const QString rtf = shortList(QStringLiteral("analyse.rtf"));
        const qsizetype kinship = rtf.indexOf(QStringLiteral("Gegenseitige Verwandtschaft der Eltern von"));
        ASSERT_GT(kinship, 0) << rtf.toStdString();
        const QString table = rtf.left(kinship);
        EXPECT_TRUE(table.contains(QStringLiteral("8\\~/\\~14"))) << table.toStdString();
        EXPECT_TRUE(table.contains(QStringLiteral("9\\~/\\~15")));
        EXPECT_FALSE(table.contains(QStringLiteral("16\\~/\\~28")));
        EXPECT_FALSE(table.contains(QStringLiteral("17\\~/\\~29")));
        EXPECT_TRUE(rtf.mid(kinship).contains(QStringLiteral("{\\b 1} ")));
        EXPECT_TRUE(rtf.mid(kinship).contains(QStringLiteral("b=0,125, g{\\sub b}=3,00"))) << rtf.mid(kinship).toStdString();
    }
    EXPECT_TRUE(own.contains(QStringLiteral("16\\~/\\~28"))) << own.toStdString();
    EXPECT_FALSE(own.contains(QStringLiteral("Gegenseitige Verwandtschaft")));
}

TEST(GonosomeTest, SharesGenerationByGeneration) {
    struct Entry { const char* code; double share; double number; };
    const struct Case {
        const char* name;
        bool male;
        int n;
        double x;
        int generation;  // 1-based
        QList<Entry> entries;
    } cases[] = {
        {"man, generation 3", true, 4, 1, 3, {{"Y ", 1, 4}, {"X ", 0.5, 6}, {"X ", 0.5, 7}}},
        {"man, generation 4", true, 4, 1, 4, {{"Y ", 1, 8}, {"X ", 0.5, 13}, {"X ", 0.25, 14}, {"X ", 0.25, 15}}},
        {"woman, generation 3", false, 3, 1, 3, {{"X1", 1, 5}, {"X2", 0.5, 6}, {"X2", 0.5, 7}}},
        {"number 5", false, 2, 5, 2, {{"X1", 1, 10}, {"X2", 1, 11}}},
        {"man, generation 1", true, 1, 0, 1, {{"YX", 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = charts::GonosomeGenerations(c.male, c.n, c.x);
        ASSERT_GE(gens.size(), c.generation);
        const auto& g = gens.at(c.generation - 1);
        ASSERT_EQ(g.size(), c.entries.size());
        for (qsizetype i = 0; i < g.size(); ++i) {
            EXPECT_EQ(g.at(i).code, QString::fromLatin1(c.entries.at(i).code));
            EXPECT_DOUBLE_EQ(g.at(i).share, c.entries.at(i).share);
            EXPECT_EQ(g.at(i).number, c.entries.at(i).number);
        }
    }
    EXPECT_EQ(charts::GonosomeGenerations(true, 2, 1).size(), 2);
    EXPECT_EQ(charts::GonosomeGenerations(false, 20, 1).size(), 9);  // cut to nine
    EXPECT_EQ(charts::GonosomeGenerations(false, 9, 1).last().size(), 55);  // the widest table
}

TEST_F(ImplexReportTest, GonosomeListNamesTheAncestors) {
    writeFamily(completeFamily(), completeUnions());
    open();
    user.answerFile(outDir + QStringLiteral("Gono.rtf"));
    report->OpenReportFile(QStringLiteral("Gono"), charts::ReportKindGonosomes);
    charts::WriteGonosomeList(*database, *report, 1, 3, 1);
    const QString rtf = readRtf(QStringLiteral("Gono.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral(" 3.Gen. Y   1.0000   4 "))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("        X   0.5000   7 ")));
}

TEST(SynopsisAxisTest, YearsAndColumns) {
    const struct { double birth, death; int y2; } axes[] = {
        {1850.4, 1920.5, 1954}, {1850.4, 0, 1954}, {1950, 0, 2054}, {1700, 1704, 1704}, {1700, 1705, 1754},
        // Without a death, born up to 1900 counts as dead at 60, born later as living today.
        {1899, 0, 2004}, {1900, 0, 2004}, {1901, 0, 2054},
    };
    for (const auto& a : axes)
        EXPECT_EQ(charts::SynopsisAxis::forProband(a.birth, a.death, 2026).y2, a.y2) << a.birth << " " << a.death;
    const charts::SynopsisAxis axis{1954};
    EXPECT_EQ(axis.y1(), 1698);
    EXPECT_EQ(axis.column(1920), 18);
    EXPECT_EQ(axis.column(1850), 53);
    EXPECT_EQ(axis.column(1904), 26);
    const QString scale = axis.scaleLine(), line = axis.axisLine();
    EXPECT_EQ(scale.mid(25, 2), QStringLiteral("19"));  // the century over 1904
    EXPECT_EQ(scale.mid(2, 2), QStringLiteral("50"));
    EXPECT_EQ(scale.mid(0, 2), QStringLiteral("19"));
    for (int c = 1; c <= 129; ++c) EXPECT_EQ(line.at(c - 1) == u'|', c % 5 == 3) << c;
}

TEST_F(ImplexReportTest, SynopsisRowsAndTimeMarkPage) {
    writeFamily(completeFamily(), completeUnions());
    person(50, {{f::FName, "Alt"}, {f::VName, "Paul"}, {f::GebDat, "1850.01.01"}, {f::SterDat, "1920.01.01"}});
    open();
    QTemporaryDir dir;
    const QString marks = dir.filePath(QStringLiteral("z.txt"));
    {
        QFile f(marks);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(">>>Kriege\nErster Weltkrieg\t\t1914\t1918\nGanz\tlang\t1500\t2100\nFriede\t\t1871\n");
    }
    charts::SharedTimeMarks() = {};
    charts::TimeMarkSelection s;
    s.append(QStringLiteral(">>>KRIEGE"), marks);  // titles are found without regard to case
    user.answerFile(outDir + QStringLiteral("Syn.rtf"));
    report->OpenReportFile(QStringLiteral("Syn"), charts::ReportKindSynopsis);
    charts::WriteSynopsis(*database, *report, user, 5, 50, &s, 1, 2026);
    report->CloseReportFile(true);
    const QString rtf = readRtf(QStringLiteral("Syn.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Zeitmarken:")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("1 Paul Alt"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("2 = Friede  1871")));
    charts::SharedTimeMarks() = {};
    // Without a chosen group the synopsis is complete and the user is told.
    charts::TimeMarkSelection none;
    user.answerFile(outDir + QStringLiteral("Syn2.rtf"));
    report->OpenReportFile(QStringLiteral("Syn2"), charts::ReportKindSynopsis);
    charts::WriteSynopsis(*database, *report, user, 5, 1, &none, 1, 2026);
    report->CloseReportFile(true);
    EXPECT_TRUE(user.messages(2).contains(QStringLiteral("Es ist keine ZeitmarkenAuswahlListe definiert!")));
    const QString rtf2 = readRtf(QStringLiteral("Syn2.rtf"));
    EXPECT_FALSE(rtf2.contains(QStringLiteral("Zeitmarken:")));
    // One generation label per generation, counted as the main window counts them.
    for (const double k : {1.0, 2.0, 4.0, 8.0, 16.0})
        EXPECT_EQ(rtf2.count(QString::number(database->Gen(k)) + QStringLiteral(".Gen.")), 1) << k;
}

TEST(SynopsisTimeMarkTest, PeriodsOnTheReversedAxis) {
    QTemporaryDir dir;
    const QString marks = dir.filePath(QStringLiteral("z.txt"));
    {
        QFile f(marks);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(">>>G\nDreissig\t\t1618\t1648\nAlles\t\t1400\t2100\nTag\t\t1871\n");
    }
    charts::TimeMarkCache cache;
    charts::TimeMarkSelection s;
    s.append(QStringLiteral(">>>G"), marks);
    const charts::SynopsisAxis axis{1754};  // 1754 at column 1, 1498 at 129
    const QStringList rows = charts::SynopsisTimeMarkRows(s, cache, axis);
    ASSERT_EQ(rows.size(), 5) << rows.join(u'\n').toStdString();
    const QString bar1 = rows.at(3), bar2 = rows.at(4);
    EXPECT_EQ(bar1.at(axis.column(1618) - 1), u'>');
    EXPECT_EQ(bar1.at(axis.column(1648) - 1), u'<');
    EXPECT_EQ(bar2.at(0), charts::EmDash);
    EXPECT_EQ(bar2.at(128), charts::EmDash);
    EXPECT_FALSE(rows.join(u'\n').contains(u'^'));  // 1871 lies beyond the axis' end
}

}  // namespace
