// The boxes of the graphic ancestor table hold every line they are given. The family fills
// each box as full as a box gets: two given names and a double surname with umlauts,
// religion and a preferred occupation, birth and death with long places, the parents'
// marriage in every father's box, a start person with two marriages (the second selected),
// pedigree collapse (one ancestor with two numbers) and a hidden ancestor. The pages are
// made by the site's set run; each case varies what changes the lines of a box.

#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/ancestortablepage.h"
#include "html/htmlsite.h"
#include "html/pageframe.h"
#include "html/siteoptions.h"
#include "html/treeoptions.h"
#include "html/treesets.h"
#include "support/headlessdb.h"
#include "support/keepsite.h"
#include "support/testpaths.h"
#include "siterunfixture.h"
#include "support/outsidetools.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Slot numbers are person numbers: 2s the father and 2s + 1 the mother of s, over five
// generations. Person 6's father is person 8 (so 8 is number 8 and 12); 24 and 25 do not
// exist; 29 is hidden. 40 is the start person's sister, 50 and 51 his wives.
constexpr int kBoxHidden = 29;
constexpr int kBoxSister = 40;

QVariantMap boxPerson(int pn, int father, int mother, bool man, int born) {
    const QString surname = man ? QStringLiteral("M\u00fcller-L\u00fcdenscheidt") : QStringLiteral("Sch\u00f6nefeld-W\u00fcstenhagen");
    const QString given = man ? QStringLiteral("J\u00fcrgen Hans-Friedrich") : QStringLiteral("Anna Maria K\u00e4the");
    return {{f::PN, pn},
            {f::Vater, father},
            {f::Mutter, mother},
            {f::Geschl, man ? QStringLiteral("m") : QStringLiteral("f")},
            {f::FName, surname},
            {f::VName, given},
            {f::Rel, QStringLiteral("rk")},
            {f::GebDat, QStringLiteral("%1.03.12").arg(born)},
            {f::GebOrt, QStringLiteral("Gro\u00df Sch\u00f6nebeck bei Wandlitz (Uckermark)")},
            {f::SterDat, QStringLiteral("%1.11.28").arg(born + 71)},
            {f::SterOrt, QStringLiteral("M\u00fchlhausen im T\u00e4le (Landkreis G\u00f6ppingen)")},
            {f::Punt, pn == kBoxHidden ? QStringLiteral("ja") : QStringLiteral("nein")}};
}

QVariantMap boxMarriage(int en, int man, int woman, int enrM, int enrF, bool selected, int year) {
    return {{f::EN, en},
            {f::PNM, man},
            {f::PNF, woman},
            {f::ENrM, enrM},
            {f::ENrF, enrF},
            {f::V, selected ? QStringLiteral("X") : QString()},
            {f::Datum, QStringLiteral("14.05.%1").arg(year)},
            {f::Ort, QStringLiteral("Sankt Peter-Ording an der Nordsee")}};
}

QVariantMap boxPhase(int pn) {
    return {{f::PN, pn},
            {f::Folge, 1},
            {f::Art, QStringLiteral("BER")},
            {f::VonDatum, QString()},
            {f::V, QStringLiteral(" ")},
            {f::BisDatum, QString()},
            {f::B, QStringLiteral(" ")},
            {f::Lebensph, QStringLiteral("Ackerb\u00fcrger und Ratsherr")},
            {f::Ort, QString()},
            {f::Zusatz, QString()},
            {f::Memo, QString()},
            {f::Vorzug, QStringLiteral("X")}};
}

struct BoxCase {
    const char* name;
    bool occupations;  // "Beruf und Orte"
    bool religion;
    bool indent;
    bool yearOnly;     // "nur Jahreszahl"
    int proband;
};

