// Overlays of the raster map: persons' places with paths and arrows, the graticule and the
// scale bar, all drawn on the drawn copy in picture pixels.

#include "maps/rastermap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <numbers>

namespace maps {

namespace {

int roundi(double v) {
    int out = 0;
    return RoundToPixel(v, out) ? out : 0;
}

}  // namespace

QColor RasterMap::PersonColour(int n) {
    static const quint32 colours[10] = {0x0000FF, 0x008000, 0xFF0000, 0x000080, 0x00FF00,
                                        0xFF00FF, 0xFFFF00, 0x800080, 0xF0CAA6, 0x000000};
    // The double modulo keeps the index in 0..9 for negative n too: 12 gives entry 2, -1 gives (-1
    // + 10) % 10 = 9.
    return ColorFromBgr(colours[((n % 10) + 10) % 10]);
}

QFont RasterMap::labelFont() const {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(6);
    return f;
}

// Marks the usable places in list order and, unless placesOnly is set, joins each to the one
// marked before it. A negative index leaves the arrows without a number. The result tells whether
// a line was drawn, so it stays false with placesOnly or when fewer than two places are marked.
bool RasterMap::DrawPersonPlaces(const QList<LifePlace>& places, bool placesOnly, int index, const QColor& colour,
                                 bool withNames) {
    if (places.size() < 2 || image.isNull())
        return false;
    bool drawn = false;
    const double L = image.width() * 0.02;
    const double L3 = L / 3;
    bool havePrevious = false;
    QPoint prev;
    QString prevLabel;
    bool firstEntry = true;
    const int W = width(), H = height();
    Batch batch(*this);
    for (const LifePlace& entry : places) {
        // prevLabel belongs to the last place marked, not to the last entry: after A and a B
        // without coordinates, another A is still skipped as a repeat.
        if (!firstEntry && entry.label == prevLabel)
            continue;
        firstEntry = false;
        // 0/0 counts as missing coordinates; the path then runs straight from the last marked
        // place to the next usable one.
        if (entry.longitude == 0 && entry.latitude == 0)
            continue;
        const QPoint C = net.GeoToPixel(entry.longitude, entry.latitude);
        DrawPoint(C.x(), C.y(), false);
        if (withNames) {
            // DrawText takes its colour from display, so the field is set to 0 for the label and
            // put back afterwards.
            const quint32 keep = display.fontColor;
            display.fontColor = 0;
            const QSize size = textSize(entry.label);
            const int e = std::max(4, display.PointSize / 2);
            int x = C.x() + e;
            // The label flips to the left of the point when it would pass the right edge: with W
            // 1000, point x 980, e 4 and a 40 pixel text, 1024 > 999, so it starts at 936.
            if (x + size.width() > W - 1)
                x = C.x() - e - size.width();
            int y = C.y();
            if (y + size.height() > H - 1)
                y = C.y() - size.height();
            DrawText(x, y, entry.label, display.whiteBackground);
            display.fontColor = keep;
        }
        if (!placesOnly && havePrevious) {
            QPainter& p = *painter_;
            // DrawPoint uses the same painter and leaves its own pen, brush and antialiasing
            // behind, so all three are set again for the line.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour, 2));
            p.drawLine(prev, C);
            drawn = true;
            const double dx = C.x() - prev.x(), dy = C.y() - prev.y();
            const double len = std::hypot(dx, dy);
            const bool outside = (prev.x() < 0 && C.x() < 0) || (prev.x() > W && C.x() > W) ||
                                 (prev.y() < 0 && C.y() < 0) || (prev.y() > H && C.y() > H);
            // An arrow needs room and a segment that does not lie wholly beyond one edge. In a
            // picture 1000 pixels wide L is 20, so the segment must be longer than 46 pixels.
            if (len > 2 * L + 6 && !outside) {
                const double ux = dx / len, uy = dy / len;
                // Cut the segment to the picture: x first, then y from the endpoint as it was.
                auto cut = [&](QPointF e) {
                    QPointF r = e;
                    if (e.x() < 0 || e.x() > W) {
                        const double tx = e.x() < 0 ? 0 : W;
                        if (ux != 0) {
                            r.setY(e.y() + (tx - e.x()) * uy / ux);
                            r.setX(tx);
                        }
                    }
                    if (e.y() < 0 || e.y() > H) {
                        const double ty = e.y() < 0 ? 0 : H;
                        if (uy != 0) {
                            r.setX(r.x() + (ty - e.y()) * ux / uy);
                            r.setY(ty);
                        }
                    }
                    return r;
                };
                const QPointF S = cut(QPointF(prev)), E = cut(QPointF(C));
                const double d2 = std::hypot(E.x() - S.x(), E.y() - S.y());
                // M is the middle of the arrow's base, 3 pixels past the middle of the cut
                // segment. On a level line from x 100 to x 300 with L 20, M is at 203, the tip at
                // 223, and the base corners lie 7 pixels above and below.
                const QPointF M(roundi(S.x() + ux * (d2 + 6) / 2), roundi(S.y() + uy * (d2 + 6) / 2));
                QPolygon head;
                head << QPoint(roundi(M.x() + ux * L), roundi(M.y() + uy * L))
                     << QPoint(roundi(M.x() + uy * L3), roundi(M.y() - ux * L3))
                     << QPoint(roundi(M.x() - uy * L3), roundi(M.y() + ux * L3));
                p.setBrush(colour);
                p.setPen(QPen(colour, 1));
                p.drawPolygon(head);
                if (index >= 0) {
                    const QString number = QString::number(index + 1);
                    const QFontMetrics& m = *metrics_;
                    // The number is offset by half an arrow length at right angles to the line.
                    // For a line to the left the offset points up, so the box is raised by its own
                    // height to keep it from running back over the line.
                    double tx = M.x() - uy * L / 2, ty = M.y() + ux * L / 2;
                    if (ux < 0)
                        ty -= m.height();
                    if (uy > 0 && ux != 0)
                        tx -= m.horizontalAdvance(number);
                    const QRect box(roundi(tx), roundi(ty), m.horizontalAdvance(number), m.height());
                    p.fillRect(box, Qt::white);
                    p.setPen(colour);
                    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, number);
                }
            }
        }
        prev = C;
        havePrevious = true;
        prevLabel = entry.label;
    }
    markChanged();
    return drawn;
}

