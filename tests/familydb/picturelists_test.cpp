// Picture lists without windows: reducing a list to picture names, loading and saving list
// files with the "BL_" prefix, stepping through lists with missing files, and the viewer's
// zoom and fitting geometry.

#include "familydb/programcontext.h"
#include "familydb/picturelists.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace p = familydb::pictures;
using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

// The suffix of path picks the image format, and save does not create folders, so the parent
// folder must exist. A failed assertion leaves just this helper; the calling test still goes on.
void writePicture(const QString& path, QSize size = QSize(8, 6)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path)) << qPrintable(path);
}

// Without the Text flag the bytes reach the file unchanged, so tests spell out "\r\n" and the code
// page themselves. The QFile destructor closes the file on return, so the caller can read it at
// once.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Resets the viewer state the functions read and set.
class PictureListTest : public ::testing::Test {
protected:
    // Program() outlives a single test, so whatever an earlier test left in the list, the names or
    // the caption would leak into the next one without this reset.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash is part of the value: tests append file names directly, and expected
        // folders are compared including it.
        root = dir_.path() + QStringLiteral("/Bilder/");
        QDir().mkpath(root + QStringLiteral("Familie"));
        Program().PictureList.clear();
        Program().PictureListFile.clear();
        Program().CurrentPictureDir.clear();
        Program().CurrentPictureName.clear();
        Program().PictureCaptionPrefix.clear();
        // True is the starting value that makes the mode's change visible: a successful step has
        // to turn it to false, a step without a result has to leave it true.
        Program().SinglePictureMode = true;
        Program().PictureIndex = 0;
    }
    // gtest builds a new fixture object for each test, so each gets its own folder, which is
    // removed with its files when the fixture is destroyed.
    QTemporaryDir dir_;
    QString root;
};

