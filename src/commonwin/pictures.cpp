/*
 * Finds a picture by its base name, reads caption and frame data from JPEG files, and saves a
 * widget's appearance as a JPEG. Both JPEG readers check the start bytes FF D8 and then walk the
 * segments through a ByteReader: marker, two-byte length, content. Each segment has to be consumed
 * to its exact end, because marker() accepts nothing but 0xFF as the next byte. The walk ends at
 * the picture data at the latest, so the compressed data is never parsed.
 */
#include "commonwin/pictures.h"

#include "common/charsets.h"
#include "common/safefilewriter.h"
#include "common/fileservices.h"
#include "platform/interaction/interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// Bounded reading of a device: every read says whether the bytes were there.
class ByteReader {
public:
    explicit ByteReader(QIODevice& d) : d_(d) {}

    bool byte(int& out) {
        char c;
        if (d_.read(&c, 1) != 1) return false;
        // Without the unsigned cast, 0xFF could arrive as -1 and the marker comparisons would
        // fail.
        out = static_cast<unsigned char>(c);
        return true;
    }

    bool word(int& out) {
        int hi, lo;
        if (!byte(hi) || !byte(lo)) return false;
        // High byte first, as JPEG stores it: 0x01 0x2C gives 300.
        out = (hi << 8) | lo;
        return true;
    }

    bool bytes(qint64 n, QByteArray& out) {
        if (n < 0) return false;
        // Checked before reading, so a length that points past the end fails with the position
        // unchanged.
        if (!d_.isSequential() && d_.pos() + n > d_.size()) return false;
        out = d_.read(n);
        return out.size() == n;
    }

    bool skip(qint64 n) {
        if (n < 0) return false;
        if (!d_.isSequential()) {
            if (d_.pos() + n > d_.size()) return false;
            return d_.seek(d_.pos() + n);
        }
        // A sequential device cannot seek, so the bytes are read and dropped in blocks of up to
        // 4096; an early end or a read error gives false.
        while (n > 0) {
            char buf[4096];
            const qint64 got = d_.read(buf, qMin<qint64>(n, sizeof buf));
            if (got <= 0) return false;
            n -= got;
        }
        return true;
    }

    // The next marker code after its 0xFF (fill bytes skipped); false when the data does not
    // continue with a marker.
    bool marker(int& code) {
        int b;
        if (!byte(b) || b != 0xFF) return false;
        do {
            if (!byte(b)) return false;
        } while (b == 0xFF);
        code = b;
        return true;
    }

private:
    QIODevice& d_;
};

// Markers without a length word. Reading a length after one of them would swallow the start of the
// next marker.
bool isStandalone(int m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD9); }

// Turns CR, LF and CRLF alike into CRLF, after dropping a single CR at the very end: "a\nb\r"
// becomes "a\r\nb".
QString normaliseLineEnds(QString s) {
    if (s.endsWith(u'\r')) s.chop(1);
    QString r;
    r.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\r') {
            r += QLatin1String("\r\n");
            // The LF of a CRLF pair is skipped, or it would produce a second line break.
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            r += QLatin1String("\r\n");
        } else {
            r += c;
        }
    }
    return r;
}

// The comment as a caption, or empty when it is none.
QString usableComment(QByteArray data) {
    if (data.endsWith('\0')) data.chop(1);  // a terminating zero some writers add
    // A zero byte still left inside marks the data as something other than text.
    if (data.isEmpty() || data.contains('\0')) return QString();
    for (const char* ignored : {"File written by", "Created by", "LEAD"})
        if (data.startsWith(ignored)) return QString();
    return normaliseLineEnds(DecodeUtf8OrCp1252(data));
}

}  // namespace

