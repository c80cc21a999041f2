// Relationship charts as graphs and Graphviz files: node names, the node and edge tables'
// absorption of repeats, the ancestor chart's graph, the DOT text's quoting, and rendering
// with the real layout programs, their failures, time-outs and cancel.

#include "chartfixture.h"

#include "charts/graphbuild.h"
#include "charts/graphrender.h"
#include "support/outsidetools.h"

#include <QElapsedTimer>
#include <functional>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace chartstest;

namespace {

// An empty string means no dot was found on the PATH. Tests that draw with the real program check
// for that first, because runDot starts whatever this returns.
QString dotProgram() { return QStandardPaths::findExecutable(QStringLiteral("dot")); }

// An exitCode of -1 stands for a run that did not start, did not finish in time or crashed, so
// comparing with 0 covers these cases as well as dot's own errors.
struct DotRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The real dot on a file, its output and error stream kept apart.
DotRun runDot(const QString& file, const QString& format) {
    // The arguments go as a list without a shell, so a file name such as "at_p1 mit; Leer.gdot"
    // reaches dot as one argument. With no output file named, dot writes the drawing to its
    // standard output, which is read below.
    QProcess p;
    p.start(dotProgram(), {QStringLiteral("-T") + format, file});
    DotRun r;
    // waitForFinished is also false when the program could not be started. The result then keeps
    // its -1 and empty streams, and the destructor of QProcess kills a process that is still
    // running.
    if (!p.waitForFinished(60000)) return r;
    // After a crash exitCode() has no meaning and might read 0, hence the check of the exit status
    // first.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The node titles of an SVG (<title>P12</title>), which dot writes for every node.
QStringList svgNodeTitles(const QByteArray& svg) {
    QStringList titles;
    // Only groups of class "node" match, so the titles of the graph itself and of the edges are
    // not counted. The optional white space takes in the line break dot puts before the title.
    // Being static, the expression is compiled once.
    static const QRegularExpression node(QStringLiteral("<g id=\"node\\d+\" class=\"node\">\\s*<title>([^<]*)</title>"));
    auto it = node.globalMatch(QString::fromUtf8(svg));
    while (it.hasNext()) titles << it.next().captured(1);
    return titles;
}

// The pattern may match anywhere in a title, so callers that mean the whole name have to anchor
// it, as "^P\d+$" does.
int countMatching(const QStringList& titles, const QString& pattern) {
    const QRegularExpression re(pattern);
    int n = 0;
    for (const QString& t : titles)
        if (re.match(t).hasMatch()) ++n;
    return n;
}

// Adds to the chart fixture what these tests share: a fixed frame, the writing of a graph to a
// file, and scripts in place of a layout program. Paths are formed by plain concatenation with
// outDir, which therefore has to end in a separator.
class GraphTest : public ChartTest {
protected:
    // The stamp is a fixed text instead of the current day. The recorded chart files are compared
    // byte for byte, so a stamp that moved with the calendar would break them.
    charts::DigraphFrame frame(const QString& title = QStringLiteral("Ahnentafel")) {
        charts::DigraphFrame fr;
        fr.title = title;
        fr.stamp = QStringLiteral("Stand: 01.12.2026");
        return fr;
    }
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
    // write is recorded with its message, the path is returned all the same and the test goes on.
    QString writeChart(const charts::ChartGraph& g, const QString& name, const charts::DigraphFrame& fr) {
        const QString path = outDir + name;
        QString error;
        EXPECT_TRUE(charts::WriteDigraphFile(path, charts::WriteDigraphText(g, fr), &error)) << error.toStdString();
        return path;
    }
    // A stand-in layout program: a script in its own folder named like the real one.
    QString standIn(const QString& name, const QByteArray& body) {
        const QString dir = outDir + QStringLiteral("bin/");
        QDir().mkpath(dir);
        QFile f(dir + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        // Closing flushes the script to disk and releases it before it is run; a file still open
        // for writing may be refused as a program.
        f.close();
        // Without the execute bits the start itself would fail, and a test would see a program
        // that cannot be started instead of one that runs and fails or hangs.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return dir + name;
    }
};

}  // namespace

TEST_F(GraphTest, NodeNamesKeepLettersAndDigitsAndMarkEverythingElse) {
    struct Case {
        QString place;
        QString name;
    };
    // Each replaced character gives exactly one underscore and runs are not merged, so "v.d.H."
    // becomes "v_d_H_" with the last dot kept as a mark. The multiplication sign lies among the
    // accented letters of Latin-1, so a plain range check over those codes would wrongly let it
    // through.
    const Case cases[] = {
        {QStringLiteral("Bad Homburg v.d.H."), QStringLiteral("Bad_Homburg_v_d_H_")},
        {QStringLiteral("Überlingen"), QStringLiteral("Überlingen")},
        {QStringLiteral("3 Eichen"), QStringLiteral("3_Eichen")},
        {QStringLiteral("Sankt-Ägidien/Süd"), QStringLiteral("Sankt_Ägidien_Süd")},
        {QStringLiteral("Łódź"), QStringLiteral("_ód_")},  // letters beyond Latin-1
        {QStringLiteral("a×b"), QStringLiteral("a_b")},    // the multiplication sign is no letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place.toStdString());
        EXPECT_EQ(charts::PlaceNodeName(c.place), c.name);
    }
    // The letter in front keeps persons and marriages apart: person 7 and marriage 7 are P7 and
    // E7, two different nodes.
    EXPECT_EQ(charts::PersonNodeName(123), QStringLiteral("P123"));
    EXPECT_EQ(charts::MarriageNodeName(7), QStringLiteral("E7"));
}

TEST_F(GraphTest, RepeatedNodesRaiseOnlyTheirMarkAndTheFirstEdgeOfAPairStays) {
    charts::ChartGraph g;
    // The marks arrive as 1, 2 and 1. The expected 2 shows that the highest mark wins: the last
    // one would give 1 and a sum 4. The later calls also differ in kind, generation and Kekule
    // number, so a field taken over from them would show.
    g.AddGraphNode({QStringLiteral("P12"), {}, charts::NodeMan, 12, 3, 4, 1, {}});
    g.AddGraphNode({QStringLiteral("P12"), {}, charts::NodeWoman, 99, 7, 9, 2, {}});
    g.AddGraphNode({QStringLiteral("P12"), {}, charts::NodeWoman, 99, 7, 9, 1, {}});
    ASSERT_EQ(g.nodes().size(), 1);
    const charts::GraphNode& n = g.nodes().first();
    EXPECT_EQ(n.mark, 2);
    EXPECT_EQ(n.Art, charts::NodeMan);
    EXPECT_EQ(n.Kek, 4);
    EXPECT_EQ(n.Gen, 3);

    // An edge is known by its start and its end in that order. The second call has the same pair
    // and is dropped although its kind and description differ, while the third runs the other way
    // and counts as an edge of its own, which makes two.
    g.AddGraphEdge(QStringLiteral("P12"), QStringLiteral("E1"), charts::EdgeFather, QStringLiteral("erste"));
    g.AddGraphEdge(QStringLiteral("P12"), QStringLiteral("E1"), charts::EdgeXFather, QStringLiteral("zweite"));
    g.AddGraphEdge(QStringLiteral("E1"), QStringLiteral("P12"), charts::EdgeChild);
    ASSERT_EQ(g.edges().size(), 2);
    EXPECT_EQ(g.edges().first().Art, charts::EdgeFather);
    EXPECT_EQ(g.edges().first().Beschr, QStringLiteral("erste"));
}

TEST_F(GraphTest, WalkEntriesReadBackWhatWasPushed) {
    struct Case {
        int pn, level;
        double kek;
    };
    // 549755813887 is 2^39 - 1, too large for a 32-bit integer and twelve digits long, so an entry
    // that narrows or rounds the number fails. A double holds it exactly, which is why plain
    // equality is enough below.
    const Case cases[] = {{123, 1, 1}, {99999999, 999, 0}, {5, 12, 4096}, {7, 40, 549755813887.0}};
    for (const Case& c : cases) {
        // No case holds these starting values. kek starts at -1 because 0 is one of the numbers
        // tested, so an output that is left unwritten fails its comparison.
        int level = 0, pn = 0;
        double kek = -1;
        // The two functions order their integers differently: GraphEntry takes the person before
        // the level, ReadGraphEntry hands back the level before the person. Both are int, so a
        // swap would compile; each case has different values for the two and would expose it.
        ASSERT_TRUE(charts::ReadGraphEntry(charts::GraphEntry(c.pn, c.level, c.kek), level, pn, kek));
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(pn, c.pn);
        EXPECT_EQ(kek, c.kek);
    }
}

TEST_F(GraphTest, DotStringsEscapeBackslashesQuotesAndLineBreaks) {
    struct Case {
        QString text;
        QString dot;
    };
    // A backslash at the end, as in "C:\Daten\", must be doubled or it would escape the closing
    // quote. Carriage return and line feed together give a single \n. A semicolon needs no escape,
    // since inside quotes it ends nothing.
    const Case cases[] = {
        {QStringLiteral("Kern"), QStringLiteral("\"Kern\"")},
        {QStringLiteral("O\"Neil"), QStringLiteral("\"O\\\"Neil\"")},
        {QStringLiteral("C:\\Daten\\"), QStringLiteral("\"C:\\\\Daten\\\\\"")},
        {QStringLiteral("Zeile 1\r\nZeile 2"), QStringLiteral("\"Zeile 1\\nZeile 2\"")},
        {QStringLiteral("\\\""), QStringLiteral("\"\\\\\\\"\"")},  // a backslash before a quote stays two characters
        {QStringLiteral("Jörg; rm -rf /"), QStringLiteral("\"Jörg; rm -rf /\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(charts::DotQuoted(c.text), c.dot);
    }
    // DotLabel closes every line with \n, the last one too, where DotQuoted only replaces the
    // breaks found in the text. The two blanks in "1  1" have to survive, and the \n it adds must
    // not have its backslash doubled.
    EXPECT_EQ(charts::DotLabel({QStringLiteral("1  1"), QStringLiteral("A\"B")}), QStringLiteral("\"1  1\\nA\\\"B\\n\""));
}

TEST_F(GraphTest, AThreeGenerationAncestorChartHoldsSevenPersonsAndThreeMarriages) {
    allFamilies();
    charts::ChartBuilder b(*database, report->options());
    // The proband counts as the first generation, so three generations give 1 + 2 + 4 = 7 persons
    // and 1 + 2 = 3 marriages.
    ASSERT_TRUE(b.MakeAncestorChart(1, 3, 0));
    EXPECT_EQ(b.graph.countKind(charts::NodeMan) + b.graph.countKind(charts::NodeWoman), 7);
    EXPECT_EQ(b.graph.countKind(charts::NodeMarriage), 3);
    EXPECT_EQ(b.highestLevel, 3);
    // The Kekule box empty: the proband is 1, the parents 2 and 3, numbered on.
    for (int pn = 1; pn <= 7; ++pn) {
        SCOPED_TRACE(pn);
        // In this family the person numbers equal the Kekule numbers, so one loop variable checks
        // both. Even numbers are fathers and odd ones mothers, except for the proband 1, here a
        // man, who alone carries mark 2.
        const charts::GraphNode* n = b.graph.find(charts::PersonNodeName(pn));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Kek, pn);
        EXPECT_EQ(n->mark, pn == 1 ? 2 : 1);
        EXPECT_EQ(n->Art, pn == 1 || pn % 2 == 0 ? charts::NodeMan : charts::NodeWoman);
    }
    EXPECT_EQ(b.graph.find(QStringLiteral("P8")), nullptr) << "a grandparent's parents are not added";
    // The father's selected marriage to the mother joins them, not his first one.
    EXPECT_NE(b.graph.find(QStringLiteral("E3")), nullptr);
    EXPECT_EQ(b.graph.find(QStringLiteral("E2")), nullptr);
    // Each of the three marriages has three edges: from the father, from the mother and to the
    // child. The positions checked below also fix the order, since the father's edge comes first
    // and the third one ends at the child.
    ASSERT_EQ(b.graph.edges().size(), 9);
    EXPECT_EQ(b.graph.edges().at(0).Knoten, QStringLiteral("P2"));
    EXPECT_EQ(b.graph.edges().at(0).Art, charts::EdgeFather);
    EXPECT_EQ(b.graph.edges().at(2).Ziel, QStringLiteral("P1"));

    // A start number from the Kekule box numbers on from it.
    charts::ChartBuilder b6(*database, report->options());
    // With 6 as the start number the father gets 2 * 6 = 12 and the mother 13.
    ASSERT_TRUE(b6.MakeAncestorChart(1, 2, 6));
    EXPECT_EQ(b6.graph.find(QStringLiteral("P2"))->Kek, 12);
    EXPECT_EQ(b6.graph.find(QStringLiteral("P3"))->Kek, 13);
}

TEST_F(GraphTest, ParentsWithoutMarriageCyclesAndMissingPersonsAreHandled) {
    // In the first list each row gives a person's number, father and mother, with 0 for an unknown
    // parent. The only union joins 2 and 3, so the parents 11 and 12 of person 10 have none.
    writeFamily({{1, 2, 3, "m", "Kern", "Max", "1900.01.01"},
                 {2, 1, 0, "m", "Kern", "Otto", "1870.01.01"},   // his father is his son
                 {3, 0, 0, "f", "Lang", "Anna", "1872.01.01"},
                 {10, 11, 12, "f", "Ohne", "Ehe", "1950.01.01"},
                 {11, 0, 0, "m", "Vater", "Ver", "1920.01.01"},
                 {12, 0, 0, "f", "Mutter", "Mut", "1921.01.01"}},
                {{1, 2, 1, 3, 1, "X", "1899"}});
    // The tables are written first and opened afterwards; database and report are used from here
    // on.
    open();
    charts::ChartBuilder cycle(*database, report->options());
    ASSERT_TRUE(cycle.MakeAncestorChart(1, 30, 0));
    // The four nodes are P1, P2, P3 and the marriage E1. The walk meets 1 and 2 again and again up
    // to generation 30, but a repeated node is absorbed by the graph.
    EXPECT_EQ(cycle.graph.nodes().size(), 4) << "the cycle ends at the generation limit, every person once";

    charts::ChartBuilder loose(*database, report->options());
    ASSERT_TRUE(loose.MakeAncestorChart(10, 3, 0));
    EXPECT_EQ(loose.graph.countKind(charts::NodeMan) + loose.graph.countKind(charts::NodeWoman), 3);
    EXPECT_EQ(loose.graph.countKind(charts::NodeMarriage), 0);
    // Parents and child are linked only through a marriage node, so without one the three persons
    // are drawn side by side.
    EXPECT_TRUE(loose.graph.edges().isEmpty()) << "parents without a marked marriage stay unconnected";

    // Zero, a negative number and a number nobody has are refused with false before anything is
    // added. Each gets a builder of its own, so the check for an empty graph concerns that call
    // alone.
    for (const int pn : {0, -4, 999}) {
        charts::ChartBuilder none(*database, report->options());
        EXPECT_FALSE(none.MakeAncestorChart(pn, 3, 0)) << pn;
        EXPECT_TRUE(none.graph.nodes().isEmpty());
    }
}

// The date line of a person's node says the dates as the reports do: nothing for a person
// without dates, the year alone, the qualifier in words, no death sign for the living; the
// union's node the same for a date kept as typed without day and month.
TEST_F(GraphTest, LabelsShowTheDatesAsTheReportsDo) {
    // Dates are stored year first and shown day first, and blank parts are dropped: "1719.  .  "
    // with the qualifier "u" becomes "* um 1719", and "1780.03.  " becomes "+ 03.1780". Two blanks
    // separate birth and death. A date of nothing but dots and blanks counts as none.
    const struct {
        int pn;
        const char* born;
        const char* bornQualifier;
        const char* died;
        const char* line;  // nullptr: no date line
    } cases[] = {
        {2, "", "", "", nullptr},
        {3, "    .  .", "", "    .  .", nullptr},
        {4, "1719.  .  ", "", "", "* 1719"},
        {5, "1719.  .  ", "u", "1780.03.  ", "* um 1719  + 03.1780"},
        {6, "1850.05.12", "", "1900.02.01", "* 12.05.1850  + 01.02.1900"},
        {7, "1931.10.02", "", "", "* 02.10.1931"},
    };
    // The child links 6 and 7, whose union is needed at the end of the test. The loop below gives
    // even numbers to men and odd ones to women, which suits 6 as the father and 7 as the mother.
    person(1, {{f::FName, QStringLiteral("Kind")}, {f::VName, QStringLiteral("Ida")}, {f::Geschl, QStringLiteral("f")},
               {f::Vater, 6}, {f::Mutter, 7}});
    for (const auto& c : cases)
        person(c.pn, {{f::FName, QStringLiteral("Müller")},
                      {f::VName, QStringLiteral("Nr%1").arg(c.pn)},
                      {f::Geschl, c.pn % 2 == 0 ? QStringLiteral("m") : QStringLiteral("f")},
                      {f::Vater, c.pn <= 3 ? 0 : c.pn * 2},
                      {f::GebDat, QString::fromLatin1(c.born)},
                      {f::GD, QString::fromLatin1(c.bornQualifier)},
                      {f::SterDat, QString::fromLatin1(c.died)}});
    // The date "  .  .1930" has the year last, unlike the stored form of the other dates, so it
    // tests a text kept as typed. Its blank day and month have to vanish from the label.
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                            {{{f::EN, 1}, {f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 1}, {f::V, "X"},
                              {f::Datum, "  .  .1930"}}});
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pn);
        charts::ChartBuilder b(*database, report->options());
        ASSERT_TRUE(b.MakeAncestorChart(c.pn, 1, 0));
        const charts::GraphNode* n = b.graph.find(charts::PersonNodeName(c.pn));
        ASSERT_NE(n, nullptr);
        // The number, the surname, the given names, then the dates.
        ASSERT_EQ(n->label.size(), c.line ? 4 : 3) << n->label.join(u'|').toStdString();
        // Index 3 exists only in the cases with a date line; the ASSERT on the size has already
        // stopped the test if such a label came out too short.
        if (c.line) {
            EXPECT_EQ(n->label.at(3), QString::fromUtf8(c.line));
        }
    }
    charts::ChartBuilder b(*database, report->options());
    // Two generations are needed here, because the marriage of 6 and 7 comes into the chart only
    // as that of the parents of 1.
    ASSERT_TRUE(b.MakeAncestorChart(1, 2, 0));
    const charts::GraphNode* marriage = b.graph.find(QStringLiteral("E1"));
    ASSERT_NE(marriage, nullptr);
    EXPECT_EQ(marriage->label, QStringList{QStringLiteral("oo 1930")});
}

