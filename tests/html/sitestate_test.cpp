// What the web-site generator tells the albums: the start-page link (written only while the
// generator's window exists) and the overlay files, copied once per album target and used
// by the grid pages only when they are there.

#include "html/albums.h"
#include "html/sitestate.h"
#include "support/scriptedinteraction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_sitestate_test {

namespace {

namespace a = html::albums;
namespace s = html::site;
using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

// The parent folder is made first because QFile::open does not create missing folders. A failed
// ASSERT_TRUE leaves this helper, not the calling test, so the test runs on with the failure
// recorded. The file is closed, and its bytes flushed, when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

// A file that cannot be opened and an empty file both give an empty string. A test that checks for
// missing text therefore has to rule out an empty result first.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SiteStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // siteState() is shared by all tests of the process, so a flag or link left by an earlier
        // test would change what this one sees. TearDown clears it again for the tests that
        // follow.
        s::siteState() = {};
        ASSERT_TRUE(dir_.isValid());
        base = dir_.path() + QStringLiteral("/");
        header = base + QStringLiteral("Header/");
        options.pictureRoot = base + QStringLiteral("Bilder/");
        options.programVersion = QStringLiteral("15.0");
        options.today = QStringLiteral("14.12.2026");
        options.time = QStringLiteral("10:00");
        // The album gets a real, decodable JPEG of 30 x 20 pixels, encoded in memory. The overlay
        // files further down are only checked by name, so a single "x" is enough for them.
        QImage image(QSize(30, 20), QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        writeFile(options.pictureRoot + QStringLiteral("oma.jpg"), bytes);
        writeFile(base + QStringLiteral("BL_Familie.txt"), "oma.jpg\r\n");
    }
    void TearDown() override { s::siteState() = {}; }
    // ALU_SEITE.rtf is there as a file that must not be copied. With withStyle false just the
    // style sheet is missing, which leaves four overlay files instead of five.
    void overlaySources(bool withStyle) {
        for (const char* name : {"spica.js", "lightbox_plus.js", "btn_next.gif", "lightbox_close.png", "ALU_SEITE.rtf"})
            writeFile(header + QString::fromLatin1(name), "x");
        if (withStyle)
            writeFile(header + QStringLiteral("lightbox_plus.css"), "x");
    }
    // Builds one album below folder and returns its page as text. The fixture's options are used
    // as the test left them, apart from kind. While guard lives, messages go to user, and any
    // message fails the test. The generator returns a name relative to Bildlisten/, hence the
    // prefix when the page is read.
    QString album(const QString& folder, a::AlbumKind kind) {
        options.kind = kind;
        ScriptedInteraction user;
        InteractionGuard guard(user);
        const QString page = a::WritePictureAlbum(base + QStringLiteral("BL_Familie.txt"), QString(), folder + QStringLiteral("Bildlisten/"),
                                                  folder + QStringLiteral("images/"), QString(), options);
        EXPECT_TRUE(user.messages().isEmpty()) << qPrintable(user.messages().join(u'|'));
        return readText(folder + QStringLiteral("Bildlisten/") + page);
    }
    QTemporaryDir dir_;
    QString base, header;
    a::AlbumOptions options;
};

}  // namespace

TEST(SiteStartPage, OneThemeLinksTheWelcomePageSeveralTheIndex) {
    struct Case {
        int themes;
        const char* link;
    } cases[] = {{1, "../Willkommen.htm"}, {0, "../Willkommen.htm"}, {2, "../../index.htm"}, {7, "../../index.htm"}};
    for (const Case& c : cases)
        EXPECT_EQ(s::StartPageLink(c.themes, QStringLiteral("Willkommen.htm"), QStringLiteral("index.htm")),
                  QString::fromLatin1(c.link))
            << c.themes;
}

TEST_F(SiteStateTest, AlbumLinksTheStartPageOnlyWhileTheGeneratorIsOpen) {
    // The link is stored while generatorOpen is still false, so the empty result below can come
    // only from the flag and not from a missing link.
    s::siteState().startPageLink = s::StartPageLink(1, QStringLiteral("Willkommen.htm"), QStringLiteral("index.htm"));
    options.startPageLink = s::AlbumStartPageLink();
    EXPECT_TRUE(options.startPageLink.isEmpty()) << "the generator's window does not exist";
    EXPECT_FALSE(album(base + QStringLiteral("a/"), a::AlbumKind::SlideShow).contains(QStringLiteral("StartSeite")));

    // Only the flag changes; the stored link stays. The options have to fetch it again because
    // they still hold the empty text from the first call.
    s::siteState().generatorOpen = true;
    options.startPageLink = s::AlbumStartPageLink();
    // The album pages lie one folder below the theme's pages: one more "../".
    const QString link = QStringLiteral("<p align=\"center\">Gehe zu <a href=\"../../Willkommen.htm\" target=\"_top\">StartSeite</a></p>");
    EXPECT_TRUE(album(base + QStringLiteral("b/"), a::AlbumKind::SlideShow).contains(link));
    EXPECT_TRUE(album(base + QStringLiteral("c/"), a::AlbumKind::Grid).contains(link));
}

