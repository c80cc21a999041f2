// The picture overview of a site: one album per category with pictures, the category titles
// by the overview's structure, other albums of the docs folder with their titles, escaped
// names, the page without pictures, and every link of the page leading to a file.

#include "html/pageframe.h"
#include "html/pictureoverview.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;

namespace {

// A file that cannot be opened reads as an empty string, so a check that some text is absent would
// pass on it; the tests therefore assert the returned page path first. Latin-1 is enough because
// the expected texts are ASCII with entities.
QString picOverviewRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

class PictureOverviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash matters: picture() joins folder and file name without adding one.
        pictures = dir_.path() + QStringLiteral("/bilder/");
        QDir().mkpath(pictures);
        folders = MakeSiteFolders(dir_.path() + QStringLiteral("/web"), QStringLiteral("Thema"));
        QDir().mkpath(folders.images);
        QDir().mkpath(folders.docs);
        settings.frames = false;
        settings.today = QStringLiteral("15.12.2026");
        settings.time = QStringLiteral("10:00:00");
        in.album.pictureRoot = pictures;
        in.album.gridColumns = 3;
        in.album.gridRows = 2;
        in.album.today = settings.today;
        in.album.time = settings.time;
    }
    void picture(const QString& name) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(pictures + name, "JPG"));
    }
    // Returns the double-quoted href and src targets that lead to no file. A target with a "#" in
    // it does not match the pattern, so links with an anchor are not looked up.
    QStringList brokenLinks(const QString& page) {
        QStringList broken;
        static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#]+)\""));
        for (auto it = link.globalMatch(picOverviewRead(page)); it.hasNext();) {
            // "&amp;" is undone last: "&amp;lt;" has to end as the text "&lt;", and with "&amp;"
            // first it would go on to become "<".
            QString target = it.next().captured(1);
            // The attribute's entities as a browser reads them.
            target.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            // An album page below docs/ still has to exist, as do the pictures; only .htm targets
            // outside docs/ are passed over, because the tests write no menu pages.
            if (target.endsWith(QStringLiteral(".htm")) && !target.startsWith(QStringLiteral("docs/")))
                continue;  // the menu's other pages
            if (!QFileInfo::exists(QFileInfo(page).absolutePath() + u'/' + target))
                broken << target;
        }
        return broken;
    }

    QTemporaryDir dir_;
    QString pictures;
    SiteFolders folders;
    FrameSettings settings;
    PictureOverviewInput in;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
};

}  // namespace

TEST(PictureOverviewTitles, CategoriesByStructureAndOtherAlbumNames) {
    EXPECT_EQ(PictureCategoryTitle(1, PictureOverviewStructure::Unstructured), QStringLiteral("Alle Bilder"));
    EXPECT_EQ(PictureCategoryTitle(1, PictureOverviewStructure::ByOccurrence), QStringLiteral("Bilder zu Personen"));
    EXPECT_EQ(PictureCategoryTitle(2, PictureOverviewStructure::ByOccurrence), QStringLiteral("Bilder zu Ortsbeschreibungen"));
    EXPECT_EQ(PictureCategoryTitle(2, PictureOverviewStructure::ByStorage), QStringLiteral("Bilder zu Orten"));
    EXPECT_EQ(PictureCategoryTitle(7, PictureOverviewStructure::ByStorage), QStringLiteral("Karten"));
    // Category numbers start at 1; number 8 has no title and gives an empty string, not a
    // fallback.
    EXPECT_EQ(PictureCategoryTitle(8, PictureOverviewStructure::ByStorage), QString());
    // The "BL_" in front and the "000000.htm" at the end fall away, and the first letter and those
    // after "-" and "_" become capitals: "hof-alt_neu" turns into "Hof-Alt_Neu".
    EXPECT_EQ(OtherAlbumTitle(QStringLiteral("BL_hof-alt_neu000000.htm")), QStringLiteral("Hof-Alt_Neu"));
    EXPECT_EQ(OtherAlbumTitle(QStringLiteral("BL_kirche000000.htm")), QStringLiteral("Kirche"));
}

