// The options of the settings page "Grafiken" in the chart file and the rendering: colours,
// orientation, widths, rank distance, fitting size, tiles, the labels with places, on two
// lines and without numbers, the children's marriages, the connected persons with their
// descent, the batch script and the failures of a chart run.

#include "chartfixture.h"

#include "charts/graphbuild.h"
#include "charts/graphrender.h"
#include "settings/chartformats.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"
#include "support/outsidetools.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

using namespace chartstest;

namespace unit_graphoptions_test {

namespace go = charts::graphoptions;

QString dotProgram() { return QStandardPaths::findExecutable(QStringLiteral("dot")); }

// Windows colour value (0xBBGGRR) of a colour button.
int colourRef(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The family of the option cases:
//   9 Johann Kern oo 10 N.N. Wörle (E4, 1848): parents of 1 and of 8
//   1 Karl Kern (* Adorf, + Bdorf) oo 2 Anna Lang (E1, 1875 in Adorf), witness 8 Lina Kern
//   3 Otto Kern oo 5 Emma Roth (E2), godparent of Otto: 7 Jakob Vogt
//   4 Berta Kern oo 6 Paul Haas (E3)
class GraphOptionsTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        resetOptions();
    }
    // Every option of the page at its "off" value, so that each case changes one thing.
    void resetOptions() {
        options.set(go::pArial, false);
        options.set(go::pPfeilBlk, 0);
        options.set(go::pBoxWidth, 0);
        options.set(go::pEllWidth, 0);
        options.set(go::pRankSep, 0);
        options.set(go::pLandscape, false);
        options.set(go::pkacheln, false);
        options.set(go::pKachRand, 4);
        options.set(go::pSize, false);
        options.set(go::pFill, false);
        options.set(go::pCompr, false);
        options.set(go::pWidth, QStringLiteral("84.1"));  // A0 in centimetres, as the page's "Vorgabe" sets it
        options.set(go::pHeight, QStringLiteral("118.9"));
        for (const QString& c : {go::PanelMann, go::PanelFrau, go::PanelEhe, go::FillFarb}) options.set(c, QString());
        options.set(go::mLabelOrt, false);
        options.set(go::m2zeilig, false);
        options.set(go::mGrNoNum, false);
        options.set(go::pKindEhen, false);
        options.set(go::mGrVerbP, false);
        options.set(go::mGrAbstmg, false);
        options.set(go::mXChr, false);
        options.set(go::mbatch, false);
        options.set(go::mbatchexec, false);
        options.set(go::mgdot, true);
        options.set(go::pBilder, false);
        options.set(go::FrmGrp, 5);  // svg
        options.set(go::GrafArt, 0);
        options.set(go::Kopfzeil, QString());
        options.set(QStringLiteral("InOrt"), true);
        options.set(QStringLiteral("LabelnurJ"), false);
        options.set(familydb::options::nurJahr, false);
        options.set(reports::options::mOrte, true);  // index entries never reach a label
        options.set(go::Dot_prg, dotProgram());
    }

