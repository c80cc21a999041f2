// The statistics report: period captions, the report's tables of diagram pictures, and the
// resolution written into picture files in-process, checked with ImageMagick's identify.

#include "reportfixture.h"
#include "reports/statistics/statisticsreport.h"
#include "support/testpaths.h"

#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// Three years give five periods: index 0 for all, one up to the first year, two between the years
// and one after the last.
const QStringList kBoundaries{QStringLiteral("1700"), QStringLiteral("1800"), QStringLiteral("1900")};

// A list of n usable years gives n + 2 captions, but no year at all gives only "alle", without a
// "bis" or "nach".
TEST(StatisticsPeriods, CaptionsFromTheBoundaryYears) {
    struct Case {
        QStringList boundaries;
        QStringList captions;
    };
    // In the last case four rows hold two years: " 1600 " is trimmed and the empty row is passed
    // over, so 1600 pairs with 1800 and four captions result.
    const QList<Case> cases = {
        {kBoundaries,
         {QStringLiteral("alle"), QStringLiteral("bis 1700"), QStringLiteral("1700 bis 1800"), QStringLiteral("1800 bis 1900"),
          QStringLiteral("nach 1900")}},
        {{QStringLiteral("1750")}, {QStringLiteral("alle"), QStringLiteral("bis 1750"), QStringLiteral("nach 1750")}},
        {{}, {QStringLiteral("alle")}},
        // Blank rows of the grid give no "bis " caption.
        {{QStringLiteral(" 1600 "), QString(), QStringLiteral("1800"), QStringLiteral("  ")},
         {QStringLiteral("alle"), QStringLiteral("bis 1600"), QStringLiteral("1600 bis 1800"), QStringLiteral("nach 1800")}},
    };
    for (const Case& c : cases) {
        const QStringList periods = StatisticsPeriodList(c.boundaries);
        EXPECT_EQ(periods, c.captions) << c.boundaries.join(QLatin1Char(',')).toStdString();
        for (int i = 0; i < periods.size(); ++i)
            EXPECT_EQ(StatisticsPeriodName(i, 0, periods), c.captions.at(i));
        // An index just past the end or below zero gives an empty name instead of reading outside
        // the list.
        EXPECT_TRUE(StatisticsPeriodName(int(periods.size()), 0, periods).isEmpty());
        EXPECT_TRUE(StatisticsPeriodName(-1, 0, periods).isEmpty());
    }
}

// Diagrams 19 to 22 ignore the boundary years and use fixed centuries: period p runs from 1500 +
// 100 * p, so p = 4 is 1900..2000.
TEST(StatisticsPeriods, LivingBirthsMarriagesAndDeathsCountByCenturies) {
    const QStringList periods = StatisticsPeriodList(kBoundaries);
    for (int diagram : {19, 20, 21, 22}) {
        EXPECT_EQ(StatisticsPeriodName(0, diagram, periods), QStringLiteral("1500..1600"));
        EXPECT_EQ(StatisticsPeriodName(4, diagram, periods), QStringLiteral("1900..2000"));
        EXPECT_TRUE(StatisticsPeriodName(5, diagram, periods).isEmpty());
    }
    // 18 and 23 are the neighbours on both sides of that range and still take their captions from
    // the list.
    EXPECT_EQ(StatisticsPeriodName(0, 18, periods), QStringLiteral("alle"));
    EXPECT_EQ(StatisticsPeriodName(0, 23, periods), QStringLiteral("alle"));
    // The period names go by the position of a diagram in this table, so position and code are
    // pinned here. A diagram added before LD34 would shift the four century diagrams away from 19
    // to 22.
    EXPECT_EQ(QString::fromUtf8(LifeDataDiagrams().at(19).code), QStringLiteral("LD34"));
    EXPECT_EQ(QString::fromUtf8(LifeDataDiagrams().at(22).name), QStringLiteral("Sterbefälle"));
    EXPECT_EQ(LifeDataDiagrams().size(), 23);
    EXPECT_EQ(SubjectDiagrams().size(), 16);
}