TEST_F(GraphTest, TheRealDotDrawsTheAncestorChartWithEveryNodeAndLabel) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    // The texts carry what could break a quoted DOT string: double quotes, a backslash inside a
    // name, one at the very end, and umlauts. A final backslash left as it is would join with
    // whatever follows it in the label.
    writeFamily({{1, 2, 3, "m", "O\"Brien\\", "Jörg", "1900.01.01"},
                 {2, 4, 5, "m", "Müller \"der Ältere\"", "Hans\\Peter", "1870.02.02"},
                 {3, 6, 7, "f", "Groß", "Änne", "1872.03.03"},
                 {4, 0, 0, "m", "Weiß", "Jürgen", "1840.04.04"},
                 {5, 0, 0, "f", "Öhler", "Käthe", "1842.05.05"},
                 {6, 0, 0, "m", "Kern", "Otto", "1841.06.06"},
                 {7, 0, 0, "f", "Roth", "Sophie", "1845.07.07"}},
                {{1, 2, 1, 3, 1, "X", "\"ca.\" \\"}, {2, 4, 1, 5, 1, "X", "1868"}, {3, 6, 1, 7, 1, "X", "1869"}});
    open();
    charts::ChartBuilder b(*database, report->options());
    ASSERT_TRUE(b.MakeAncestorChart(1, 3, 0));
    // The file name has a blank and a semicolon to show that it stays one argument, and the title
    // has quotes, a backslash and a line break, whose second half is looked for in the drawing.
    const QString file = writeChart(b.graph, QStringLiteral("at_p1 mit; Leer.gdot"),
                                    frame(QStringLiteral("Ahnentafel \"Jörg\" O\\Brien\nzweite Zeile")));

    const DotRun svg = runDot(file, QStringLiteral("svg"));
    ASSERT_EQ(svg.exitCode, 0);
    // dot can warn on its error stream and still exit with 0, so the exit code alone would not
    // show a label it only partly understood.
    EXPECT_TRUE(svg.err.isEmpty()) << svg.err.toStdString();
    const QStringList titles = svgNodeTitles(svg.out);
    EXPECT_EQ(countMatching(titles, QStringLiteral("^P\\d+$")), 7);
    EXPECT_EQ(countMatching(titles, QStringLiteral("^E\\d+$")), 3);
    const QString text = QString::fromUtf8(svg.out);
    // Labels come out whole: backslashes and umlauts as written, each line its own text; the
    // double quotes of names as single ones, those of a marriage's date as written.
    for (const QString& shown : {QStringLiteral("0 &#160;1 &#160;O&#39;Brien\\"),
                                 QStringLiteral("1 &#160;2 &#160;Müller &#39;der Ältere&#39;"),
                                 QStringLiteral("Hans\\Peter"), QStringLiteral("Änne"), QStringLiteral("Käthe"),
                                 QStringLiteral("oo &quot;ca.&quot; \\"), QStringLiteral("zweite Zeile")}) {
        SCOPED_TRACE(shown.toStdString());
        // The search runs from the end of the opening tag to the closing one, so each expected
        // text must be a whole line of the label. The texts are in SVG spelling, where the second
        // of two blanks is a no-break space and quotes are entities.
        EXPECT_TRUE(text.contains(QStringLiteral(">") + shown + QStringLiteral("</text>"))) << "label line missing";
    }

    const DotRun png = runDot(file, QStringLiteral("png"));
    EXPECT_EQ(png.exitCode, 0);
    EXPECT_TRUE(png.err.isEmpty()) << png.err.toStdString();
    // The hexadecimal escape ends after 89 because P is no hexadecimal digit, so the literal is
    // the byte 0x89 followed by the letters PNG, as a PNG file begins.
    EXPECT_TRUE(png.out.startsWith("\x89PNG"));
}