    void family() {
        writeFamily(
            {
                {2, 0, 0, "f", "Lang", "Anna", "1855.05.05", "Überlingen"},
                {3, 1, 2, "m", "Kern", "Otto", "1876.02.02", "Adorf"},
                {4, 1, 2, "f", "Kern", "Berta", "1878.08.08", "Adorf"},
                {5, 0, 0, "f", "Roth", "Emma", "1880.01.01"},
                {6, 0, 0, "m", "Haas", "Paul", "1875.07.07"},
                {7, 0, 0, "m", "Vogt", "Jakob", "1840.09.09"},
                {8, 9, 10, "f", "Kern", "Lina", "1852.12.12"},
                {9, 0, 0, "m", "Kern", "Johann", "1820.01.01"},
                {10, 0, 0, "f", "Wörle", "", "1825.01.01"},  // given name unknown
            },
            {});
        person(1, {{f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Karl")}, {f::Vater, 9}, {f::Mutter, 10},
                   {f::Geschl, QStringLiteral("m")}, {f::GebDat, QStringLiteral("1850.03.01")},
                   {f::GebOrt, QStringLiteral("Adorf")}, {f::SterDat, QStringLiteral("1910.11.02")},
                   {f::SterOrt, QStringLiteral("Bdorf")}});
        testsupport::appendRows(
            state().DatabaseDir, familydb::tables::Ehen,
            {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, "X"}, {f::Datum, "1875.04.04"},
              {f::Ort, "Adorf"}},
             {{f::EN, 2}, {f::PNM, 3}, {f::ENrM, 1}, {f::PNF, 5}, {f::ENrF, 1}, {f::V, "X"}, {f::Datum, "1900.06.06"}},
             {{f::EN, 3}, {f::PNM, 6}, {f::ENrM, 1}, {f::PNF, 4}, {f::ENrF, 1}, {f::V, "X"}, {f::Datum, "1902.06.06"}},
             {{f::EN, 4}, {f::PNM, 9}, {f::ENrM, 1}, {f::PNF, 10}, {f::ENrF, 1}, {f::V, "X"}, {f::Datum, "1848"}}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Verbund,
                                {{{f::PN, 3}, {f::PNV, 7}, {f::EN, 0}, {f::Art, "PAT"}},
                                 {{f::PN, 0}, {f::PNV, 8}, {f::EN, 1}, {f::Art, "TRZ"}}});
        // Karl's preferred picture (made only by the test that switches pictures on).
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Medien,
                                {{{f::PN, 1}, {f::Folge, 1}, {f::Datei, QStringLiteral("karl.jpg")}, {f::Vorzug, QStringLiteral("X")}}});
        open();
    }

    // The hourglass chart of Karl Kern: two generations up and down.
    charts::ChartRequest request(const QString& name) {
        charts::ChartRequest r;
        r.tag = 90;
        r.pn = 1;
        r.generations = 2;
        r.descendantGenerations = 2;
        r.gdotPath = outDir + name;
        return r;
    }
    charts::RenderResult run(const charts::ChartRequest& r) {
        exchange::CommandRunner runner;
        runner.timeoutMs = 60000;
        return charts::RunChart(*database, options, user, runner, r);
    }
    // A stand-in layout program "dot" in its own folder, running the shell lines `body`.
    QString standInDot(const QByteArray& body) {
        const QString bin = outDir + QStringLiteral("bin/");
        QDir().mkpath(bin);
        QFile dot(bin + QStringLiteral("dot"));
        EXPECT_TRUE(dot.open(QIODevice::WriteOnly));
        dot.write("#!/bin/sh\n" + body + "\n");
        dot.close();
        dot.setPermissions(dot.permissions() | QFileDevice::ExeOwner);
        return bin + QStringLiteral("dot");
    }
    static QStringList lines(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n');
    }
    static QString statementOf(const QStringList& lines, const QString& node) {
        for (const QString& l : lines)
            if (l.startsWith(u'"' + node + QStringLiteral("\" [ "))) return l;
        return QString();
    }
};

struct OptionCase {
    const char* name;
    std::function<void(familydb::OptionValues&)> set;
    QStringList present;  // lines, or parts of the statement of a node ("node|part")
    QStringList absent;
};

// Whether the chart's lines hold `what`: a whole line, or "node|part" for a part of a node's
// statement.
bool holds(const QStringList& lines, const QString& what) {
    const qsizetype bar = what.indexOf(u'|');
    if (bar < 0) return lines.contains(what);
    const QString node = what.left(bar);
    for (const QString& l : lines)
        if (l.startsWith(u'"' + node + QStringLiteral("\" [ "))) return l.contains(what.mid(bar + 1));
    return false;
}