class AncestorTableBoxesTest : public testsupport::HeadlessDbTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::Edit1, QStringLiteral("1920"));
        options.set(siteopt::GenCtr, 5);
        QList<QVariantMap> persons, marriages, phases;
        int en = 0;
        for (int s = 1; s <= 31; ++s) {
            if (s == 24 || s == 25)
                continue;
            const int generation = s >= 16 ? 5 : s >= 8 ? 4 : s >= 4 ? 3 : s >= 2 ? 2 : 1;
            const int father = s == 6 ? 8 : 2 * s < 32 ? 2 * s : 0;
            const int mother = 2 * s + 1 < 32 ? 2 * s + 1 : 0;
            persons << boxPerson(s, father, mother, s == 1 || s % 2 == 0, 1905 - 30 * (generation - 1));
            phases << boxPhase(s);
            if (s % 2 == 0 && s != 12)
                marriages << boxMarriage(++en, s, s + 1, 1, 1, true, 1935 - 30 * (generation - 1));
        }
        // Person 8 married twice; only his marriage to 9 is selected.
        marriages << boxMarriage(++en, 8, 13, 2, 1, false, 1880);
        persons << boxPerson(kBoxSister, 2, 3, false, 1907) << boxPerson(50, 0, 0, false, 1906)
                << boxPerson(51, 0, 0, false, 1908) << boxPerson(41, 0, 0, true, 1904);
        marriages << boxMarriage(++en, 1, 50, 1, 1, false, 1930) << boxMarriage(++en, 1, 51, 2, 1, true, 1936)
                  << boxMarriage(++en, 41, kBoxSister, 1, 1, true, 1931);
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, t::Ahnen, persons);
        testsupport::appendRows(dir, t::Ehen, marriages);
        testsupport::appendRows(dir, t::LebPhasen, phases);
        ASSERT_TRUE(openDatabase()) << qPrintable(failures);
        options.set(familydb::options::GenBiasBox, QStringLiteral("1"));
        site = home_->path() + QStringLiteral("site/");
        folders = MakeSiteFolders(site, QStringLiteral("Tafel"));
        QDir().mkpath(folders.html);
        settings = sitetest::TreeSetFrameSettings();
    }

    // The proband's table through the site's set run, with the case's options.
    QString writeTable(const BoxCase& c) {
        options.set(treeopt::mHtmAT_mBer, c.occupations);
        options.set(QStringLiteral("mHtmAT_mRel"), c.religion);
        options.set(QStringLiteral("mRel"), c.religion);
        options.set(treeopt::mHATeinr, c.indent);
        options.set(familydb::options::nurJahr, c.yearOnly);
        PageFrame frame(folders, settings);
        frame.setPageFolder(folders.html);
        TreeSetRequest r;
        r.runType = 0;
        r.probandPN = c.proband;
        r.descendantProbands = {c.proband};
        r.window.checks.insert(siteopt::mAT2, true);
        // The site's own style sheet, as a new site has it.
        r.window.texts[treeopt::CssEdit] =
            testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/StyleSheet/vln_style_arial.css");
        TreeSetRun run(*database, options, frame, r);
        run.WriteTreeSetMenu();
        run.WriteTreePageSets();
        const QString page = folders.html + QStringLiteral("atafelp%1.htm").arg(c.proband);
        testsupport::KeepSiteCopy("VORLIND_KEEP_ATAFEL_SITE", folders.html, QString::fromLatin1(c.name));
        return page;
    }

    QString site;
    SiteFolders folders;
    FrameSettings settings;
};