TEST_F(GraphTest, XLineEdgesAreDrawnDashed) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    charts::ChartGraph g;
    // The graph is put together by hand, so the test needs no database. Persons 1 and 2 are men
    // and 3 is a woman; the father's edge is an ordinary one and serves as the contrast to the two
    // X edges.
    for (int pn : {1, 2, 3})
        g.AddGraphNode({charts::PersonNodeName(pn), {}, pn == 3 ? charts::NodeWoman : charts::NodeMan, pn, 1, double(pn), 1,
                        {QStringLiteral("Person %1").arg(pn)}});
    g.AddGraphNode({QStringLiteral("E1"), {}, charts::NodeMarriage, 1, 0, 0, 1, {QStringLiteral("oo")}});
    g.AddGraphEdge(QStringLiteral("P2"), QStringLiteral("E1"), charts::EdgeFather);
    g.AddGraphEdge(QStringLiteral("P3"), QStringLiteral("E1"), charts::EdgeXMother);
    g.AddGraphEdge(QStringLiteral("E1"), QStringLiteral("P1"), charts::EdgeXChild);
    charts::DigraphFrame fr = frame();
    // This also brings the note on X-chromosomal lines into the drawing, which the last check of
    // the test looks for.
    fr.xLines = true;
    const DotRun svg = runDot(writeChart(g, QStringLiteral("x.gdot"), fr), QStringLiteral("svg"));
    ASSERT_EQ(svg.exitCode, 0);
    EXPECT_TRUE(svg.err.isEmpty()) << svg.err.toStdString();
    const QString text = QString::fromUtf8(svg.out);
    // Each edge is a <g class="edge"> with its title "a&#45;&gt;b" and a path.
    static const QRegularExpression edge(QStringLiteral("<title>([^<]*)</title>\\s*<path ([^>]*)>"));
    QMap<QString, QString> paths;
    auto it = edge.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // The SVG writes the arrow in an edge title as entities; turning it back gives plain keys
        // such as "P2->E1".
        paths.insert(m.captured(1).replace(QStringLiteral("&#45;&gt;"), QStringLiteral("->")), m.captured(2));
    }
    // This has to stop the test, because value() gives an empty string for a missing key, and the
    // check that P2->E1 has no dash pattern would then pass without any edge.
    ASSERT_EQ(paths.size(), 3);
    EXPECT_FALSE(paths.value(QStringLiteral("P2->E1")).contains(QStringLiteral("stroke-dasharray")));
    EXPECT_TRUE(paths.value(QStringLiteral("P3->E1")).contains(QStringLiteral("stroke-dasharray")));
    EXPECT_TRUE(paths.value(QStringLiteral("E1->P1")).contains(QStringLiteral("stroke-dasharray")));
    // Either spelling of the hyphen is accepted, as an entity or as the plain character, since
    // both are valid in the SVG text.
    EXPECT_TRUE(text.contains(QStringLiteral("mit X&#45;chromosomalen Erbwegen")) ||
                text.contains(QStringLiteral("mit X-chromosomalen Erbwegen")));
}