TEST_F(PictureOverviewTest, EachCategoryWithPicturesBecomesAnAlbumAndOtherAlbumsAreListed) {
    for (const char* name : {"anna.jpg", "hof.jpg", "karte.jpg"})
        picture(QString::fromLatin1(name));
    // The lists count from 0 and the titles from 1, so lists[0] is category 1 and lists[6] is
    // category 7, "Karten". The entry notiz.txt is neither a picture nor a file made by the test,
    // and the page must still have no broken link.
    in.lists[0].pictures = {QStringLiteral("anna.jpg"), QStringLiteral("notiz.txt")};
    in.lists[1].pictures = {QStringLiteral("hof.jpg")};
    in.lists[6].pictures = {QStringLiteral("karte.jpg")};
    // An album of the site's texts, and a name that must stay text.
    QFile other(folders.docs + QStringLiteral("BL_kirche<b>000000.htm"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const QString page = WritePictureOverview(frame, in);
    ASSERT_EQ(page, folders.html + QStringLiteral("bldinx.htm"));
    const QString text = picOverviewRead(page);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Vorkommende Bilder</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral(">Bilder zu Personen</a>")));
    // The fixture sets no structure; this title for category 2 belongs to ByOccurrence, so that is
    // the default the input brings.
    EXPECT_TRUE(text.contains(QStringLiteral(">Bilder zu Ortsbeschreibungen</a>")));
    EXPECT_TRUE(text.contains(QStringLiteral(">Karten</a>")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bilder zu Quellen")));
    EXPECT_TRUE(text.contains(QStringLiteral("&#8226; Kirche&lt;b&gt;</a>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>000000")));
    // Only the album placed by the test counts here, not the three category albums.
    EXPECT_TRUE(text.contains(QStringLiteral("1 vorkommende Alben")));
    // The temporary list files are gone; the pictures are in the images folder.
    EXPECT_TRUE(QDir(folders.docs).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
    // hof.jpg was saved in the pictures folder only, so finding it here shows that the run copied
    // it.
    EXPECT_TRUE(QFileInfo::exists(folders.images + QStringLiteral("hof.jpg")));
    EXPECT_TRUE(brokenLinks(page).isEmpty()) << brokenLinks(page).join(u' ').toStdString();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
}

TEST_F(PictureOverviewTest, WithoutPicturesThePageAndTheUserAreTold) {
    settings.frames = true;
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const QString page = WritePictureOverview(frame, in);
    ASSERT_FALSE(page.isEmpty());
    const QString text = picOverviewRead(page);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Mangels Bilder konnte keine Bilder&#252;bersicht erstellt werden.</b>")));
    // Nothing to open in the right frame.
    EXPECT_FALSE(text.contains(QStringLiteral("onload=\"GehzuFirst()\"")));
    // ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.messages().first(), QStringLiteral("Mangels Bilder konnte keine Bilderübersicht erstellt werden."));
}

TEST_F(PictureOverviewTest, RecordedCaptionsLeadBackToThePagesThatShowedThePictures) {
    for (const char* name : {"anna.jpg", "hof.jpg"})
        picture(QString::fromLatin1(name));
    in.lists[0].pictures = {QStringLiteral("anna.jpg"), QStringLiteral("hof.jpg")};
    // Captions belong to pictures by index: entry 0 is for anna.jpg, and hof.jpg at index 1 finds
    // none. " $L$ " separates the caption's text from the pages it came from, here p000001.htm
    // with the anchor P3 and kek000000.htm.
    in.lists[0].captions = {QStringLiteral("Anna Berg $L$ p000001.htm#P3 $L$ kek000000.htm")};  // hof.jpg without one
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    const QString page = WritePictureOverview(frame, in);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(picOverviewRead(page).contains(
        QStringLiteral("Ein Klick auf [xx] am Ende einer Bildunterschrift f&#252;hrt zum Ursprung des Bildes.")));
    const QStringList albums = QDir(folders.docs).entryList({QStringLiteral("*.htm")}, QDir::Files);
    // Two pictures fit the fixture's grid of 3 columns by 2 rows, so one album page is enough.
    ASSERT_EQ(albums.size(), 1);
    const QString album = picOverviewRead(folders.docs + albums.first());
    // Each origin becomes its own "[xx]" link, with "../" in front because the album lies in the
    // docs folder, one level below the pages.
    EXPECT_TRUE(album.contains(QStringLiteral("Anna Berg <a href=\"../p000001.htm#P3\" class=\"quref\">[xx]</a> "
                                              "<a href=\"../kek000000.htm\" class=\"quref\">[xx]</a>")))
        << qPrintable(album);
    // Without a caption the file name in small print takes its place.
    EXPECT_TRUE(album.contains(QStringLiteral("<small>hof.jpg</small>")));
    // Both list files of the category are gone again.
    EXPECT_TRUE(QDir(folders.docs).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
}
