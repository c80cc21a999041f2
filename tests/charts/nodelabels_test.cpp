// The labels of the person nodes: the number before the surname (one or two Kekule numbers,
// none with "keine Nummerierung"), the occupation line of the preferred life phase with its
// place, the text printed for a hidden person by the privacy settings, and double quotes of
// names turned into single ones. Each label is read from the chart file and from the picture
// the real dot draws of it.

#include "chartfixture.h"

#include "charts/graphbuild.h"
#include "charts/graphrender.h"
#include "support/outsidetools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

using namespace chartstest;

namespace unit_nodelabels_test {

namespace go = charts::graphoptions;

QString dotProgram() { return QStandardPaths::findExecutable(QStringLiteral("dot")); }

// The text lines of an SVG node (<g id="node.." class="node"><title>P4</title> ... <text>).
QStringList svgNodeLines(const QString& svg, const QString& node) {
    const qsizetype at = svg.indexOf(QStringLiteral("<title>") + node + QStringLiteral("</title>"));
    if (at < 0) return {};
    const qsizetype end = svg.indexOf(QStringLiteral("</g>"), at);
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    QStringList lines;
    for (auto it = text.globalMatch(svg.mid(at, end - at)); it.hasNext();) {
        QString line = it.next().captured(1);
        line.replace(QStringLiteral("&#39;"), QStringLiteral("'")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // dot keeps a line's repeated blanks in the picture as non-breaking spaces.
        line.replace(QStringLiteral("&#160;"), QStringLiteral(" ")).replace(QChar(0xA0), u' ');
        lines << line;
    }
    return lines;
}

// The cousin family of the list tests (Jürgen Kern and Lina Wörle twice among Max Kern's
// ancestors, Hans Kern and Grete Haas twice above them), with Anna's surname written with
// double quotes and preferred life phases: Paul a smith in Köln, Karl a farmer without a
// place, Emma a miller "auf dem" Hof (the places table's preposition), Otto a place without
// an occupation, Jürgen a phase that is not preferred.
class NodeLabelTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        places({{"Köln"}, {"Hof", "", "", "auf dem"}});
        QList<liststest::Person> family = liststest::kCousinFamily;
        for (liststest::Person& p : family)
            if (p.pn == 3) p.surname = "Lang \"die Jüngere\"";
        writeFamily(family, liststest::kCousinUnions);
        testsupport::appendRows(
            state().DatabaseDir, familydb::tables::LebPhasen,
            {{{f::PN, 4}, {f::Lebensph, QStringLiteral("Schmied")}, {f::Ort, QStringLiteral("Köln")}, {f::Vorzug, "X"}},
             {{f::PN, 6}, {f::Lebensph, QStringLiteral("Tagelöhner")}, {f::Ort, QStringLiteral("Adorf")}},
             {{f::PN, 6}, {f::Lebensph, QStringLiteral("Bauer")}, {f::Vorzug, "x"}},
             {{f::PN, 5}, {f::Lebensph, QStringLiteral("Müllerin")}, {f::Ort, QStringLiteral("Hof")}, {f::Vorzug, "X"}},
             {{f::PN, 2}, {f::Ort, QStringLiteral("Adorf")}, {f::Vorzug, "X"}},
             {{f::PN, 8}, {f::Lebensph, QStringLiteral("Weber")}, {f::Ort, QStringLiteral("Köln")}}});
        open();
        database->Kekall2(1, 10, 1);
        // Grete Haas is marked: hidden while marked persons are suppressed.
        ASSERT_TRUE(database->GoToPN(11));
        database->ATab->edit();
        database->ATab->fieldByName(f::Punt).setAsString(QStringLiteral("ja"));
        database->ATab->post();
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::Edit1, QStringLiteral("1950"));
        options.set(go::mGrNoNum, false);
        options.set(go::mLabelOrt, false);
        options.set(go::m2zeilig, false);
        options.set(reports::options::mPersName, false);
        options.set(reports::options::PersUnt, QStringLiteral("==Person unterdrückt=="));
        options.set(reports::options::InOrt, true);
    }
};

