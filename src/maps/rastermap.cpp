/*
 * Keeps a map picture twice, as the untouched MapPicture and as the drawn image, together with the
 * net that places coordinates on it. Loading fills both and drawing touches image alone, so
 * ClearDrawings just copies MapPicture back. A coordinate goes from text through ParseCoordinate
 * and the net to a pixel, then to DrawPoint and DrawText, which use the painter of a running Batch
 * or open their own for the call. The flag changed and the onChanged callback report drawings to
 * the owner.
 */
#include "maps/rastermap.h"
#include "common/safefilewriter.h"

#include "common/coordinates.h"
#include "settings/inifile.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace maps {

bool ParseCoordinate(const QString& text, double& value) {
    value = 0;
    const QString t = text.trimmed();
    if (t.isEmpty() || !TryParseDegrees(t, value))
        return false;
    // Zero counts as missing, so a text of 0 degrees is refused like an unreadable one.
    return value != 0 && std::isfinite(value);
}

RasterMap::RasterMap() { net = MapNet::defaults(0, 0); }

void RasterMap::markChanged() {
    changed = true;
    if (onChanged)
        onChanged(QStringLiteral("Verändert"));
}

RasterMap::LoadResult RasterMap::LoadMap(const QString& path) {
    const QFileInfo info(path);
    QImage picture;
    LoadResult result = LoadResult::Loaded;
    if (!info.exists()) {
        result = LoadResult::MissingPicture;
    } else {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // Scanned maps are large: a picture up to 1 GB in memory (some 16,000 x 16,000
        // pixels) is read; the reader's own limit stays for everything else.
        const QSize size = reader.size();
        // Four bytes per pixel, rounded up: 16000 x 16000 gives 977, which passes the test against
        // 1024; a picture above that keeps the old limit.
        const qint64 megabytes = qint64(size.width()) * size.height() * 4 / (1024 * 1024) + 1;
        const int limit = QImageReader::allocationLimit();
        if (size.isValid() && megabytes > limit && megabytes <= 1024)
            QImageReader::setAllocationLimit(int(megabytes));
        picture = reader.read();
        // The limit applies to the whole process, so it is put back right after the read, whatever
        // the outcome.
        QImageReader::setAllocationLimit(limit);
        if (picture.isNull() || picture.width() < 2 || picture.height() < 2)
            result = LoadResult::DamagedPicture;
    }
    if (result == LoadResult::Loaded) {
        // Drawings and cut-outs work on one pixel format, whatever the file held.
        MapPicture = picture.convertToFormat(QImage::Format_RGB32);
        LoadedMapPath = path;
        // QImage shares its pixels until one copy is painted on, so the second copy takes no
        // memory before the first drawing, and MapPicture stays untouched.
        image = MapPicture;
        changed = false;
        if (onChanged)
            onChanged(QString());
    }
    // The net belongs to the picture: a picture that could not be read leaves the map shown
    // with its own net (taking the new net alone would misplace every point on the old map).
    const QString base = info.path() + u'/' + info.completeBaseName();
    if (result == LoadResult::Loaded)
        ReadPointFile(base + QStringLiteral(".txt"), width(), height(), net);
    const QString iniPath = base + QStringLiteral(".ini");
    hasOwnSettings = QFileInfo::exists(iniPath);
    if (hasOwnSettings && result == LoadResult::Loaded)
        ReadMapDisplaySettings(settings::IniFile(iniPath), display);
    return result;
}

void RasterMap::SetPicture(const QImage& picture, const MapNet& newNet) {
    MapPicture = picture.convertToFormat(QImage::Format_RGB32);
    image = MapPicture;
    net = newNet;
    changed = false;
}

// Writes point file, picture and settings in this order and stops at the first failure, so false
// can leave the earlier files written. The side files take the picture's name without its last
// suffix, and any suffix but bmp yields a JPEG.
bool RasterMap::SaveMapAs(const QString& path, bool withFiles) {
    const QFileInfo info(path);
    const QString base = info.path() + u'/' + info.completeBaseName();
    if (withFiles && !WritePointFile(base + QStringLiteral(".txt"), net))
        return false;
    SafeFileWriter file(path);
    if (!file.open())
        return false;
    QImageWriter writer(file.device(), info.suffix().toLower() == QLatin1String("bmp") ? QByteArray("bmp") : QByteArray("jpg"));
    if (writer.format() == "jpg") {
        writer.setQuality(90);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888)) || !file.commit())
        return false;
    if (withFiles) {
        settings::IniFile ini(base + QStringLiteral(".ini"));
        WriteMapDisplaySettings(ini, display);
        if (!ini.trySave())
            return false;
    }
    return true;
}

void RasterMap::ClearDrawings() {
    image = MapPicture;
    changed = false;
    if (onChanged)
        onChanged(QString());
}

