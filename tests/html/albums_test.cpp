// HTML picture albums: the display sizes, the page names of the three kinds, escaping of
// every text from the data (checked by loading the slide show in headless Chromium), lists
// that cannot be loaded, and pictures that are missing, unreadable or huge.

#include "html/albums.h"
#include "support/scriptedinteraction.h"
#include "support/outsidetools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

namespace a = html::albums;
using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

// A small JPEG; with a comment segment after the start marker when `comment` is given.
QByteArray jpeg(QSize size, const QByteArray& comment = QByteArray()) {
    // Returns the encoded file, not the image, so that callers can write it to disk or change its
    // bytes.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    if (!comment.isEmpty()) {
        // The segment is the marker, two length bytes with the high one first, and the text. The
        // length counts its own two bytes but not the marker: a comment of 300 bytes gives 302,
        // written as 0x01 0x2E. Two bytes hold at most 65535, so a comment may have 65533 bytes.
        QByteArray segment("\xFF\xFE", 2);
        const int length = comment.size() + 2;
        segment += char(length >> 8);
        segment += char(length & 0xFF);
        segment += comment;
        // Offset 2 is just behind the two-byte start marker, ahead of all other segments.
        bytes.insert(2, segment);
    }
    return bytes;
}

// A JPEG whose frame header claims another size than its data has (the header is what the
// album reads; the picture is never decoded).
QByteArray jpegClaiming(QSize claimed) {
    QByteArray bytes = jpeg(QSize(16, 16));
    // Behind this marker come two length bytes and one precision byte, so the height stands at
    // offsets 5 and 6 and the width at 7 and 8, high byte first. A width of 4000 is 0x0FA0 and is
    // written as 0x0F 0xA0. Each side can be at most 65535.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof >= 0) {
        bytes[sof + 5] = char(claimed.height() >> 8);
        bytes[sof + 6] = char(claimed.height() & 0xFF);
        bytes[sof + 7] = char(claimed.width() >> 8);
        bytes[sof + 8] = char(claimed.width() & 0xFF);
    }
    return bytes;
}

// Makes missing folders on the way. A failed assertion leaves only this function, which must
// return void for that; the calling test runs on. The file is closed on return, so the bytes can
// be read at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

// A file that cannot be opened reads as empty text. A check that something is absent would pass on
// it, so it needs a check beside it that something is present.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Each test gets its own temporary folder, removed with the fixture, and fresh options. The tests
// change only the options they are about; the rest keep their defaults or the values from SetUp.
class AlbumTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Paths are joined by plain concatenation here and in the tests, so every folder string
        // ends with a slash.
        base = dir_.path() + QStringLiteral("/");
        options.pictureRoot = base + QStringLiteral("Bilder/");
        options.programVersion = QStringLiteral("15.0");
        options.today = QStringLiteral("14.12.2026");
        options.time = QStringLiteral("10:00");
        // Pages and images are sibling folders under web, which is why the expected pages name
        // pictures as "../images/..." and reach pages in web itself with "../".
        pages = base + QStringLiteral("web/Bildlisten/");
        images = base + QStringLiteral("web/images/");
    }
    // The bytes are written as they are, so callers supply the line ends. Lists lie directly in
    // the base folder, outside the picture root.
    QString list(const QString& name, const QByteArray& lines) {
        const QString path = base + name;
        writeFile(path, lines);
        return path;
    }
    QTemporaryDir dir_;
    QString base, pages, images;
    a::AlbumOptions options;
};

TEST(AlbumSizes, SlideShowPicturesAreLimitedInHeightAndWidth) {
    struct Case {
        QSize picture;
        int maxHeight;
        QSize shown;
    } cases[] = {
        {{4000, 1000}, 650, {1200, 300}},  // 2600 x 650 is cut to 1200 wide
        {{800, 600}, 650, {800, 600}},     // smaller than the limit: its own size
        {{1600, 1200}, 650, {867, 650}},
        {{1000, 3000}, 300, {100, 300}},
        {{20000, 20000}, 650, {650, 650}},
        {{0, 0}, 650, {160, 120}},  // size not readable
        {{500, 0}, 650, {160, 120}},
    };
    // The proportions are kept and the result is rounded: 1600 x 1200 at height 650 gives 1600 *
    // 650 / 1200 = 866.67, shown as 867. One zero side is enough for the fallback of 160 x 120.
    for (const Case& c : cases)
        EXPECT_EQ(a::SlideShowSize(c.picture, c.maxHeight), c.shown) << c.picture.width() << "x" << c.picture.height();
}