TEST_F(GraphTest, TheChartRunRendersInTheSettingsFormatAndKeepsOrRemovesItsFile) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    allFamilies();
    exchange::CommandRunner runner;
    runner.timeoutMs = 60000;
    struct Case {
        int layout;  // GrafArt item
        int format;  // FrmGrp item
        bool keep;
        QString suffix;
        QByteArray magic;
    };
    // All cases write a chart file of the same name, so their order matters: the second leaves its
    // file behind, and the third has to remove the file although one was already there.
    const Case cases[] = {
        {0, 5, false, QStringLiteral("svg"), "<?xml"},
        {0, 2, true, QStringLiteral("png"), "\x89PNG"},
        {1, 0, false, QStringLiteral("pdf"), "%PDF"},  // neato beside dot
    };
    options.set(charts::graphoptions::Dot_prg, dotProgram());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix.toStdString());
        options.set(charts::graphoptions::GrafArt, c.layout);
        options.set(charts::graphoptions::FrmGrp, c.format);
        options.set(charts::graphoptions::mgdot, c.keep);
        // The name is given with capitals and expected in small letters below, while the folder
        // stays as it is. On a case-sensitive file system the two spellings are different files,
        // so the checks must use the small one.
        const QString chosen = outDir + QStringLiteral("Tafel ; AT_p1.gdot");
        const charts::RenderResult r =
            charts::RunAncestorChart(*database, report->options(), user, runner, 1, 4, 0, chosen);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.picture, outDir + QStringLiteral("tafel ; at_p1.") + c.suffix);
        QFile pic(r.picture);
        ASSERT_TRUE(pic.open(QIODevice::ReadOnly));
        // Eight bytes are enough for the longest of the expected beginnings, the five characters
        // of the XML declaration.
        EXPECT_TRUE(pic.read(8).startsWith(c.magic));
        EXPECT_EQ(QFileInfo::exists(outDir + QStringLiteral("tafel ; at_p1.gdot")), c.keep);
    }
    // A run that succeeds shows the user nothing, whatever the format.
    EXPECT_TRUE(user.calls().isEmpty());
}

