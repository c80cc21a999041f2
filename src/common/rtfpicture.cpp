#include "common/rtfpicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

// Files larger than this are not read at all; the link stays.
constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;
// Pictures up to this many pixels on their longer side and this many bytes are embedded as
// they are; larger ones are scaled down so that a book of many photos stays a sensible size.
constexpr int kMaxKeptPixels = 2000;
constexpr qsizetype kMaxKeptBytes = 3 * 1024 * 1024;
constexpr int kJpegQuality = 85;

// Twips from pixels at a resolution in dots per metre (96 dpi when none is given).
double twipsOf(int pixels, int dotsPerMeter) {
    return pixels * 1440.0 / (dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0);
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpeg") == 0)
        writer.setQuality(kJpegQuality);
    return writer.write(image) ? out : QByteArray();
}

}  // namespace

QString RtfEmbeddedPicture(const QString& file, double roomTwips) {
    QFile f(file);
    if (f.size() > kMaxPictureFileBytes || !f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A photo turned by its orientation tag is written anew upright, so that no reader has
    // to know the tag and the print size fits the picture as it is seen.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format().toLower();
    const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QString();
    // The print size comes from the picture as it is, before any scaling for the file.
    double width = twipsOf(image.width(), image.dotsPerMeterX());
    double height = twipsOf(image.height(), image.dotsPerMeterY());
    if (roomTwips > 0 && width > roomTwips) {
        height = height * roomTwips / width;
        width = roomTwips;
    }
    const bool jpeg = format == "jpeg" || format == "jpg";
    const bool small =
        qMax(image.width(), image.height()) <= kMaxKeptPixels && bytes.size() <= kMaxKeptBytes && !turned;
    QByteArray data;
    bool png = false;
    if (small && (jpeg || format == "png")) {
        data = bytes;
        png = !jpeg;
    } else {
        if (qMax(image.width(), image.height()) > kMaxKeptPixels)
            image = image.scaled(kMaxKeptPixels, kMaxKeptPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        png = image.hasAlphaChannel();
        data = encoded(png ? image : image.convertToFormat(QImage::Format_RGB32), png ? "png" : "jpeg");
        if (data.isEmpty())
            return QString();
    }
    const QString hex = QString::fromLatin1(data.toHex());
    QString lines;
    lines.reserve(hex.size() + hex.size() / 64);
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        lines += QStringLiteral("\r\n");
        lines += QStringView(hex).mid(i, 128);
    }
    return QStringLiteral("{\\pict%1\\picw%2\\pich%3\\picwgoal%4\\pichgoal%5")
               .arg(png ? QStringLiteral("\\pngblip") : QStringLiteral("\\jpegblip"))
               .arg(image.width())
               .arg(image.height())
               .arg(qRound(width))
               .arg(qRound(height)) +
           lines + QStringLiteral("}");
}
