/*
 * Converts between degrees and map pixels with a net of six points, 0 to 2 in the upper row and 3
 * to 5 in the lower. GeoToPixel places a longitude on both rows and interpolates between them by
 * latitude; PixelToGeo has no formula of its own and searches by calling GeoToPixel repeatedly.
 * Impossible divisions travel as an exception that both methods catch, so it does not reach their
 * callers.
 */
#include "maps/mapnet.h"

#include "common/showmessage.h"

#include <cmath>
#include <limits>
#include <utility>

namespace maps {

namespace {

// A division whose divisor is zero is the arithmetic error of the transformation.
struct ArithmeticError {};

double divide(double a, double b) {
    if (b == 0 || !std::isfinite(b))
        throw ArithmeticError{};
    const double q = a / b;
    if (!std::isfinite(q))
        throw ArithmeticError{};
    return q;
}

}  // namespace

bool RoundToPixel(double value, int& out) {
    // NaN has to be caught first, as it would slip through both range comparisons below. On false,
    // out stays untouched.
    if (!std::isfinite(value))
        return false;
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    // Checked before the cast, because converting a double outside the int range is undefined.
    if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max()))
        return false;
    out = int(r);
    return true;
}

MapNet MapNet::defaults(int imageWidth, int imageHeight) {
    MapNet net;
    const int hw = imageWidth / 2;
    const double lons[3] = {9, 12, 15};
    for (int i = 0; i < 6; ++i) {
        TPunkt& q = net.p[size_t(i)];
        q.longitude = lons[i % 3];
        q.latitude = i < 3 ? 52 : 46;
        q.X = (i % 3) * hw;
        q.Y = i < 3 ? 0 : imageHeight;
    }
    return net;
}

MapNet MapNet::plateCarree(int width, int height, double west, double east, double north, double south) {
    MapNet net;
    const int half = width / 2;
    // Follows the truncated half: with width 5 the middle column is 2, and mid lies at 2/5 of the
    // span.
    const double mid = west + (east - west) * half / double(width);
    const double lons[3] = {west, mid, east};
    const int xs[3] = {0, half, width};
    for (int i = 0; i < 6; ++i) {
        TPunkt& q = net.p[size_t(i)];
        q.longitude = lons[i % 3];
        q.latitude = i < 3 ? north : south;
        q.X = xs[i % 3];
        q.Y = i < 3 ? 0 : height;
    }
    return net;
}

bool MapNet::hasIncreasingX() const {
    return p[0].X < p[1].X && p[1].X < p[2].X && p[3].X < p[4].X && p[4].X < p[5].X;
}

// Strictly rising values keep the divisors of RowPixelX and RowPixelY from being zero. Latitudes
// are not compared here.
bool MapNet::isOrdered() const {
    return hasIncreasingX() && p[0].longitude < p[1].longitude && p[1].longitude < p[2].longitude &&
           p[3].longitude < p[4].longitude && p[4].longitude < p[5].longitude;
}

// row is the index of the row's first point, 0 or 3. Two straight pieces meet at the middle point
// and continue beyond the ends: with 9, 12, 15 degrees at X = 0, 400, 800, longitude 13.5 gives
// 600.
double MapNet::RowPixelX(int row, double lon) const {
    const TPunkt& a = p[size_t(row)];
    const TPunkt& b = p[size_t(row + 1)];
    const TPunkt& c = p[size_t(row + 2)];
    if (lon > b.longitude)
        return b.X + (c.X - b.X) * divide(lon - b.longitude, c.longitude - b.longitude);
    return a.X + (b.X - a.X) * divide(lon - a.longitude, b.longitude - a.longitude);
}

double MapNet::RowPixelY(int row, double x) const {
    const TPunkt& a = p[size_t(row)];
    const TPunkt& b = p[size_t(row + 1)];
    const TPunkt& c = p[size_t(row + 2)];
    const double xa = a.X, xb = b.X, xc = c.X;
    // The parabola through the row's three points (Lagrange form), which lets a row of equal
    // latitude be curved in the picture.
    return a.Y * divide((x - xb) * (x - xc), (xa - xb) * (xa - xc)) +
           b.Y * divide((x - xa) * (x - xc), (xb - xa) * (xb - xc)) +
           c.Y * divide((x - xa) * (x - xb), (xc - xa) * (xc - xb));
}

QPoint MapNet::GeoToPixel(double lon, double lat) const {
    try {
        const double xu = RowPixelX(0, lon);
        const double yu = RowPixelY(0, xu);
        const double xl = RowPixelX(3, lon);
        const double yl = RowPixelY(3, xl);
        // t is 0 on the upper row and 1 on the lower: xu = 600 and xl = 620 with t = 0.5 give X =
        // 610.
        const double t = divide(lat - p[0].latitude, p[3].latitude - p[0].latitude);
        int x = 0, y = 0;
        if (!RoundToPixel(xu + (xl - xu) * t, x) || !RoundToPixel(yu + (yl - yu) * t, y))
            return {-3, -3};
        return {x, y};
    } catch (const ArithmeticError&) {
        return {-3, -3};
    }
}

bool MapNet::PixelToGeo(int X, int Y, double& lon, double& lat) const {
    lastSteps = 0;
    bool result = true;
    const TPunkt &p1 = p[0], &p3 = p[2], &p4 = p[3];
    try {
        // First guess from points 1, 3 and 4 alone, as if the map were linear.
        lat = p1.latitude + (p1.latitude - p4.latitude) * divide(Y - p1.Y, double(p1.Y - p4.Y));
        lon = p1.longitude + (p1.longitude - p3.longitude) * divide(X - p1.X, double(p1.X - p3.X));
        const double lonPerPixel = divide(p3.longitude - p1.longitude, double(p3.X - p1.X));
        const double latPerPixel = divide(p4.latitude - p1.latitude, double(p4.Y - p1.Y));
        for (;;) {
            ++lastSteps;
            const QPoint px = GeoToPixel(lon, lat);
            const int dx = px.x() - X;
            const int dy = px.y() - Y;
            // Takes back 80 percent of the pixel error, so a miss of 10 columns moves lon by 8
            // columns' worth. At an exact hit both corrections are zero.
            lon -= 0.8 * lonPerPixel * dx;
            lat -= 0.8 * latPerPixel * dy;
            result = std::fabs(lon) < 500 && std::fabs(lat) < 120;
            if ((dx == 0 && dy == 0) || !result || lastSteps > 10000)
                break;
        }
    } catch (const ArithmeticError&) {
        lon = 10;
        lat = 45;
    }
    return result;
}

bool OrderDegreeRange(double& a, double& b) {
    // Only opposite signs fail; -5 to 0 is accepted. The values are sorted even when the answer is
    // false.
    const bool ok = !(a * b < 0);
    if (!ok)
        ShowMessageKind(QStringLiteral("Bereich enthält Vorzeichenwechsel\r\nFunktion kann nicht ausgeführt werden"), 2);
    if (a > b)
        std::swap(a, b);
    return ok;
}

void OrderDegreeRangeDesc(double& a, double& b) {
    if (a < b)
        std::swap(a, b);
}

}  // namespace maps