TEST_F(SiteStateTest, OverlayFilesAreCopiedOncePerTarget) {
    overlaySources(true);
    const QString target = base + QStringLiteral("web/");
    // The lists are compared in order, so this fixes the sequence as well as the names.
    EXPECT_EQ(s::OverlayFiles(header),
              (QStringList{"spica.js", "lightbox_plus.js", "lightbox_plus.css", "btn_next.gif", "lightbox_close.png"}));
    EXPECT_EQ(s::CopyOverlayFiles(header, target), 5);
    EXPECT_TRUE(s::siteState().overlayFilesCopied);
    EXPECT_TRUE(s::HasOverlayFiles(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("ALU_SEITE.rtf")));
    // The flag belongs to the whole site state, not to a folder: other/ is still empty, yet
    // nothing is copied. After the flag is cleared the same call copies all five.
    EXPECT_EQ(s::CopyOverlayFiles(header, base + QStringLiteral("other/")), 0) << "the flag says they are copied";
    s::siteState().overlayFilesCopied = false;
    EXPECT_EQ(s::CopyOverlayFiles(header, base + QStringLiteral("other/")), 5);
}

TEST_F(SiteStateTest, ThePicturesTheOverlayStyleNamesAreCopiedWithIt) {
    overlaySources(true);
    for (const char* name : {"overlay.png", "loading.gif", "close.gif"})
        writeFile(header + QString::fromLatin1(name), "x");
    const QString target = base + QStringLiteral("docs/");
    // The three pictures follow the style sheet directly and come before btn_next.gif, in an order
    // that differs from the one they were written in. Five files plus three make the eight copied
    // below.
    EXPECT_EQ(s::OverlayFiles(header), (QStringList{"spica.js", "lightbox_plus.js", "lightbox_plus.css", "loading.gif",
                                                    "close.gif", "overlay.png", "btn_next.gif", "lightbox_close.png"}));
    EXPECT_EQ(s::CopyOverlayFiles(header, target), 8);
    for (const char* name : {"overlay.png", "loading.gif", "close.gif"})
        EXPECT_TRUE(QFile::exists(target + QString::fromLatin1(name))) << name;
}

TEST_F(SiteStateTest, AHeaderFolderWithoutTheStyleLeavesTheFlagClear) {
    overlaySources(false);
    const QString target = base + QStringLiteral("web/");
    // The four files present are still copied and counted. Without the style sheet the set is
    // incomplete, so neither the flag nor HasOverlayFiles reports it as there.
    EXPECT_EQ(s::CopyOverlayFiles(header, target), 4);
    EXPECT_FALSE(s::siteState().overlayFilesCopied);
    EXPECT_FALSE(s::HasOverlayFiles(target));
    // The flag is still clear here, so the 0 comes from the missing source folder and not from the
    // "already copied" shortcut.
    EXPECT_EQ(s::CopyOverlayFiles(base + QStringLiteral("missing/"), target), 0);
}

TEST_F(SiteStateTest, GridPagesUseTheOverlayOnlyWhenItsFilesAreThere) {
    const QString scripts = QStringLiteral("<script type=\"text/javascript\" src=\"lightbox_plus.js\"></script>");
    struct Case {
        const char* folder;
        bool sources;
        bool used;
    } cases[] = {{"none/", false, false}, {"with/", true, true}};
    // The order of the cases matters: overlaySources writes into the shared header folder and
    // nothing removes the files, so the case without sources has to run first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (c.sources)
            overlaySources(true);
        // A flag left set by an earlier copy would stop the files from being copied into this
        // case's own folder.
        s::siteState().overlayFilesCopied = false;
        options.overlayFolder = header;
        const QString page = album(base + QString::fromLatin1(c.folder), a::AlbumKind::Grid);
        // An unreadable page comes back empty and would satisfy every "not contained" check below.
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(page.contains(scripts), c.used);
        EXPECT_EQ(page.contains(QStringLiteral("rel=\"lightbox\"")), c.used);
        EXPECT_EQ(page.contains(QStringLiteral("href=\"lightbox_plus.css\"")), c.used);
        // The files land in Bildlisten/ beside the page, which is why the page can name them
        // without a path.
        EXPECT_EQ(QFile::exists(base + QString::fromLatin1(c.folder) + QStringLiteral("Bildlisten/spica.js")), c.used);
    }
}

}  // namespace unit_sitestate_test