// The resolution is pixels * 25.4 / millimetres, rounded: 600 pixels on 254 mm give 60. A width or
// pixel count of zero, or a negative width, gives 0, which SetPictureResolution refuses.
TEST(StatisticsPictures, TheResolutionThatPrintsAWidth) {
    EXPECT_EQ(StatisticsPictureDpi(1800, 150), 305);  // 304.8
    EXPECT_EQ(StatisticsPictureDpi(600, 254), 60);
    EXPECT_EQ(StatisticsPictureDpi(1800, 0), 0);
    EXPECT_EQ(StatisticsPictureDpi(0, 150), 0);
    EXPECT_EQ(StatisticsPictureDpi(1800, -5), 0);
    // The title is the last folder name in the path; where there is none, as for the root or an
    // empty path, it is "unbekannt".
    EXPECT_EQ(StatisticsTitleFromFolder(QStringLiteral("/home/a/Statistik/Meier/")), QStringLiteral("Meier"));
    EXPECT_EQ(StatisticsTitleFromFolder(QStringLiteral("/")), QStringLiteral("unbekannt"));
    EXPECT_EQ(StatisticsTitleFromFolder(QString()), QStringLiteral("unbekannt"));
}

// ---------------------------------------------------------------- resolution in files

// identify's resolution of a picture in dots per inch ("305x305"), empty when it failed.
QString identifyDpi(const QString& path) {
    // The result also holds the pixel size, as in "305x305 1800x1200", so one comparison shows
    // that the resolution changed and the size did not.
    QProcess p;
    p.start(QStringLiteral("identify"),
            {QStringLiteral("-ping"), QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-format"), QStringLiteral("%x|%y|%w|%h"),
             path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('|'));
    // Output without exactly four fields counts as a failure, so the at() calls below stay inside
    // the list.
    if (parts.size() != 4)
        return QString();
    // Older versions append the unit to %x and %y.
    const auto number = [](const QString& s) { return QString::number(qRound(s.section(QLatin1Char(' '), 0, 0).toDouble())); };
    // Rounding is needed for PNG, which stores dots per metre: 200 dpi become 7874 per metre, and
    // read back that is 199.9996.
    return number(parts.at(0)) + QLatin1Char('x') + number(parts.at(1)) + QLatin1Char(' ') + parts.at(2) + QLatin1Char('x') +
           parts.at(3);
}

// Needs no report, only a scratch folder and the identify tool to read the files independently of
// the code under test.
class PictureResolutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // FAIL and GTEST_SKIP both leave SetUp at once, and the test body is then not run, so no
        // test meets the empty home pointer.
        if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()) {
            if (testsupport::runningInCi())
                FAIL() << "identify missing (imagemagick)";
            GTEST_SKIP() << "identify missing";
        }
        home = std::make_unique<testsupport::ScratchHome>();
        dir = home->path() + QStringLiteral("bilder/");
        QDir().mkpath(dir);
    }
    // Writes a picture with a known resolution of 72 dpi, so that a change, or the lack of one,
    // shows in identify. The name is taken relative to the scratch folder and the full path is
    // returned.
    QString picture(const QString& name, int w, int h, const char* format = "jpg", QImage::Format f = QImage::Format_RGB32) {
        QImage image(w, h, f);
        image.fill(Qt::white);
        // Draws a short diagonal of dark pixels. The minimum keeps x inside narrow pictures such
        // as the 10 x 10 one, and the remainder keeps y inside low ones.
        for (int x = 0; x < qMin(w, 50); ++x)
            image.setPixel(x, x % h, 0);
        // QImage counts dots per metre: 2835 * 0.0254 = 72.01.
        image.setDotsPerMeterX(2835);  // 72 dpi
        image.setDotsPerMeterY(2835);
        const QString path = dir + name;
        QImageWriter writer(path, format);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }
    static QByteArray bytes(const QString& path) { return reportstest::readBytes(path); }

    std::unique_ptr<testsupport::ScratchHome> home;
    QString dir;
    testsupport::ScriptedInteraction user;
};

