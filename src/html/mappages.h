#pragma once
// The clickable raster maps of a site: each map of the chosen series with the site's places
// drawn on it, published as a picture with an image map of circle areas that lead to the
// place's entry in the places/names list (theme "onkarte") or in the place descriptions
// (theme "obkarte"), and the index page of a theme's maps.
//
// An area links to the page and anchor the list writer gave the place's first row (its
// FileNr and num), so a map and its list cannot disagree about where a place stands. A place
// without both coordinates, or that falls on or outside the picture's border, gets no area.
// A map without its point file is not calibrated: nothing is placed on it.

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace db { class Table; }
namespace maps {
class RasterMap;
struct MapDisplaySettings;
}  // namespace maps

namespace html {

class PageFrame;

// True when a place at (lon, lat), drawn at pixel px, gets an area on a picture of the size:
// both coordinates non-zero and the pixel strictly inside the border columns and rows.
bool MapAreaInside(double lon, double lat, QPoint px, QSize picture);

// The area radius of a place mark of `pointSize` pixels: half of it, at least 4.
int MapAreaRadius(int pointSize);

// The circle areas of the place table's places (each Ort + PLZ once, in the order
// "Ort;PLZ;Name") on the map: linked to "o<FileNr>.htm#r<num>", or with toDescriptions to
// "bon<FileNr>.htm#r<num>"; with `linked` false without link (the map page of a table).
// Without the field gLaenge nothing. Place names are escaped.
QStringList MapAreaLines(db::Table& places, const maps::RasterMap& map, bool toDescriptions, bool linked = true);

// "Terland-2" -> "Terland": trailing digits and "-" removed.
QString StripTrailingNumber(const QString& text);

// Where the maps of a theme come from.
struct MapSeries {
    QString mapsFolder;          // the maps folder, with "/"
    QStringList maps;            // map file names inside the folder; empty: `currentMap` alone
    QString currentMap;          // the map the map window shows (a name inside the folder)
    bool drawPlaces = true;      // the option "aus Vorlagen" (mKarte)
};
// Display settings for maps without settings of their own.
struct MapPagesResult {
    QStringList pages;           // MapPageList: the page names written, in order
    bool anyMap = false;         // a map with places was made
    QStringList uncalibrated;    // maps without point file (nothing placed on them)
    QStringList missing;         // maps that could not be read
};

// Writes the map pages of theme `name` ("onkarte" or "obkarte") into the html folder of the
// frame (pictures into its images folder) and the theme's index page
// ("onkartenindex.htm" / "obkartenindex.htm"). `headerFolder` gives "vlnanzort.js" and
// "pfeil.gif".
MapPagesResult WriteMapPages(PageFrame& frame, db::Table& places, const QString& name, const MapSeries& series,
                             const maps::MapDisplaySettings& display);

// The index page of a theme's maps; `anyMap` false writes the page saying there are none.
bool WriteMapIndexPage(PageFrame& frame, const QString& name, const QStringList& pages, bool anyMap);

}  // namespace html
