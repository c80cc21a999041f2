// Pictures embedded in RTF: the picture group read back (its kind, pixel and print size, and
// the picture its hex data decodes to) for files of each kind and size, and no group for a
// file that is no picture.
#include "common/rtfpicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Group {
    QString blip;  // "jpeg" or "png"
    int picw = 0, pich = 0, goalw = 0, goalh = 0;
    QByteArray data;
};

// The parts of "{\pict\<kind>blip\picwN\pichN\picwgoalN\pichgoalN <hex lines>}"; false when
// the text has another shape.
bool readGroup(const QString& rtf, Group& g) {
    static const QRegularExpression head(QStringLiteral(
        "^\\{\\\\pict\\\\(jpeg|png)blip\\\\picw(\\d+)\\\\pich(\\d+)\\\\picwgoal(\\d+)\\\\pichgoal(\\d+)"));
    static const QRegularExpression hexLine(QStringLiteral("^[0-9a-f]{1,128}$"));
    const QRegularExpressionMatch m = head.match(rtf);
    if (!m.hasMatch() || !rtf.endsWith(u'}'))
        return false;
    g.blip = m.captured(1);
    g.picw = m.captured(2).toInt();
    g.pich = m.captured(3).toInt();
    g.goalw = m.captured(4).toInt();
    g.goalh = m.captured(5).toInt();
    // The data in lines of hex digits, each after a line end.
    const QStringList lines = rtf.mid(m.capturedEnd(), rtf.size() - 1 - m.capturedEnd()).split(QStringLiteral("\r\n"));
    if (lines.size() < 2 || !lines.first().isEmpty())
        return false;
    QByteArray hex;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!hexLine.match(lines[i]).hasMatch())
            return false;
        hex += lines[i].toLatin1();
    }
    g.data = QByteArray::fromHex(hex);
    return true;
}

QImage picture(int width, int height, int dpi, bool alpha = false, bool noise = false) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(0, 90, 0, 128) : QColor(Qt::darkGreen));
    if (noise)  // detail that does not compress: a heavy file of few pixels
        for (int y = 0; y < height; ++y)
            QRandomGenerator(7 + y).fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), width);
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

// An Exif segment with the one orientation tag, put right after the start of a JPEG file.
bool addOrientationTag(const QString& path, int orientation) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray jpeg = f.readAll();
    const QByteArray exif = QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25) +
                            char(orientation) + QByteArray(6, '\0');
    QByteArray segment("\xff\xe1", 2);
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 0xff);
    jpeg.insert(2, segment + exif);
    return f.seek(0) && f.write(jpeg) == jpeg.size();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RtfEmbeddedPicture, PicturesAreEmbeddedAtTheSizeTheirResolutionGives) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QImage image;
        const char* format;  // as saved
        int quality;
        double room;
        const char* blip;
        int picw, pich, goalw, goalh;
        bool keptAsIs;  // the file's own bytes are embedded
        int orientation = 0;  // the orientation tag written into the file (6: turned by 90 degrees)
    };
    const std::vector<Case> cases = {
        {"Jürgen Müller.jpg", picture(300, 200, 150), "JPG", 90, 9694, "jpeg", 300, 200, 2880, 1920, true},
        {"Hof.png", picture(40, 30, 96), "PNG", -1, 9694, "png", 40, 30, 600, 450, true},
        // Wider than the room: printed at the room's width, the pixels kept.
        {"Panorama.jpg", picture(1200, 600, 96), "JPG", 90, 9000, "jpeg", 1200, 600, 9000, 4500, true},
        // A camera photo: scaled down to 2000 pixels and printed at the text width.
        {"Gutshof.jpg", picture(4000, 3000, 72), "JPG", 90, 9694, "jpeg", 2000, 1500, 9694, 7271, false},
        // Few pixels, but too many bytes to keep: written anew at the same size.
        {"Rauschen.jpg", picture(1500, 1500, 300, false, true), "JPG", 100, 9694, "jpeg", 1500, 1500, 7200, 7200, false},
        // Other formats become JPEG, or PNG where they are transparent.
        {"Wappen.bmp", picture(64, 48, 96), "BMP", -1, 9694, "jpeg", 64, 48, 960, 720, false},
        {"Band.png", picture(2400, 120, 96, true), "PNG", -1, 30000, "png", 2000, 100, 30000, 1500, false},
        // Taken upright: the orientation tag turns the stored 300 x 200 pixels.
        {"Hochformat.jpg", picture(300, 200, 96), "JPG", 90, 9694, "jpeg", 200, 300, 3000, 4500, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(c.image.save(path, c.format, c.quality));
        if (c.orientation)
            ASSERT_TRUE(addOrientationTag(path, c.orientation));
        Group g;
        const QString rtf = RtfEmbeddedPicture(path, c.room);
        ASSERT_TRUE(readGroup(rtf, g)) << rtf.left(200).toStdString();
        EXPECT_EQ(g.blip, QString::fromLatin1(c.blip));
        EXPECT_EQ(g.picw, c.picw);
        EXPECT_EQ(g.pich, c.pich);
        EXPECT_NEAR(g.goalw, c.goalw, 1);
        EXPECT_NEAR(g.goalh, c.goalh, 1);
        const QByteArray file = readAll(path);
        EXPECT_EQ(g.data == file, c.keptAsIs);
        // Pictures scaled down, or written anew for their weight, take fewer bytes.
        if (c.picw * c.pich < c.image.width() * c.image.height() || file.size() > 3 * 1024 * 1024)
            EXPECT_LT(g.data.size(), file.size());
        // The embedded bytes are a picture of the size the group names.
        QImage embedded;
        ASSERT_TRUE(embedded.loadFromData(g.data, c.blip));
        EXPECT_EQ(embedded.size(), QSize(c.picw, c.pich));
    }
}

TEST(RtfEmbeddedPicture, AFileThatIsNoPictureGivesNoGroup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"kaputt.jpg", QByteArray("kein Bild")},
        {"leer.png", QByteArray()},
        {"abgeschnitten.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(RtfEmbeddedPicture(f.fileName(), 9694), QString());
    }
    EXPECT_EQ(RtfEmbeddedPicture(dir.filePath(QStringLiteral("fehlt.jpg")), 9694), QString());
    EXPECT_EQ(RtfEmbeddedPicture(dir.path(), 9694), QString());
}

}  // namespace