// Compares the file byte by byte before and after. At most five bytes may differ: one for the unit
// and two for each of the two densities. Encoding the picture again could change its size or its
// image data.
TEST_F(PictureResolutionTest, AJpegGetsItsResolutionWithoutBeingRecompressed) {
    const QString path = picture(QStringLiteral("LD02A0.jpg"), 1800, 1200);
    ASSERT_EQ(identifyDpi(path), QStringLiteral("72x72 1800x1200"));
    const QByteArray before = bytes(path);
    QString reason;
    ASSERT_TRUE(SetPictureResolution(path, 305, &reason)) << reason.toStdString();
    EXPECT_EQ(identifyDpi(path), QStringLiteral("305x305 1800x1200"));
    const QByteArray after = bytes(path);
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        differing += after.at(i) != before.at(i);
    EXPECT_LE(differing, 5) << "only the header's unit and densities change";
}

// Builds a JPEG without its JFIF segment by cutting it out of a normal one, then expects the
// resolution to be written all the same.
TEST_F(PictureResolutionTest, AJpegWithoutJfifHeaderGetsOne) {
    const QString path = picture(QStringLiteral("ohne.jpg"), 400, 300);
    QByteArray data = bytes(path);
    // After the two start bytes come the segment marker at 2, its length at 4 and the name at 6.
    // If another segment came first, the cut below would hit the wrong bytes.
    ASSERT_TRUE(data.mid(6, 4) == "JFIF");
    // The length has its high byte first. The casts matter where char is signed: a byte from 0x80
    // up would turn negative.
    const int length = (uchar(data.at(4)) << 8) | uchar(data.at(5));
    // The length counts its own two bytes but not the two of the marker, hence the 2 added: a
    // length of 16 removes 18 bytes.
    data.remove(2, 2 + length);  // drop the APP0 segment
    reportstest::writeBytes(path, data);
    // Makes sure that the shortened file is still a readable picture, so that a failure below is
    // not the fault of the cut.
    ASSERT_FALSE(identifyDpi(path).isEmpty());
    ASSERT_TRUE(SetPictureResolution(path, 150));
    EXPECT_EQ(identifyDpi(path), QStringLiteral("150x150 400x300"));
}

TEST_F(PictureResolutionTest, APngIsWrittenAgainWithItsResolution) {
    const QString path = picture(QStringLiteral("bild.png"), 300, 200, "png");
    ASSERT_TRUE(SetPictureResolution(path, 200));
    EXPECT_EQ(identifyDpi(path), QStringLiteral("200x200 300x200"));
}

// Each refusal gives its own reason and leaves the file as it was.
TEST_F(PictureResolutionTest, BadPicturesAreRefusedAndLeftAlone) {
    struct Case {
        QString name;
        QByteArray content;  // empty: no file
        QString reason;
    };
    // The byte arrays of the two damaged files are given with their length, since the first holds
    // a zero byte at which a plain string would end. Its segment claims 0x40 = 64 bytes in a file
    // of 11; the other file is only the start marker.
    const QList<Case> cases = {
        {QStringLiteral("fehlt.jpg"), QByteArray(), QStringLiteral("Datei nicht vorhanden")},
        {QStringLiteral("text.jpg"), QByteArray("kein Bild, nur Text"), QStringLiteral("kein lesbares Bild")},
        {QStringLiteral("kaputt.jpg"), QByteArray("\xFF\xD8\xFF\xE0\x00\x40JFIF", 11), QStringLiteral("fehlerhafte JPEG-Datei")},
        {QStringLiteral("leer.jpg"), QByteArray("\xFF\xD8", 2), QStringLiteral("kein lesbares Bild")},
    };
    for (const Case& c : cases) {
        const QString path = dir + c.name;
        if (!c.content.isEmpty())
            reportstest::writeBytes(path, c.content);
        QString reason;
        EXPECT_FALSE(SetPictureResolution(path, 300, &reason)) << c.name.toStdString();
        EXPECT_EQ(reason, c.reason) << c.name.toStdString();
        // For the missing file both sides are empty.
        EXPECT_EQ(bytes(path), c.content) << c.name.toStdString();
    }
    // The picture itself is good here, so the refusal is due to the number: 0 is no resolution,
    // and 70000 is more than the 65535 that fit into the two bytes of a JFIF density.
    EXPECT_FALSE(SetPictureResolution(picture(QStringLiteral("ok.jpg"), 10, 10), 0));
    EXPECT_FALSE(SetPictureResolution(dir + QStringLiteral("ok.jpg"), 70000));
}

