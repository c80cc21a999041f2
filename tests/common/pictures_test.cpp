// JPEG comments and sizes, read from small JPEG files the tests make themselves.
#include "commonwin/pictures.h"

#include "common/fileservices.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// Encodes a one-coloured picture in memory, so no sample files are needed. The grey format makes
// the encoder write one colour component instead of three, which the bits-per-pixel check depends
// on.
QByteArray makeJpeg(int width, int height, bool gray = false) {
    QImage image(width, height, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(gray ? Qt::gray : Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return buffer.data();
}

// A segment inserted right after the start of the image. The length word says
// payload + 2 unless given.
QByteArray withSegment(QByteArray jpeg, int marker, const QByteArray& payload, int length = -1) {
    // A JPEG length word counts its own two bytes, so a payload of 5 is announced as 7. It is
    // written high byte first: 60000 becomes EA 60. Passing 0, 1 or 60000 produces deliberately
    // broken segments.
    const int l = length < 0 ? int(payload.size()) + 2 : length;
    QByteArray seg;
    seg.append(char(0xFF)).append(char(marker)).append(char((l >> 8) & 0xFF)).append(char(l & 0xFF)).append(payload);
    // Offset 2 lies behind the FF D8 start marker. The segment lands in front of the JFIF header
    // and of earlier insertions, so repeated calls build the file in reverse order.
    jpeg.insert(2, seg);
    return jpeg;
}

// FE is the JPEG comment marker. The payload gets no terminating zero unless the caller puts one
// in.
QByteArray withComment(const QByteArray& jpeg, const QByteArray& comment) { return withSegment(jpeg, 0xFE, comment); }

// The JFIF header of the encoder's output with other density values.
QByteArray withDensity(QByteArray jpeg, int x, int y) {
    // Both densities are 16-bit values, high byte first, at fixed offsets: 300 is stored as 01 2C.
    // The offsets hold only while the JFIF header directly follows the start marker, so call this
    // before any segment is inserted. The unit byte at offset 13 stays as the encoder wrote it.
    jpeg[14] = char(x >> 8);
    jpeg[15] = char(x & 0xFF);
    jpeg[16] = char(y >> 8);
    jpeg[17] = char(y & 0xFF);
    return jpeg;
}

class PictureFiles : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        plain = makeJpeg(8, 6);
        // The encoder's output begins with the start of image and a JFIF header.
        ASSERT_GT(plain.size(), 20);
        // withDensity patches fixed offsets and withSegment inserts at offset 2, so both rely on
        // this layout.
        ASSERT_EQ(plain.left(4), QByteArray("\xFF\xD8\xFF\xE0"));
        // The explicit 5 keeps the zero that ends the identifier; without it the array would stop
        // after four letters.
        ASSERT_EQ(plain.mid(6, 5), QByteArray("JFIF\0", 5));
    }

    // Creates missing folders, so names such as "tief/Ahn.gif" work. The file is flushed and
    // closed when f goes out of scope, before the caller reads it. The check is an EXPECT because
    // ASSERT needs a function returning void.
    QString write(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }

    // Each test gets its own folder, deleted with the fixture.
    QTemporaryDir dir;
    QByteArray plain;
};

struct CommentCase {
    const char* what;
    QByteArray comment;
    QString expected;
};

// PictureFiles already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class JpegCommentTest : public PictureFiles, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(JpegCommentTest, ReadsTheCaption) {
    const QString path = write(QStringLiteral("bild.jpg"), withComment(plain, GetParam().comment));
    EXPECT_EQ(ReadJpegComment(path), GetParam().expected) << GetParam().what;
}

// The explicit lengths are needed to get a zero byte into the data: one at the end is dropped, one
// inside discards the whole comment. Lone CR and LF both become CR LF, and a line end at the very
// end goes. FC alone is not valid UTF-8 and is read by code page, whereas C3 BC is one UTF-8 ü.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegCommentTest,
    ::testing::Values(CommentCase{"a caption", QByteArray("Hochzeit 1950"), QStringLiteral("Hochzeit 1950")},
                      CommentCase{"program comment", QByteArray("Created by GIMP"), QString()},
                      CommentCase{"program comment", QByteArray("File written by Adobe Photoshop"), QString()},
                      CommentCase{"program comment", QByteArray("LEADTOOLS"), QString()},
                      CommentCase{"a terminating zero", QByteArray("Taufe\0", 6), QStringLiteral("Taufe")},
                      CommentCase{"a zero inside", QByteArray("a\0b", 3), QString()},
                      CommentCase{"line ends", QByteArray("a\rb\nc\r\nd\r"), QStringLiteral("a\r\nb\r\nc\r\nd")},
                      CommentCase{"code page text", QByteArray("M\xFCller"), QStringLiteral("Müller")},
                      CommentCase{"UTF-8 text", QByteArray("M\xC3\xBCller"), QStringLiteral("Müller")},
                      CommentCase{"an empty comment", QByteArray(), QString()}));

