// The frame of the site's pages: head and footer under every flag, read by Debian's tidy;
// escaped titles and contact data; the style sheet and scripts copied once per run.

#include "html/pageframe.h"
#include "places/webmapfiles.h"
#include "support/scriptedinteraction.h"
#include "support/outsidetools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_pageframe_test {

using namespace html;

namespace {

// Writes whole pages through PageFrame and inspects the resulting files as text, with tidy or by
// their presence on disk. The fixture provides a temporary site, a folder of stand-alone assets
// and one FrameSettings object, which a test adjusts before it constructs a frame from it. A page
// needs its calls in order: head, the rest of the opening body tag, content, footer; the page
// helper does this and fills in what the chosen flags leave open. The last test needs no fixture
// and covers the copying of the map library into a site.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates missing parent folders first, since opening a file for writing does not.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A fatal assertion needs a function without a return value and leaves just this helper, so
    // the calling test goes on after a failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

class PageFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Ends in a slash so that file and folder names can be appended directly.
        base = dir_.path() + u'/';
        folders = MakeSiteFolders(base + QStringLiteral("web"), QStringLiteral("Thema"));
        QDir().mkpath(folders.images);
        header = base + QStringLiteral("Header/");
        // One byte per asset is enough: the tests look at whether a file is copied and linked, not
        // at what it holds. The two extra names are copied besides the overlay assets.
        for (const QString& name : kOverlayAssets + QStringList{QStringLiteral("vlnbaum.css"), QStringLiteral("vlntext.js")})
            writeFile(header + name, "x");
        s.headerFolder = header;
        s.version = QStringLiteral("15.0");
        s.homePage = QStringLiteral("https://vorlind.example.org/");
        s.societyPage = QStringLiteral("https://verein.example.org/");
        s.societyName = QStringLiteral("Verein für Familienkunde");
        s.today = QStringLiteral("15.12.2026");
        s.time = QStringLiteral("10:00:00");
        // With all three switches on, the head may pull in scripts and styles. Tests of a plain
        // head turn them off again.
        s.foldable = s.markTargets = s.overlays = true;
    }
    // A page with the head and footer flags; the body in between as the writers make it.
    QString page(PageFrame& frame, int head, int foot, const QString& name = QStringLiteral("seite.htm")) {
        // A non-fatal check, because a fatal one cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(frame.WriteHtmlHead(head, name, QStringLiteral("Titel")));
        // A frameset page needs both the setting and the flag. With frames off, the same head flag
        // leads to an ordinary page with a body.
        const bool frameset = frame.settings().frames && (head & HeadFrameset);
        // Without HeadEnd the head is still open, so it is closed here. The body tag is left
        // without its closing bracket, matching what the frame itself writes with HeadEnd, so both
        // ways continue alike.
        if (!(head & HeadEnd))
            frame.text(QStringLiteral("</head>\r\n") + (frameset ? QString() : QStringLiteral("<body")));
        if (frameset) {
            frame.line(QStringLiteral("<frameset cols=\"30%,*\"><frame src=\"a.htm\" name=\"left\"><frame src=\"b.htm\" "
                                      "name=\"right\">"));
            // The menu for browsers without frames must lie inside the frameset, so it is written
            // here and not by the footer call that follows.
            if (foot & FootNoFramesMenu) {
                frame.line(QStringLiteral("<noframes><body>"));
                frame.WriteMenuLinks();
                frame.line(QStringLiteral("</body></noframes>"));
            }
            frame.line(QStringLiteral("</frameset>"));
            // A frameset page has nothing after its frames but the end of the document.
            frame.WriteHtmlFooter(FootFramesetPage);
        } else {
            // Completes the body tag left open by the head; a page that needs attributes on the
            // body could write them before this bracket.
            frame.line(QStringLiteral(">"));
            frame.WritePageHeading(QStringLiteral("&Uuml;berschrift"));
            frame.line(QStringLiteral("<p>Text</p>"));
            frame.WriteHtmlFooter(foot);
        }
        // Returned after the footer has ended the page, so callers can read the file or hand it to
        // tidy straight away.
        return frame.pagePath();
    }

    QTemporaryDir dir_;
    QString base, header;
    SiteFolders folders;
    FrameSettings s;
};