// One byte per pixel keeps each test image at 100 MB; the default format of picture() would take
// four times that.
TEST_F(PictureResolutionTest, APictureOfTenThousandSquarePixels) {
    // A JPEG is handled without decoding it; a PNG of that size is refused, not decoded.
    const QString jpeg = picture(QStringLiteral("gross.jpg"), 10000, 10000, "jpg", QImage::Format_Grayscale8);
    QString reason;
    ASSERT_TRUE(SetPictureResolution(jpeg, 600, &reason)) << reason.toStdString();
    EXPECT_EQ(identifyDpi(jpeg), QStringLiteral("600x600 10000x10000"));

    const QString png = picture(QStringLiteral("gross.png"), 10000, 10000, "png", QImage::Format_Grayscale8);
    const QByteArray before = bytes(png);
    EXPECT_FALSE(SetPictureResolution(png, 600, &reason));
    EXPECT_EQ(reason, QStringLiteral("Bild zu groß (10000 x 10000 Pixel)"));
    EXPECT_EQ(bytes(png), before);
}

// The width is turned into a resolution once, from A1, and used for A2 as well, which with half
// the pixels prints 75 mm wide instead of 150. A3 matches the mask but is no picture.
TEST_F(PictureResolutionTest, AFolderOfPicturesIsPrintedAtOneWidth) {
    picture(QStringLiteral("A1.jpg"), 1800, 900);
    picture(QStringLiteral("A2.jpg"), 900, 900);
    reportstest::writeBytes(dir + QStringLiteral("A3.jpg"), "kein Bild");
    picture(QStringLiteral("B1.png"), 100, 100, "png");
    QList<int> progress;
    const int handled = SetPicturesDpi(dir, QStringLiteral("A*.jpg"), [&](int n) { progress << n; }, QStringLiteral("150"), user);
    EXPECT_EQ(handled, 2);
    // Progress starts at 0 and counts the failed file too: it reaches 3 while only 2 pictures were
    // handled.
    EXPECT_EQ(progress, (QList<int>{0, 1, 2, 3}));
    // One resolution for all, from the first picture: 1800 px on 150 mm.
    EXPECT_EQ(identifyDpi(dir + QStringLiteral("A1.jpg")), QStringLiteral("305x305 1800x900"));
    EXPECT_EQ(identifyDpi(dir + QStringLiteral("A2.jpg")), QStringLiteral("305x305 900x900"));
    EXPECT_EQ(identifyDpi(dir + QStringLiteral("B1.png")), QStringLiteral("72x72 100x100")) << "outside the mask";
    // Failures are gathered into a single message that names the file and the reason.
    ASSERT_EQ(user.messages(3).size(), 1);
    EXPECT_TRUE(user.messages(3).first().startsWith(QStringLiteral("Dpi-Änderung konnte nicht durchgeführt werden")));
    EXPECT_TRUE(user.messages(3).first().contains(QStringLiteral("A3.jpg: kein lesbares Bild")));
}