TEST(AlbumText, ScriptStringsAndMailAddressesAreSafe) {
    struct Case {
        const char* text;
        const char* js;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c'd", "\"a\\\"b\\\\c\\u0027d\""},
        {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
        {"x\r\ny", "\"x\\r\\ny\""},
        {"&amp;", "\"\\u0026amp;\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a::JsString(QString::fromUtf8(c.text)), QString::fromUtf8(c.js)) << c.text;
    // U+2028 and U+2029 count as line ends in older JavaScript and would break off a string
    // literal there, so they are escaped like the control character U+0001.
    EXPECT_EQ(a::JsString(QString(QChar(0x2028)) + QChar(0x2029) + QChar(1)), QStringLiteral("\"\\u2028\\u2029\\u0001\""));

    struct Mail {
        const char* address;
        bool plain;
    } mails[] = {
        {"anna.muster@example.de", true},
        {"a+b@mail.example.org", true},
        {"", false},
        {"keine Adresse", false},
        {"a@b", false},
        {"x@y.de\"><script>alert(1)</script>", false},
        {"javascript:alert(1)//@x.de", false},
        {"a@@b.de", false},
    };
    // One @ and a dotted domain are not enough: "javascript:alert(1)//@x.de" has both and is
    // refused for its other characters. "a@b" is refused although it has no odd character.
    for (const Mail& m : mails)
        EXPECT_EQ(a::IsPlainMailAddress(QString::fromUtf8(m.address)), m.plain) << m.address;
}

TEST_F(AlbumTest, KindsNameTheirLeadingPage) {
    // The picture lies in a subfolder while the lists give only its file name, so the album has to
    // find it below the picture root.
    writeFile(options.pictureRoot + QStringLiteral("Familie/oma.jpg"), jpeg(QSize(40, 30)));
    const QString familie = list(QStringLiteral("BL_Familie.txt"), "oma.jpg\r\n");
    const QString reise = list(QStringLiteral("Reise 2020.txt"), "oma.jpg\r\n");
    struct Case {
        QString list;
        a::AlbumKind kind;
        bool slideLeads;
        QString page;
        QStringList written;
    } cases[] = {
        {familie, a::AlbumKind::SlideShow, true, "bl_familie.htm", {"bl_familie.htm"}},
        {familie, a::AlbumKind::Grid, true, "bl_familie000000.htm", {"bl_familie000000.htm"}},
        {familie, a::AlbumKind::Combined, true, "bl_familie.htm", {"bl_familie.htm", "bl_familie000000.htm"}},
        {familie, a::AlbumKind::Combined, false, "bl_familie000000.htm", {"bl_familie.htm", "bl_familie000000.htm"}},
        {reise, a::AlbumKind::SlideShow, true, "reise_2020.htm", {"reise_2020.htm"}},
    };
    for (const Case& c : cases) {
        // Without this, pages of the case before would show up in `written`, and oma.jpg would
        // already be in place, so its copying would go unchecked.
        QDir(base + QStringLiteral("web")).removeRecursively();
        options.kind = c.kind;
        options.slideShowLeads = c.slideLeads;
        ScriptedInteraction user;
        InteractionGuard guard(user);
        // The returned name is the leading page. For the combined kind both pages are written
        // either way, and slideShowLeads decides only which name comes back. Page names are the
        // list's stem in lower case with the space as an underscore; grid pages add a six-digit
        // number from 000000.
        EXPECT_EQ(a::WritePictureAlbum(c.list, QString(), pages, images, QString(), options), c.page);
        // Sorted by name, "bl_familie.htm" comes before "bl_familie000000.htm", since the dot
        // sorts before the digit. The expected lists rely on that order.
        QStringList written = QDir(pages).entryList({"*.htm"}, QDir::Files, QDir::Name);
        EXPECT_EQ(written, c.written) << int(c.kind);
        EXPECT_TRUE(QFile::exists(images + QStringLiteral("oma.jpg")));
        EXPECT_TRUE(user.messages().isEmpty()) << qPrintable(user.messages().join(u'|'));
    }
    // The combined slide show leads to the grid's first page, and the grid back to it.
    options.kind = a::AlbumKind::Combined;
    options.slideShowLeads = true;
    // The family pages have to be written again, because the last case of the loop cleared the web
    // folder.
    ASSERT_EQ(a::WritePictureAlbum(familie, QString(), pages, images, QString(), options), QStringLiteral("bl_familie.htm"));
    const QString slide = readText(pages + QStringLiteral("bl_familie.htm"));
    EXPECT_TRUE(slide.contains(QStringLiteral("<a href=\"bl_familie000000.htm\">Andere Darstellung</a>")));
    EXPECT_TRUE(readText(pages + QStringLiteral("bl_familie000000.htm")).contains(QStringLiteral("href=\"bl_familie.htm\"")));
    // Titles: without "BL_" the whole stem.
    EXPECT_EQ(a::AlbumTitle(familie), QStringLiteral("Familie"));
    // The title keeps the case and the space that the page name loses.
    EXPECT_EQ(a::AlbumTitle(reise), QStringLiteral("Reise 2020"));
    // This page is left from the loop: the list "Reise 2020" has to stay the last case there, as
    // each case clears the folder first.
    EXPECT_TRUE(readText(pages + QStringLiteral("reise_2020.htm")).contains(QStringLiteral("<title>BilderAlbum: Reise 2020</title>")));
}

TEST_F(AlbumTest, PagesAreUtf8AndSayTheirDisplaySizes) {
    // Both headers claim large sizes over the data of a 16 x 16 picture, so the limits can be
    // tested without big files.
    writeFile(options.pictureRoot + QStringLiteral("breit.jpg"), jpegClaiming(QSize(4000, 1000)));
    writeFile(options.pictureRoot + QStringLiteral("Orte/riesig.jpg"), jpegClaiming(QSize(20000, 20000)));
    writeFile(options.pictureRoot + QStringLiteral("kaputt.jpg"), QByteArray("kein Bild"));
    const QString l = list(QStringLiteral("BL_Größen.txt"), "breit.jpg\r\nriesig.jpg\r\nkaputt.jpg\r\nfehlt.jpg\r\n");
    options.kind = a::AlbumKind::SlideShow;
    ScriptedInteraction user;
    InteractionGuard guard(user);
    const QString page = a::WritePictureAlbum(l, QString(), pages, images, QString(), options);
    ASSERT_FALSE(page.isEmpty());
    QFile f(pages + page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are kept beside the decoded text, since only they can show which encoding was
    // written.
    const QByteArray bytes = f.readAll();
    const QString html = QString::fromUtf8(bytes);
    EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>BilderAlbum: Größen</title>")));
    // The literal is split after \x9f because the "e" that follows is a hex digit and would be
    // read as part of the escape.
    EXPECT_TRUE(bytes.contains("Gr\xc3\xb6\xc3\x9f" "en"));  // UTF-8 bytes of "Größen"
    struct Case {
        int index;
        int height;
    } cases[] = {{0, 300}, {1, 650}, {2, 120}, {3, 120}};
    // These follow from the slide show limits: 4000 x 1000 is cut to 1200 x 300 and the square to
    // 650 x 650. The unreadable and the missing picture both get the fallback height of 120.
    for (const Case& c : cases)
        EXPECT_TRUE(html.contains(QStringLiteral("Bild[%1].height = \"%2\"").arg(c.index).arg(c.height))) << c.index;
    EXPECT_TRUE(html.contains(QStringLiteral("Bild[0].src = \"../images/breit.jpg\";")));
    // Indexes start at 0 and the shown numbers at 1. The missing picture keeps its place and its
    // name in the show, so the total stays 4.
    EXPECT_TRUE(html.contains(QStringLiteral("Txt[3] = \"[4/4  fehlt.jpg]  \";")));
    // present pictures are copied, the missing one is not
    EXPECT_TRUE(QFile::exists(images + QStringLiteral("riesig.jpg")));
    EXPECT_FALSE(QFile::exists(images + QStringLiteral("fehlt.jpg")));
}

TEST_F(AlbumTest, AListThatCannotBeLoadedWritesNoAlbum) {
    const QString missing = base + QStringLiteral("BL_fehlt.txt");
    // The file has two lines but counts as empty: one names no picture, and the other carries the
    // "_t" of a thumbnail.
    const QString empty = list(QStringLiteral("BL_leer.txt"), "Notiz.txt\r\nbild_t.jpg\r\n");
    struct Case {
        QString list;
        a::AlbumKind kind;
        QString message;
    } cases[] = {
        {missing, a::AlbumKind::SlideShow, "Die Bilderliste \r\n\r\n" + missing + "\r\n\r\nexistiert nicht."},
        {missing, a::AlbumKind::Grid, "Die Bilderliste \r\n\r\n" + missing + "\r\n\r\nexistiert nicht."},
        {missing, a::AlbumKind::Combined, "Die Bilderliste \r\n\r\n" + missing + "\r\n\r\nexistiert nicht."},
        {empty, a::AlbumKind::SlideShow, "Die Bilderliste\r\n\r\n" + empty + "\r\n\r\nist leer!"},
        {empty, a::AlbumKind::Grid, "Die Albumliste\r\n\r\nBL_leer.txt\r\n\r\nist leer!"},
    };
    // The messages are compared to the letter, line ends included. For the empty list the two
    // kinds differ: the slide show gives the full path, the grid only the file name and another
    // word for the list.
    for (const Case& c : cases) {
        options.kind = c.kind;
        ScriptedInteraction user;
        InteractionGuard guard(user);
        EXPECT_TRUE(a::WritePictureAlbum(c.list, QString(), pages, images, QString(), options).isEmpty());
        // Exactly one message is expected. That matters for the combined kind, which has two
        // presentations to write but must report the missing list once.
        EXPECT_EQ(user.messages(2), QStringList{c.message});
        EXPECT_TRUE(QDir(pages).entryList({"*.htm"}, QDir::Files).isEmpty());
    }
}

// Two columns by two rows hold 4 pictures, so 7 of them give one page with 4 cells and a second
// with 3; the last page is not filled up with empty cells.
TEST_F(AlbumTest, GridPagesHoldColumnsTimesRowsAndLinkEachOther) {
    QByteArray lines;
    for (int i = 0; i < 7; ++i) {
        writeFile(options.pictureRoot + QStringLiteral("p%1.jpg").arg(i), jpeg(QSize(30, 20)));
        lines += QStringLiteral("p%1.jpg\r\n").arg(i).toLatin1();
    }
    // The thumbnail is not in the list. It belongs to p0.jpg by its name alone, with "_t" before
    // the extension.
    writeFile(options.pictureRoot + QStringLiteral("p0_t.jpg"), jpeg(QSize(6, 4)));
    const QString l = list(QStringLiteral("BL_Raster.txt"), lines);
    options.gridColumns = 2;
    options.gridRows = 2;
    options.gridHeight = 90;
    ScriptedInteraction user;
    InteractionGuard guard(user);
    // The page name comes from the list's file name, with its "bl_", and not from the title passed
    // beside it.
    EXPECT_EQ(a::WritePictureAlbumPages(l, QStringLiteral("Raster"), pages, images, QString(), false, options),
              QStringLiteral("bl_raster000000.htm"));
    EXPECT_EQ(QDir(pages).entryList({"*.htm"}, QDir::Files, QDir::Name),
              (QStringList{"bl_raster000000.htm", "bl_raster000001.htm"}));
    const QString first = readText(pages + QStringLiteral("bl_raster000000.htm"));
    EXPECT_EQ(first.count(QStringLiteral("<td>")), 4);
    EXPECT_EQ(readText(pages + QStringLiteral("bl_raster000001.htm")).count(QStringLiteral("<td>")), 3);
    EXPECT_TRUE(first.contains(QStringLiteral("href=\"bl_raster000001.htm\"")));
    // the thumbnail is used where there is one, the picture itself elsewhere
    EXPECT_TRUE(first.contains(QStringLiteral("<img src=\"../images/p0_t.jpg\" height=\"90\"")));
    // The height is the one from gridHeight, although the picture itself is only 20 high.
    EXPECT_TRUE(first.contains(QStringLiteral("<img src=\"../images/p1.jpg\" height=\"90\"")));
    EXPECT_TRUE(QFile::exists(images + QStringLiteral("p0_t.jpg")));
}

TEST_F(AlbumTest, TheFooterLinksOnlyAPlainMailAddress) {
    writeFile(options.pictureRoot + QStringLiteral("a.jpg"), jpeg(QSize(4, 4)));
    const QString l = list(QStringLiteral("BL_Kontakt.txt"), "a.jpg\r\n");
    options.kind = a::AlbumKind::SlideShow;
    // With a plain address, only the text before the first comma becomes the link and the rest
    // follows behind it. With any other address the whole line stays text. The angle brackets are
    // escaped in both cases.
    options.headerLine = QStringLiteral("Anna <Muster>, Hauptstr. 1");
    // This address must not reach the page either. In the first case the mail address is harmless,
    // so the check for "alert(1)" there depends on the home page alone.
    options.programHomePage = QStringLiteral("javascript:alert(1)");
    struct Case {
        const char* mail;
        const char* contact;
    } cases[] = {
        {"anna@example.de", "<a href=\"mailto:anna@example.de\">Anna &lt;Muster&gt;</a>, Hauptstr. 1. Stand: "},
        {"x@y.de\"><script>alert(1)</script>", ">Anna &lt;Muster&gt;, Hauptstr. 1. Stand: "},
    };
    for (const Case& c : cases) {
        options.mailAddress = QString::fromUtf8(c.mail);
        ScriptedInteraction user;
        InteractionGuard guard(user);
        const QString page = a::WritePictureAlbum(l, QString(), pages, images, QString(), options);
        const QString html = readText(pages + page);
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.contact))) << c.mail;
        EXPECT_FALSE(html.contains(QStringLiteral("alert(1)"))) << c.mail;
        EXPECT_TRUE(html.contains(QStringLiteral("Erstellt mit dem Genealogieprogramm Vorlind 15.0")));
    }
}

// Loads the slide show in headless Chromium and returns the document after its scripts ran;
// the console's errors are appended to `errors`.
QString renderInChromium(const QString& page, const QString& profile, QString& errors) {
    // An empty result has two meanings, told apart by `errors`: it stays untouched when no browser
    // is found under either name, and gets a text when the browser did not finish.
    QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        browser = QStandardPaths::findExecutable(QStringLiteral("chromium-browser"));
    if (browser.isEmpty())
        return QString();
    QProcess p;
    // Chromium prints the document to standard output after the scripts have run, and the console
    // messages go to standard error, so the two can be read apart. The virtual time of 2000 ms
    // lets timers run without waiting for them. The profile folder is the caller's, so no user
    // profile is touched.
    p.start(browser, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                      QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile,
                      QStringLiteral("--enable-logging=stderr"), QStringLiteral("--v=0"),
                      QStringLiteral("--virtual-time-budget=2000"), QStringLiteral("--dump-dom"),
                      QUrl::fromLocalFile(page).toString()});
    // This is false after 90 seconds and also when the process could not start. The second wait
    // lets the killed process end before its QProcess object is destroyed.
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        errors += QStringLiteral("chromium did not finish");
        return QString();
    }
    const QString log = QString::fromUtf8(p.readAllStandardError());
    // Each match runs to the end of its line, so a console line that also holds "Uncaught" is
    // taken once.
    static const QRegularExpression console(QStringLiteral("CONSOLE[^\n]*|Uncaught[^\n]*"));
    for (auto it = console.globalMatch(log); it.hasNext();)
        errors += it.next().captured() + u'\n';
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(AlbumTest, CommentsAndNamesStayInertTextInTheBrowser) {
    // One text gathers what could break out of a script string or of the page: both kinds of
    // quote, a backslash, a closing script tag, an element and a line break. The line break is
    // expected back as " - ".
    const QByteArray comment = "Er sagte \"Hallo\" \\ it's </script><b id=\"boese\">fett</b>\r\nZeile 2";
    // The name is given with capitals, but the page is expected to show and load it as
    // "o'brien.jpg".
    writeFile(options.pictureRoot + QStringLiteral("O'Brien.jpg"), jpeg(QSize(60, 40), comment));
    writeFile(options.pictureRoot + QStringLiteral("zwei.jpg"), jpeg(QSize(40, 60)));
    // The markup in the list's file name ends up in the page title, which therefore has to be
    // escaped as well.
    const QString l = list(QStringLiteral("BL_Test <script>x.txt"), "O'Brien.jpg\r\nzwei.jpg\r\n");
    options.kind = a::AlbumKind::SlideShow;
    options.comments = true;
    ScriptedInteraction user;
    InteractionGuard guard(user);
    const QString page = a::WritePictureAlbum(l, QString(), pages, images, QString(), options);
    ASSERT_FALSE(page.isEmpty());

    QString errors;
    const QString dom = renderInChromium(pages + page, base + QStringLiteral("profile"), errors);
    // Only a missing browser leaves both empty and skips the test. A browser that hangs has left a
    // text in `errors` and fails at the next check.
    if (dom.isEmpty() && errors.isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "chromium is not installed (scripts/install-deps.sh installs it)";
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors);
    // Init() ran: the text of the first picture stands in the text area as written, as text.
    const QString expected = QStringLiteral("<div id=\"Textbereich\" style=\"font-size: 9pt\"><p>[1/2  o'brien.jpg]  "
                                            "Er sagte \"Hallo\" \\ it's &lt;/script&gt;&lt;b id=\"boese\"&gt;fett&lt;/b&gt; "
                                            "- Zeile 2</p></div>");
    // Chromium writes text content back with angle brackets as entities but leaves quotes as they
    // are, hence the mixture in the expected text.
    EXPECT_TRUE(dom.contains(expected)) << qPrintable(dom.right(1500));
    EXPECT_FALSE(dom.contains(QStringLiteral("<b id=\"boese\">")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>BilderAlbum: Test &lt;script&gt;x</title>")));
    // the large picture shows the first one
    EXPECT_TRUE(dom.contains(QStringLiteral("../images/o'brien.jpg")));
}

// Three columns by two rows hold 6 pictures, so the seventh stands alone on the second page.
TEST_F(AlbumTest, SevenPicturesOnThreeByTwoGiveTwoPagesWithTheirArrows) {
    QByteArray lines;
    for (int i = 0; i < 7; ++i) {
        writeFile(options.pictureRoot + QStringLiteral("b%1.jpg").arg(i), jpeg(QSize(30, 20)));
        lines += QStringLiteral("b%1.jpg\r\n").arg(i).toLatin1();
    }
    const QString header = base + QStringLiteral("Header/");
    // The arrows hold nothing but a GIF signature: the test looks at their names in the pages and
    // at the copies in the images folder, not at a picture.
    writeFile(header + QStringLiteral("arrowup.gif"), "GIF89a");
    writeFile(header + QStringLiteral("arrowdn.gif"), "GIF89a");
    options.overlayFolder = header;
    options.gridColumns = 3;
    options.gridRows = 2;
    ScriptedInteraction user;
    InteractionGuard guard(user);
    ASSERT_EQ(a::WritePictureAlbumPages(list(QStringLiteral("BL_Sieben.txt"), lines), QString(), pages, images, QString(),
                                        true, options),
              QStringLiteral("bl_sieben000000.htm"));
    EXPECT_EQ(QDir(pages).entryList({"bl_sieben*.htm"}, QDir::Files, QDir::Name),
              (QStringList{"bl_sieben000000.htm", "bl_sieben000001.htm"}));
    const QString first = readText(pages + QStringLiteral("bl_sieben000000.htm"));
    const QString second = readText(pages + QStringLiteral("bl_sieben000001.htm"));
    // Counting cells that begin with a link counts the pictures and leaves out other cells.
    EXPECT_EQ(first.count(QStringLiteral("<td><a href")), 6);
    EXPECT_EQ(second.count(QStringLiteral("<td><a href")), 1);
    // The first page: "Seite 1 von 2" and the arrow to the next page only.
    EXPECT_TRUE(first.contains(QStringLiteral("Seite 1 von 2 -- Gehe zu Seite <a href=\"bl_sieben000001.htm\">2</a>")));
    EXPECT_TRUE(first.contains(QStringLiteral("<a href=\"bl_sieben000001.htm\"><img src=\"../images/arrowdn.gif\" "
                                              "alt=\"folgende Seite\"")));
    // An arrow is left out where there is no page to go to, so each of the two pages has just one.
    EXPECT_FALSE(first.contains(QStringLiteral("arrowup.gif")));
    // The second page: the arrow back, none onwards; both lead to the other presentation.
    EXPECT_TRUE(second.contains(QStringLiteral("Seite 2 von 2")));
    EXPECT_TRUE(second.contains(QStringLiteral("<a href=\"bl_sieben000000.htm\"><img src=\"../images/arrowup.gif\" "
                                               "alt=\"vorhergehende Seite\"")));
    EXPECT_FALSE(second.contains(QStringLiteral("arrowdn.gif")));
    EXPECT_TRUE(first.contains(QStringLiteral("Andere Darstellung")));
    EXPECT_TRUE(second.contains(QStringLiteral("Andere Darstellung")));
    EXPECT_TRUE(QFile::exists(images + QStringLiteral("arrowup.gif")));
    EXPECT_TRUE(QFile::exists(images + QStringLiteral("arrowdn.gif")));
}

TEST_F(AlbumTest, ARecordedListTakesItsCaptionsFromTheCompanionFileLineByLine) {
    for (const char* name : {"anna.jpg", "hof.jpg"})
        writeFile(options.pictureRoot + QString::fromLatin1(name), jpeg(QSize(30, 20)));
    // Line 2 names no picture: its caption goes with it, the others stay with theirs. A caption
    // that reads like a picture name is no picture of the album.
    const QString l = list(QStringLiteral("BL_1Abbscr1.txt"), "anna.jpg\r\nnotiz.txt\r\nhof.jpg\r\n");
    // The companion is not passed on: it is found beside the list by its name, which ends in 2
    // instead of 1. \xC2\xA7 is the UTF-8 form of the section sign; two of them in a caption
    // become a line break. "$L$" separates the text from its link targets.
    list(QStringLiteral("BL_1Abbscr2.txt"),
         "Anna Berg\xC2\xA7\xC2\xA7geb. 1850 $L$ p000001.htm#P3\r\nSkizze notiz.png\r\n"
         "<img src=x onerror=alert(1)> $L$ q000001.htm#r17 $L$ ../../geheim.htm $L$ javascript:alert(1)\r\n");
    ScriptedInteraction user;
    InteractionGuard guard(user);
    const QString first = a::WritePictureAlbumPages(l, QStringLiteral("Bilder zu Personen"), pages, images, QString(),
                                                    false, options);
    ASSERT_FALSE(first.isEmpty());
    const QString page = readText(pages + first);
    EXPECT_EQ(page.count(QStringLiteral("<td><a href")), 2) << qPrintable(page);
    EXPECT_FALSE(page.contains(QStringLiteral("notiz")));
    EXPECT_TRUE(page.contains(QStringLiteral("Anna Berg<br>geb. 1850 <a href=\"../p000001.htm#P3\" class=\"quref\">[xx]</a>")))
        << qPrintable(page);
    // Of the three targets on this line only the plain page name becomes a link, with "../" in
    // front as the pages lie one folder deeper. The path that climbs upwards and the script
    // address are dropped, as the checks below confirm.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt; "
                                             "<a href=\"../q000001.htm#r17\" class=\"quref\">[xx]</a></small>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
    EXPECT_FALSE(page.contains(QStringLiteral("geheim")));
    EXPECT_FALSE(page.contains(QStringLiteral("javascript:")));
    // Without its companion the list shows the names, as any other list.
    QFile::remove(base + QStringLiteral("BL_1Abbscr2.txt"));
    // Writes the same page again over the first one. A missing companion is no error: the file
    // name takes the caption's place.
    const QString bare = readText(pages + a::WritePictureAlbumPages(l, QString(), pages, images, QString(), false, options));
    EXPECT_EQ(bare.count(QStringLiteral("<td><a href")), 2);
    EXPECT_TRUE(bare.contains(QStringLiteral("<small>hof.jpg</small>"))) << qPrintable(bare);
}

}  // namespace
