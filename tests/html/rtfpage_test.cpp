// The program's RTF fragments as HTML for the site: escapes, groups, fields, copied files,
// picture tables, emphasis marks, tab tables and restored umlauts. A memo's own text never
// becomes markup, and files are copied only into the site.

#include "html/rtfpage.h"
#include "html/sitetext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_rtfpage_test {

using namespace html;

namespace {

// Creates the missing folders of the path first, so a test can name a file in any subfolder of its
// base. The file is closed when f goes out of scope, so its bytes are on disk before a conversion
// looks for them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

// Encodes in memory and leaves the writing to writeFile, because QImage::save would not create the
// folder. A path ending in ".png" gives a PNG, any other name a JPEG.
void writePicture(const QString& path, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore holds the whole encoded picture once
    // save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, path.endsWith(QStringLiteral(".png")) ? "PNG" : "JPG");
    writeFile(path, bytes);
}

// Builds a picture field as it stands in a memo: the reference in quotes, then the switch "\\d"
// with its backslash doubled as RTF text needs it, and an empty field result.
QString picture(const QString& ref) {
    return QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"") + ref + QStringLiteral("\" \\\\d }{\\fldrslt }}");
}
QString hyperlink(const QString& target, const QString& text) {
    return QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \"") + target +
           QStringLiteral("\" }}{\\fldrslt {\\cs16\\ul\\cf2\\ ") + text + QStringLiteral("}}}");
}

class RtfPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        base = dir_.path() + u'/';
        RtfPageSettings s;
        // The site lies in "web", with the pictures and documents beside it, so a file found below
        // "web" can only have come there by copying.
        s.folders = MakeSiteFolders(base + QStringLiteral("web"), QStringLiteral("Thema"));
        s.picturesFolder = base + QStringLiteral("Bilder/");
        s.media.picture = s.picturesFolder;
        s.media.document = base + QStringLiteral("Dokumente/");
        // These endings decide which picture references are shown at all; ".bmp" is left out, and
        // the test with plan.bmp relies on that.
        s.extensions.picture = {QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".gif")};
        QDir().mkpath(s.folders.images);
        page = std::make_unique<RtfPage>(s);
    }
    // QDir sorts by name when no order is given, so the result can be compared with a fixed list.
    QStringList imagesFolder() const { return QDir(page->settings().folders.images).entryList(QDir::Files); }

    QTemporaryDir dir_;
    QString base;
    std::unique_ptr<RtfPage> page;
};

}  // namespace