// A bad width is reported with the text as it was entered, so an empty one gives just " ungültig".
// A folder that is missing or has no matching picture returns 0 without a message.
TEST_F(PictureResolutionTest, AnInvalidWidthOrAnEmptyFolderChangesNothing) {
    const QString path = picture(QStringLiteral("A1.jpg"), 300, 300);
    for (const QString& width : {QStringLiteral("0"), QStringLiteral("abc"), QString()}) {
        EXPECT_EQ(SetPicturesDpi(dir, QStringLiteral("*.jpg"), {}, width, user), 0);
        EXPECT_EQ(user.messages(2).last(), width + QStringLiteral(" ungültig"));
    }
    EXPECT_EQ(identifyDpi(path), QStringLiteral("72x72 300x300"));
    // Taken after the three messages about the width, so that the comparison at the end shows that
    // the last two calls stayed silent.
    const auto shown = user.messages().size();
    EXPECT_EQ(SetPicturesDpi(dir, QStringLiteral("*.tif"), {}, QStringLiteral("150"), user), 0);
    EXPECT_EQ(SetPicturesDpi(home->path() + QStringLiteral("gibtsnicht/"), QStringLiteral("*.jpg"), {}, QStringLiteral("150"), user), 0);
    EXPECT_EQ(user.messages().size(), shown);
}

// ---------------------------------------------------------------- the report

class StatisticsReportTest : public reportstest::ReportTest {
protected:
    QString statDir() { return outDir + QStringLiteral("Statistik/Meier/"); }
    // The size of 400 x 300 at 96 dpi is part of the expected RTF further down; a change here
    // changes the numbers there. The folder is created when needed, and the assertion ends only
    // this helper, not the test calling it.
    void diagram(const QString& name, const QString& folder = QString()) {
        const QString dir = folder.isEmpty() ? statDir() : folder;
        QDir().mkpath(dir);
        QString reason;
        ASSERT_TRUE(SaveBarDiagram(dir + name, name, {QStringLiteral("a"), QStringLiteral("b")}, {3, 5}, 400, 300, 96, &reason))
            << reason.toStdString();
    }
    // WriteStatisticsRtf closes the report itself, and the file is read only after that. Latin-1
    // turns each byte into one character, so an umlaut in a heading can be compared directly.
    QString writeReport() {
        openReport(QStringLiteral("Meier_LD.rtf"), 37);
        EXPECT_EQ(report->OpenReportKind(), 37);
        WriteStatisticsRtf(*report, StatisticsTitleFromFolder(statDir()), statDir(), StatisticsPeriodList(kBoundaries));
        EXPECT_FALSE(report->isOpen());
        return QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("Meier_LD.rtf")));
    }
};