TEST_F(GraphOptionsTest, EachOptionOfThePageChangesTheChartFileAsSetAndDotDrawsIt) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    family();
    const QString caption = QStringLiteral("label=\"\\nSanduhrtafel für Karl Kern (2 Vorfahren- und 2 Nachfahren-Generationen)");
    const OptionCase cases[] = {
        {"Standard",
         [](familydb::OptionValues&) {},
         {QStringLiteral("bgcolor=\"#FFFFFF\";"), QStringLiteral("node [ fontsize=8, style=filled ];"),
          QStringLiteral("P1|color=blue, fillcolor=\"#E0F0FF\""), QStringLiteral("P2|color=red, fillcolor=\"#FFE0E0\""),
          QStringLiteral("E1|label=\"oo 04.04.1875\\n\", shape=ellipse, color=darkgoldenrod, fillcolor=\"#FFFFDF\" ];"),
          QStringLiteral("P1|label=\"0  1  Kern\\nKarl\\n* 01.03.1850  + 02.11.1910\\n\""),
          // No empty line for the unknown given name.
          QStringLiteral("P10|label=\"1  3  Wörle\\n* 01.01.1825\\n\"")},
         {QStringLiteral("orientation=Landscape;"), QStringLiteral("E2|"), QStringLiteral("P7|"), QStringLiteral("P8|")}},
        {"Farben",
         [](familydb::OptionValues& o) {
             o.set(go::PanelMann, colourRef(0x11, 0x22, 0x33));
             o.set(go::PanelFrau, colourRef(0x44, 0x55, 0x66));
             o.set(go::PanelEhe, colourRef(0x77, 0x88, 0x99));
             o.set(go::FillFarb, colourRef(0xAA, 0xBB, 0xCC));
         },
         {QStringLiteral("bgcolor=\"#AABBCC\";"), QStringLiteral("P1|color=blue, fillcolor=\"#112233\""),
          QStringLiteral("P3|color=blue, fillcolor=\"#112233\""), QStringLiteral("P2|color=red, fillcolor=\"#445566\""),
          QStringLiteral("E1|color=darkgoldenrod, fillcolor=\"#778899\"")},
         {QStringLiteral("bgcolor=\"#FFFFFF\";")}},
        {"90° gedreht",
         [](familydb::OptionValues& o) { o.set(go::pLandscape, true); },
         {QStringLiteral("orientation=Landscape;")},
         {}},
        {"Kastenbreite 5.0 cm",
         [](familydb::OptionValues& o) { o.set(go::pBoxWidth, 3); },
         {QStringLiteral("node [ fontsize=8, style=filled, width=2 ];")},
         {QStringLiteral("node [ fontsize=8, style=filled ];")}},
        {"Kastenbreite 8.0 cm mit Arial",
         [](familydb::OptionValues& o) {
             o.set(go::pBoxWidth, 6);
             o.set(go::pArial, true);
         },
         {QStringLiteral("node [ fontsize=8, style=filled, fontname=Arial, width=3.1 ];")},
         {}},
        {"Ellipsenbreite 2.5 cm",
         [](familydb::OptionValues& o) { o.set(go::pEllWidth, 1); },
         {QStringLiteral("E1|fillcolor=\"#FFFFDF\", width=0.98 ];")},
         {}},
        {"Rang-Abstand 2.7 cm",
         [](familydb::OptionValues& o) { o.set(go::pRankSep, 1); },
         {QStringLiteral("ranksep=1.1;")},
         {}},
        {"Rang-Abstand 8.0 cm",
         [](familydb::OptionValues& o) { o.set(go::pRankSep, 4); },
         {QStringLiteral("ranksep=3.1;")},
         {}},
        {"Größe einpassen, Fläche füllend",
         [](familydb::OptionValues& o) {
             o.set(go::pSize, true);
             o.set(go::pFill, true);
         },
         {QStringLiteral("size=\"32.1,45.8\";"), QStringLiteral("ratio=fill;")},
         {}},
        {"Größe einpassen, optimiert",
         [](familydb::OptionValues& o) {
             o.set(go::pSize, true);
             o.set(go::pCompr, true);
             o.set(go::pWidth, QStringLiteral("21"));
             o.set(go::pHeight, QStringLiteral("29,7"));
         },
         {QStringLiteral("size=\"7.27,10.7\";"), QStringLiteral("ratio=compress;")},
         {QStringLiteral("ratio=fill;")}},
        {"Kacheln (gedreht und eingepasst: beides entfällt)",
         [](familydb::OptionValues& o) {
             o.set(go::pkacheln, true);
             o.set(go::pKachRand, 4);
             o.set(go::pLandscape, true);
             o.set(go::pSize, true);
         },
         {QStringLiteral("page=\"8.3,11.7\";"), QStringLiteral("pagedir=TL;"), QStringLiteral("margin=0.8;")},
         {QStringLiteral("orientation=Landscape;"), QStringLiteral("size=\"32.1,45.8\";")}},
        {"Kacheln, Rand 5 mm",
         [](familydb::OptionValues& o) {
             o.set(go::pkacheln, true);
             o.set(go::pKachRand, 0);
         },
         {QStringLiteral("margin=0.2;")},
         {}},
        {"mit Ort",
         [](familydb::OptionValues& o) { o.set(go::mLabelOrt, true); },
         {QStringLiteral("P1|label=\"0  1  Kern\\nKarl\\n* 01.03.1850 in Adorf  + 02.11.1910 in Bdorf\\n\""),
          QStringLiteral("P2|\\n* 05.05.1855 in Überlingen\\n\""), QStringLiteral("E1|label=\"oo 04.04.1875 Adorf\\n\"")},
         {}},
        {"2-zeilig",
         [](familydb::OptionValues& o) { o.set(go::m2zeilig, true); },
         {QStringLiteral("P1|\\nKarl\\n* 01.03.1850\\n+ 02.11.1910\\n\""), QStringLiteral("E1|label=\"oo 04.04.1875\\n\"")},
         {}},
        {"mit Ort, 2-zeilig",
         [](familydb::OptionValues& o) {
             o.set(go::mLabelOrt, true);
             o.set(go::m2zeilig, true);
         },
         {QStringLiteral("P1|\\nKarl\\n* 01.03.1850 in Adorf\\n+ 02.11.1910 in Bdorf\\n\""),
          QStringLiteral("E1|label=\"oo 04.04.1875\\nAdorf\\n\"")},
         {}},
        {"keine Nummerierung",
         [](familydb::OptionValues& o) { o.set(go::mGrNoNum, true); },
         {QStringLiteral("P1|label=\"Kern\\nKarl\\n* 01.03.1850  + 02.11.1910\\n\""),
          QStringLiteral("P9|label=\"Kern\\nJohann\\n* 01.01.1820\\n\""), QStringLiteral("P3|label=\"Kern\\nOtto\\n")},
         {}},
        {"Nachf.: KinderEhen",
         [](familydb::OptionValues& o) { o.set(go::pKindEhen, true); },
         {QStringLiteral("E2|label=\"oo 06.06.1900\\n\""), QStringLiteral("E3|label=\"oo 06.06.1902\\n\""),
          QStringLiteral("P5|label=\"2 Roth\\nEmma\\n"), QStringLiteral("P6|label=\"2 Haas\\nPaul\\n"),
          QStringLiteral("\"P3\" -> \"E2\" [ color=blue ];"), QStringLiteral("\"P5\" -> \"E2\" [ color=red ];"),
          QStringLiteral("\"P4\" -> \"E3\" [ color=red ];"), QStringLiteral("\"P6\" -> \"E3\" [ color=blue ];")},
         {}},
        {"verbund. Personen",
         [](familydb::OptionValues& o) { o.set(go::mGrVerbP, true); },
         {QStringLiteral("P7|label=\"Vogt\\nJakob\\n* 09.09.1840\\n\", shape=box, color=blue"),
          QStringLiteral("P8|label=\"Kern\\nLina\\n* 12.12.1852\\n\", shape=box, color=red"),
          QStringLiteral("\"P7\" -> \"P3\" [ label=\"Pate von\", fontcolor=darkturquoise, color=darkturquoise ];"),
          QStringLiteral("\"P8\" -> \"E1\" [ label=\"Trauzeugin bei\", fontcolor=brown4, color=brown4 ];")},
         {QStringLiteral("\"E4\" -> \"P8\";")}},
        {"verbund. Personen mit Abstammung",
         [](familydb::OptionValues& o) {
             o.set(go::mGrVerbP, true);
             o.set(go::mGrAbstmg, true);
         },
         {QStringLiteral("\"E4\" -> \"P8\";"),
          QStringLiteral("\"P8\" -> \"E1\" [ label=\"Trauzeugin bei\", fontcolor=brown4, color=brown4 ];")},
         // The godparent's parents are not in the chart: no edge leads to him.
         {QStringLiteral("\"E0\" -> \"P7\";")}},
        {"Abstammung allein (ohne verbund. Personen)",
         [](familydb::OptionValues& o) { o.set(go::mGrAbstmg, true); },
         {},
         {QStringLiteral("\"E4\" -> \"P8\";"), QStringLiteral("P8|")}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetOptions();
        user.clearCalls();
        c.set(options);
        const QString name = QStringLiteral("fall.gdot");
        QFile::remove(outDir + name);
        const charts::RenderResult r = run(request(name));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const QStringList l = lines(outDir + name);
        ASSERT_FALSE(l.isEmpty());
        for (const QString& p : c.present) EXPECT_TRUE(holds(l, p)) << p.toStdString() << "\n" << l.join(u'\n').toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(holds(l, a)) << a.toStdString();
        // The caption names the connected persons only when some were drawn.
        const QString suffix = QStringLiteral(", mit verbundenen Personen");
        const bool connected = options.checked(go::mGrVerbP);
        EXPECT_EQ(std::any_of(l.cbegin(), l.cend(), [&](const QString& s) { return s.startsWith(caption + suffix); }),
                  connected);
        // The lines of the frame stand in their order.
        EXPECT_EQ(l.at(0), QStringLiteral("digraph VorlindGrafik { "));
        EXPECT_EQ(l.at(1), QString());
        const qsizetype bg = std::find_if(l.cbegin(), l.cend(), [](const QString& s) { return s.startsWith(QStringLiteral("bgcolor=")); }) - l.cbegin();
        EXPECT_EQ(bg, options.checked(go::pLandscape) && !options.checked(go::pkacheln) ? 3 : 2);
        EXPECT_TRUE(l.at(bg + 1).startsWith(QStringLiteral("edge [ ")));
        EXPECT_TRUE(l.at(bg + 2).startsWith(QStringLiteral("node [ ")));
        EXPECT_EQ(l.at(bg + 3), QStringLiteral("rankdir=TB;"));
        // dot draws it without a word of complaint, into the chosen format.
        QProcess dot;
        dot.start(dotProgram(), {QStringLiteral("-Tsvg"), outDir + name, QStringLiteral("-o"), outDir + QStringLiteral("check.svg")});
        ASSERT_TRUE(dot.waitForFinished(60000));
        EXPECT_EQ(dot.exitCode(), 0);
        EXPECT_EQ(dot.readAllStandardError(), QByteArray());
        EXPECT_TRUE(r.picture.endsWith(options.checked(go::pkacheln) ? QStringLiteral(".ps") : QStringLiteral(".svg")))
            << r.picture.toStdString();
        EXPECT_GT(QFileInfo(r.picture).size(), 0);
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    }
}

