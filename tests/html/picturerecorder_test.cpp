// The picture recorder of a site run: the category of a picture by the overview's structure,
// a picture shown on several pages listed once with every page it came from, the JPEG
// comment as a stand-in caption, origins that are not pages of the site left out, the
// captions read back as inert HTML with their links, and the scopes that install it.

#include "html/picturerecorder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;

namespace unit_picturerecorder {

// A small JPEG file; its text is written as the file's comment ("Bild: " + the text).
void recJpeg(const QString& path, const QString& comment) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    image.setText(QStringLiteral("Bild"), comment);
    ASSERT_TRUE(image.save(path, "JPG"));
}

TEST(PictureRecorder, TheCategoryFollowsTheStructure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/bilder/");
    struct Case {
        PictureOverviewStructure structure;
        const char* page;
        const char* file;  // below the picture folder
        int category;
    };
    const Case cases[] = {
        {PictureOverviewStructure::Unstructured, "bon000001.htm", "Orte/hof.jpg", 1},
        {PictureOverviewStructure::ByOccurrence, "p000003.htm", "Orte/hof.jpg", 1},
        {PictureOverviewStructure::ByOccurrence, "bon000001.htm", "x.jpg", 2},
        {PictureOverviewStructure::ByOccurrence, "bfn000000.htm", "x.jpg", 3},
        {PictureOverviewStructure::ByOccurrence, "q000001.htm", "x.jpg", 5},
        {PictureOverviewStructure::ByOccurrence, "kek000000.htm", "x.jpg", 1},
        // By storage the nearest folder of a known name counts, in any case.
        {PictureOverviewStructure::ByStorage, "p000001.htm", "Orte/alt/hof.jpg", 2},
        {PictureOverviewStructure::ByStorage, "p000001.htm", "quellen/kb.jpg", 5},
        {PictureOverviewStructure::ByStorage, "p000001.htm", "Sachen/Karten/plan.jpg", 7},
        {PictureOverviewStructure::ByStorage, "bon000002.htm", "Sachen/pflug.jpg", 6},
        {PictureOverviewStructure::ByStorage, "p000001.htm", "personen/anna.jpg", 1},
        // A picture in no such folder counts by the page that shows it.
        {PictureOverviewStructure::ByStorage, "q000002.htm", "andere/brief.jpg", 5},
    };
    for (const Case& c : cases) {
        PictureRecorder recorder(c.structure, false, root);
        recorder.setOriginPage(QString::fromLatin1(c.page));
        EXPECT_EQ(recorder.categoryOf(root + QString::fromLatin1(c.file)), c.category) << c.page << ' ' << c.file;
        recorder.record(QString::fromLatin1(c.file), root + QString::fromLatin1(c.file), QStringLiteral("Bild"), QString());
        const QString name = QFileInfo(QString::fromLatin1(c.file)).fileName();
        for (int n = 1; n <= PictureCategoryCount; ++n)
            EXPECT_EQ(recorder.lists()[std::size_t(n - 1)].pictures, n == c.category ? QStringList{name} : QStringList())
                << c.page << ' ' << c.file << " category " << n;
    }
}

TEST(PictureRecorder, APictureShownAgainAddsItsPageOnceAndCaptionsStayOnOneLine) {
    PictureRecorder recorder(PictureOverviewStructure::ByOccurrence, false, QString());
    recorder.setOriginPage(QStringLiteral("p000001.htm"));
    recorder.record(QStringLiteral("sub\\Otto Berg.jpg"), QString(), QStringLiteral("Otto Berg\r\ngeb. 1820 $L$ x"),
                    QStringLiteral("P4"));
    recorder.record(QStringLiteral("Otto Berg.jpg"), QString(), QStringLiteral("anders"), QStringLiteral("P4"));
    recorder.setOriginPage(QStringLiteral("kek000000.htm"));
    recorder.record(QStringLiteral("Otto Berg.jpg"), QString(), QString(), QString());
    recorder.record(QStringLiteral("Otto Berg.jpg"), QString(), QString(), QString());
    const PictureCategoryList& persons = recorder.lists()[0];
    ASSERT_EQ(persons.pictures, QStringList{QStringLiteral("Otto Berg.jpg")});
    ASSERT_EQ(persons.captions.size(), 1);
    // The text keeps the first caption, its line break as "§§", a typed origin mark defused.
    EXPECT_EQ(persons.captions[0],
              QStringLiteral("Otto Berg§§geb. 1820 $ L $ x $L$ p000001.htm#P4 $L$ kek000000.htm"));
    EXPECT_TRUE(recorder.any());
}