TEST_F(PictureFiles, TheLastCommentCountsWhenUsable) {
    // Each comment is put in front of the ones before, so the file order is the reverse.
    const QByteArray lastUsable = withComment(withComment(withComment(plain, "zweiter Titel"), "Taufe"), "Created by X");
    // File order here is "Created by X", "Taufe", "zweiter Titel": the last one is usable and wins
    // over the earlier usable one.
    EXPECT_EQ(ReadJpegComment(write(QStringLiteral("a.jpg"), lastUsable)), QStringLiteral("zweiter Titel"));
    // An unusable last comment leaves the first usable one.
    const QByteArray lastUnusable = withComment(withComment(withComment(plain, "Created by X"), "zweiter Titel"), "Taufe");
    // File order is "Taufe", "zweiter Titel", "Created by X". The fallback is the first usable
    // comment, not the one nearest the end.
    EXPECT_EQ(ReadJpegComment(write(QStringLiteral("b.jpg"), lastUnusable)), QStringLiteral("Taufe"));
    const QByteArray lastEmpty = withComment(withComment(plain, ""), "Taufe");
    EXPECT_EQ(ReadJpegComment(write(QStringLiteral("c.jpg"), lastEmpty)), QStringLiteral("Taufe"));
}

TEST_F(PictureFiles, BrokenLengthsNeitherLoopNorReadBeyondTheData) {
    // A length below 2 cannot even cover the length word, and a reader stepping by it would not
    // get past that word. The file is given up there, so the intact "Titel" behind it is not
    // returned either.
    for (int length : {0, 1}) {
        const QByteArray data = withSegment(withComment(plain, "Titel"), 0xFE, QByteArray(), length);
        const QString path = write(QStringLiteral("l%1.jpg").arg(length), data);
        EXPECT_EQ(ReadJpegComment(path), QString()) << length;
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        JpegInfo info;
        EXPECT_FALSE(ReadJpegInfo(buffer, info)) << length;
    }
    // A comment of length 2 is empty; the one after it is read.
    const QByteArray data = withSegment(withComment(plain, "Titel"), 0xFE, QByteArray(), 2);
    EXPECT_EQ(ReadJpegComment(write(QStringLiteral("l2.jpg"), data)), QStringLiteral("Titel"));
    // A length beyond the end of the file.
    const QByteArray tooLong = withSegment(plain, 0xFE, QByteArray("Titel"), 60000);
    // The five bytes of text are present, yet none of them may come back as a caption.
    EXPECT_EQ(ReadJpegComment(write(QStringLiteral("lx.jpg"), tooLong)), QString());
}

TEST_F(PictureFiles, TruncatedFilesGiveNothing) {
    const QByteArray full = withComment(plain, "Hochzeit im Mai");
    EXPECT_EQ(ReadJpegComment(write(QStringLiteral("t.jpg"), full.left(12))), QString());
    JpegInfo info;
    // No picture has this width, so it shows whether a failed read touched the structure.
    info.width = -1;
    // The comment occupies bytes 2 to 20, so the cuts fall before it, inside its text and inside
    // the JFIF header after it. None reaches the picture size.
    for (qsizetype cut : {qsizetype(3), qsizetype(12), qsizetype(30)}) {
        QBuffer buffer;
        buffer.setData(full.left(cut));
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ReadJpegInfo(buffer, info)) << cut;
    }
    EXPECT_EQ(info.width, -1);  // unchanged on failure
}