TEST_F(GraphTest, FailuresOfTheLayoutAreReportedNotSwallowed) {
    allFamilies();
    exchange::CommandRunner runner;
    // A dot path that does not exist: the message names the program, no picture is made and
    // the chart file stays for a run once the program is set.
    options.set(charts::graphoptions::Dot_prg, outDir + QStringLiteral("fehlt/dot"));
    charts::RenderResult r = charts::RunAncestorChart(*database, report->options(), user, runner, 1, 3, 0,
                                                      outDir + QStringLiteral("a.gdot"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.programMissing);
    // The recorded messages are not cleared between the runs, so the counts add up: one here and
    // three at the end, one for each failed run.
    ASSERT_EQ(user.calls().size(), 1);
    EXPECT_TRUE(user.calls().at(0).text.contains(QStringLiteral("dot")));
    EXPECT_TRUE(QFileInfo::exists(outDir + QStringLiteral("a.gdot")));
    // Listing by "a.*" finds a picture of whatever suffix, so the test need not know the format in
    // use.
    EXPECT_TRUE(QDir(outDir).entryList({QStringLiteral("a.*")}, QDir::Files) == QStringList{QStringLiteral("a.gdot")});

    // A layout program that fails: its exit code is the message, no picture is claimed.
    options.set(charts::graphoptions::Dot_prg, standIn(QStringLiteral("dot"), "echo kaputt >&2; exit 3"));
    options.set(charts::graphoptions::mgdot, true);
    r = charts::RunAncestorChart(*database, report->options(), user, runner, 1, 3, 0, outDir + QStringLiteral("b.gdot"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.programMissing);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Fehlercode 3"))) << r.message.toStdString();
    EXPECT_TRUE(r.picture.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outDir + QStringLiteral("b.gdot")));

    // A folder that cannot be written.
    // (a folder below a plain file, which no user, not even root, can write into).
    QFile plain(outDir + QStringLiteral("datei"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The failing script is still set as the layout program. The expected message about writing
    // therefore shows that the run stopped at the chart file and did not get as far as exit code
    // 3.
    r = charts::RunAncestorChart(*database, report->options(), user, runner, 1, 3, 0,
                                 outDir + QStringLiteral("datei/c.gdot"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("kann nicht geschrieben werden"))) << r.message.toStdString();
    EXPECT_EQ(user.calls().size(), 3);
}

TEST_F(GraphTest, AHangingLayoutIsCancelledOrTimesOut) {
    allFamilies();
    // exec replaces the shell by sleep, so ending the process ends the sleeper itself. Without it
    // only the shell would be killed, and its child could live on with the output streams still
    // open.
    const QString sleeper = standIn(QStringLiteral("dot"), "exec sleep 60");
    options.set(charts::graphoptions::Dot_prg, sleeper);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "timeout");
        // A new runner for each pass keeps the cancel function of the first from ending the
        // second, which is to fail by its time limit alone.
        exchange::CommandRunner runner;
        QElapsedTimer clock;
        clock.start();
        // Both passes end after about 300 ms, one because the function starts to answer true and
        // the other by the limit. Only the wording of the message tells the two apart.
        if (cancel)
            runner.cancelRequested = [&clock] { return clock.elapsed() > 300; };
        else
            runner.timeoutMs = 300;
        const charts::RenderResult r = charts::RunAncestorChart(*database, report->options(), user, runner, 1, 3, 0,
                                                                outDir + QStringLiteral("h.gdot"));
        // The limit lies far below the script's 60 seconds, so passing means that the program was
        // stopped and not waited out, and it still leaves room for a slow machine.
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(cancel ? QStringLiteral("abgebrochen") : QStringLiteral("antwortet nicht")))
            << r.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("h.gif")));
    }
}