// tidy's exit code: 0 clean, 1 warnings, 2 errors.
int tidyErrors(const QString& path, QString* output) {
    QProcess p;
    // -e asks for diagnostics without the corrected page and -q drops the general remarks; tidy
    // reports on standard error, which is what gets collected.
    p.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), path});
    // The exit code has a meaning once the process has ended, hence the wait before it is read.
    p.waitForFinished(30000);
    *output = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitCode();
}

}  // namespace

// Tries the head flags with one rich footer, then the footer flags with a matching head, instead
// of multiplying both ranges. That makes 256 + 64 = 320 pages per frames setting.
TEST_F(PageFrameTest, EveryHeadAndFooterFlagCombinationPassesTidy) {
    if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty())
        VORLIND_SKIP_MISSING_TOOL() << "tidy is not installed (scripts/install-deps.sh)";
    for (const bool frames : {false, true}) {
        s.frames = frames;
        s.mode = 0;
        // The optional parts are switched on together so that menus and footers have as much to
        // write as possible.
        s.legend = s.namesPlaces = s.descriptions = s.statistics = true;
        s.contact.mail = QStringLiteral("ich@example.org");
        s.headerLineOn = true;
        // The angle brackets matter: unescaped, the name would read as an unknown tag, which tidy
        // counts as an error.
        s.headerLine = QStringLiteral("Familie <Berg>, Hamburg");
        // One frame writes all pages of a pass, so state left from one page would show in the
        // next.
        PageFrame frame(folders, s);
        // Nine flag bits give 0 to 511; leaving out the values with bit 16 halves that to 256
        // heads.
        for (int head = 0; head < 512; ++head) {
            if (head & 16)
                continue;  // bit 16 has no effect on the head
            const QString path = page(frame, head, FootRule | FootStamp | FootMenu | FootNoFramesMenu,
                                      QStringLiteral("h%1.htm").arg(head));
            QString out;
            // Below 2 means that warnings are accepted and errors are not. The page and tidy's
            // report go into the failure text.
            EXPECT_LT(tidyErrors(path, &out), 2) << "head " << head << " frames " << frames << "\n"
                                                 << qPrintable(out) << qPrintable(readAll(path));
        }
        for (int foot = 0; foot < 64; ++foot) {
            // A frameset footer writes no end of body, so it is paired with a frameset head; the
            // other footers follow a plain one.
            const int head = (foot & FootFramesetPage) ? HeadEnd | HeadFrameset : HeadEnd;
            const QString path = page(frame, head, foot, QStringLiteral("f%1.htm").arg(foot));
            QString out;
            EXPECT_LT(tidyErrors(path, &out), 2) << "foot " << foot << " frames " << frames << "\n"
                                                 << qPrintable(out) << qPrintable(readAll(path));
        }
    }
}

TEST_F(PageFrameTest, HeadOfFlags401AndAssetsCopiedOncePerRun) {
    s.frames = true;
    PageFrame frame(folders, s);
    // 401 is 256 + 128 + 16 + 1. The checks below list what this combination puts into the head
    // while the asset switches are on.
    page(frame, 401, FootRule);
    const QString text = readAll(folders.html + QStringLiteral("seite.htm"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<meta name=\"robots\" content=\"noindex\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("href=\"vlnbaum.css\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("src=\"vlntext.js\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("src=\"lightbox_plus.js\"")));
    // More than one switch may need this script, yet it must be included a single time.
    EXPECT_EQ(text.count(QStringLiteral("vlntext.js")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("</head>\r\n<body>")));
    const int copies = frame.copyCount();
    // The 2 stands for vlnbaum.css and vlntext.js; the overlay assets make up the rest.
    EXPECT_EQ(copies, 2 + kOverlayAssets.size());
    for (const QString& name : kOverlayAssets)
        EXPECT_TRUE(QFile::exists(folders.html + name)) << qPrintable(name);
    // Further pages of the run copy nothing again.
    for (int i = 0; i < 5; ++i)
        page(frame, 401, FootRule, QStringLiteral("p%1.htm").arg(i));
    // The count belongs to the frame, so five more pages with the same flags must leave it where
    // it was.
    EXPECT_EQ(frame.copyCount(), copies);
    // With the options off the head names none of them.
    FrameSettings off = s;
    off.foldable = off.markTargets = off.overlays = false;
    PageFrame plain(folders, off);
    // The same head flags as before, so the missing scripts can come just from the switches.
    page(plain, 401, 0, QStringLiteral("plain.htm"));
    const QString p = readAll(folders.html + QStringLiteral("plain.htm"));
    EXPECT_FALSE(p.contains(QStringLiteral("vlntext.js")));
    EXPECT_FALSE(p.contains(QStringLiteral("lightbox")));
}