// Draws meridians and parallels and labels them at the left and top edges. The tag picks the
// spacing: -1 gives ten lines per degree, 2 one per degree, 5 one every ten degrees.
bool RasterMap::DrawGrid(int tag) {
    static const double steps[7] = {10, 5, 2, 1, 0.5, 0.2, 0.1};  // steps per degree for tags -1..5
    if (tag < -1 || tag > 5 || image.isNull())
        return false;
    const double f = steps[tag + 1];
    const int W = width(), H = height();
    double lon00 = 0, lat00 = 0, lonW0 = 0, latW0 = 0, lon0H = 0, lat0H = 0;
    if (!net.PixelToGeo(0, 0, lon00, lat00) || !net.PixelToGeo(W, 0, lonW0, latW0) ||
        !net.PixelToGeo(0, H, lon0H, lat0H))
        return false;
    // The first line lies on a multiple of the spacing: with lon00 23.7 and f 0.1, trunc(22 * 0.1)
    // / 0.1 gives 20; with f 1 it is 22.
    const double lonS = std::nearbyint(std::trunc((std::trunc(lon00) - 1) * f) / f);
    const double lonE = std::nearbyint(lonW0) + 1;
    const double latS = std::nearbyint(std::trunc((std::trunc(lat0H) - 1) * f) / f);
    const double latE = std::nearbyint(lat00) + 1;
    const int nLon = int(std::nearbyint((lonE - lonS) * f));
    const int nLat = int(std::trunc((latE - latS) * f + 1 / f));
    if (nLon < 0 || nLat < 0 || nLon > 100000 || nLat > 100000)
        return false;
    auto lonAt = [&](int i) { return lonS + i / f; };
    auto latAt = [&](int j) { return latS + j / f; };

    // Qt allows an image one active painter at a time, so DrawGrid must not be called while a
    // Batch is running.
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    for (int j = 0; j <= nLat; ++j) {
        QPolygon line;
        for (int i = 0; i <= nLon; ++i)
            line << net.GeoToPixel(lonAt(i), latAt(j));
        p.drawPolyline(line);
    }
    for (int i = 0; i <= nLon; ++i) {
        QPolygon line;
        for (int j = 0; j <= nLat; ++j)
            line << net.GeoToPixel(lonAt(i), latAt(j));
        p.drawPolyline(line);
    }
    p.setFont(labelFont());
    const QFontMetrics m(labelFont());
    auto degreeLabel = [](double v) { return QString::number(v, 'f', 1).replace(u'.', u',') + QStringLiteral(" \u00B0"); };
    // Latitude labels where each parallel crosses the left edge.
    const int samples = int(2 * (lonE - lonS)) + 1;
    for (int j = 0; j <= nLat; ++j) {
        double prevX = -1000, prevY = 0;
        bool first = true;
        for (int s = 0; s < samples; ++s) {
            const QPoint q = net.GeoToPixel(lonS + 0.5 * s, latAt(j));
            if (first)
                prevY = q.y();  // a first sample already inside the map labels its own row
            first = false;
            // A product of zero or less means the edge lies between the last two samples. From
            // (-20, 100) to (30, 110) the row is 100 - 10 * -20 / 50 = 104. The divisor cannot be
            // 0, because a previous x of 0 would already have ended the loop.
            if (double(q.x()) * prevX <= 0) {
                const int y = roundi(prevY - (q.y() - prevY) * prevX / (q.x() - prevX));
                if (y > 0)
                    p.drawText(4, y - 10 + m.ascent(), degreeLabel(latAt(j)));
                break;
            }
            prevX = q.x();
            prevY = q.y();
        }
    }
    // Longitude labels where each meridian crosses the top edge.
    for (int i = 0; i <= nLon; ++i) {
        // The samples run from south to north, so the start value stands for a point far below the
        // top edge; a first sample at or above that edge then labels its own column.
        double prevX = 0, prevY = 10000;
        bool first = true;
        for (int j = 0; j <= nLat; ++j) {
            const QPoint q = net.GeoToPixel(lonAt(i), latAt(j));
            if (first)
                prevX = q.x();
            first = false;
            if (double(q.y()) * prevY <= 0) {
                const int x = roundi(prevX - (q.x() - prevX) * prevY / (q.y() - prevY));
                if (x > 0)
                    p.drawText(x + 3, 1 + m.ascent(), degreeLabel(lonAt(i)));
                break;
            }
            prevX = q.x();
            prevY = q.y();
        }
    }
    p.end();
    markChanged();
    return true;
}

