#pragma once
// The map net of a raster map: six reference points in two rows that tie picture pixels to
// geographic coordinates, and the transformation built on them. Along each row the
// horizontal position is piecewise linear in the longitude and the vertical position a
// parabola through the row's three points; between the upper and the lower row the position
// is blended linearly by latitude. The inverse (pixels to coordinates) is found by a damped
// iteration. Nothing here draws or needs a window.

#include <QPoint>
#include <QString>
#include <array>

namespace maps {

// One reference or calibration point.
struct TPunkt {
    double longitude = 0;  // degrees, east positive
    double latitude = 0;   // degrees, north positive
    int X = 0;             // pixel column of the map picture
    int Y = 0;             // pixel row (0 = top)
    QString name;          // only calibration points carry a place name
};

// Rounding of a transformed coordinate: to the nearest integer, halves to the even one.
// False when the value is no finite number or does not fit an int.
bool RoundToPixel(double value, int& out);

class MapNet {
public:
    // Points 1..6 are p[0]..p[5]: 1 2 3 the upper row (left, middle, right), 4 5 6 the lower.
    std::array<TPunkt, 6> p;

    // The net of a missing point file: 9, 12, 15 degrees east at 52 and 46 degrees north,
    // spread over an image of the given size.
    static MapNet defaults(int imageWidth, int imageHeight);
    // A plate-carree net: the picture spans west..east and north..south linearly.
    static MapNet plateCarree(int width, int height, double west, double east, double north, double south);

    // Strictly increasing longitudes and X values from left to right in both rows.
    bool isOrdered() const;
    // Strictly increasing X values along both rows.
    bool hasIncreasingX() const;

    // Row 0 is the upper row (P1 P2 P3), row 3 the lower row (P4 P5 P6).
    double RowPixelX(int row, double longitude) const;
    double RowPixelY(int row, double x) const;

    // Picture pixel of a coordinate; (-3, -3) when the net makes the computation fail (two
    // equal longitudes or X values in a row, equal latitudes of the rows, an overflow).
    QPoint GeoToPixel(double longitude, double latitude) const;
    // Coordinate of a picture pixel, found by iteration. False when the iteration left
    // 500 degrees of longitude or 120 degrees of latitude; a net that makes the computation
    // fail gives 10 and 45 degrees.
    bool PixelToGeo(int X, int Y, double& longitude, double& latitude) const;
    // Steps the last PixelToGeo needed (for tests and benchmarks).
    mutable int lastSteps = 0;
};

// Range ordering for the coordinate filters. OrderDegreeRange warns "Bereich enthält
// Vorzeichenwechsel ..." and answers false when the range crosses 0 degrees; in either case
// the two values end up in ascending numeric order (a text order of the degree texts would
// put 100 before 99 and -10 before -5). OrderDegreeRangeDesc orders them descending.
bool OrderDegreeRange(double& a, double& b);
void OrderDegreeRangeDesc(double& a, double& b);

}  // namespace maps