namespace {

// Three generations below 50: a son and a daughter with families, a younger son, and a
// union of 80 without a partner.
const QList<Person> kDescendants = {
    {50, 0, 0, "m", "Kern", "Otto", "1850.01.01"},      {51, 0, 0, "f", "Lang", "Anna", "1852.01.01"},
    {52, 50, 51, "m", "Kern", "Karl", "1875.01.01"},    {53, 50, 51, "f", "Kern", "Grete", "1877.01.01"},
    {54, 50, 51, "m", "Kern", "Fritz", "1880.01.01"},   {60, 0, 0, "f", "Roth", "Emma", "1876.01.01"},
    {61, 52, 60, "f", "Kern", "Käthe", "1900.01.01"},   {62, 52, 60, "m", "Kern", "Jürgen", "1902.01.01"},
    {70, 0, 0, "m", "Haas", "Paul", "1874.01.01"},      {71, 70, 53, "m", "Haas", "Hans", "1901.01.01"},
    {80, 0, 0, "m", "Allein", "Egon", "1900.01.01"},    {81, 80, 0, "f", "Allein", "Erna", "1925.01.01"},
};
// Union 4 has 0 in place of the wife, matching the missing mother of 81. In union 3 the descendant
// of 50 is the wife, Grete 53, so her family is reached through the woman's side.
const QList<Union> kDescendantUnions = {
    {1, 50, 1, 51, 1, "X", "1874"}, {2, 52, 1, 60, 1, "X", "1899"}, {3, 70, 1, 53, 1, "X", "1900"},
    {4, 80, 1, 0, 0, "X", "1924"},
};

// Sorting makes the result independent of the order in which the builder walks the family.
// Ordinary and X edges count alike, and a child reached from two marriages would be listed twice.
QStringList childTargets(const charts::ChartGraph& g) {
    QStringList t;
    for (const charts::GraphEdge& e : g.edges())
        if (e.Art == charts::EdgeChild || e.Art == charts::EdgeXChild) t << e.Ziel;
    t.sort();
    return t;
}

}  // namespace