// Measures westwards from a point 10 pixels inside the lower right corner and takes the shortest
// listed length whose bar exceeds a tenth of the picture width. At 1000 pixels width, with 5 km
// covering 60 and 10 km covering 120 pixels, that is 10 km. If none is long enough, 1000 km stays.
bool RasterMap::ScaleBarLength(int& km, int& pixels) const {
    const QPoint A(width() - 10, height() - 10);
    double lon0 = 0, lat0 = 0;
    if (image.isNull() || !net.PixelToGeo(A.x(), A.y(), lon0, lat0))
        return false;
    // One degree of longitude spans cos(latitude) * 40000 / 360 km (latitude in radians).
    const double kmPerDegree = std::cos(lat0 * std::numbers::pi / 180) * 40000.0 / 360.0;
    // Beyond a pole the cosine is negative and the bar would run the wrong way.
    if (kmPerDegree <= 0)
        return false;
    static const int lengths[9] = {1, 2, 5, 10, 20, 100, 200, 500, 1000};
    km = 1000;
    pixels = A.x() - net.GeoToPixel(lon0 - 1000 / kmPerDegree, lat0).x();
    for (int L : lengths) {
        const int x = net.GeoToPixel(lon0 - L / kmPerDegree, lat0).x();
        if (A.x() - x > width() / 10) {
            km = L;
            pixels = A.x() - x;
            break;
        }
    }
    return true;
}

bool RasterMap::DrawScaleBar(int* kmOut) {
    int km = 0, pixels = 0;
    if (!ScaleBarLength(km, pixels))
        return false;
    if (kmOut)
        *kmOut = km;
    const QPoint A(width() - 10, height() - 10);
    double lon0 = 0, lat0 = 0;
    // The result needs no check, since ScaleBarLength just succeeded with the same pixel; both
    // must keep using the same anchor.
    net.PixelToGeo(A.x(), A.y(), lon0, lat0);
    const int x = A.x() - pixels;
    QPainter p(&image);
    p.setFont(labelFont());
    const QFontMetrics m(labelFont());
    const QString label = QString::number(km) + QStringLiteral(" km");
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRect(QPoint(x, A.y()), QPoint(A.x(), A.y() + 5)));
    // The second and fourth quarters are filled black: with 120 pixels q is 30, and the fills
    // start 30 and 90 pixels from the left end.
    const int q = (A.x() - x) / 4;
    p.fillRect(QRect(x + q, A.y(), q + 1, 5), Qt::black);
    p.fillRect(QRect(x + 3 * q, A.y(), q + 1, 5), Qt::black);
    auto labelAt = [&](int lx, int ly) {
        const QRect box(lx, ly, m.horizontalAdvance(label), m.height());
        p.fillRect(box, Qt::white);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, label);
    };
    labelAt(x - m.horizontalAdvance(label) - 3, A.y() - 3);
    // The vertical bar: L km north, 0.009 degrees of latitude per km.
    const int y = net.GeoToPixel(lon0, lat0 + km * 0.009).y();
    p.setBrush(Qt::white);
    p.drawRect(QRect(QPoint(A.x(), y), QPoint(A.x() + 5, A.y())));
    const int qv = (A.y() - y) / 4;
    p.fillRect(QRect(A.x(), y + qv, 5, qv + 1), Qt::black);
    p.fillRect(QRect(A.x(), y + 3 * qv, 5, qv + 1), Qt::black);
    labelAt(A.x() + 5 - m.horizontalAdvance(label), y - m.height() - 2);
    p.end();
    markChanged();
    return true;
}

}  // namespace maps