TEST_F(GraphOptionsTest, TilesArePostScriptPagesOfA4) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    family();
    // Wide boxes and far ranks: the chart is larger than one sheet.
    options.set(go::pkacheln, true);
    options.set(go::pKachRand, 2);
    options.set(go::pBoxWidth, 6);
    options.set(go::pRankSep, 6);
    options.set(go::pKindEhen, true);
    options.set(go::FrmGrp, 2);  // png: tiles are PostScript whatever is chosen
    options.set(go::mgdot, false);
    const charts::RenderResult r = run(request(QStringLiteral("At_p1_k.gdot")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.picture, outDir + QStringLiteral("at_p1_k.ps"));
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("at_p1_k.gdot")));
    QFile ps(r.picture);
    ASSERT_TRUE(ps.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(ps.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("%!PS")));
    // Every page is an A4 sheet (595 x 842 points, or less for the last ones).
    static const QRegularExpression page(QStringLiteral("(?m)^%%Page: \\d+ \\d+$"));
    static const QRegularExpression box(QStringLiteral("(?m)^%%PageBoundingBox: (\\d+) (\\d+) (\\d+) (\\d+)$"));
    const qsizetype pages = text.count(page);
    EXPECT_GE(pages, 2) << text.left(2000).toStdString();
    qsizetype boxes = 0;
    for (auto it = box.globalMatch(text); it.hasNext(); ++boxes) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_LE(m.captured(3).toInt(), 598);  // 8.3 x 11.7 inches
        EXPECT_LE(m.captured(4).toInt(), 843);
    }
    EXPECT_EQ(boxes, pages);
    static const QRegularExpression pagesLine(QStringLiteral("(?m)^%%Pages: (\\d+)$"));
    EXPECT_EQ(pagesLine.match(text).captured(1).toInt(), pages);

    // The file names its paper: Ghostscript, whose own paper is Letter here, draws every page
    // as an A4 sheet (at 36 dots an inch 298 x 421 dots; Letter would be 306 x 396).
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "gs (ghostscript) is not installed";
    QProcess ghost;
    ghost.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                     QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r36"), QStringLiteral("-sPAPERSIZE=letter"),
                     QStringLiteral("-o"), outDir + QStringLiteral("kachel%02d.png"), r.picture});
    ASSERT_TRUE(ghost.waitForFinished(60000));
    ASSERT_EQ(ghost.exitCode(), 0) << ghost.readAllStandardError().toStdString();
    const QStringList sheets = QDir(outDir).entryList({QStringLiteral("kachel*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(sheets.size(), pages);
    for (const QString& sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        const QImage image(outDir + sheet);
        EXPECT_NEAR(image.width(), 298, 1);
        EXPECT_NEAR(image.height(), 421, 1);
    }
}

// "Größe einpassen" at the page's preset ("Vorgabe" A0: 84.1 x 118.9 cm, the values no
// settings file changed): the chart is drawn on an A0 sheet, as a reader of the PDF that dot
// wrote reports it.
TEST_F(GraphOptionsTest, FittingTheSizeAtItsPresetGivesAnA0Sheet) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "pdfinfo (poppler-utils) is not installed";
    family();
    // The options as a run reads them when no settings file set them: the catalogue's.
    struct Defaults {
        const familydb::OptionSource* before = familydb::setDefaultOptions(&settings::CatalogueDefaults());
        ~Defaults() { familydb::setDefaultOptions(before); }
    } defaults;
    familydb::OptionValues preset;
    preset.set(go::Dot_prg, dotProgram());
    preset.set(go::FrmGrp, 0);  // pdf
    preset.set(go::pSize, true);
    preset.set(go::pFill, true);
    preset.set(go::mgdot, true);
    ASSERT_EQ(preset.text(go::pWidth), QStringLiteral("84.1"));
    ASSERT_EQ(preset.text(go::pHeight), QStringLiteral("118.9"));
    exchange::CommandRunner runner;
    runner.timeoutMs = 60000;
    const charts::RenderResult r = charts::RunChart(*database, preset, user, runner, request(QStringLiteral("a0.gdot")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(lines(outDir + QStringLiteral("a0.gdot")).contains(QStringLiteral("size=\"32.1,45.8\";")));
    QProcess info;
    info.start(pdfinfo, {r.picture});
    ASSERT_TRUE(info.waitForFinished(60000));
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch m = size.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    // A0 is 841 x 1189 mm, 2384 x 3370 points. dot fills the size by spreading the boxes, not
    // by widening them, so a side may fall short by a part of a box; the sheet is never larger.
    const double width = m.captured(1).toDouble(), height = m.captured(2).toDouble();
    const double a0Width = 841 / 25.4 * 72, a0Height = 1189 / 25.4 * 72;
    EXPECT_NEAR(width, a0Width, a0Width * 0.03) << out.toStdString();
    EXPECT_NEAR(height, a0Height, a0Height * 0.03) << out.toStdString();
    EXPECT_LE(width, a0Width + 1);
    EXPECT_LE(height, a0Height + 1);
}

// "emf": Graphviz here writes no Windows metafile. A chart asked for in it says why and starts
// no layout program, from the chart run (before anything is written) as from the layout call
// of a chart file (which stays for another format).
TEST_F(GraphOptionsTest, EmfIsRefusedWithItsReasonBeforeAnyLayoutRuns) {
    family();
    const QString dot = standInDot("touch \"$(dirname \"$0\")/gestartet\"\nexit 1");
    const QString bin = QFileInfo(dot).path() + u'/';
    options.set(go::Dot_prg, dot);
    options.set(go::FrmGrp, settings::kChartFormatEmf);
    const QString reason = settings::ChartFormatUnavailable(settings::kChartFormatEmf);
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_TRUE(reason.contains(QStringLiteral("emf")));
    charts::RenderResult r = run(request(QStringLiteral("e.gdot")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, reason);
    EXPECT_EQ(user.messages(), QStringList{reason});
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("gestartet")));
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("e.emf")));

    const QString gdot = outDir + QStringLiteral("f.gdot");
    QString error;
    ASSERT_TRUE(charts::WriteDigraphFile(gdot, QStringLiteral("digraph G { a -> b; }\n"), &error));
    exchange::CommandRunner runner;
    r = charts::RunGraphviz(gdot, dot, QStringLiteral("emf"), runner);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, reason);
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("gestartet")));
    EXPECT_TRUE(QFileInfo::exists(gdot));
    // Every other format of the page can be drawn.
    for (int i = 0; i < settings::kChartFormatEmf; ++i) EXPECT_TRUE(charts::FormatUnavailableText(charts::OutputFormat(i)).isEmpty()) << i;
}

