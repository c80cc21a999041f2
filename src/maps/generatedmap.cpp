// A map picture the program draws itself: the project ships no map, so tests, benchmarks
// and a first look at the map window use a plate-carree picture with a known frame.

#include "maps/rastermap.h"
#include "common/safefilewriter.h"

#include <QDir>
#include <QPainter>
#include <cmath>

namespace maps {

QImage GeneratedMapPicture(int width, int height, double west, double east, double north, double south) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(0xCC, 0xE0, 0xF0));
    if (width < 2 || height < 2 || east <= west || north <= south)
        return img;
    auto px = [&](double lon, double lat) {
        return QPointF((lon - west) / (east - west) * width, (north - lat) / (north - south) * height);
    };
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Land: a few large soft patches placed by the frame, so every frame shows some.
    p.setPen(QPen(QColor(0x8A, 0x9A, 0x5B), std::max(1, width / 800)));
    p.setBrush(QColor(0xE8, 0xE4, 0xC8));
    const double cx = (west + east) / 2, cy = (north + south) / 2;
    const double w = east - west, h = north - south;
    p.drawEllipse(QRectF(px(west + 0.05 * w, north - 0.1 * h), px(cx + 0.25 * w, south + 0.15 * h)));
    p.drawEllipse(QRectF(px(cx - 0.05 * w, north - 0.05 * h), px(east - 0.05 * w, cy - 0.05 * h)));
    p.setBrush(QColor(0xD8, 0xE8, 0xB8));
    p.drawEllipse(QRectF(px(cx + 0.1 * w, cy + 0.05 * h), px(east - 0.1 * w, south + 0.1 * h)));
    // One-degree graticule in grey.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    for (double lon = std::ceil(west); lon <= east; lon += 1)
        p.drawLine(px(lon, north), px(lon, south));
    for (double lat = std::ceil(south); lat <= north; lat += 1)
        p.drawLine(px(west, lat), px(east, lat));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, width - 1, height - 1));
    return img;
}

bool WriteGeneratedMap(const QString& folder, const QString& fileName, int width, int height, double west,
                       double east, double north, double south) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    const QImage img = GeneratedMapPicture(width, height, west, east, north, south);
    if (!saveImageSafely(img, dir.filePath(fileName), nullptr, 92))
        return false;
    const MapNet net = MapNet::plateCarree(width, height, west, east, north, south);
    return WritePointFileFixed(dir.filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".txt")), net);
}

}  // namespace maps