TEST_F(GraphTest, DescendantChartsFollowTheirStemVariant) {
    writeFamily(kDescendants, kDescendantUnions);
    open();
    struct Case {
        int variant;
        QStringList children;  // the child nodes reached
        int persons;           // with the spouses
    };
    // The person counts add the start person and the spouses to the children. Variant 0 has 6
    // children, 50 himself and the partners 51, 60 and 70, which makes 10. Variant 2 has 52, 54
    // and 62 with 50, 51 and 60, which makes 6. Variant 3 has 50, 51, 53 and 70, as Grete's only
    // child is a son.
    const Case cases[] = {
        {0, {"P52", "P53", "P54", "P61", "P62", "P71"}, 10},
        {1, {"P52", "P53", "P54", "P61", "P62"}, 9},  // Hans Haas is not of the name
        {2, {"P52", "P54", "P62"}, 6},                // sons only, daughters' lines end
        {3, {"P53"}, 4},                               // daughters only: Grete, her husband stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        charts::ChartBuilder b(*database, report->options());
        ASSERT_TRUE(b.MakeDescendantChart(50, 3, c.variant));
        EXPECT_EQ(childTargets(b.graph), c.children);
        EXPECT_EQ(b.graph.countKind(charts::NodeMan) + b.graph.countKind(charts::NodeWoman), c.persons);
        EXPECT_EQ(b.graph.find(QStringLiteral("P50"))->mark, 2);
    }
    // A union without a partner: the marriage with the one parent and the child, no spouse.
    charts::ChartBuilder lone(*database, report->options());
    ASSERT_TRUE(lone.MakeDescendantChart(80, 2, 0));
    // The three nodes are P80, the marriage E4 and the child P81; the 0 in the wife's place must
    // not become a node P0.
    EXPECT_EQ(lone.graph.nodes().size(), 3);
    EXPECT_NE(lone.graph.find(QStringLiteral("E4")), nullptr);
    EXPECT_EQ(childTargets(lone.graph), QStringList{QStringLiteral("P81")});
    // Person number 0 is refused by a builder that has already made a chart, too.
    EXPECT_FALSE(lone.MakeDescendantChart(0, 2, 0));
}

TEST_F(GraphTest, AnHourglassJoinsAncestorsAndDescendantsOfOnePerson) {
    allFamilies();
    charts::ChartBuilder b(*database, report->options());
    ASSERT_TRUE(b.MakeHourglassChart(2, 2, 2, 2, 0));
    // The list takes the marriage nodes as well as the persons. Sorted, the names starting with E
    // come before those with P, whatever the order of building.
    QStringList persons;
    for (const charts::GraphNode& n : b.graph.nodes())
        persons << n.Knoten;
    persons.sort();
    // The father 2 with his parents above and his child by the selected marriage below; the
    // first, unselected marriage to 41 stays out.
    EXPECT_EQ(persons, (QStringList{"E3", "E4", "P1", "P2", "P3", "P4", "P5"}));
    // The number is twice a start number of 2. Counted from 1, the father of the start person
    // would be 2.
    EXPECT_EQ(b.graph.find(QStringLiteral("P4"))->Kek, 4);
    // The start person counts as the first level in both directions, so one generation above and
    // one below give 2 each.
    EXPECT_EQ(b.highestLevel, 2);
    EXPECT_EQ(b.highestDescendantLevel, 2);
}