TEST_F(GraphOptionsTest, TheBatchScriptLaysOutTheSamePictureAndRunsAtOnceWhenAsked) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    family();
    options.set(go::mgdot, false);
    options.set(go::mbatch, true);
    const QString folder = outDir + QStringLiteral("Grafik Ordner/");
    QDir().mkpath(folder);
    charts::ChartRequest req = request(QString());
    req.gdotPath = folder + QStringLiteral("nf_p1.gdot");
    const charts::RenderResult r = run(req);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString script = folder + QStringLiteral("nf_p1.sh");
    EXPECT_EQ(r.script, script);
    ASSERT_TRUE(QFileInfo::exists(script));
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    const QStringList text = lines(script);
    EXPECT_EQ(text.value(0), QStringLiteral("#!/bin/bash"));
    EXPECT_EQ(text.value(1), QStringLiteral("cd '") + QDir(folder).absolutePath() + QStringLiteral("' || exit 1"));
    EXPECT_EQ(text.value(2), u'\'' + dotProgram() + QStringLiteral("' '-Tsvg' 'nf_p1.gdot' '-o' 'nf_p1.svg'"));
    EXPECT_TRUE(text.value(3).startsWith(QStringLiteral("read -r -p "))) << text.join(u'|').toStdString();
    // The chart file stays beside the script that needs it.
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("nf_p1.gdot")));
    // Run later (from another folder, the Enter key at once), it makes the same picture.
    QFile first(r.picture);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray drawn = first.readAll();
    first.close();
    ASSERT_TRUE(QFile::remove(r.picture));
    QProcess bash;
    bash.setWorkingDirectory(outDir);
    bash.start(QStringLiteral("/bin/bash"), {script});
    bash.closeWriteChannel();
    ASSERT_TRUE(bash.waitForFinished(60000));
    QFile again(r.picture);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), drawn);

    // "Batch-Datei ausführen": the layout runs through the script, which waits for nobody;
    // the chart file goes as usual.
    options.set(go::mbatchexec, true);
    const charts::RenderResult run2 = run(req);
    ASSERT_TRUE(run2.ok) << run2.message.toStdString();
    EXPECT_EQ(lines(script).size(), 4);  // three lines and the final line break
    EXPECT_FALSE(lines(script).join(u'\n').contains(QStringLiteral("read ")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("nf_p1.gdot")));
    QFile third(run2.picture);
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    EXPECT_TRUE(third.readAll().startsWith("<?xml"));
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
}

