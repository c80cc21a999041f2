// The general page templates written from the page choices and read back, the choices in
// their ini file, where templates are found, and the shipped templates.

#include "common/charsets.h"
#include "familydb/programcontext.h"
#include "reports/output/pagetemplate.h"
#include "reports/output/reportkinds.h"
#include "reportfixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// The start values are passed by value, so the reader fills a copy and the caller's set stays as
// it was. A field that the text does not set comes back as it went in, which is how the round trip
// below exposes a choice that was not read.
PageParams fromText(const QString& text, PageParams start) {
    ReadPageTemplateText(text, start);
    return start;
}

}  // namespace

// A fixture suite needs a name of its own, because googletest does not let TEST and TEST_F share
// one. The fixture supplies the temporary home folder behind home_.
class PageTemplateFiles : public reportstest::ReportTest {};

// RTF measures are twips, about 56.7 to the millimetre. The page width 11905 less the margins 680
// and 1361 and the gutter 170 leaves 9694, the position of the right tab; the centre tab sits at
// half of that, 4847. A changed default margin therefore moves several of these strings at once.
TEST(PageTemplate, DefaultsGiveThePaperMarginAndTabValues) {
    const PageParams p;  // the defaults of VLpage.ini
    const QString t = PageTemplateText(p);
    EXPECT_TRUE(t.contains(QStringLiteral(
        "\\paperw11905\\paperh16838\\margl680\\margr1361\\margt1020\\margb1020\\gutter170\\facingp\\margmirror\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("\\tqc\\tx4847\\tqr\\tx9694")));
    EXPECT_TRUE(t.contains(QStringLiteral("\\headery680\\footery680\\colsx709")));
    EXPECT_TRUE(t.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff1\\deflang1031\r\n")));
    // RTF counts font sizes in half points, so fs18 is 9 pt.
    EXPECT_TRUE(t.contains(QStringLiteral("\\f5\\fs18\\lang1031\\cgrid \\snext0 Normal;}")));
    EXPECT_TRUE(t.contains(QStringLiteral("{\\*\\cs22 \\additive \\fs14\\sbasedon10 \\snext0 Vorspann;}")));
    EXPECT_TRUE(t.contains(QStringLiteral("\\pard\\plain \\s24\\ql\\f5\\fs18 xxx\r\n")));
    // In millimetres the type area is 210 - 12 - 24 - 3 = 171 wide and 297 - 18 - 18 = 261 high,
    // together 44631 square mm or 446.3 square cm. Divided by the 62370 square mm of the page this
    // gives 71.6 percent.
    EXPECT_EQ(TypeAreaLabel(p), QStringLiteral("Satzspiegel:  446,3 qcm"));
    EXPECT_EQ(TypeAreaRatioLabel(p), QStringLiteral("171 x 261 mm => 71,6%"));
    // Header of right pages with the number at the right, footer with file name and date.
    EXPECT_TRUE(t.contains(QStringLiteral("{\\headerr \\pard\\plain \\s15\\ql \\brdrb\\brdrs\\brdrw10\\brsp20 ")));
    // The first tab reaches the centre stop and the second the right one, which puts the page
    // number at the right edge.
    EXPECT_TRUE(t.contains(QStringLiteral("\\tab \\tab {\\field{\\*\\fldinst  PAGE  }{\\fldrslt }}\\par }")));
    EXPECT_TRUE(t.contains(QStringLiteral("{\\footerl ")));
    EXPECT_TRUE(t.contains(QStringLiteral(" FILENAME ")));
    EXPECT_TRUE(t.contains(QStringLiteral(" SAVEDATE ")));
}

TEST(PageTemplate, FontAndSizeChoices) {
    PageParams p;
    p.sizeIndex = 1;  // "  9 pt"
    EXPECT_TRUE(PageTemplateText(p).contains(QStringLiteral("\\fs18\\lang1031\\cgrid \\snext0 Normal;}")));
    p.sizeIndex = 4;  // "12 pt"
    p.fontIndex = 2;  // Garamond
    const QString t = PageTemplateText(p);
    // The font choice shows in the default font number, 111 here against 1 for the defaults, while
    // the Normal style names f5 both times.
    EXPECT_TRUE(t.contains(QStringLiteral("\\deff111\\deflang1031")));
    EXPECT_TRUE(t.contains(QStringLiteral("\\f5\\fs24\\lang1031\\cgrid \\snext0 Normal;}")));
    PageParams back;
    // Both indexes start at 0, unlike the written 2 and 4, so the checks pass only if the reader
    // sets them.
    back.fontIndex = 0;
    back.sizeIndex = 0;
    ReadPageTemplateText(t, back);
    EXPECT_EQ(back.fontIndex, 2);
    EXPECT_EQ(back.sizeIndex, 4);
}

TEST(PageTemplate, WritingThenReadingRestoresTheChoices) {
    std::vector<PageParams> cases;
    cases.push_back(PageParams{});
    PageParams q;
    q.orientation = 1;
    q.applyPaperFormat();
    q.sides = 0;
    q.pageNumberPlace = 1;
    q.pageNumberPos = 1;
    q.rules = false;
    q.fileName = false;
    cases.push_back(q);
    PageParams b;
    b.paperFormat = 1;
    b.applyPaperFormat();
    b.fontIndex = 0;
    b.sizeIndex = 3;
    b.pageNumberPos = 1;
    b.date = false;
    b.top = 25;
    b.bottom = 30;
    b.left = 20;
    b.right = 15;
    b.gutter = 7;
    b.headerDist = 9;
    b.footerDist = 11;
    cases.push_back(b);
    PageParams f;
    f.sides = 0;
    f.pageNumberPlace = 1;
    f.fileName = false;
    f.date = false;
    cases.push_back(f);
    PageParams c;
    c.paperFormat = 2;
    // Width and height are given by hand here instead of through applyPaperFormat, so a free size
    // has to survive the round trip.
    c.paperWidth = 200;
    c.paperHeight = 250;
    c.sides = 1;
    c.pageNumberPlace = 1;
    c.pageNumberPos = 0;
    cases.push_back(c);
    for (size_t i = 0; i < cases.size(); ++i) {
        PageParams start;  // every value different from the written ones where it matters
        start.fontIndex = 2;
        start.sizeIndex = 0;
        // Taking a two-way choice from 1 flips it, so a choice the reader misses fails the
        // comparison. Rules, file name, date, the right and bottom margins, the gutter and both
        // distances keep their defaults in this set; the cases above that change them test their
        // reading.
        start.orientation = 1 - cases[i].orientation;
        start.sides = 1 - cases[i].sides;
        start.pageNumberPlace = 1 - cases[i].pageNumberPlace;
        start.pageNumberPos = 1 - cases[i].pageNumberPos;
        start.paperWidth = start.paperHeight = start.top = start.left = 1;
        EXPECT_EQ(fromText(PageTemplateText(cases[i]), start), cases[i]) << "case " << i;
    }
}

TEST_F(PageTemplateFiles, PageChoicesInTheirIniFileAndTemplatesInTheUserFolder) {
    // A missing file reads the defaults.
    EXPECT_EQ(ReadPageParams(home_->path() + QStringLiteral("none.ini")), PageParams{});
    PageParams p;
    p.fontIndex = 0;
    p.sizeIndex = 3;
    p.orientation = 1;
    p.applyPaperFormat();
    p.rules = false;
    // A stored 0 must come back as 0 and not as the default gutter of 3 mm.
    p.gutter = 0;
    ASSERT_TRUE(WritePageParams(p, PageParamsIniPath()));
    EXPECT_TRUE(PageParamsIniPath().startsWith(home_->path()));
    EXPECT_EQ(ReadPageParams(PageParamsIniPath()), p);
    // Writing erases the section first: a set saved later holds only its own keys.
    ASSERT_TRUE(WritePageParams(PageParams{}, PageParamsIniPath()));
    EXPECT_EQ(ReadPageParams(PageParamsIniPath()), PageParams{});

    // The user's template is found before the shipped one, letter case ignored; the shipped
    // file stays as it is.
    const QString shipped = FindPageTemplate(QStringLiteral("al_seite"));
    ASSERT_TRUE(shipped.startsWith(ShippedHeaderDir())) << shipped.toStdString();
    const QByteArray shippedBytes = reportstest::readBytes(shipped);
    QString written;
    PageParams own;
    own.sizeIndex = 4;
    ASSERT_TRUE(WritePageTemplate(own, UserHeaderDir(), &written));
    EXPECT_TRUE(written.startsWith(home_->path())) << written.toStdString();
    EXPECT_EQ(FindPageTemplate(QStringLiteral("AL_Seite")), written);
    EXPECT_EQ(reportstest::readBytes(shipped), shippedBytes);
    PageParams back;
    ASSERT_TRUE(ReadPageTemplate(written, back));
    // Index 4 differs from the default 9 pt choice that this set began with, so the value must
    // come from the written file.
    EXPECT_EQ(back.sizeIndex, 4);
    // Names that would leave the template folder are not looked up.
    EXPECT_TRUE(FindPageTemplate(QStringLiteral("../Header/AL_SEITE")).isEmpty());
}

TEST_F(PageTemplateFiles, EveryShippedTemplateHasTheFormOfAPageTemplate) {
    QStringList names;
    for (int code = 1; code <= 403; ++code) {
        const ReportKind k = ReportKindFor(code);
        if (k.known && code != 364 && !(code >= 360 && code <= 363))
            names << k.pageTemplate;
    }
    // Several report codes can name the same template; each name is checked once.
    names.removeDuplicates();
    for (const QString& name : names) {
        const QString path = FindPageTemplate(name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        const QString text = DecodeCp1252(reportstest::readBytes(path));
        EXPECT_TRUE(text.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252"))) << name.toStdString();
        const qsizetype marker = text.indexOf(QStringLiteral("xxx"));
        // A missing marker gives -1 and ends the test here. A position above 0 also guarantees
        // that the character before the marker exists.
        ASSERT_GT(marker, 0) << name.toStdString();
        EXPECT_NE(text[marker - 1], QLatin1Char('\n')) << name.toStdString() << ": marker at column 1";
        // Without its first letter the style name matches in either case, Normal or normal.
        const qsizetype normal = text.indexOf(QStringLiteral("ormal;"));
        ASSERT_GT(normal, 0);
        // If no line break precedes the style name, lastIndexOf gives -1 and the line starts at 0.
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), normal) + 1;
        EXPECT_TRUE(text.mid(lineStart, normal - lineStart).contains(QStringLiteral("\\fs"))) << name.toStdString();
        EXPECT_LT(text.indexOf(QStringLiteral("{\\header")), marker) << name.toStdString();
    }
}