TEST_F(RtfPageTest, EscapesGroupsAndControlWords) {
    const struct {
        const char* rtf;
        const char* html;
    } cases[] = {
        {"M\\'fcller", "M&uuml;ller"},
        {"1 \\'e0 2", "1 zu 2"},
        {"\\'a7 3", "&#9642; 3"},
        {"\\'85", "..."},
        {"\\'93Zitat\\'94", "&quot;Zitat&quot;"},
        {"\\'bd", "&frac12;"},
        {"\\'d9 \\'f9", "&Ugrave; &ugrave;"},
        {"{\\b Name}", "<b> Name</b>"},
        {"{\\i Name}", "<i class=\"spec\">Name</i>"},
        {"{\\ul unter}", "<u> unter</u>"},
        {"{\\v versteckt}sichtbar", "sichtbar"},
        {"{\\bullet x}", "x"},
        {"a\\par b", "a<br>b"},
        {"a\\line b", "a<br>\r\nb"},
        {"a\\tab b", "a&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;b"},
        {"a\\~b", "a&nbsp;b"},
        {"\\ldblquote x\\rdblquote  \\lquote y\\rquote ", "&quot;x&quot; &#39;y&#39;"},
        {"{\\b fett\\line }", "<b> fett</b><br>\r\n"},
        {"a\r\nb", "ab"},
        {"{\\*\\bkmkstart P12}Text", "Text"},
        {"", ""},
        // Unbalanced braces: closing ones without an opening are dropped, open groups closed.
        {"}}Text{{", "Text"},
        {"{\\b offen", "<b> offen</b>"},
        {"{\\i a}}}b", "<i class=\"spec\">a</i>b"},
        // The text itself is never markup.
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a \"b\" & c", "a &quot;b&quot; &amp; c"},
        {"\\{\\\\field\\}", "{/field}"},
        {"\\u322?", "&#322;"},
        // Plain text, the most of a page, with its line ends dropped and its letters as entities.
        {"J\xc3\xbcrgen\r\n\xc5\x81\xc3\xb3" "d\xc5\xba, \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "J&#252;rgen&#321;&#243;d&#378;, &#1048;&#1074;&#1072;&#1085;"},
        // A letter outside the basic plane stays one character, alone or beside markup.
        {"Ahn \xf0\x90\x8c\xb0", "Ahn &#66352;"},
        {"{\\b \xf0\x90\x8c\xb0}x", "<b> &#66352;</b>x"},
    };
    // Each row goes through up to three converters that have to agree: the page's own, the free
    // function without folders, and the shortcut for plain text. A change to one of them has to be
    // made in the others too.
    for (const auto& c : cases) {
        const QString rtf = QString::fromUtf8(c.rtf);
        EXPECT_EQ(page->RtfToHtml(rtf), QString::fromUtf8(c.html)) << c.rtf;
        // The site's converter without folders gives the same, and the shortcut for a text
        // without any RTF takes exactly those.
        EXPECT_EQ(html::RtfToHtml(rtf), QString::fromUtf8(c.html)) << c.rtf;
        QString plain;
        const bool isPlain = plainRtfToHtml(rtf, plain);
        // The shortcut must refuse a text as soon as it holds a brace or a backslash, and accept
        // it otherwise. The empty text counts as plain and gives an empty result; after a refusal
        // the output is not looked at.
        EXPECT_EQ(isPlain, !rtf.contains(u'{') && !rtf.contains(u'}') && !rtf.contains(u'\\')) << c.rtf;
        if (isPlain)
            EXPECT_EQ(plain, QString::fromUtf8(c.html)) << c.rtf;
    }
}