TEST(PictureRecorder, OnlyPagesOfTheSiteBecomeOrigins) {
    for (const char* page : {"../aussen.htm", "/etc/passwd", "javascript:alert(1)", "p 1.htm", "p000001.htm\"x"}) {
        PictureRecorder recorder(PictureOverviewStructure::Unstructured, false, QString());
        recorder.setOriginPage(QString::fromLatin1(page));
        recorder.record(QStringLiteral("a.jpg"), QString(), QStringLiteral("Text"), QStringLiteral("P1"));
        EXPECT_EQ(recorder.lists()[0].captions, QStringList{QStringLiteral("Text")}) << page;
    }
    // An anchor that is not letters and digits leaves the origin out as well.
    PictureRecorder recorder(PictureOverviewStructure::Unstructured, false, QString());
    recorder.setOriginPage(QStringLiteral("p000001.htm"));
    recorder.record(QStringLiteral("a.jpg"), QString(), QStringLiteral("Text"), QStringLiteral("P1\"><b>"));
    EXPECT_EQ(recorder.lists()[0].captions, QStringList{QStringLiteral("Text")});
}

TEST(PictureRecorder, AMissingCaptionTakesTheJpegCommentOnlyWhenAsked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/kirche.jpg");
    recJpeg(path, QStringLiteral("Die Kirche\r\n<img src=x onerror=alert(1)>"));
    for (const bool fallback : {false, true}) {
        PictureRecorder recorder(PictureOverviewStructure::Unstructured, fallback, dir.path());
        recorder.setOriginPage(QStringLiteral("bon000000.htm"));
        recorder.record(QStringLiteral("kirche.jpg"), path, QString(), QString());
        recorder.record(QStringLiteral("fehlt.jpg"), QString(), QString(), QString());
        const QStringList& captions = recorder.lists()[0].captions;
        ASSERT_EQ(captions.size(), 2);
        EXPECT_EQ(captions[0], fallback ? QStringLiteral("Bild: Die Kirche§§<img src=x onerror=alert(1)> $L$ bon000000.htm")
                                        : QStringLiteral(" $L$ bon000000.htm"));
        EXPECT_EQ(captions[1], QStringLiteral(" $L$ bon000000.htm"));  // a missing picture has no comment
    }
}

TEST(PictureRecorder, CaptionsReadBackAsInertTextWithLinksToTheirPages) {
    struct Case {
        const char* caption;
        const char* html;
    };
    const Case cases[] = {
        {"Anna§§geb. 1850 $L$ p000001.htm#P3",
         "Anna<br>geb. 1850 <a href=\"../p000001.htm#P3\" class=\"quref\">[xx]</a>"},
        {"<img src=x onerror=alert(1)> $L$ q000001.htm#r17 $L$ kek000000.htm",
         "&lt;img src=x onerror=alert(1)&gt; <a href=\"../q000001.htm#r17\" class=\"quref\">[xx]</a> "
         "<a href=\"../kek000000.htm\" class=\"quref\">[xx]</a>"},
        // Origins from an edited list that are no pages of the site are left out.
        {"Hof $L$ ../../geheim.htm $L$ javascript:alert(1) $L$ http://example.org/x.htm", "Hof"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordedCaptionHtml(QString::fromUtf8(c.caption), QStringLiteral("../")), QString::fromUtf8(c.html))
            << c.caption;
}

TEST(PictureRecorder, PageCaptionsBecomePlainText) {
    EXPECT_EQ(PlainCaptionFromHtml(QStringLiteral("<b>M&uuml;ller</b> Anna &amp; &#252;&#x20AC; <i>x</i><br>&lt;b&gt; &bogus;")),
              QStringLiteral("Müller Anna & ü€ x <b> &bogus;"));
}

TEST(PictureRecorder, ScopesInstallAndRestoreTheRecorderAndTheTopicCollector) {
    EXPECT_EQ(ActivePictureRecorder(), nullptr);
    PictureRecorder outer(PictureOverviewStructure::Unstructured, false, QString());
    PictureRecorder inner(PictureOverviewStructure::Unstructured, false, QString());
    QStringList collected;
    {
        PictureRecorderScope a(&outer);
        BackgroundTopicScope topics([&collected](const QString& refs) { collected << refs; });
        EXPECT_EQ(ActivePictureRecorder(), &outer);
        {
            PictureRecorderScope b(&inner);
            BackgroundTopicScope none{BackgroundTopicCollector()};
            EXPECT_EQ(ActivePictureRecorder(), &inner);
            CollectBackgroundTopicReferences(QStringLiteral("$ V_Krieg(1)"));  // nobody collects here
        }
        EXPECT_EQ(ActivePictureRecorder(), &outer);
        CollectBackgroundTopicReferences(QStringLiteral("$ V_Krieg(2)"));
        CollectBackgroundTopicReferences(QStringLiteral("   "));
    }
    EXPECT_EQ(ActivePictureRecorder(), nullptr);
    CollectBackgroundTopicReferences(QStringLiteral("$ V_Krieg(3)"));
    EXPECT_EQ(collected, QStringList{QStringLiteral("$ V_Krieg(2)")});
}

}  // namespace unit_picturerecorder