// The lines of each box of a page, by slot: line breaks + 1.
QMap<int, int> boxLines(const QString& page) {
    static const QRegularExpression box(QStringLiteral("<div id=\"feld(\\d+)\" class=\"[mf]\">(.*?)</div>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QMap<int, int> lines;
    for (const auto& m : box.globalMatch(page))
        lines.insert(m.captured(1).toInt(), static_cast<int>(m.captured(2).count(QStringLiteral("<br>"))) + 1);
    return lines;
}

// The height of each box of a style sheet, by slot.
QMap<int, int> boxHeights(const QString& css) {
    static const QRegularExpression rule(QStringLiteral("#feld(\\d+)\\s*\\{[^}]*height:(\\d+)px"));
    QMap<int, int> heights;
    for (const auto& m : rule.globalMatch(css))
        heights.insert(m.captured(1).toInt(), m.captured(2).toInt());
    return heights;
}

QString boxReadLatin1(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// What headless Chromium finds wrong with the boxes of a written page: a box whose text runs
// past its bottom or its right edge, two boxes that overlap. The page is read through a copy
// beside it that measures its boxes once it is laid out. Empty when nothing is wrong.
QStringList renderedBoxFaults(const QString& chromium, const QString& pagePath) {
    QString page = boxReadLatin1(pagePath);
    const QString probe = QStringLiteral(
        "<script>(function(){var out=[],boxes=document.querySelectorAll('div[id^=\"feld\"]'),r=[];"
        "for(var i=0;i<boxes.length;i++){var b=boxes[i];"
        "if(b.scrollHeight>b.clientHeight)out.push(b.id+' unten '+b.scrollHeight+'>'+b.clientHeight);"
        "if(b.scrollWidth>b.clientWidth)out.push(b.id+' rechts '+b.scrollWidth+'>'+b.clientWidth);"
        "r.push([b.id,b.getBoundingClientRect()]);}"
        "for(var i=0;i<r.length;i++)for(var j=i+1;j<r.length;j++){var a=r[i][1],c=r[j][1];"
        "if(a.left<c.right&&c.left<a.right&&a.top<c.bottom&&c.top<a.bottom)out.push(r[i][0]+' deckt '+r[j][0]);}"
        "var p=document.createElement('pre');p.id='befund';p.textContent='['+out.join('|')+']';"
        "document.body.appendChild(p);})();</script>");
    page.replace(QStringLiteral("</body>"), probe + QStringLiteral("</body>"));
    const QString probePath = pagePath + QStringLiteral(".probe.htm");
    QFile file(probePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(page.toLatin1()) < 0)
        return {QStringLiteral("probe not written")};
    file.close();
    QTemporaryDir profile;
    QProcess p;
    p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                       QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                       QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
                       QStringLiteral("file://") + probePath});
    if (!p.waitForFinished(120000))
        return {QStringLiteral("Chromium did not finish")};
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression found(QStringLiteral("<pre id=\"befund\">\\[(.*)\\]</pre>"));
    const auto m = found.match(dom);
    if (!m.hasMatch())
        return {QStringLiteral("no findings from Chromium: ") + QString::fromUtf8(p.readAllStandardError()).left(300)};
    return m.captured(1).isEmpty() ? QStringList() : m.captured(1).split(u'|');
}

// Every box is as tall as its lines at the sheet's line pitch, with padding and border; the
// sheet keeps each written line on one line of the screen.
TEST_P(AncestorTableBoxesTest, EveryBoxIsTallEnoughForItsLines) {
    const QString pagePath = writeTable(GetParam());
    const QString page = boxReadLatin1(pagePath);
    ASSERT_FALSE(page.isEmpty()) << qPrintable(pagePath);
    // The fixture as the page shows it: the hidden ancestor's box keeps only its number, the
    // second box of the ancestor with two numbers links to the first.
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"feld%1\" class=\"f\"><b>5&nbsp;&nbsp;%1&nbsp;</b></div>").arg(kBoxHidden)));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>&nbsp;=&nbsp;8</b></a>")));
    static const QRegularExpression sheetLink(QStringLiteral("href=\"(vln_atafel[^\"]+\\.css)\""));
    const QString css = boxReadLatin1(folders.html + sheetLink.match(page).captured(1));
    static const QRegularExpression pitch(QStringLiteral("div\\[id\\^=\"feld\"\\] \\{[^}]*line-height:(\\d+)px"));
    const auto lineHeight = pitch.match(css);
    ASSERT_TRUE(lineHeight.hasMatch()) << "the sheet leaves the line pitch to the browser's font";
    ASSERT_TRUE(css.contains(QStringLiteral("white-space:nowrap"))) << "the browser may wrap lines of its own";
    const QMap<int, int> lines = boxLines(page);
    const QMap<int, int> heights = boxHeights(css);
    ASSERT_EQ(lines.size(), 31);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        ASSERT_TRUE(heights.contains(it.key())) << "slot " << it.key();
        EXPECT_LE(it.value() * lineHeight.captured(1).toInt() + 6, heights.value(it.key()))
            << "slot " << it.key() << " with " << it.value() << " lines";
    }
}