TEST_F(GraphTest, EveryBuiltChartKindRendersWithTheRealDot) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    // Marriage nodes are named after the union's number, and two unions sharing one would fall
    // together into a single node. The descendants' unions are therefore listed again with the
    // numbers 50 to 53 instead of taking kDescendantUnions with its 1 to 4.
    writeFamily(completeFamily() + kDescendants, completeUnions() + QList<Union>{{50, 50, 1, 51, 1, "X", "1874"},
                                                                             {51, 52, 1, 60, 1, "X", "1899"},
                                                                             {52, 70, 1, 53, 1, "X", "1900"},
                                                                             {53, 80, 1, 0, 0, "X", "1924"}});
    open();
    struct Case {
        const char* name;
        std::function<bool(charts::ChartBuilder&)> build;
    };
    const Case cases[] = {
        {"at", [](charts::ChartBuilder& b) { return b.MakeAncestorChart(1, 5, 0); }},
        {"nf", [](charts::ChartBuilder& b) { return b.MakeDescendantChart(50, 4, 0); }},
        {"nf_vater", [](charts::ChartBuilder& b) { return b.MakeDescendantChart(50, 4, 2); }},
        {"nf_partnerlos", [](charts::ChartBuilder& b) { return b.MakeDescendantChart(80, 4, 0); }},
        {"su", [](charts::ChartBuilder& b) { return b.MakeHourglassChart(2, 3, 3, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        charts::ChartBuilder b(*database, report->options());
        ASSERT_TRUE(c.build(b));
        const QString file = writeChart(b.graph, QString::fromLatin1(c.name) + QStringLiteral(".gdot"), frame());
        // The lambda runs at once and its result becomes the const list. It uses EXPECT because it
        // returns a value; if dot fails, the list stays empty and the count below fails as well.
        const QStringList titles = [&] {
            const DotRun svg = runDot(file, QStringLiteral("svg"));
            EXPECT_EQ(svg.exitCode, 0);
            EXPECT_TRUE(svg.err.isEmpty()) << svg.err.toStdString();
            return svgNodeTitles(svg.out);
        }();
        // dot creates a node for any name that appears only in an edge. An edge to a node that was
        // never added would thus raise the count above that of the graph.
        EXPECT_EQ(titles.size(), b.graph.nodes().size()) << "every node drawn once";
        const DotRun png = runDot(file, QStringLiteral("png"));
        EXPECT_EQ(png.exitCode, 0);
        EXPECT_TRUE(png.err.isEmpty()) << png.err.toStdString();
    }
}

// The Graphviz files of the chart kinds over a family with pedigree collapse (Jürgen Kern and
// Lina Wörle are the parents of both grandparents Paul and Berta), umlauts, a father's two
// marriages with the second selected and hidden persons (Grete Haas marked, Maria Kern born
// too late), with the persons'
// Kekule numbers (two for the collapsed ancestors): each file byte for byte as recorded in
// tests/data/charts/labels_<kind>.gdot (VORLIND_WRITE_GOLDEN=1 records them anew). The
// labels read each person's number, names and dates; reading them differently must not
// change a byte.
TEST_F(GraphTest, ChartFilesOverAFamilyWithPedigreeCollapseStayAsRecorded) {
    cousinFamily();
    database->Kekall2(1, 10, 1);
    options.set(familydb::options::oLeb, true);
    options.set(familydb::options::mPunt, true);
    options.set(familydb::options::Edit1, QStringLiteral("1900"));  // born 1900 or later: hidden (Maria)
    // The edit below works on the current row of the table, so a failed search must end the test;
    // otherwise the mark would go to another person.
    ASSERT_TRUE(database->GoToPN(11));
    database->ATab->edit();
    database->ATab->fieldByName(f::Punt).setAsString(QStringLiteral("ja"));
    database->ATab->post();
    // The value reads as 0 if the variable is unset or no number, so only an exact 1 records the
    // files anew.
    const bool write = qEnvironmentVariableIntValue("VORLIND_WRITE_GOLDEN") == 1;
    struct Case {
        const char* kind;
        std::function<bool(charts::ChartBuilder&)> build;
    };
    // The kind is also part of the recorded file's name, so changing one means renaming its file.
    // The case at_k6 starts at person 2 with 2 as the start number.
    const Case cases[] = {
        {"at", [](charts::ChartBuilder& b) { return b.MakeAncestorChart(1, 5, 0); }},
        {"at_k6", [](charts::ChartBuilder& b) { return b.MakeAncestorChart(2, 4, 2); }},
        {"nf", [](charts::ChartBuilder& b) { return b.MakeDescendantChart(10, 5, 0); }},
        {"su", [](charts::ChartBuilder& b) { return b.MakeHourglassChart(4, 3, 3, 4, 0); }},
        {"struktur", [](charts::ChartBuilder& b) { return b.MakeFamilyStructureChart(1, 5, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        charts::ChartBuilder b(*database, report->options());
        ASSERT_TRUE(c.build(b));
        const QString name = QStringLiteral("labels_") + QString::fromLatin1(c.kind) + QStringLiteral(".gdot");
        const QByteArray made = reportstest::readBytes(writeChart(b.graph, name, frame()));
        // An empty chart would compare equal to an empty recorded file, and in recording mode it
        // would be stored as the expected result.
        ASSERT_FALSE(made.isEmpty());
        const QString golden = testsupport::testDataDir() + QStringLiteral("/charts/") + name;
        if (write) {
            // Truncating leaves no tail of a longer old file, and without text mode the line ends
            // are stored just as they were made.
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(made);
            // A recording run compares nothing, so its success says nothing about the charts; only
            // a run without the variable does.
            continue;
        }
        EXPECT_EQ(made, reportstest::readBytes(golden));
    }
}
