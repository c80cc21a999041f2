// The old-script viewer over pictures the tests generate: stepping through the ten pictures,
// fitting, the magnifier, the source notes, missing pictures and the settings file.
#include "commonwin/scriptviewer.h"

#include "commonwin/windowcontrols.h"
#include "windowtest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>

using namespace windowtest;

namespace {

// Picture k is (1000 + 100k) x (700 + 37k) pixels: its left half red, its right half blue.
QSize pictureSize(int k) { return QSize(1000 + 100 * k, 700 + 37 * k); }

// The ten pictures in the order of the list: the name shown, the file in the program's
// data folder and the source note that goes with it.
struct Picture {
    const char* name;
    const char* file;
    int note;
};
// The index into this table is also the list's index, the spin button's position and the k of
// pictureSize, so the rows must stay in the viewer's order. Notes are shared: pictures 2 and 3 use
// note 3, pictures 4 to 9 use note 4.
const Picture kPictures[10] = {
    {"Sütterlin", "Suetterlin.jpg", 1},
    {"Dt. Kurrent", "Deutsche_Kurrentschrift.jpg", 2},
    {"Dt. Kurrent Kleinbst.", "BuchstabenA2.jpg", 3},
    {"Dt. Kurrent Großbst.", "BuchstabenB2.jpg", 3},
    {"Tafel III", "Tafel 3b.jpg", 4},
    {"Tafel iV", "Tafel 4b.jpg", 4},
    {"Tafel V", "Tafel 5b.jpg", 4},
    {"Ligaturen", "Tafel 6b.jpg", 4},
    {"Zahlen 1", "Tafel 10b.jpg", 4},
    {"Zahlen 2", "Tafel 11b.jpg", 4},
};

// The names as they may lie on disk: the case of a name does not matter.
QString diskName(int k) {
    QString name = QString::fromUtf8(kPictures[k].file);
    // Two files get an ending in capitals, for example "Tafel 3b.JPG" for picture 4. On a file
    // system that tells case apart they are found only if the search ignores it.
    if (k == 4 || k == 8)
        name.replace(QStringLiteral(".jpg"), QStringLiteral(".JPG"));
    return name;
}

// Each k has a size of its own, such as 1300 x 811 for k = 3, so a test can tell from the bitmap's
// size alone which picture was loaded. The function returns nothing because ASSERT_TRUE leaves it
// with a plain return.
void writePicture(const QString& folder, int k) {
    QImage image(pictureSize(k), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, image.width() / 2, image.height()), Qt::red);
    painter.fillRect(QRect(image.width() / 2, 0, image.width() - image.width() / 2, image.height()), Qt::blue);
    painter.end();
    ASSERT_TRUE(image.save(QDir(folder).filePath(diskName(k)), "JPG"));
}