// In a browser no box of the page loses a line or a word, and no two boxes overlap.
TEST_P(AncestorTableBoxesTest, ChromiumShowsEveryLineOfEveryBox) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "no Chromium to lay out the page";
    const QString pagePath = writeTable(GetParam());
    EXPECT_EQ(renderedBoxFaults(chromium, pagePath), QStringList());
}

const BoxCase kBoxCases[] = {
    {"MannMitBeruf", true, true, true, false, 1},
    {"MannOhneBeruf", false, true, true, false, 1},
    {"FrauMitBeruf", true, true, false, false, kBoxSister},
    {"FrauOhneBeruf", false, false, false, false, kBoxSister},
    {"MannNurJahr", true, false, true, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Boxes, AncestorTableBoxesTest, ::testing::ValuesIn(kBoxCases),
                         [](const ::testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.name); });

// ---- the lines of a box

struct FitCase {
    const char* name;
    QString text;
    bool occupations;
    int fewestLines;  // at least this many lines
    int mostLines;    // at most this many
    const char* mustContain;
};

// The words of a box text, markup and blanks left out.
QStringList fitWords(QString html) {
    html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return html.split(u' ', Qt::SkipEmptyParts);
}

QStringList fitTags(const QString& html) {
    static const QRegularExpression tag(QStringLiteral("<(?!br>)[^>]*>"));
    QStringList tags;
    for (const auto& m : tag.globalMatch(html))
        tags << m.captured(0);
    return tags;
}

TEST(AncestorTableBoxText, LongLinesBreakBetweenWordsAndKeepEveryWord) {
    const QString place = QStringLiteral("*&nbsp;12.03.1905&nbsp;in&nbsp;Gro&#223;&nbsp;Sch&#246;nebeck&nbsp;bei&nbsp;"
                                         "Wandlitz&nbsp;(Uckermark)");
    const QString name = QStringLiteral("<span><a name=\"P16\"></a><b>5&nbsp;&nbsp;16&nbsp;</b><a class=\"nf_mini\" "
                                        "href=\"p1.htm#P16\"><b>M\u00fcller-L\u00fcdenscheidt</b> J\u00fcrgen "
                                        "Hans-Friedrich</a></span>");
    const FitCase cases[] = {
        {"short line stays as it is", QStringLiteral("<b>3&nbsp;&nbsp;5&nbsp;</b>Ute"), false, 1, 1, "Ute"},
        {"written lines are counted", QStringLiteral("a<br>b<br>c"), false, 3, 3, "a<br>b<br>c"},
        {"long place, small box", place, false, 2, 3, "<br>"},
        {"long place, large box", place, true, 2, 3, "<br>"},
        {"long name breaks, markup kept whole", name, false, 2, 3, "<br>"},
        {"a double name breaks after its hyphen",
         QStringLiteral("<b>M\u00fcller-L\u00fcdenscheidt-Schwarzenberg-Hohenstein</b>"), false, 2, 3, "-<br>"},
        {"a word longer than the box is cut where it reaches the edge", QString(60, u'W'), false, 3, 6, "<br>"},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        int lines = 0;
        const QString out = FitAncestorTableBoxText(c.text, c.occupations, lines);
        EXPECT_GE(lines, c.fewestLines) << qPrintable(out);
        EXPECT_LE(lines, c.mostLines) << qPrintable(out);
        EXPECT_EQ(lines, out.count(QStringLiteral("<br>")) + 1) << qPrintable(out);
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.mustContain))) << qPrintable(out);
        EXPECT_EQ(fitTags(out), fitTags(c.text)) << qPrintable(out);
        if (c.text.contains(u' ') || c.text.contains(QStringLiteral("&nbsp;")) || c.text.contains(u'-'))
            EXPECT_EQ(fitWords(QString(out).replace(QStringLiteral("-<br>"), QStringLiteral("-"))), fitWords(c.text))
                << qPrintable(out);
        else
            EXPECT_EQ(QString(out).remove(QStringLiteral("<br>")), QString(c.text).remove(QStringLiteral("<br>")));
    }
}

}  // namespace