TEST_F(StatisticsReportTest, SectionsOnlyForDiagramsThatExistWithOneCellPerPeriod) {
    // Period 3 is left out on purpose, to get an empty cell between filled ones. The A file is the
    // main picture of a cell, the B file its companion.
    for (int p : {0, 1, 2, 4}) {
        diagram(QStringLiteral("LD02A%1.jpg").arg(p));
        diagram(QStringLiteral("LD02B%1.jpg").arg(p));
    }
    // Has no companion, and as diagram 19 it takes the century captions instead of the boundary
    // years.
    diagram(QStringLiteral("LD34A0.jpg"));
    diagram(QStringLiteral("VNmA0.jpg"));
    diagram(QStringLiteral("VNmC0.jpg"));  // not used by the report
    // Found in a subfolder: the section is written, but its cells look in the folder itself.
    diagram(QStringLiteral("TUwA0.jpg"), statDir() + QStringLiteral("alt/"));
    const QString rtf = writeReport();

    EXPECT_TRUE(rtf.contains(QStringLiteral("Statistik-Diagramme zu Meier")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Lebensdaten")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\page\\pard")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Sachgebiete")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Lebensalter")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Lebende")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Vornamen männlich")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Todesursachen Frauen")));
    // No picture of this diagram was drawn, so not even its heading may appear.
    EXPECT_FALSE(rtf.contains(QStringLiteral("Sterbemonate")));
    // Five periods: three rows, the last with one cell.
    for (const char* caption : {"alle", "bis 1700", "1700 bis 1800", "1800 bis 1900", "nach 1900"})
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\qc\\sa60 Periode: ") + QString::fromUtf8(caption) + QStringLiteral("\\cell ")))
            << caption;
    EXPECT_TRUE(rtf.contains(QStringLiteral("Periode: 1500..1600")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Periode: 1900..2000")));
    // Each picture embedded, 400 x 300 pixels at 96 dpi scaled down to the width of its cell,
    // the companion under the main picture. No link beside it: LibreOffice would draw the
    // picture it reaches as a mark of a few pixels.
    const QString embedded = QStringLiteral("\\{\\\\pict\\\\jpegblip\\\\picw400\\\\pich300\\\\picwgoal4560\\\\pichgoal3420"
                                            "(\\r\\n[0-9a-f]{1,128})+\\}");
    // 400 pixels at 96 dpi are 6000 twips, too wide for a cell of 4570, so the width becomes 4560
    // and the height shrinks alike: 4500 * 0.76 = 3420. The optional group counts a cell with a
    // companion once: four cells of LD02, one of LD34 and one of VNm.
    EXPECT_EQ(rtf.count(QRegularExpression(QStringLiteral("\\\\keepn\\\\intbl ") + embedded +
                                           QStringLiteral("(\r\n\\\\line ") + embedded + QStringLiteral(")?\\\\cell "))),
              4 + 1 + 1)
        << "every cell with a picture holds it embedded";
    EXPECT_TRUE(rtf.contains(QRegularExpression(embedded + QStringLiteral("\r\n\\\\line ") + embedded)))
        << "LD02's companion stands under its main picture";
    EXPECT_FALSE(rtf.contains(QStringLiteral("INCLUDEPICTURE")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("VNmB0.jpg")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("VNmC0.jpg")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("LD34B0.jpg"))) << "a companion that does not exist is not referenced";
    EXPECT_FALSE(rtf.contains(QStringLiteral("alt/TUwA0.jpg")));
    // Period 3 of LD02 has no picture; LD02 has 5, LD34 5, VNm 5 and TUw 5 cells: 16 missing.
    EXPECT_EQ(rtf.count(QStringLiteral("Keine")), 1 + 4 + 4 + 5);
    // The first cell edge comes once in each row, the second only in rows with two cells. Five
    // periods fill two full rows and one half row, in each of the four sections.
    EXPECT_EQ(rtf.count(QStringLiteral("\\cellx4570 ")), 4 * 3);
    EXPECT_EQ(rtf.count(QStringLiteral("\\cellx9140 ")), 4 * 2);
}

// A picture that cannot be embedded (here a file that is no JPEG) is linked instead.
TEST_F(StatisticsReportTest, PicturesOutsideTheReportFolderKeepTheirFullPath) {
    // The umlaut, the blank and the braces in the folder name each have to survive the way into
    // the RTF field.
    const QString elsewhere = home_->path() + QStringLiteral("anderswo/Süd {x}/");
    QDir().mkpath(elsewhere);
    {
        // The block closes the file, and so writes its content out, before the report looks at it.
        QFile notJpeg(elsewhere + QStringLiteral("LD10A0.jpg"));
        ASSERT_TRUE(notJpeg.open(QIODevice::WriteOnly));
        notJpeg.write("kein Bild");
    }
    openReport(QStringLiteral("Anders_LD.rtf"), 37);
    // Without boundary years there is only the period "alle", so the row ends right after its
    // single cell.
    WriteStatisticsRtf(*report, QStringLiteral("{x}"), elsewhere, StatisticsPeriodList({}));
    const QString rtf = QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("Anders_LD.rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Statistik-Diagramme zu \\{x\\}")));
    // The path in 7-bit RTF: braces escaped, the umlaut as its Windows-1252 code.
    EXPECT_TRUE(rtf.contains(QStringLiteral("INCLUDEPICTURE \"") + home_->path() + QStringLiteral("anderswo/S\\'fcd \\{x\\}/LD10A0.jpg\"")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Periode: alle\\cell \\row")));
}

}  // namespace