TEST_F(GraphOptionsTest, NamesInTheBatchScriptAreNeverReadByTheShell) {
    family();
    // A stand-in layout program that lists its arguments and writes the output it is given.
    const QString bin = QFileInfo(standInDot("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\necho bild > \"$4\"")).path() + u'/';
    options.set(go::Dot_prg, bin + QStringLiteral("dot"));
    options.set(go::mbatch, true);
    options.set(go::mbatchexec, true);
    options.set(go::mgdot, true);
    const QString folder = outDir + QStringLiteral("Ordner mit 'Quote' $HOME/");
    QDir().mkpath(folder);
    const QString base = QStringLiteral("Tafel 'Müller' $(touch gehackt) $HOME \"x\" `id` ;rm -rf ~");
    charts::ChartRequest req = request(QString());
    req.gdotPath = folder + base + QStringLiteral(".gdot");
    const charts::RenderResult r = run(req);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString lower = base.toLower();
    EXPECT_EQ(r.picture, folder + lower + QStringLiteral(".svg"));
    QFile args(bin + QStringLiteral("args.txt"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The program writes a new file of a fresh name beside the picture, which then takes the
    // picture's name.
    const QStringList given = QString::fromUtf8(args.readAll()).split(u'\n');
    ASSERT_EQ(given.size(), 5) << given.join(u'|').toStdString();
    EXPECT_EQ(given.mid(0, 3), (QStringList{QStringLiteral("-Tsvg"), lower + QStringLiteral(".gdot"), QStringLiteral("-o")}));
    EXPECT_TRUE(given.at(3).startsWith(u'.' + lower + QStringLiteral(".svg."))) << given.at(3).toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + given.at(3)));
    QFile picture(r.picture);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), QByteArray("bild\n"));
    // The script kept for a later run names the picture itself.
    EXPECT_TRUE(lines(folder + lower + QStringLiteral(".sh")).join(u'\n').contains(charts::ShellQuoted(lower + QStringLiteral(".svg"))));
    // Nothing else came into being: no file of a command, no folder of an expansion.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    files.sort();
    QStringList expected{lower + QStringLiteral(".gdot"), lower + QStringLiteral(".sh"), lower + QStringLiteral(".svg")};
    expected.sort();
    EXPECT_EQ(files, expected);
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("gehackt")));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/gehackt")));
    EXPECT_EQ(charts::ShellQuoted(QStringLiteral("a'b")), QStringLiteral("'a'\\''b'"));
}