TEST_F(PageFrameTest, TitlesAndNamesAreEscapedAndTheStyleSheetCopiedWithItsPictures) {
    // The picture is named relative to the style sheet. It has to be copied next to it in the
    // site, or the copied sheet would point to nothing.
    writeFile(base + QStringLiteral("css/meins.css"), "body { background: url(muster.png); }");
    writeFile(base + QStringLiteral("css/muster.png"), "png");
    s.cssFile = base + QStringLiteral("css/meins.css");
    PageFrame frame(folders, s);
    // The page name is normalised for the file: the space goes and capitals become small, so this
    // page is read back as meinindex.htm.
    ASSERT_TRUE(frame.WriteHtmlHead(HeadEnd, QStringLiteral("Mein Index.HTM"), QStringLiteral("<Müller & Söhne>")));
    frame.line(QStringLiteral(">"));
    frame.WriteHtmlFooter(FootFramesetPage);
    const QString text = readAll(folders.html + QStringLiteral("meinindex.htm"));
    // Markup characters become named entities and other characters their code number: ü is 252 and
    // ö is 246.
    EXPECT_TRUE(text.contains(QStringLiteral("<title>&lt;M&#252;ller &amp; S&#246;hne&gt;</title>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"meins.css\">")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</html>\r\n")));
    // The frameset footer ends the document without closing a body, since a real frameset page has
    // none.
    EXPECT_FALSE(text.contains(QStringLiteral("</body>")));
    // With a style sheet the heading box relies on a class; the built-in style further down uses a
    // font size instead.
    EXPECT_EQ(frame.headingBoxStart(), QStringLiteral("<tr><td align=\"center\" class=\"h_box\"><b>"));
    EXPECT_TRUE(QFile::exists(folders.html + QStringLiteral("meins.css")));
    EXPECT_TRUE(QFile::exists(folders.html + QStringLiteral("muster.png")));
    // Every character of a page is ASCII, whatever the text.
    for (const QChar c : text)
        ASSERT_LT(c.unicode(), 0x80);
    // A page name from outside the folder is refused.
    EXPECT_FALSE(frame.WriteHtmlHead(HeadEnd, QStringLiteral("../ausserhalb.htm"), QStringLiteral("x")));
    // From the html folder, the two dots would lead to the site folder, so that is where a wrongly
    // accepted page would appear.
    EXPECT_FALSE(QFile::exists(folders.site + QStringLiteral("ausserhalb.htm")));
    // Without a style sheet file: the built-in block and the font-size box.
    FrameSettings none = s;
    // A style sheet path that leads to no file is treated like none at all: the head then carries
    // the built-in rules.
    none.cssFile = base + QStringLiteral("fehlt.css");
    PageFrame builtIn(folders, none);
    builtIn.WriteHtmlHead(HeadEnd, QStringLiteral("b.htm"), QStringLiteral("b"));
    builtIn.WriteHtmlFooter(0);
    EXPECT_TRUE(readAll(folders.html + QStringLiteral("b.htm")).contains(QStringLiteral("i.spec  { color:#996600; }")));
    EXPECT_EQ(builtIn.headingBoxStart(), QStringLiteral("<tr><td align=\"center\"><font size=\"5\"><b>"));
}

TEST_F(PageFrameTest, WelcomeBlockEscapesContactDataAndLinksOnlySafeAddresses) {
    // The greeting mixes markup characters, quotes and a line break: the first two must become
    // entities and the break a line-break tag.
    writeFile(base + QStringLiteral("gruss.txt"), QStringLiteral("Willkommen <bei> \"uns\"\nZeile 2").toUtf8());
    s.greetingFile = base + QStringLiteral("gruss.txt");
    // The values are matched by position. The empty one after the phone number must drop its label
    // from the page, and the last one is a script address that must not become a link.
    s.contact = {QStringLiteral("Anna"),       QStringLiteral("<script>x</script>"), QStringLiteral("Weg 1"),
                 QStringLiteral("D"),          QStringLiteral("12345"),              QStringLiteral("Köln"),
                 QStringLiteral("0221"),       QString(),                            QStringLiteral("anna@example.org"),
                 QStringLiteral("javascript:alert(1)")};
    PageFrame frame(folders, s);
    // The start page lies in the site folder, one level above the other pages, so the frame is
    // redirected before the head is written.
    frame.setPageFolder(folders.site);
    ASSERT_TRUE(frame.WriteHtmlHead(HeadEnd | HeadStylePath, QStringLiteral("welcome.htm"), QStringLiteral("Start")));
    frame.line(QStringLiteral(">"));
    frame.WriteWelcomeText();
    frame.WriteHtmlFooter(FootStamp);
    const QString text = readAll(folders.site + QStringLiteral("welcome.htm"));
    EXPECT_TRUE(text.contains(QStringLiteral("Willkommen &lt;bei&gt; &quot;uns&quot;<br>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Anna &lt;script&gt;x&lt;/script&gt;")));
    EXPECT_FALSE(text.contains(QStringLiteral("<script>x")));
    EXPECT_TRUE(text.contains(QStringLiteral("K&#246;ln")));
    EXPECT_TRUE(text.contains(QStringLiteral("<a href=\"mailto:anna@example.org\">anna@example.org</a>")));
    EXPECT_FALSE(text.contains(QStringLiteral("href=\"javascript")));
    EXPECT_TRUE(text.contains(QStringLiteral("Stand: 15.12.2026&nbsp;10:00:00")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fax:")));
}

// The program's and the society's addresses come from the settings, where the user may empty
// them or type something not safe to link: the names then stand without a link.
TEST_F(PageFrameTest, FooterNamesWithoutAnAddressStandUnlinked) {
    struct Case {
        const char* what;
        const char* home;
        const char* society;
        bool linked;  // the program's name links its home page
    } cases[] = {{"both set", "https://vorlind.example.org/", "https://verein.example.org/", true},
                 {"both emptied", "", "", false},
                 {"home unsafe", "javascript:alert(1)", " ", false}};
    // Numbers the pages f1 to f6 over three cases with two footers each, so no page is read from a
    // file of another case.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.homePage = QString::fromLatin1(c.home);
        s.societyPage = QString::fromLatin1(c.society);
        // The society's name is checked just with the second footer; the program's name and the
        // link rules hold for both.
        for (const int foot : {int(FootStamp), int(FootStamp | FootSociety)}) {
            PageFrame frame(folders, s);
            const QString text = readAll(page(frame, HeadEnd, foot, QStringLiteral("f%1.htm").arg(++n)));
            EXPECT_TRUE(text.contains(QStringLiteral("<b>Vorlind 15.0</b>"))) << text.toStdString();
            // An emptied address must remove the whole link. An empty target would lead back to
            // the page itself.
            EXPECT_FALSE(text.contains(QStringLiteral("href=\"\""))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("javascript"))) << text.toStdString();
            // Compares with the expected flag, so a link that is missing in the first case fails
            // just as one that appears in the others.
            EXPECT_EQ(text.contains(QStringLiteral("href=\"https://vorlind.example.org/\"")), c.linked);
            if (foot & FootSociety) {
                // Accepts the umlaut directly or as an entity, since the test is about the name
                // being there without a link.
                EXPECT_TRUE(text.contains(QStringLiteral("Verein für Familienkunde")) ||
                            text.contains(QStringLiteral("Verein f&#252;r Familienkunde")))
                    << text.toStdString();
            }
        }
    }
}

// Each row gives a run type with its value, one text the menu must hold and one it must not, so a
// menu that links everything fails as well as an empty one.
TEST_F(PageFrameTest, MenusFollowTheRunTypeAndTheSite) {
    const struct {
        int mode;
        int value;
        const char* present;
        const char* absent;
        // Defaults for the common case keep most rows to four values; a row spells these out when
        // it depends on whether a page is written.
        bool numberingPage = true;
        bool placesLegend = true;   // onlegend.htm is written
        bool namesPlaces = false;   // the names/places lists are there
    } cases[] = {
        {0, 0, "fnindexunten.htm", "kekindex.htm"},
        {0, 4, "kekindex.htm", "alvindex.htm"},
        {1, 1, "kekindex.htm", "alvindex.htm"},
        {1, 12, "alvindex.htm", "kekindex.htm"},
        {1, 31, "alvindex.htm", "nfgindex.htm"},
        {2, 0, "nfnummerierung.htm", "kekindex.htm"},
        // without its template the numbering page is not written and not linked
        {2, 0, "nfgindex.htm", "nfnummerierung.htm", false},
        {3, -1, "onlegend.htm", "fnindexunten.htm"},
        // the places legend only when its page is written
        {3, -1, "onindexunten.htm", "onlegend.htm", true, false},
        {0, 0, "noindexunten.htm", "onlegend.htm", true, false, true},
        {0, 0, "Legende zu Orte-Listen", "noindex.htm\"", true, true, true},
        {4, -1, "StartSeite", "fnindexunten.htm"},
    };
    for (const auto& c : cases) {
        // The settings object is shared by all rows, so every field a row depends on is set again
        // here.
        s.frames = false;
        s.mode = c.mode;
        s.runValue = c.value;
        s.numberingPage = c.numberingPage;
        s.placesLegend = c.placesLegend;
        s.namesPlaces = c.namesPlaces;
        PageFrame frame(folders, s);
        page(frame, HeadEnd, FootMenu, QStringLiteral("m.htm"));
        const QString text = readAll(folders.html + QStringLiteral("m.htm"));
        // For example, run type 1 with value 1 must link kekindex.htm and not alvindex.htm, while
        // value 12 demands the reverse.
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.present))) << c.mode << " " << c.value;
        EXPECT_FALSE(text.contains(QString::fromLatin1(c.absent))) << c.mode << " " << c.value;
        EXPECT_TRUE(text.contains(QStringLiteral("<a href=\"../welcome.htm\" target=\"_top\">StartSeite</a>")));
    }
    // With frames the footer's menu is only the start page link.
    s.frames = true;
    // Run type 0 without frames links fnindexunten.htm, so its absence below is due to the frames
    // setting.
    s.mode = 0;
    PageFrame frame(folders, s);
    page(frame, HeadEnd, FootMenu, QStringLiteral("m.htm"));
    const QString text = readAll(folders.html + QStringLiteral("m.htm"));
    EXPECT_TRUE(text.contains(QStringLiteral("<p align=\"center\">Gehe zu <a href=\"../welcome.htm\" "
                                             "target=\"_top\">StartSeite</a></p>")));
    EXPECT_FALSE(text.contains(QStringLiteral("fnindexunten.htm")));
}