// The section numbers are the note numbers of kPictures. Section 2 has two lines, so that a note
// cut off after its first line would be noticed.
void writeNotes(const QString& folder) {
    QFile file(QDir(folder).filePath(TFDSchr::NotesFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[1]\nQuelle eins\n[2]\nQuelle zwei\nzweite Zeile\n[3]\nQuelle drei\n[4]\nQuelle vier\n");
}

// The line break that ends a section in the file is not part of the note, while the one between
// the two lines of note 2 is kept.
QString expectedNote(int k) {
    switch (kPictures[k].note) {
    case 1: return QStringLiteral("Quelle eins");
    case 2: return QStringLiteral("Quelle zwei\nzweite Zeile");
    case 3: return QStringLiteral("Quelle drei");
    default: return QStringLiteral("Quelle vier");
    }
}

// JPEG does not keep colours exactly and the magnifier scales them, so each channel may be off by
// up to 39. Red and blue differ by 255 in two channels and cannot be confused.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// Lays out a program folder with all ten pictures and the notes, and an empty database folder. The
// user's data folder is only named, not created. No window is opened here: each test calls open()
// itself, after it has changed the files it wants changed.
class ScriptViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        ASSERT_TRUE(QDir().mkpath(databaseDir()));
        for (int k = 0; k < 10; ++k)
            writePicture(dataDir(), k);
        writeNotes(dataDir());
    }
    // The path ends in a slash because dataDir appends the folder's name to it directly.
    QString programDir() const { return tmp.filePath(QStringLiteral("program")) + QLatin1Char('/'); }
    QString dataDir() const { return programDir() + QStringLiteral("AF_Daten"); }
    QString userDir() const { return tmp.filePath(QStringLiteral("userdata")); }
    QString databaseDir() const { return tmp.filePath(QStringLiteral("db")); }
    void open() { window.reset(new TFDSchr(nullptr, programDir(), databaseDir(), userDir())); }

    // sendEvent delivers the event before it returns, so the effect can be checked on the next
    // line and the event may live on the stack. The position is relative to the widget and is also
    // given in screen coordinates, as a real movement would have it.
    void moveMouse(QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // The order of these members matters: they are destroyed from the last to the first. The
    // window goes while the scripted user can still take its messages and the temporary folder is
    // still there for its settings file.
    QTemporaryDir tmp;
    IniReaderScope iniReader;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    WindowOwner<TFDSchr> window;
};

}  // namespace

TEST_F(ScriptViewerTest, StepsThroughTheTenPicturesInOrder) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Alte Schrift"));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Lupe:"));
    EXPECT_EQ(window->Label2->text(), QStringLiteral("Schriftbilder:"));
    EXPECT_EQ(window->VergrBox->currentText(), QStringLiteral("130%"));
    EXPECT_EQ(window->ComboBox1->currentIndex(), 1);  // the start picture without settings
    EXPECT_EQ(window->UpDown1->maximum(), 9);

    // Without settings the viewer starts at index 1, so one step down reaches picture 0. The loop
    // then checks that picture without a step and takes nine steps up to reach index 9.
    window->UpDown1->stepDown();
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        if (k > 0)
            window->UpDown1->stepUp();
        EXPECT_EQ(window->ComboBox1->currentIndex(), k);
        EXPECT_EQ(window->ComboBox1->currentText(), QString::fromUtf8(kPictures[k].name));
        EXPECT_EQ(window->UpDown1->Position(), k);
        EXPECT_EQ(window->Bitmap().size(), pictureSize(k));
        EXPECT_EQ(QFileInfo(window->PicturePath()).fileName(), diskName(k));
        EXPECT_DOUBLE_EQ(window->AspectRatio(), double(pictureSize(k).width()) / pictureSize(k).height());
        EXPECT_EQ(window->Memo1->toPlainText(), expectedNote(k));
    }
    // Choosing in the list moves the spin button along.
    window->ComboBox1->setCurrentIndex(3);
    EXPECT_EQ(window->UpDown1->Position(), 3);
    EXPECT_EQ(window->Bitmap().size(), pictureSize(3));
    // The whole walk must pass without a message or a question to the user.
    EXPECT_TRUE(user.calls().isEmpty());
}