TEST_F(GraphOptionsTest, FailuresAreShownInGermanAndKeepTheChartFileWhereItIsNeeded) {
    family();
    options.set(go::mgdot, false);
    // The layout program is missing: the message names it, the chart file stays for later.
    options.set(go::Dot_prg, outDir + QStringLiteral("fehlt/dot"));
    charts::RenderResult r = run(request(QStringLiteral("a.gdot")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.programMissing);
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().at(0).contains(QStringLiteral("wurde nicht gefunden"))) << user.messages().at(0).toStdString();
    EXPECT_TRUE(QFileInfo::exists(outDir + QStringLiteral("a.gdot")));
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("a.svg")));

    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    options.set(go::Dot_prg, dotProgram());
    // The picture of an earlier run cannot be replaced (here a folder holds its name): the
    // warning, the script for a later run, the chart file kept, nothing else written.
    user.clearCalls();
    QDir().mkpath(outDir + QStringLiteral("b.svg/innen"));
    r = run(request(QStringLiteral("b.gdot")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.outputHeld);
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().at(0).contains(QStringLiteral("wird von einem anderen Programm verwendet")));
    EXPECT_TRUE(user.messages().at(0).contains(QStringLiteral("kann nicht überschrieben werden")));
    EXPECT_TRUE(QFileInfo::exists(outDir + QStringLiteral("b.gdot")));
    EXPECT_TRUE(QFileInfo(outDir + QStringLiteral("b.sh")).isExecutable());
    EXPECT_TRUE(QFileInfo(outDir + QStringLiteral("b.svg")).isDir());

    // A layout that fails part-way leaves no half-written picture.
    user.clearCalls();
    options.set(go::Dot_prg, standInDot("echo halb > \"$4\"\necho 'Fehler beim Layout' >&2\nexit 2"));
    r = run(request(QStringLiteral("c.gdot")));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().at(0).contains(QStringLiteral("Fehlercode 2"))) << user.messages().at(0).toStdString();
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("c.svg")));
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("c.gdot")));

    // A node picture that cannot be converted: the message, the node without picture, the
    // chart drawn all the same and no picture file left behind.
    user.clearCalls();
    options.set(go::Dot_prg, dotProgram());
    const QString pictures = outDir + QStringLiteral("Bilder/");
    QDir().mkpath(pictures);
    QFile bad(pictures + QStringLiteral("karl.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("kein Bild");
    bad.close();
    options.set(settings::options::JPGEdit, pictures);
    options.set(go::pBilder, true);
    options.set(go::mgdot, true);
    r = run(request(QStringLiteral("d.gdot")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_TRUE(user.messages().at(0).startsWith(QStringLiteral("Bildkonversion nicht möglich"))) << user.messages().at(0).toStdString();
    EXPECT_FALSE(lines(outDir + QStringLiteral("d.gdot")).join(u'\n').contains(QStringLiteral("image=")));
    EXPECT_TRUE(QDir(outDir).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
}

// "verbund. Personen" on: the kinship-lines chart and the family structure draw only their
// lines, never Otto's godparent Jakob nor the witness Lina of his parents' marriage, and their
// titles say nothing of connected persons; the hourglass over the same persons draws both.
TEST_F(GraphOptionsTest, KinshipLinesAndStructureDrawNoConnectedPersons) {
    if (dotProgram().isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
    family();
    options.set(go::mGrVerbP, true);
    struct Case {
        int tag;
        int person1;
        int pn;
        QString title;
        QStringList drawn;  // nodes of the chart's own lines
        bool connected;
    };
    const Case cases[] = {
        {130, 3, 4, QStringLiteral("Verwandtschaftslinien für Otto Kern / Berta Kern"), {"P3", "P4", "P1", "E1"}, false},
        {100, 0, 3, QStringLiteral("Familienstruktur Otto Kern"), {"P3", "P1"}, false},
        {90, 0, 1, QStringLiteral("Sanduhrtafel für Karl Kern"), {"P1", "P3", "E1"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        user.clearCalls();
        charts::ChartRequest r = request(QStringLiteral("verbund_%1.gdot").arg(c.tag));
        r.tag = c.tag;
        r.person1 = c.person1;
        r.pn = c.pn;
        const charts::RenderResult result = run(r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        const QStringList l = lines(r.gdotPath);
        const QString text = l.join(u'\n');
        const auto titleLine = std::find_if(l.cbegin(), l.cend(), [&](const QString& s) {
            return s.startsWith(QStringLiteral("label=\"\\n") + c.title);
        });
        ASSERT_NE(titleLine, l.cend()) << text.toStdString();
        EXPECT_EQ(titleLine->contains(QStringLiteral(", mit verbundenen Personen")), c.connected) << titleLine->toStdString();
        for (const QString& node : c.drawn) EXPECT_FALSE(statementOf(l, node).isEmpty()) << node.toStdString();
        for (const char* node : {"P7", "P8"})
            EXPECT_EQ(!statementOf(l, QString::fromLatin1(node)).isEmpty(), c.connected) << node << "\n" << text.toStdString();
        for (const char* edge : {"Pate von", "Trauzeugin bei"})
            EXPECT_EQ(text.contains(QString::fromUtf8(edge)), c.connected) << edge;
        EXPECT_TRUE(options.checked(go::mGrVerbP)) << "the user's setting stays";
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    }
}

}  // namespace unit_graphoptions_test
