#pragma once
// New maps made from the loaded one, each with a point file so that the transformation keeps
// working on it: a cut-out of a rectangle, a resized copy, an empty detail map of an area,
// and the point file of a plate-carree picture from the coordinates of its edges. Pictures
// are cut and scaled with the program's own picture routines; no outside program runs.

#include "maps/mapnet.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace maps {

class RasterMap;

// Copies the columns x1..x2 and rows y1..y2 (clamped to the picture) into a JPEG at path.
bool CropPictureToJpeg(const QImage& picture, int x1, int x2, int y1, int y2, const QString& path);

// The net of a cut-out of the map whose corners are (x1, y1) and (x2, y2) (already clamped):
// the two rows at the latitudes of the corners, the middle point at the mean longitude.
MapNet CutOutNet(const MapNet& net, int x1, int y1, int x2, int y2);

// The cut-out with its point file and a copy of the map's settings file; the path written.
// Empty when the picture could not be written.
// The corners may come in any order and reach beyond the picture.
QString MakeCutOut(const RasterMap& map, const QString& mapsFolder, const QString& mapName, int xa, int ya, int xb,
                   int yb);

// A copy of the picture file scaled by percent (aspect ratio kept, smooth), its point file
// with every X and Y scaled, and a copy of the settings file. The new map's path, or empty.
QString MakeResizedMap(const QString& picturePath, const QString& mapsFolder, const QString& mapName, int percent);
// The point-file lines of a resized map: in every line holding "X=" or "Y=" the number is
// scaled by percent; the other lines stay.
QStringList ScalePointFileLines(const QStringList& lines, int percent);

// The size of a detail map of a selection of the given proportions on a screen.
QSize DetailMapSize(QRect selection, QSize screen);
// The net of a detail map of width x height between the two corners.
MapNet DetailNet(int width, int height, double lonA, double latA, double lonB, double latB);

// Plate-carree point file of a picture of W x H pixels from the latitudes of its north and
// south edges at rows yN, yS and the longitudes of its west and east edges at columns xW,
// xE. False (and no file) when two edges share their pixel value or the file cannot be
// written.
bool WritePlateCarreePointFile(const QString& pointFile, int W, int H, double north, int yN, double south, int yS,
                               double west, int xW, double east, int xE);

}  // namespace maps