TEST_F(PageFrameTest, APageThatCannotBeCreatedAsksAndGivesUp) {
    PageFrame frame(folders, s);
    // A folder of the page's name keeps the file from being created.
    QDir().mkpath(folders.html + QStringLiteral("besetzt.htm"));
    testsupport::ScriptedInteraction user;
    // Routes the program's questions to the scripted user while the guard exists.
    testsupport::InteractionGuard guard(user);
    // Yes to the first question tries again, which fails for the same reason; no to the second
    // gives up. That explains the two questions below.
    user.answer(true).answer(false);
    EXPECT_FALSE(frame.WriteHtmlHead(HeadEnd, QStringLiteral("besetzt.htm"), QStringLiteral("x")));
    ASSERT_EQ(user.questions().size(), 2);
    EXPECT_TRUE(user.questions().first().contains(QStringLiteral("ist in Benutzung")));
    // Counts the page once although creating it was tried twice.
    EXPECT_EQ(frame.failures(), 1);
    EXPECT_FALSE(frame.pageOpen());
}

TEST(SiteLeaflet, DebianLeafletIsCopiedIntoTheSite) {
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/html/");
    if (!QFile::exists(QStringLiteral("/usr/share/javascript/leaflet/leaflet.js")))
        VORLIND_SKIP_MISSING_TOOL() << "libjs-leaflet is not installed";
    ASSERT_TRUE(places::CopyLeaflet(target));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("leaflet.js")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("leaflet.css")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("images/layers.png")));
    // With a source folder that does not exist the copy must report failure, even though the files
    // of the first copy still lie in the target.
    EXPECT_FALSE(places::CopyLeaflet(target, dir.path() + QStringLiteral("/nirgends/")));
}

}  // namespace unit_pageframe_test