TEST_F(NodeLabelTest, EachStepOfTheLabelReachesTheChartFileAndThePicture) {
    struct Case {
        const char* name;
        std::function<void(familydb::OptionValues&)> set;
        int pn;
        QString label;  // the label as the chart file holds it
    };
    const auto none = [](familydb::OptionValues&) {};
    const Case cases[] = {
        {"Proband: Generation und Kekule-Nummer vor dem Namen", none, 1,
         QStringLiteral("0  1  Kern\\nMax\\n* 01.02.1890\\n")},
        {"zwei Kekule-Nummern", none, 8, QStringLiteral("3  8 /2  Kern\\nJürgen\\n* 05.05.1800\\n")},
        {"Beruf mit Ort, ' in ' vor Ortsangaben", none, 4,
         QStringLiteral("2  4  Kern\\nPaul\\nSchmied in Köln\\n* 20.01.1830\\n")},
        {"Beruf mit Ort, ohne ' in '", [](familydb::OptionValues& o) { o.set(reports::options::InOrt, false); }, 4,
         QStringLiteral("2  4  Kern\\nPaul\\nSchmied, Köln\\n* 20.01.1830\\n")},
        {"Beruf mit der Präposition der Ortstabelle", none, 5,
         QStringLiteral("2  5  Roth\\nEmma\\nMüllerin auf dem Hof\\n* 08.07.1835\\n")},
        {"Beruf ohne Ort (nur die Vorzugs-Lebensphase)", none, 6,
         QStringLiteral("2  6  Lang\\nKarl\\nBauer\\n* 12.03.1835\\n")},
        {"Ort ohne Beruf", none, 2, QStringLiteral("1  2  Kern\\nOtto\\nAdorf\\n* 10.06.1860\\n")},
        {"Anführungszeichen im Namen werden einfach", none, 3,
         QStringLiteral("1  3  Lang 'die Jüngere'\\nAnna\\n* 05.03.1865\\n")},
        {"keine Nummerierung", [](familydb::OptionValues& o) { o.set(go::mGrNoNum, true); }, 8,
         QStringLiteral("Kern\\nJürgen\\n* 05.05.1800\\n")},
        {"keine Nummerierung mit Beruf", [](familydb::OptionValues& o) { o.set(go::mGrNoNum, true); }, 4,
         QStringLiteral("Kern\\nPaul\\nSchmied in Köln\\n* 20.01.1830\\n")},
        {"verborgen: Platzhalter der Einstellungen", none, 11, QStringLiteral("==Person unterdrückt==\\n")},
        {"verborgen: anderer Platzhalter",
         [](familydb::OptionValues& o) { o.set(reports::options::PersUnt, QStringLiteral("GEHEIM")); }, 11,
         QStringLiteral("GEHEIM\\n")},
        {"verborgen: Platzhalter mit Anführungszeichen",
         [](familydb::OptionValues& o) { o.set(reports::options::PersUnt, QStringLiteral("\"geschützt\"")); }, 11,
         QStringLiteral("'geschützt'\\n")},
        {"verborgen: nur Personenname",
         [](familydb::OptionValues& o) { o.set(reports::options::mPersName, true); }, 11,
         QStringLiteral("(Haas Grete)\\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.set(go::mGrNoNum, false);
        options.set(reports::options::mPersName, false);
        options.set(reports::options::PersUnt, QStringLiteral("==Person unterdrückt=="));
        options.set(reports::options::InOrt, true);
        c.set(options);
        charts::ChartBuilder b(*database, report->options());
        ASSERT_TRUE(b.MakeAncestorChart(1, 5, 0));
        charts::DigraphFrame frame;
        frame.title = QStringLiteral("Ahnentafel");
        const QString text = charts::WriteDigraphText(b.graph, frame);
        const QString node = charts::PersonNodeName(c.pn);
        const QString statement = QStringLiteral("\"") + node + QStringLiteral("\" [ label=\"") + c.label + u'"';
        EXPECT_TRUE(text.contains(statement)) << statement.toStdString() << "\n" << text.toStdString();

        if (dotProgram().isEmpty()) continue;
        const QString file = outDir + QStringLiteral("labels.gdot");
        QString error;
        ASSERT_TRUE(charts::WriteDigraphFile(file, text, &error)) << error.toStdString();
        QProcess dot;
        dot.start(dotProgram(), {QStringLiteral("-Tsvg"), file});
        ASSERT_TRUE(dot.waitForFinished(60000));
        ASSERT_EQ(dot.exitCode(), 0);
        EXPECT_EQ(dot.readAllStandardError(), QByteArray());
        // Every line of the label is a line of the picture; the last "\n" ends the last one.
        QStringList expected = c.label.split(QStringLiteral("\\n"));
        expected.removeLast();
        EXPECT_EQ(svgNodeLines(QString::fromUtf8(dot.readAllStandardOutput()), node), expected);
    }
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
}

// The family-structure chart writes the number, set off by a blank, and the surname only; a
// hidden person gets the same text as in the other charts.
TEST_F(NodeLabelTest, TheStructureChartNumbersItsNamesAndHidesAsTheOthers) {
    options.set(reports::options::mPersName, true);
    charts::ChartBuilder b(*database, report->options());
    ASSERT_TRUE(b.MakeFamilyStructureChart(1, 5, 0));
    const struct {
        int pn;
        const char* label;
    } cases[] = {{1, " 0  1  Kern"}, {8, " 3  8 /2  Kern"}, {3, " 1  3  Lang 'die Jüngere'"}, {11, "(Haas Grete)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pn);
        const charts::GraphNode* n = b.graph.find(charts::PersonNodeName(c.pn));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->label, QStringList{QString::fromUtf8(c.label)});
    }
}

}  // namespace unit_nodelabels_test