TEST_F(PictureFiles, OnlyJpgFilesAreReadAndMissingOnesReported) {
    // The bytes are a valid JPEG with a comment; the file extension alone rules it out.
    EXPECT_EQ(ReadJpegComment(write(QStringLiteral("bild.png"), withComment(plain, "Titel"))), QString());
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    const QString missing = dir.filePath(QStringLiteral("fehlt.jpg"));
    EXPECT_EQ(ReadJpegComment(missing), QString());
    // Comparing the whole list also proves that the missing file is reported just once.
    EXPECT_EQ(user.messages(),
              QStringList{QStringLiteral("Datei\r\n") + missing + QStringLiteral("\r\nkann nicht geöffnet werden")});
}

struct InfoCase {
    const char* what;
    bool gray;
    int xDensity;
    int yDensity;
    int expectedX;
    int expectedY;
};

class JpegInfoTest : public PictureFiles, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(JpegInfoTest, ReadsSizeAndDensity) {
    const InfoCase& c = GetParam();
    // The density is patched first because the comment shifts the header. The inserted comment
    // also makes the reader pass a segment before it finds the density and size.
    QByteArray data = withComment(withDensity(makeJpeg(37, 21, c.gray), c.xDensity, c.yDensity), "Titel");
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    JpegInfo info;
    ASSERT_TRUE(ReadJpegInfo(buffer, info)) << c.what;
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 21);
    // Eight bits for each colour component: one for grey, three for colour.
    EXPECT_EQ(info.bitsPerPixel, c.gray ? 8 : 24);
    EXPECT_EQ(info.horizontalDensity, c.expectedX);
    EXPECT_EQ(info.verticalDensity, c.expectedY);
}

// A stored 1 by 1 is expected back as 96 by 96, not as a density of 1. The 300 by 150 row needs
// both bytes of the word and would reveal swapped axes.
INSTANTIATE_TEST_SUITE_P(Cases, JpegInfoTest,
                         ::testing::Values(InfoCase{"aspect ratio 1:1", false, 1, 1, 96, 96},
                                           InfoCase{"300 by 150 dpi", false, 300, 150, 300, 150},
                                           InfoCase{"grey picture", true, 72, 72, 72, 72}));

TEST_F(PictureFiles, NoJpegIsReported) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    // Reopening puts the read position back to the start; after writing it stands at the end.
    png.close();
    png.open(QIODevice::ReadOnly);
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    JpegInfo info;
    EXPECT_FALSE(ReadJpegInfo(png, info));
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Kein JPEG-Format!")});
    // Eight bytes or less are no picture at all, without a message.
    QBuffer tiny;
    // These bytes begin like a proper JPEG, so it is the size that decides. The message count
    // below stays at 1 from the PNG.
    tiny.setData(plain.left(8));
    tiny.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ReadJpegInfo(tiny, info));
    EXPECT_EQ(user.messages().size(), 1);
}

TEST_F(PictureFiles, ChartSavedAsJpeg) {
    QLabel chart(QStringLiteral("Statistik"));
    chart.resize(40, 30);
    const QString path = dir.filePath(QStringLiteral("chart.jpg"));
    ASSERT_TRUE(ChartToJpegFile(chart, path));
    JpegInfo info;
    ASSERT_TRUE(ReadJpegInfo(path, info));
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 30);
    // The target folder does not exist, and saving must fail.
    EXPECT_FALSE(ChartToJpegFile(chart, dir.filePath(QStringLiteral("fehlt/ordner/chart.jpg"))));
}

// All three files hold the same JPEG bytes, so only their names matter. The extension outranks the
// depth: gif in a subfolder beats png at the top, and jpg two levels down beats both.
TEST_F(PictureFiles, PictureFoundByItsBaseNameInExtensionOrder) {
    InvalidateFileSearchIndex();
    write(QStringLiteral("Ahn.png"), plain);
    write(QStringLiteral("tief/Ahn.gif"), plain);
    EXPECT_EQ(FindPictureFile(QStringLiteral("Ahn"), dir.path()), dir.path() + QStringLiteral("/tief/Ahn.gif"));
    write(QStringLiteral("x/y/Ahn.jpg"), plain);
    // The jpg was added after a search had already run, so the index is dropped again before the
    // next one.
    InvalidateFileSearchIndex();
    EXPECT_EQ(FindPictureFile(QStringLiteral("Ahn"), dir.path()), dir.path() + QStringLiteral("/x/y/Ahn.jpg"));
    EXPECT_EQ(FindPictureFile(QStringLiteral("Niemand"), dir.path()), QString());
}

}  // namespace