// Only the outermost Batch creates a painter; a nested one keeps its painter_ null, and its
// destructor then does nothing. The display font is taken here once, so a font change during the
// batch does not reach the painter, and image must not be replaced before the batch ends.
RasterMap::Batch::Batch(RasterMap& map) : map_(map), painter_(nullptr), metrics_(nullptr) {
    if (map.painter_ || map.image.isNull())
        return;  // an outer batch runs, or nothing to draw on
    painter_ = new QPainter(&map.image);
    metrics_ = new QFontMetrics(map.display.font());
    painter_->setFont(map.display.font());
    map.painter_ = painter_;
    map.metrics_ = metrics_;
}

RasterMap::Batch::~Batch() {
    if (!painter_)
        return;
    map_.painter_ = nullptr;
    map_.metrics_ = nullptr;
    delete painter_;
    delete metrics_;
}

void RasterMap::DrawPoint(int X, int Y, bool circle) {
    if (image.isNull())
        return;
    QPainter own;
    if (!painter_)
        own.begin(&image);
    QPainter& p = painter_ ? *painter_ : own;
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor c = ColorFromBgr(display.PointColor);
    p.setPen(QPen(c, 1));
    p.setBrush(c);
    // The rectangle includes both corners, so its side is 2 * d + 1: sizes 2 and 3 give 3 pixels,
    // size 4 gives 5.
    const int d = display.PointSize / 2;
    if (display.PointSize <= 4) {
        p.fillRect(QRect(QPoint(X - d, Y - d), QPoint(X + d, Y + d)), c);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(QRect(QPoint(X - d, Y - d), QPoint(X + d, Y + d)));
    }
    if (circle) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::red, 3));
        p.drawEllipse(QPoint(X, Y), 20, 20);
    }
}

QSize RasterMap::textSize(const QString& text) const {
    if (metrics_)
        return {metrics_->horizontalAdvance(text), metrics_->height()};
    const QFontMetrics m(display.font());
    return {m.horizontalAdvance(text), m.height()};
}

void RasterMap::DrawText(int x, int y, const QString& text, bool whiteBackground) {
    if (image.isNull() || text.isEmpty())
        return;
    QPainter own;
    if (!painter_)
        own.begin(&image);
    QPainter& p = painter_ ? *painter_ : own;
    if (!painter_)
        p.setFont(display.font());  // a batch set it when it began
    const QSize size = textSize(text);
    const QRect box(x, y, size.width(), size.height());
    if (whiteBackground)
        p.fillRect(box, Qt::white);
    p.setPen(ColorFromBgr(display.fontColor));
    // This drawText call expects the baseline, while y is the top of the text; the ascent makes up
    // the difference.
    const int ascent = metrics_ ? metrics_->ascent() : QFontMetrics(display.font()).ascent();
    p.drawText(x, y + ascent, text);
}

// Returns 0 when the point was drawn, 1 when it falls outside the picture and 2 when a coordinate
// is unusable.
int RasterMap::Lage(const QString& lonText, const QString& latText, const QString& name, bool circle,
                    bool placeNames, bool whiteBackground) {
    double lon = 0, lat = 0;
    if (!ParseCoordinate(lonText, lon) || !ParseCoordinate(latText, lat))
        return 2;
    const QPoint px = net.GeoToPixel(lon, lat);
    const int X = px.x(), Y = px.y();
    // The outermost pixel rows and columns are excluded as well, and the (-3, -3) of a failed net
    // also ends here.
    if (!(0 < X && X < width() - 1 && 0 < Y && Y < height() - 1))
        return 1;
    DrawPoint(X, Y, circle);
    if (placeNames && !name.isEmpty()) {
        const QSize size = textSize(name);
        const int e = std::max(4, display.PointSize / 2);
        int x = X + e;
        if (x + size.width() > width() - 1)
            x = X - e - size.width();
        int y = Y;
        if (y + size.height() > height() - 1)
            y = Y - size.height();
        DrawText(x, y, name, whiteBackground);
    }
    markChanged();
    return 0;
}

int RasterMap::DrawPlaces(const QList<MapPlace>& places) {
    int count = 0;
    // One Batch spans the list, so that Lage does not open a painter and build font metrics for
    // each place.
    Batch batch(*this);
    for (const MapPlace& place : places)
        if (Lage(place.longitude, place.latitude, place.name, false) == 0)
            ++count;
    return count;
}

QImage DrawMapWithPlaces(const QString& mapPath, const QList<MapPlace>& places, bool placeNames) {
    RasterMap map;
    if (map.LoadMap(mapPath) != RasterMap::LoadResult::Loaded)
        return {};
    // Set after LoadMap, which may refill display from the map's own settings file.
    map.display.placeNames = placeNames;
    map.DrawPlaces(places);
    return map.image;
}

}  // namespace maps
