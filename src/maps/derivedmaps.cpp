/*
 * Makes new maps from an existing one and gives each a net that fits its own pixels. MakeCutOut
 * sorts and clips the corners, has CropPictureToJpeg write the picture and CutOutNet move the net
 * to the new origin. MakeResizedMap scales a picture file and the pixel numbers of its point file
 * by the same percent. Both write the picture first, then the point file, then copy the settings
 * file. DetailMapSize and DetailNet only compute, while WritePlateCarreePointFile extends known
 * edge coordinates to the whole picture and saves the result.
 */
#include "maps/derivedmaps.h"
#include "common/safefilewriter.h"

#include "common/fileservices.h"
#include "common/textroutines.h"
#include "maps/mapfiles.h"
#include "maps/rastermap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringConverter>
#include <cmath>

namespace maps {

namespace {
// Swaps only the last suffix, so "Nord.alt.jpg" leads to "Nord.alt.txt".
QString withExtension(const QString& path, const QString& ext) {
    const QFileInfo info(path);
    return info.path() + u'/' + info.completeBaseName() + ext;
}
// A value that does not fit an int becomes 0, which MakeResizedMap rejects as a picture size.
int roundi(double v) {
    int out = 0;
    return RoundToPixel(v, out) ? out : 0;
}
}  // namespace

bool CropPictureToJpeg(const QImage& picture, int x1, int x2, int y1, int y2, const QString& path) {
    // Has to precede the clamping: a null picture has width 0, and std::clamp with the bounds 0
    // and -1 is undefined.
    if (picture.isNull())
        return false;
    x1 = std::clamp(x1, 0, picture.width() - 1);
    x2 = std::clamp(x2, 0, picture.width() - 1);
    y1 = std::clamp(y1, 0, picture.height() - 1);
    y2 = std::clamp(y2, 0, picture.height() - 1);
    // Clamping keeps the order of the corners, so this catches corners passed in descending order.
    if (x2 < x1 || y2 < y1)
        return false;
    // A QRect built from two points includes both of them: x1 = 0 and x2 = 9 copy ten columns.
    const QImage part = picture.copy(QRect(QPoint(x1, y1), QPoint(x2, y2))).convertToFormat(QImage::Format_RGB888);
    SafeFileWriter f(path);
    return f.open() && part.save(f.device(), "jpg") && f.commit();
}

MapNet CutOutNet(const MapNet& net, int x1, int y1, int x2, int y2) {
    double lonA = 0, latA = 0, lonB = 0, latB = 0;
    net.PixelToGeo(x1, y1, lonA, latA);
    net.PixelToGeo(x2, y2, lonB, latB);
    double lonM = (lonA + lonB) / 2;
    double unused = 0;
    // The mean longitude need not fall on a whole pixel. Going to the nearest pixel and back
    // replaces lonM by the longitude of that pixel, so the middle point's X and longitude agree;
    // the latitude that comes back is dropped.
    const QPoint mid = net.GeoToPixel(lonM, latA);
    net.PixelToGeo(mid.x(), mid.y(), lonM, unused);
    MapNet out;
    auto set = [&](int i, double lon, double lat, QPoint px) {
        TPunkt& q = out.p[size_t(i)];
        q.longitude = lon;
        q.latitude = lat;
        q.X = px.x();
        q.Y = px.y();
    };
    // Source pixels minus the origin are cut-out pixels: column 350 becomes 250 when x1 = 100.
    // Points 0 and 5 come straight from the corners, point 5 as width and height: x1 = 100 and x2
    // = 299 give X = 200.
    const QPoint origin(x1, y1);
    set(0, lonA, latA, QPoint(0, 0));
    set(1, lonM, latA, net.GeoToPixel(lonM, latA) - origin);
    set(2, lonB, latA, net.GeoToPixel(lonB, latA) - origin);
    set(3, lonA, latB, net.GeoToPixel(lonA, latB) - origin);
    set(4, lonM, latB, net.GeoToPixel(lonM, latB) - origin);
    set(5, lonB, latB, QPoint(x2 - x1 + 1, y2 - y1 + 1));
    return out;
}

QString MakeCutOut(const RasterMap& map, const QString& mapsFolder, const QString& mapName, int xa, int ya, int xb,
                   int yb) {
    const QString base = QFileInfo(mapName).completeBaseName();
    const QString name = UniqueFileName(mapsFolder, base + QStringLiteral("_Ausschnitt.jpg"), true);
    if (name.isEmpty())
        return {};
    const QString path = QDir(mapsFolder).filePath(name);
    // CutOutNet does no clipping, so crop and net must both get these values. On a map 400 pixels
    // wide, xa = 500 and xb = -20 become x1 = 0 and x2 = 399.
    const int x1 = std::max(0, std::min(xa, xb)), y1 = std::max(0, std::min(ya, yb));
    const int x2 = std::min(map.width() - 1, std::max(xa, xb)), y2 = std::min(map.height() - 1, std::max(ya, yb));
    if (!CropPictureToJpeg(map.MapPicture, x1, x2, y1, y2, path))
        return {};
    if (!WritePointFileFixed(withExtension(path, QStringLiteral(".txt")), CutOutNet(map.net, x1, y1, x2, y2)))
        return {};
    const QString ini = QDir(mapsFolder).filePath(base + QStringLiteral(".ini"));
    if (QFileInfo::exists(ini)) {
        // QFile::copy refuses to overwrite, so a leftover settings file of the same name has to go
        // first.
        QFile::remove(withExtension(path, QStringLiteral(".ini")));
        QFile::copy(ini, withExtension(path, QStringLiteral(".ini")));
    }
    return path;
}

QStringList ScalePointFileLines(const QStringList& lines, int percent) {
    QStringList out;
    for (const QString& line : lines) {
        const QString upper = line.toUpper();
        // The key must fill the first two characters, since the number is read from position 2 on.
        // At 50 percent "X=401" gives 200.5, which rounds to the even "X=200".
        if (upper.contains(QStringLiteral("X=")) || upper.contains(QStringLiteral("Y="))) {
            const int number = StrToIntOrZero(line.mid(2));
            out << line.left(2) + QString::number(roundi(number * percent / 100.0));
        } else {
            out << line;
        }
    }
    return out;
}

QString MakeResizedMap(const QString& picturePath, const QString& mapsFolder, const QString& mapName, int percent) {
    if (percent <= 0)
        return {};
    const QString base = QFileInfo(mapName).completeBaseName();
    const QString name = UniqueFileName(mapsFolder, base + u'_' + QString::number(percent) + QStringLiteral(".jpg"), true);
    if (name.isEmpty())
        return {};
    const QString newPath = QDir(mapsFolder).filePath(name);
    QImageReader reader(picturePath);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    const QSize target(roundi(picture.width() * percent / 100.0), roundi(picture.height() * percent / 100.0));
    // Small pictures can shrink to nothing: 40 pixels at 1 percent are 0.4, rounded to 0.
    if (target.width() < 1 || target.height() < 1)
        return {};
    const QImage scaled = picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        SafeFileWriter f(newPath);
        if (!f.open() || !scaled.convertToFormat(QImage::Format_RGB888).save(f.device(), "jpg", 90) ||
            !f.commit())
            return {};
    }
    QFile in(withExtension(picturePath, QStringLiteral(".txt")));
    // The point file is optional here; a picture without one is still resized.
    if (in.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(in.readAll());
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
        // A closing line break leaves an empty last element; kept, it would add a blank line,
        // because the join below appends its own line break.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        SafeFileWriter out(withExtension(newPath, QStringLiteral(".txt")));
        if (!out.open() ||
            !out.write((ScalePointFileLines(lines, percent).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()) ||
            !out.commit())
            return {};
    }
    const QString ini = withExtension(picturePath, QStringLiteral(".ini"));
    if (QFileInfo::exists(ini)) {
        QFile::remove(withExtension(newPath, QStringLiteral(".ini")));
        QFile::copy(ini, withExtension(newPath, QStringLiteral(".ini")));
    }
    return newPath;
}

QSize DetailMapSize(QRect selection, QSize screen) {
    const QRect s = selection.normalized();
    const double r = double(s.width()) / double(std::max(1, s.height()));
    // A screen of 1920 x 1080 gives the limits 1266 x 700. A selection of 400 x 200 (r = 2) is
    // wider than that and becomes 1266 x 633; a square one is bound by the height and becomes 700
    // x 700.
    const int maxW = (screen.width() - 20) * 2 / 3;
    const int maxH = (screen.height() - 30) * 2 / 3;
    if (r > double(maxW) / double(std::max(1, maxH)))
        return {maxW, std::max(1, int(std::trunc(maxW / r)))};
    return {std::max(1, int(std::trunc(maxH * r))), maxH};
}

MapNet DetailNet(int width, int height, double lonA, double latA, double lonB, double latB) {
    MapNet net;
    const int hw = width / 2;
    for (int i = 0; i < 6; ++i) {
        TPunkt& q = net.p[size_t(i)];
        // i % 3 is the column and i < 3 the upper row: longitudes 10 to 14 give 10, 12 and 14.
        q.longitude = lonA + (lonB - lonA) / 2 * (i % 3);
        q.latitude = i < 3 ? latA : latB;
        q.X = (i % 3) * hw;
        q.Y = i < 3 ? 0 : height;
    }
    return net;
}

bool WritePlateCarreePointFile(const QString& pointFile, int W, int H, double north, int yN, double south, int yS,
                               double west, int xW, double east, int xE) {
    if (yN == yS || xW == xE || W <= 0 || H <= 0)
        return false;
    // The straight line through two known edges, also used beyond them: with 50 degrees at row 10
    // and 40 at row 110, row 0 gets 51. Equal rows or columns would divide by zero, hence the
    // check above.
    auto L = [](double x, double x1, double x2, double a1, double a2) { return a1 + (a2 - a1) * (x - x1) / (x2 - x1); };
    const int half = W / 2;
    const double lat0 = L(0, yN, yS, north, south), latH = L(H, yN, yS, north, south);
    const double lon0 = L(0, xW, xE, west, east), lonW = L(W, xW, xE, west, east);
    // Uses half / W instead of one half, so that the middle longitude stays exact when an odd W
    // makes half round down.
    const double lonM = lon0 + (lonW - lon0) * half / W;
    MapNet net;
    const double lons[3] = {lon0, lonM, lonW};
    const int xs[3] = {0, half, W};
    for (int i = 0; i < 6; ++i) {
        TPunkt& q = net.p[size_t(i)];
        q.longitude = lons[i % 3];
        q.latitude = i < 3 ? lat0 : latH;
        q.X = xs[i % 3];
        q.Y = i < 3 ? 0 : H;
    }
    return WritePointFileFixed(pointFile, net);
}

}  // namespace maps