TEST_F(ScriptViewerTest, FitsThePictureIntoTheWindow) {
    open();
    window->show();
    // The start picture is 1100 x 737. The sizes give a wide, a flat and a tall window, and lastly
    // one larger than the picture in both directions, where its own size becomes the limit.
    for (QSize size : {QSize(900, 500), QSize(1600, 400), QSize(500, 900), QSize(2600, 1800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        // A resize can leave the layout's work pending until events are processed. It is done here
        // at once, so that FitPicture and the measurements below see the box in its new size.
        window->layout()->activate();
        window->FitPicture();
        const QSize shown = window->Image1->size();
        // This is the viewport's size as if no scroll bars were needed, so bars that happen to be
        // shown do not change the limit.
        const QSize box = window->ScrollBox1->maximumViewportSize();
        const QSize bitmap = window->Bitmap().size();
        EXPECT_LE(shown.width(), qMin(box.width(), bitmap.width()));
        EXPECT_LE(shown.height(), qMin(box.height(), bitmap.height()));
        // It keeps its proportions and fills the box's height or width unless that would
        // enlarge it beyond its own size.
        EXPECT_NEAR(double(shown.width()) / shown.height(), window->AspectRatio(), 0.01);
        // The limit in each direction is the smaller of box and bitmap, so a picture shown at its
        // own size meets both conditions.
        const bool fillsHeight = shown.height() == qMin(box.height(), bitmap.height());
        const bool fillsWidth = shown.width() == qMin(box.width(), bitmap.width());
        EXPECT_TRUE(fillsHeight || fillsWidth);
    }
}

// In the first row the picture is twice as wide as high: the box's height of 600 would need a
// width of 1200, so the width of 800 decides and the height becomes 400. The rows with 7.5 and
// 10.5 belong together: rounding halves up would give 8 and 11, and only rounding to even gives 8
// and 10. The empty bitmap must give an empty size without a division by its height.
TEST(ScriptViewerFit, FitSizeTable) {
    const struct {
        QSize bitmap, box, shown;
    } cases[] = {
        {{1000, 500}, {800, 600}, {800, 400}},     // too wide for the height: fills the width
        {{1000, 500}, {2000, 300}, {600, 300}},    // a wide window: fills the height
        {{200, 100}, {800, 600}, {200, 100}},      // never beyond the picture's own size
        {{300, 200}, {1000, 5}, {8, 5}},           // 7.5 rounds to the even 8
        {{300, 200}, {1000, 7}, {10, 7}},          // 10.5 rounds to the even 10
        {{300, 200}, {9, 1000}, {9, 6}},           // 6.0 from the width
        {{0, 0}, {800, 600}, {0, 0}},              // no picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFDSchr::FitSize(c.bitmap, c.box), c.shown)
            << c.bitmap.width() << "x" << c.bitmap.height() << " in " << c.box.width() << "x" << c.box.height();
}

TEST(ScriptViewerMagnifier, SourceGrowsWithThePictureAndShrinksWithTheMagnification) {
    // The mouse position is scaled from the shown picture to the bitmap: 2000 / 500 = 4, so (250,
    // 200) becomes (1000, 800), and the source is centred there. At magnification 1.0 it measures
    // 386 x 290; at 2.0 it is half that, 193 x 145, starting 96 and 72 before the centre because
    // the halves are cut to whole pixels.
    const QSize magnifier(193, 145);
    // A picture 2000 pixels wide shown 500 wide: k = 2.
    EXPECT_EQ(TFDSchr::MagnifierSource({2000, 1500}, 500, magnifier, 1.0, {250, 200}),
              QRect(1000 - 193, 800 - 145, 386, 290));
    EXPECT_EQ(TFDSchr::MagnifierSource({2000, 1500}, 500, magnifier, 2.0, {250, 200}),
              QRect(1000 - 96, 800 - 72, 193, 145));
    // Centred on the corner, the source would begin at (-96, -72). It is pushed inside and keeps
    // its size; the next case does the same at the opposite corner.
    EXPECT_EQ(TFDSchr::MagnifierSource({2000, 1500}, 500, magnifier, 2.0, {0, 0}), QRect(0, 0, 193, 145));
    EXPECT_EQ(TFDSchr::MagnifierSource({2000, 1500}, 500, magnifier, 2.0, {500, 375}),
              QRect(2000 - 193, 1500 - 145, 193, 145));
    // A picture narrower than 500 pixels still shows its part (k counts at least 1).
    EXPECT_EQ(TFDSchr::MagnifierSource({400, 300}, 400, magnifier, 1.0, {200, 150}).size(), magnifier);
}

// Wherever the mouse is, also beyond the picture's edges, the source lies inside the bitmap.
TEST(ScriptViewerMagnifier, SourceNeverLeavesThePicture) {
    const QSize magnifier(193, 145);
    // The bitmap of 120 x 90 is smaller than the magnifier, so a source of the magnifier's size
    // cannot be kept inside by pushing alone and has to shrink. The others are large, very flat,
    // or odd in both measures.
    const QSize bitmaps[] = {{2000, 1500}, {400, 300}, {5000, 400}, {120, 90}, {1499, 3001}};
    for (QSize bitmap : bitmaps) {
        for (int shownWidth : {bitmap.width(), bitmap.width() / 3 + 1, 97}) {
            // Whole-number division cuts the height: 5000 x 400 shown 97 wide comes out 7 high.
            const int shownHeight = shownWidth * bitmap.height() / bitmap.width();
            for (int f = 0; f < 6; ++f) {
                const double factor = TFDSchr::MagnificationFactor(f);
                // qMax keeps the step at 1 or more; with a step of 0, which a width below 7 would
                // give, the loop would never end.
                for (int x = -10; x <= shownWidth + 10; x += qMax(1, shownWidth / 7)) {
                    for (int y = -10; y <= shownHeight + 10; y += qMax(1, shownHeight / 5)) {
                        const QRect source =
                            TFDSchr::MagnifierSource(bitmap, shownWidth, magnifier, factor, {x, y});
                        // ASSERT instead of EXPECT, so that the first position that fails ends the
                        // test and does not bury its message under thousands of others.
                        ASSERT_FALSE(source.isEmpty());
                        ASSERT_TRUE(QRect(QPoint(0, 0), bitmap).contains(source))
                            << bitmap.width() << "x" << bitmap.height() << " shown " << shownWidth
                            << " factor " << factor << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_F(ScriptViewerTest, MagnifierFollowsTheMouseOnThePicture) {
    open();
    window->resize(900, 600);
    // isVisible is true only for a widget whose window is shown too, so without this the checks
    // for a visible magnifier could not succeed.
    window->show();
    window->layout()->activate();
    window->FitPicture();
    EXPECT_FALSE(window->Image2->isVisible());

    const QSize shown = window->Image1->size();
    const QRect bitmap(QPoint(0, 0), window->Bitmap().size());
    const QPoint corners[] = {{0, 0}, {shown.width() - 1, 0}, {0, shown.height() - 1},
                              {shown.width() - 1, shown.height() - 1}, {shown.width() / 2, shown.height() / 2}};
    for (QPoint at : corners) {
        moveMouse(window->Image1, at);
        EXPECT_TRUE(window->Image2->isVisible());
        EXPECT_TRUE(window->Label1->isVisible());
        EXPECT_TRUE(bitmap.contains(window->LastMagnifierSource()));
    }
    // The magnifier shows the part under the mouse: red on the left, blue on the right.
    moveMouse(window->Image1, {1, shown.height() / 2});
    // The pixel (96, 72) is the centre of a magnifier of 193 x 145. The start picture is 1100 wide
    // and changes colour at 550, so with the mouse one pixel from either side the centre should
    // show one colour, clear of the border.
    EXPECT_TRUE(near(window->Image2->pixmap().toImage().pixelColor(96, 72), Qt::red));
    moveMouse(window->Image1, {shown.width() - 2, shown.height() / 2});
    EXPECT_TRUE(near(window->Image2->pixmap().toImage().pixelColor(96, 72), Qt::blue));

    // Off the picture it disappears.
    moveMouse(window->Panel1, {5, 5});
    EXPECT_FALSE(window->Image2->isVisible());
    EXPECT_FALSE(window->Label1->isVisible());
}

TEST_F(ScriptViewerTest, PicturesPresentOnlyWhenAllTenAreThere) {
    EXPECT_TRUE(ScriptPicturesPresent(programDir(), userDir()));
    // The user's data folder counts too.
    ASSERT_TRUE(QDir().mkpath(userDir()));
    // Nine pictures stay in the program's data folder and one moves to the user's: neither folder
    // is complete, but the two are counted together.
    ASSERT_TRUE(QFile::rename(QDir(dataDir()).filePath(diskName(6)), QDir(userDir()).filePath(diskName(6))));
    EXPECT_TRUE(ScriptPicturesPresent(programDir(), userDir()));
    ASSERT_TRUE(QFile::remove(QDir(userDir()).filePath(diskName(6))));
    EXPECT_FALSE(ScriptPicturesPresent(programDir(), userDir()));
    EXPECT_FALSE(ScriptPicturesPresent(tmp.filePath(QStringLiteral("nowhere")), userDir()));
}

TEST_F(ScriptViewerTest, MissingPictureIsReportedAndTheWindowStays) {
    // Picture 2 is not the start picture, so the window opens without an error and the message can
    // only come from choosing it in the list.
    ASSERT_TRUE(QFile::remove(QDir(dataDir()).filePath(diskName(2))));
    open();
    window->ComboBox1->setCurrentIndex(2);
    ASSERT_EQ(user.messages(int(ui::MessageKind::Error)).size(), 1);
    EXPECT_TRUE(user.messages().first().startsWith(QStringLiteral("Bild kann nicht geladen werden: ")));
    // The picture shown before must not stay behind under the name of the missing one.
    EXPECT_TRUE(window->Bitmap().isNull());
    EXPECT_NE(FDSchr(), nullptr);
    moveMouse(window->Image1, {3, 3});  // no picture, no magnifier
    EXPECT_FALSE(window->Image2->isVisible());
    // The spin button followed the choice although loading failed, so one step up leads from 2 to
    // 3.
    window->UpDown1->stepUp();
    EXPECT_EQ(window->Bitmap().size(), pictureSize(3));
}

TEST_F(ScriptViewerTest, KeepsPictureMagnificationAndPlaceInTheDatabaseFolder) {
    open();
    window->ComboBox1->setCurrentIndex(7);
    window->VergrBox->setCurrentIndex(4);
    window->resize(700, 500);
    const QSize size = window->size();
    window->close();
    flushDeletes();
    // The first window has to be gone before the second open(), so that what is checked afterwards
    // was read from the file and not left over.
    ASSERT_EQ(FDSchr(), nullptr);

    settings::IniFile ini(QDir(databaseDir()).filePath(QStringLiteral("VLNDSchr.ini")));
    ASSERT_TRUE(ini.existedOnDisk());
    // The default of -1 is none of the expected values, so a key that was not written fails the
    // check.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Schr"), QStringLiteral("Item"), -1), 7);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Schr"), QStringLiteral("Vergr"), -1), 4);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Schr"), QStringLiteral("Width"), -1), size.width());
    EXPECT_EQ(ini.readInteger(QStringLiteral("Schr"), QStringLiteral("Height"), -1), size.height());

    open();
    EXPECT_EQ(window->ComboBox1->currentIndex(), 7);
    EXPECT_EQ(window->VergrBox->currentIndex(), 4);
    EXPECT_EQ(window->Bitmap().size(), pictureSize(7));
    EXPECT_EQ(window->size(), size);
}

TEST_F(ScriptViewerTest, ReportsASettingsFileThatCannotBeWritten) {
    // The database folder is a file: nothing can be written into it.
    ASSERT_TRUE(QDir(databaseDir()).removeRecursively());
    QFile blocker(databaseDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open();
    window->close();
    // Comparing the whole list also makes sure that the warning comes once and that no other one
    // is given.
    EXPECT_EQ(user.messages(int(ui::MessageKind::Warning)),
              QStringList{QStringLiteral("Ini-Datei VLNDSchr.ini kann nicht geschrieben werden!")});
}