TEST(FilterPictureFileList, ReducesEntriesToWebPictureNames) {
    struct Case {
        QStringList in;
        QStringList out;
    } cases[] = {
        // folders dropped, thumbnails, bitmaps and empty lines removed, upper-case extensions kept
        {{"C:\\Bilder\\Oma.jpg", "Oma_t.jpg", "Haus.bmp", "", "Opa.JPG"}, {"Oma.jpg", "Opa.JPG"}},
        {{"/home/u/Bilder/Kirche.png", "a/b/c.gif", "Symbol.ico", "Foto.jpeg"},
         {"Kirche.png", "c.gif", "Symbol.ico", "Foto.jpeg"}},
        // names without extension, folders alone, other kinds
        {{"Notizen", "Bilder\\", "Brief.pdf", "Film.avi"}, {}},
        // two removals in a row: the same index is examined again
        {{"x.bmp", "y_t.png", "z.jpg"}, {"z.jpg"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // The function reduces the list in place. The copy keeps c.in intact for the failure text,
        // which joins the original entries with "|".
        QStringList list = c.in;
        p::FilterPictureFileList(list);
        EXPECT_EQ(list, c.out) << qPrintable(c.in.join(u'|'));
    }
}

TEST_F(PictureListTest, LoadingAListFindsItsFirstPictureBelowThePictureFolder) {
    writePicture(root + QStringLiteral("Familie/Oma.jpg"));
    const QString list = dir_.path() + QStringLiteral("/BL_Familie.txt");
    // Of these five lines two survive: the folder is cut from the first, the "_t" thumbnail, the
    // bitmap and the blank line go, and Opa.JPG stays.
    writeText(list, "C:\\alt\\Oma.jpg\r\nOma_t.jpg\r\nHaus.bmp\r\n\r\nOpa.JPG\r\n");
    ScriptedInteraction user;
    InteractionGuard guard(user);
    QString shown;
    // The callback receives the full path of the picture to show. The old folder C:\alt plays no
    // part: the bare name Oma.jpg is looked for below root and found in Familie.
    EXPECT_TRUE(p::LoadPictureList(list, root, [&](const QString& path) { shown = path; }));
    // Opa.JPG exists nowhere on disk, yet it stays in the list without a message. Loading looks
    // for the first picture; a later missing entry shows up when the user steps to it.
    EXPECT_EQ(Program().PictureList, (QStringList{"Oma.jpg", "Opa.JPG"}));
    EXPECT_EQ(Program().CurrentPictureName, QStringLiteral("Oma.jpg"));
    EXPECT_EQ(Program().CurrentPictureDir, root + QStringLiteral("Familie/"));
    EXPECT_EQ(shown, root + QStringLiteral("Familie/Oma.jpg"));
    EXPECT_EQ(Program().PictureCaptionPrefix, QStringLiteral("Album: "));
    // Loading leaves this empty, unlike SavePictureListAs, which sets it to the path it wrote.
    EXPECT_TRUE(Program().PictureListFile.isEmpty());
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(PictureListTest, BadListsWarnAndGiveFalse) {
    const QString missing = dir_.path() + QStringLiteral("/BL_fehlt.txt");
    const QString empty = dir_.path() + QStringLiteral("/BL_leer.txt");
    // The file is not empty on disk. Both entries are of kinds the filter removes, so emptiness
    // has to be judged after the reduction, not by the file's size.
    writeText(empty, "Haus.bmp\r\nklein_t.jpg\r\n");
    const QString absent = dir_.path() + QStringLiteral("/BL_weg.txt");
    writeText(absent, "Niemand.jpg\r\n");
    struct Case {
        QString path;
        bool result;
        QString message;
    } cases[] = {
        {missing, false, "Die Bilderliste \r\n\r\n" + missing + "\r\n\r\nexistiert nicht."},
        {empty, false, "Die Bilderliste\r\n\r\n" + empty + "\r\n\r\nist leer!"},
        // the list loads, but its first picture is nowhere below the picture folder
        {absent, true, "Niemand.jpg in " + absent + " existiert nicht."},
    };
    for (const Case& c : cases) {
        // A new user per case keeps the messages apart, so each comparison sees exactly one
        // message. The viewer state is not reset between the cases.
        ScriptedInteraction user;
        InteractionGuard guard(user);
        bool showed = false;
        EXPECT_EQ(p::LoadPictureList(c.path, root, [&](const QString&) { showed = true; }), c.result);
        EXPECT_EQ(user.messages(2), QStringList{c.message});
        // Also holds for the case that returns true: a loaded list whose first picture cannot be
        // found must not call the callback with a path.
        EXPECT_FALSE(showed);
    }
}

TEST_F(PictureListTest, SavedListsGetThePrefixAndAskBeforeOverwriting) {
    // The ö and ß lie outside ASCII but inside code page 1252, so the byte comparison below can
    // tell that encoding from UTF-8.
    Program().PictureList = {QStringLiteral("Oma.jpg"), QStringLiteral("Größe.jpg")};
    const QString chosen = dir_.path() + QStringLiteral("/Familie.txt");
    const QString stored = dir_.path() + QStringLiteral("/BL_Familie.txt");
    {
        ScriptedInteraction user;
        InteractionGuard guard(user);
        // The return value is the path really written, which differs from the chosen one once the
        // prefix is added. Callers have to go on with the returned path.
        EXPECT_EQ(p::SavePictureListAs(chosen, false), stored);
        EXPECT_EQ(user.messages(), QStringList{"BL_ wurde hinzugefügt:   BL_Familie.txt"});
        EXPECT_EQ(Program().PictureListFile, stored);
        EXPECT_EQ(Program().PictureCaptionPrefix, QStringLiteral("Album: "));
        EXPECT_FALSE(QFile::exists(chosen));
    }
    QFile f(stored);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \xdf because a hex escape takes every hex digit that follows:
    // written in one piece, the "e" of "e.jpg" would become part of the escape.
    EXPECT_EQ(f.readAll(), QByteArray("Oma.jpg\r\nGr\xf6\xdf" "e.jpg\r\n"));  // code page 1252
    f.close();
    QStringList back;
    ASSERT_TRUE(p::ReadPictureListFile(stored, back));
    EXPECT_EQ(back, Program().PictureList);

    // The file exists now: Cancel keeps it, OK overwrites it; a name with the prefix in
    // lower case is not prefixed again.
    Program().PictureList = {QStringLiteral("Neu.png")};
    {
        ScriptedInteraction user;
        user.answer(false);
        InteractionGuard guard(user);
        // An empty path is how a cancelled save is reported to the caller.
        EXPECT_TRUE(p::SavePictureListAs(stored, true).isEmpty());
        EXPECT_EQ(user.beeps(), 1);
        ASSERT_EQ(user.questions().size(), 1);
        EXPECT_EQ(user.questions().first(), "Die Datei \r\n\r\n" + stored +
                                                "\r\n\r\nexistiert bereits!\r\n\r\nSoll sie überschrieben werden?");
    }
    ASSERT_TRUE(p::ReadPictureListFile(stored, back));
    EXPECT_EQ(back.size(), 2);
    {
        ScriptedInteraction user;
        user.answer(true);
        InteractionGuard guard(user);
        const QString lower = dir_.path() + QStringLiteral("/bl_Familie.txt");
        // Gives the existing file the lower-case prefix, so the save below meets a file already
        // there under exactly the name it is asked to write.
        QFile::rename(stored, lower);
        EXPECT_EQ(p::SavePictureListAs(lower, false), lower);
        // No message means no prefix was added: the check for "BL_" ignores case, otherwise the
        // result would be BL_bl_Familie.txt.
        EXPECT_TRUE(user.messages().isEmpty());
    }
}

TEST_F(PictureListTest, UnicodeNamesOutsideTheCodePageAreWrittenAsUtf8) {
    // Code page 1252 has ó but neither Ł nor ź. The round trip must give the same name, so the
    // reader has to tell such a file from the code page 1252 file of the saving test.
    Program().PictureList = {QStringLiteral("Łódź.jpg")};
    const QString path = dir_.path() + QStringLiteral("/BL_Polen.txt");
    ASSERT_TRUE(p::WritePictureListFile(path, Program().PictureList));
    QStringList back;
    ASSERT_TRUE(p::ReadPictureListFile(path, back));
    EXPECT_EQ(back, Program().PictureList);
}

TEST_F(PictureListTest, SteppingWrapsAndFindsPicturesInOtherFolders) {
    const QString fam = root + QStringLiteral("Familie/");
    QDir().mkpath(root + QStringLiteral("Orte"));
    writePicture(fam + QStringLiteral("a.jpg"));
    writePicture(fam + QStringLiteral("b.jpg"));
    writePicture(root + QStringLiteral("Orte/c.png"));
    Program().PictureList = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.png")};
    Program().CurrentPictureDir = fam;
    // PictureIndex is still 0, which is a.jpg, while the current name is b.jpg. The first Next is
    // expected at c.png, so the position is taken from the name and not from the index.
    Program().CurrentPictureName = QStringLiteral("b.jpg");
    ScriptedInteraction user;
    InteractionGuard guard(user);
    struct Case {
        p::Step step;
        QString path;
    } cases[] = {
        {p::Step::Next, root + "Orte/c.png"},   // found in another folder below the root
        {p::Step::Next, fam + "a.jpg"},         // after the last the first
        {p::Step::Previous, root + "Orte/c.png"},  // before the first the last
        {p::Step::Previous, fam + "b.jpg"},
        {p::Step::First, fam + "a.jpg"},
    };
    // The cases build on each other: b to c, round to a, back round to c, b, then First to a.
    // Reordering them changes the expected paths.
    for (const Case& c : cases) {
        EXPECT_EQ(p::StepPicture(c.step, root), c.path);
        // Folder and name must move together. After c.png the current folder is Orte, so the step
        // to a.jpg has to find Familie again.
        EXPECT_EQ(Program().CurrentPictureDir + Program().CurrentPictureName, c.path);
        EXPECT_FALSE(Program().SinglePictureMode);
    }
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(PictureListTest, AListWhoseFilesAreAllMissingIsTriedOnceAndStops) {
    const QString fam = root + QStringLiteral("Familie/");
    Program().PictureList = {QStringLiteral("x.jpg"), QStringLiteral("y.jpg"), QStringLiteral("z.jpg")};
    Program().CurrentPictureDir = fam;
    Program().CurrentPictureName = QStringLiteral("x.jpg");
    for (p::Step step : {p::Step::Next, p::Step::Previous, p::Step::First}) {
        ScriptedInteraction user;
        InteractionGuard guard(user);
        EXPECT_TRUE(p::StepPicture(step, root).isEmpty());
        // Three entries give three messages: the search ends after one full round, where wrapping
        // without a limit would run forever.
        EXPECT_EQ(user.messages(2).size(), 3) << int(step);  // every entry once
        // A failed step leaves the current picture as it was, so the viewer keeps a consistent
        // state and the next step starts from the same place.
        EXPECT_EQ(Program().CurrentPictureName, QStringLiteral("x.jpg"));
        EXPECT_TRUE(Program().SinglePictureMode);
    }
    // "1. Bild" with a missing first file goes on to the first one that exists.
    writePicture(fam + QStringLiteral("z.jpg"));
    ScriptedInteraction user;
    InteractionGuard guard(user);
    EXPECT_EQ(p::StepPicture(p::Step::First, root), fam + QStringLiteral("z.jpg"));
    // x.jpg and y.jpg are each reported on the way to z.jpg. The paths name the current folder,
    // which the failed steps above have left unchanged.
    EXPECT_EQ(user.messages(2), (QStringList{fam + "x.jpg existiert nicht!", fam + "y.jpg existiert nicht!"}));
}

TEST_F(PictureListTest, AnEmptyFolderGivesNothingToStepTo) {
    Program().CurrentPictureDir = root + QStringLiteral("Familie/");
    Program().CurrentPictureName = QStringLiteral("weg.jpg");
    // A file of another kind, so the folder is not literally empty; it must not get into the list.
    writeText(Program().CurrentPictureDir + QStringLiteral("Notiz.txt"), "kein Bild");
    ScriptedInteraction user;
    InteractionGuard guard(user);
    for (p::Step step : {p::Step::Next, p::Step::Previous, p::Step::First})
        EXPECT_TRUE(p::StepPicture(step, root).isEmpty());
    EXPECT_TRUE(Program().PictureList.isEmpty());
    EXPECT_TRUE(user.messages().isEmpty());
    // and a folder that does not exist at all
    Program().CurrentPictureDir = root + QStringLiteral("gibtesnicht/");
    EXPECT_TRUE(p::StepPicture(p::Step::Next, root).isEmpty());
}

TEST_F(PictureListTest, FillingFromAFolderTakesEveryPictureKind) {
    const QString fam = root + QStringLiteral("Familie/");
    // Written as b, a, c, so the expected a, b, c shows that the result is ordered by name and not
    // by creation.
    writePicture(fam + QStringLiteral("b.png"));
    writePicture(fam + QStringLiteral("a.jpg"));
    writePicture(fam + QStringLiteral("c.bmp"));
    writeText(fam + QStringLiteral("d.txt"), "x");
    // Set to values that are not empty, so the checks below can see that filling from a folder
    // cuts the tie to the earlier list file and its caption.
    Program().PictureListFile = QStringLiteral("/x/BL_alt.txt");
    Program().PictureCaptionPrefix = QStringLiteral("Album: ");
    p::FillPictureListFromFolder(fam);
    // The bitmap stays here, although FilterPictureFileList removes bitmaps from list files. The
    // two sets of accepted kinds differ and should not be merged.
    EXPECT_EQ(Program().PictureList, (QStringList{"a.jpg", "b.png", "c.bmp"}));
    EXPECT_TRUE(Program().PictureListFile.isEmpty());
    EXPECT_TRUE(Program().PictureCaptionPrefix.isEmpty());
}

TEST(PictureGeometry, ZoomInAndOutAlternateTheFactorsAndReverseExactly) {
    p::PictureGeometry g;
    g.reset(QSize(300, 200), QSize(1500, 900));
    // 300 x 200 fits into 1500 x 900, so fitting leaves the natural size and the steps start from
    // 100 percent.
    g.fitToScreen();
    EXPECT_EQ(g.width(), 300);
    struct Step {
        bool in;
        int width;
        int height;
    } steps[] = {{true, 400, 267}, {true, 600, 400}, {false, 400, 267}, {false, 300, 200}};
    // The factors are 4/3 and 3/2 in turn: 300 to 400 to 600, two steps doubling the size. Height
    // 200 gives 266.67, shown as 267, then 400; going on from the rounded 267 would give 400.5.
    for (const Step& s : steps) {
        s.in ? g.zoomIn() : g.zoomOut();
        EXPECT_EQ(g.width(), s.width);
        EXPECT_EQ(g.height(), s.height);
    }
    // many steps in and out come back to the start without drift
    for (int i = 0; i < 9; ++i) g.zoomIn();
    for (int i = 0; i < 9; ++i) g.zoomOut();
    EXPECT_EQ(g.width(), 300);
    EXPECT_EQ(g.percent(), 100);
}

TEST(PictureGeometry, FittingKeepsThePictureInsideTheScreen) {
    struct Case {
        QSize natural;
        QSize screen;
        int width, height;
    } cases[] = {
        {{4000, 1000}, {1500, 900}, 1500, 375},   // wide: limited by the width
        {{1000, 4000}, {1500, 900}, 225, 900},    // tall: limited by the height
        {{200, 100}, {1500, 900}, 200, 100},      // small pictures keep their size
        {{20000, 20000}, {1500, 900}, 900, 900},  // square: the height limits it too
    };
    for (const Case& c : cases) {
        p::PictureGeometry g;
        g.reset(c.natural, c.screen);
        // The smaller of the two ratios decides, and it is capped at 1. For 4000 x 1000 they are
        // 0.375 and 0.9, which gives 1500 x 375.
        g.fitToScreen();
        EXPECT_EQ(g.width(), c.width);
        EXPECT_EQ(g.height(), c.height);
        // Goes back to the natural size even where that is larger than the screen, as with 4000 x
        // 1000.
        g.naturalSize();
        EXPECT_EQ(g.width(), c.natural.width());
        EXPECT_EQ(g.percent(), 100);
    }
    p::PictureGeometry none;
    // A picture without a size must not lead to a division by zero in the ratio; the height simply
    // stays 0.
    none.reset(QSize(0, 0), QSize(1500, 900));
    none.fitToScreen();
    EXPECT_EQ(none.height(), 0);
}

TEST(FitPreview, CentresThePictureInsideItsPanel) {
    // One pixel stays free at each edge, leaving 200 x 200 of the panel's 202. The picture 400 x
    // 100 is halved to 200 x 50, and its full width starts at 1.
    EXPECT_EQ(p::FitPreview({400, 100}, {202, 202}), (p::PreviewRect{1, 77, 200, 50}));
    EXPECT_EQ(p::FitPreview({100, 400}, {202, 202}), (p::PreviewRect{77, 1, 50, 200}));
    // One side of zero is enough to get the default rectangle, although the height is 100.
    EXPECT_EQ(p::FitPreview({0, 100}, {202, 202}), p::PreviewRect{});
}

}  // namespace