TEST_F(RtfPageTest, HyperlinksPassOnlyWithSafeTargets) {
    const struct {
        const char* target;
        const char* html;
    } cases[] = {
        {"https://example.org/a?b=1&c=2", "<a href=\"https://example.org/a?b=1&amp;c=2\" target=\"_INFens\">Seite</a>"},
        {"www.example.org", "<a href=\"http://www.example.org\" target=\"_INFens\">Seite</a>"},
        {"javascript:alert(1)", "Seite"},
        {"JAVASCRIPT:alert(1)", "Seite"},
        {"data:text/html,x", "Seite"},
        {"../../etc/passwd", "Seite"},
        {"http://a.b/x\\\"onclick=1", "<a href=\"http://a.b/x&quot;onclick=1\" target=\"_INFens\">Seite</a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page->RtfToHtml(hyperlink(QString::fromUtf8(c.target), QStringLiteral("Seite"))), QString::fromUtf8(c.html))
            << c.target;
    // The link text is the memo's text: escaped, never markup.
    EXPECT_EQ(page->RtfToHtml(hyperlink(QStringLiteral("javascript:x"), QStringLiteral("<img src=x onerror=y>"))),
              QStringLiteral("&lt;img src=x onerror=y&gt;"));
    // A field typed by the user reaches the RTF escaped and stays text.
    EXPECT_EQ(page->RtfToHtml(QStringLiteral("\\{\\\\field\\{\\\\*\\\\fldinst HYPERLINK \"javascript:x\"\\}\\}")),
              QStringLiteral("{/field{/*/fldinst HYPERLINK &quot;javascript:x&quot;}}"));
}

TEST_F(RtfPageTest, LocalLinksCopyTheDocumentIntoTheSite) {
    // The copy gets a name in small letters with "_" for the blank, and the link has to use the
    // same name: "Urkunde Taufe.pdf" becomes "urkunde_taufe.pdf".
    writeFile(base + QStringLiteral("Dokumente/Urkunde Taufe.pdf"), "pdf");
    writeFile(base + QStringLiteral("Dokumente/BL_Familie.htm"), "<html></html>");
    EXPECT_EQ(page->RtfToHtml(hyperlink(QStringLiteral("Urkunde Taufe.pdf"), QStringLiteral("Urkunde"))),
              QStringLiteral("<a href=\"docs/urkunde_taufe.pdf\" target=\"_INFens\">Urkunde</a>"));
    EXPECT_TRUE(QFile::exists(page->settings().folders.docs + QStringLiteral("urkunde_taufe.pdf")));
    // An .htm file whose name starts with "BL_" is treated as a picture album: its link gets a
    // title and, unlike the PDF's, no target window.
    EXPECT_EQ(page->RtfToHtml(hyperlink(QStringLiteral("BL_Familie.htm"), QStringLiteral("Album"))),
              QStringLiteral("<a href=\"docs/bl_familie.htm\" title=\"Bilder-Album\">Album</a>"));
}

TEST_F(RtfPageTest, PicturesAreCopiedWithThumbnailAndSized) {
    writePicture(base + QStringLiteral("Bilder/Oma.jpg"), {300, 200});
    // A file of the same name with "_t" before the ending serves as the thumbnail: the img shows
    // it, the link opens the large picture, and both are copied.
    writePicture(base + QStringLiteral("Bilder/Oma_t.jpg"), {90, 60});
    writePicture(base + QStringLiteral("Bilder/band.png"), {1000, 100});
    // The file exists, so when its reference vanishes below, the reason is its ending and not a
    // missing file.
    writeFile(base + QStringLiteral("Bilder/plan.bmp"), "BM");
    EXPECT_EQ(page->RtfToHtml(picture(QStringLiteral("Oma.jpg"))),
              QStringLiteral("<a href=\"images/oma.jpg\"><img src=\"images/oma_t.jpg\" height=\"100\" alt=\"Bild: "
                             "oma.jpg\"></a>"));
    // Has to be checked before band.png is converted, as that picture would join the folder.
    EXPECT_EQ(imagesFolder(), (QStringList{QStringLiteral("oma.jpg"), QStringLiteral("oma_t.jpg")}));
    // A wide picture keeps at most three thumbnail heights of width.
    const QString band = page->RtfToHtml(picture(QStringLiteral("band.png")));
    // At the thumbnail height of 100 the picture of 1000 by 100 would be 1000 wide. The limit is 3
    // * 100 = 300, so the height shrinks to 100 * 300 / 1000 = 30.
    EXPECT_TRUE(band.contains(QStringLiteral("height=\"30\""))) << qPrintable(band);
    // Other extensions vanish without a trace.
    EXPECT_EQ(page->RtfToHtml(QStringLiteral("a") + picture(QStringLiteral("plan.bmp")) + QStringLiteral("b")),
              QStringLiteral("ab"));
}

TEST_F(RtfPageTest, AReferenceOutOfItsFolderCopiesNothing) {
    // The file exists where the reference points, beside the pictures folder.
    writePicture(base + QStringLiteral("geheim/x.png"), {10, 10});
    // A picture of the same name lies inside the folder, so falling back to the bare file name
    // would be noticed as well.
    writePicture(base + QStringLiteral("Bilder/x.png"), {10, 10});
    // The last reference starts with a folder name and still leaves: from Bilder/ it goes down one
    // level and up two, which ends at geheim/x.png below the base. Backslashes have to count as
    // separators too.
    for (const char* ref : {"../geheim/x.png", "../../etc/x.png", "..\\geheim\\x.png", "Bilder/../../geheim/x.png"}) {
        EXPECT_EQ(page->RtfToHtml(picture(QString::fromLatin1(ref))), QString()) << ref;
        EXPECT_TRUE(imagesFolder().isEmpty()) << ref;
    }
    // Covers all four references at once, since they went through the same page object.
    EXPECT_TRUE(page->copiedFiles().isEmpty());
}

TEST_F(RtfPageTest, PicturesOfHeightZeroStillShowAtTheThumbnailHeight) {
    // The ending is allowed but the bytes are no picture, so no size can be read from them. The
    // file is copied all the same, and the height falls back to 100.
    writeFile(base + QStringLiteral("Bilder/kaputt.png"), "kein Bild");
    const QString html = page->RtfToHtml(picture(QStringLiteral("kaputt.png")));
    EXPECT_EQ(html, QStringLiteral("<a href=\"images/kaputt.png\"><img src=\"images/kaputt.png\" height=\"100\" alt=\"Bild: "
                                   "kaputt.png\"></a>"));
    // A missing picture is written all the same and copies nothing.
    EXPECT_TRUE(page->RtfToHtml(picture(QStringLiteral("fehlt.jpg"))).contains(QStringLiteral("height=\"100\"")));
    // Still only the one file: the missing picture added nothing to the folder.
    EXPECT_EQ(imagesFolder(), QStringList{QStringLiteral("kaputt.png")});
    // A web picture is linked, nothing copied, shown at the thumbnail height.
    EXPECT_EQ(page->RtfToHtml(picture(QStringLiteral("https://example.org/bild.jpg"))),
              QStringLiteral("<a href=\"https://example.org/bild.jpg\"><img src=\"https://example.org/bild.jpg\" "
                             "height=\"100\" alt=\"Bild: bild.jpg\"></a>"));
    EXPECT_FALSE(page->RtfToHtml(picture(QStringLiteral("javascript:alert(1)//x.jpg"))).contains(QStringLiteral("javascript")));
}

TEST_F(RtfPageTest, PictureBlocksBecomeTablesByTheColumnSetting) {
    // Builds n picture blocks between a text before and a text after. Each block ends with the
    // mark "#EoP#", and arg() puts the same number in all three places of a block.
    const auto blocks = [](int n) {
        QString t = QStringLiteral("Vorher<br>\r\n");
        for (int i = 0; i < n; ++i)
            t += QStringLiteral("<a href=\"images/b%1.jpg\"><img src=\"images/b%1.jpg\" height=\"100\"></a>\r\n"
                                "<i class=\"spec\">Bild: </i>Nr %1<br>\r\n#EoP#<br>\r\n")
                     .arg(i);
        return t + QStringLiteral("Nachher");
    };
    // With at most 4 columns, 5 pictures need 2 rows and are spread as 3 and 2 rather than 4 and
    // 1, so the table has 3 columns. 8 pictures fill 4 by 2, and fewer than 4 get a single row
    // with just as many columns.
    const struct {
        int blocks;
        int columns;
        int rows;
    } cases[] = {{3, 3, 1}, {4, 4, 1}, {5, 3, 2}, {1, 1, 1}, {8, 4, 2}};
    for (const auto& c : cases) {
        // settings() hands out the page's own settings, so the change takes effect in the next
        // call.
        page->settings().columns = 4;
        const QString html = page->LayoutPictureBlocks(blocks(c.blocks));
        EXPECT_EQ(html.count(QStringLiteral("<table")), 1) << c.blocks;
        EXPECT_TRUE(html.contains(QStringLiteral("span=\"%1\"").arg(c.columns))) << c.blocks << qPrintable(html);
        EXPECT_EQ(html.count(QStringLiteral("<tr>")), c.rows) << c.blocks;
        // One cell for each picture: the 5 pictures in a grid of 3 by 2 leave the sixth place
        // without a cell.
        EXPECT_EQ(html.count(QStringLiteral("<td")), c.blocks) << c.blocks;
        // The links of the input have no rel attribute; the layout adds it.
        EXPECT_TRUE(html.contains(QStringLiteral("rel=\"lightbox")));
        EXPECT_FALSE(html.contains(QStringLiteral("#EoP#")));
        EXPECT_TRUE(html.startsWith(QStringLiteral("Vorher")));
        EXPECT_TRUE(html.endsWith(QStringLiteral("Nachher")));
    }
    EXPECT_EQ(page->LayoutPictureBlocks(QStringLiteral("ohne Bilder")), QStringLiteral("ohne Bilder"));
}

TEST(SiteTextHelpers, EmphasisTabsAndUmlauts) {
    // A mark stands behind the name it applies to: "§" makes it bold, "°" italic. With "°" the
    // blank before the name goes inside the tag. A "§" with nothing before it stays as text.
    const struct {
        const char* in;
        const char* out;
    } emphasis[] = {
        {"Johann§ Georg", "<b>Johann</b> Georg"},
        {"Georg Müller°", "Georg<i> Müller</i>"},
        {"§ohne", "§ohne"},
        {"12 Hans§", "1<b>2 Hans</b>"},
    };
    for (const auto& c : emphasis)
        EXPECT_EQ(EmphasisMarksToHtml(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Plain text: the marks are placed first, then the text is escaped once.
    const struct {
        const char* in;
        const char* out;
    } escaped[] = {
        {"Müller°", "<i>M&#252;ller</i>"},
        {"Jürgen§", "<b>J&#252;rgen</b>"},
        {"Georg Müller°", "Georg<i> M&#252;ller</i>"},
        // Stand-ins of the tags in the data never become tags.
        {"Hans\xef\xb7\x90\xef\xb7\x91 Berg°", "Hans<i> Berg</i>"},
        {"Hans\xef\xb7\x93 Berg", "Hans Berg"},
        // Without a mark the text is only escaped.
        {"Müller & <Söhne> \"Jo\"", "M&#252;ller &amp; &lt;S&#246;hne&gt; &quot;Jo&quot;"},
        {"", ""},
    };
    // The tags have to survive the escaping while the same signs in the data do not: "°" gives a
    // real <i>, "<Söhne>" becomes "&lt;S&#246;hne&gt;". The code points U+FDD0, U+FDD1 and U+FDD3
    // are noncharacters in Unicode and are dropped when the data contains them.
    for (const auto& c : escaped)
        EXPECT_EQ(EscapedWithEmphasis(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Not every "ue" is an umlaut: after "a" as in "Bauer" and after "Q" as in "Queen" and
    // "Quelle" it stays. A capital is kept, so "Oelmann" becomes "Ölmann".
    const struct {
        const char* in;
        const char* out;
    } umlauts[] = {
        {"Mueller Bauer", "Müller Bauer"}, {"Queen", "Queen"},   {"Oelmann", "Ölmann"},
        {"aerger", "ärger"},               {"Schroeder", "Schröder"}, {"Quelle", "Quelle"},
    };
    for (const auto& c : umlauts)
        EXPECT_EQ(RestoreUmlauts(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(TabLinesToTable(QStringLiteral("ohne Tab")), QStringLiteral("ohne Tab"));
    // Lines with a tab become rows, and a "<br>" at their end is dropped. "Ende" has no tab, so
    // the table is closed before it, and it gets a line end the input did not have.
    EXPECT_EQ(TabLinesToTable(QStringLiteral("1850\tgeboren<br>\r\n1870\tgeheiratet\r\nEnde")),
              QStringLiteral("\r\n<table cellSpacing=\"4\" cellPadding=\"0\" width=\"100%\" border=\"0\">\r\n"
                             "<tr><td valign=\"top\" width=\"12%\">1850</td><td valign=\"top\">geboren</td></tr>\r\n"
                             "<tr><td valign=\"top\" width=\"12%\">1870</td><td valign=\"top\">geheiratet</td></tr>\r\n"
                             "</table>\r\nEnde\r\n"));
    // The result assumes an open paragraph around it: it closes that one before the table and
    // opens a new one for the text that follows.
    EXPECT_EQ(TabParagraphsToTable(QStringLiteral("a\tb\r\nc")),
              QStringLiteral("</p><table cellSpacing=\"3\" cellPadding=\"0\" border=\"0\">\r\n<tr><td valign=\"top\">a</td>"
                             "<td valign=\"top\">&nbsp;&nbsp;b</td></tr></table>\r\n<p>c<p>"));
    // Both helpers change the string in place and take the line end away together with the tag.
    QString t = QStringLiteral("x<br>\r\n");
    RemoveTrailingBreak(t);
    EXPECT_EQ(t, QStringLiteral("x"));
    t = QStringLiteral("x</div>\r\n");
    RemoveTrailingDivEnd(t);
    EXPECT_EQ(t, QStringLiteral("x"));
}

}  // namespace unit_rtfpage_test