// The order of the extensions decides when several files share the base name: a .jpg wins over a
// .png. baseName comes without extension; the result is empty when none is found.
QString FindPictureFile(const QString& baseName, const QString& folder) {
    for (const char* ext : {".jpg", ".gif", ".bmp", ".png"}) {
        const QString found = FindFileInPaths(baseName + QLatin1String(ext), folder);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

QString ReadJpegComment(const QString& path) {
    if (QFileInfo(path).suffix().toLower() != QLatin1String("jpg")) return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::interaction().showMessage(int(ui::MessageKind::Warning),
                                      QStringLiteral("Datei\r\n") + path +
                                          QStringLiteral("\r\nkann nicht geöffnet werden"));
        return QString();
    }
    ByteReader in(f);
    int a, b;
    if (!in.byte(a) || !in.byte(b) || a != 0xFF || b != 0xD8) return QString();
    // A later comment replaces an earlier one (an editor appends its new caption); when the
    // last one is unusable, the first usable one stands.
    QString first;
    QString last;
    int m;
    while (in.marker(m)) {
        if (m == 0xD9 || m == 0xDA) break;  // end of image, or the picture data begins
        if (isStandalone(m)) continue;
        int length;
        // The length counts its own two bytes, so anything below 2 is invalid and the content is
        // length - 2 bytes.
        if (!in.word(length) || length < 2) break;
        if (m == 0xFE) {
            QByteArray data;
            if (!in.bytes(length - 2, data)) {  // truncated: the last comment is unusable
                last.clear();
                break;
            }
            last = usableComment(data);
            // Filled only while empty, so it keeps the first usable caption. With "Harbour"
            // followed by "Created by X", last ends up empty and "Harbour" is returned.
            if (first.isEmpty()) first = last;
        } else if (!in.skip(length - 2)) {
            break;
        }
    }
    return last.isEmpty() ? first : last;
}

// Fills info only when it returns true, at the first frame header. Too short a stream fails
// silently, wrong start bytes with a message.
bool ReadJpegInfo(QIODevice& stream, JpegInfo& info) {
    if (!stream.isSequential() && stream.size() - stream.pos() <= 8) return false;
    ByteReader in(stream);
    int a, b;
    if (!in.byte(a) || !in.byte(b) || a != 0xFF || b != 0xD8) {
        ui::interaction().showMessage(int(ui::MessageKind::Warning), QStringLiteral("Kein JPEG-Format!"));
        return false;
    }
    // These defaults stand when no JFIF segment with a usable density precedes the frame header.
    int hDensity = 96;
    int vDensity = 96;
    int m;
    while (in.marker(m)) {
        if (m == 0xD9 || m == 0xDA) return false;  // no frame header before the picture data
        if (isStandalone(m)) continue;
        int length;
        if (!in.word(length) || length < 2) return false;
        if (m >= 0xC0 && m <= 0xC3) {
            int precision, height, width, components;
            // 8 is the length word (2) plus precision (1), height (2), width (2) and components
            // (1).
            if (length < 8 || !in.byte(precision) || !in.word(height) || !in.word(width) ||
                !in.byte(components))
                return false;
            info.width = width;
            info.height = height;
            // Counts 8 bits per component, so three components give 24; the precision read above
            // does not enter into it.
            info.bitsPerPixel = components * 8;
            info.horizontalDensity = hDensity;
            info.verticalDensity = vDensity;
            return true;
        }
        if (m == 0xE0) {
            QByteArray seg;
            if (!in.bytes(length - 2, seg)) return false;
            if (seg.size() >= 12 && seg.startsWith(QByteArray("JFIF\0", 5))) {
                auto word = [&](int i) {
                    return (static_cast<unsigned char>(seg[i]) << 8) | static_cast<unsigned char>(seg[i + 1]);
                };
                const int h = word(8);
                const int v = word(10);
                // A density of 0 or 1 gives no real resolution and becomes 96, while 300 is kept.
                hDensity = h <= 1 ? 96 : h;
                vDensity = v <= 1 ? 96 : v;
            }
            continue;
        }
        if (!in.skip(length - 2)) return false;
    }
    return false;
}

// Unlike ReadJpegComment, this shows no message when the file cannot be opened.
bool ReadJpegInfo(const QString& path, JpegInfo& info) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return ReadJpegInfo(f, info);
}

bool ChartToJpegFile(QWidget& chart, const QString& path) {
    const QPixmap picture = chart.grab();
    // JPEG has no transparency, so the grab is painted over opaque white.
    QImage image(picture.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        p.drawPixmap(0, 0, picture);
    }
    return saveImageSafely(image, path, "JPG", 80);
}
