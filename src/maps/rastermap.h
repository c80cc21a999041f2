#pragma once
// One loaded raster map without any window: the picture, its net, its display settings and
// the drawn copy on which places, labels, paths, the graticule and the scale bar are drawn
// (picture pixels). The map window shows the drawn copy; reports, the site generator and
// tests use this object alone (QImage and QPainter, no screen needed).

#include "maps/mapfiles.h"
#include "maps/mapnet.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

namespace maps {

// A place to draw: coordinate texts as the places tables hold them and its name.
struct MapPlace {
    QString longitude;  // gLaenge, "dd:mm:ss" or a decimal number
    QString latitude;   // gBreite
    QString name;
};

// One dated place of a person's life: "date/label\longitude\latitude".
struct LifePlace {
    QString label;
    double longitude = 0;
    double latitude = 0;
};

class RasterMap {
public:
    RasterMap();

    // ---- state
    QString LoadedMapPath;
    QImage MapPicture;       // the picture as loaded, without drawings
    QImage image;            // the drawn copy
    MapNet net;
    MapDisplaySettings display;
    bool hasOwnSettings = false;  // "<map>.ini" was found at the last load
    bool changed = false;         // something was drawn since the last clear ("Verändert")
    // Told when status panel 3 changes ("Verändert" or empty).
    std::function<void(const QString&)> onChanged;

    int width() const { return MapPicture.width(); }
    int height() const { return MapPicture.height(); }
    bool isLoaded() const { return !MapPicture.isNull(); }

    // ---- files
    enum class LoadResult { Loaded, MissingPicture, DamagedPicture };
    // Loads picture, point file and map settings. A missing or unreadable picture keeps the
    // previous picture; the point file is read in every case (defaults when missing).
    LoadResult LoadMap(const QString& path);
    // Takes a picture made in memory (a detail map) with the given net.
    void SetPicture(const QImage& picture, const MapNet& newNet);
    // Saves the drawn map: ".bmp" as bitmap, any other name as JPEG (quality 90); with
    // withFiles the point file and the settings file beside it. False on a write failure.
    bool SaveMapAs(const QString& path, bool withFiles);

    // ---- drawing (picture pixels)
    // A fresh copy of the picture.
    void ClearDrawings();
    void DrawPoint(int X, int Y, bool circle);
    // Places one place: 2 without coordinates (a value of 0 or no number), 1 outside the
    // picture, 0 drawn (with its name when placeNames is set).
    int Lage(const QString& lonText, const QString& latText, const QString& name, bool circle, bool placeNames,
             bool whiteBackground);
    int Lage(const QString& lonText, const QString& latText, const QString& name, bool circle) {
        return Lage(lonText, latText, name, circle, display.placeNames, display.whiteBackground);
    }
    // Free text with its top left corner at (x, y) in the map font.
    void DrawText(int x, int y, const QString& text, bool whiteBackground);
    QSize textSize(const QString& text) const;

    // ---- overlays
    // Every record of the list; answers the count drawn.
    int DrawPlaces(const QList<MapPlace>& places);
    // The dated places of one person (see LifePlace); with placesOnly false lines with arrows
    // between them, numbered index + 1 when index >= 0. True when a line was drawn.
    bool DrawPersonPlaces(const QList<LifePlace>& places, bool placesOnly, int index, const QColor& colour,
                          bool withNames);
    // The graticule; tag -1..5 chooses 0.1, 0.2, 0.5, 1, 2, 5, 10 degrees. False when the
    // corners of the picture cannot be converted.
    bool DrawGrid(int tag);
    // The scale bar in the lower right corner; its length in km is given back.
    bool DrawScaleBar(int* km = nullptr);
    // The length the scale bar chooses and its horizontal pixel length at the anchor.
    bool ScaleBarLength(int& km, int& pixels) const;

    static QColor PersonColour(int n);

    // One painter and one set of font metrics for many places at once (a table run); the
    // drawing calls inside its lifetime use them instead of opening their own.
    class Batch {
    public:
        explicit Batch(RasterMap& map);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RasterMap& map_;
        QPainter* painter_;
        QFontMetrics* metrics_;
    };

private:
    void markChanged();
    QFont labelFont() const;
    QPainter* painter_ = nullptr;       // of the running batch
    QFontMetrics* metrics_ = nullptr;   // of the map font, while a batch runs
};

// Parses a longitude or latitude text of a places table: false for an empty text, a text that
// is no number, or 0.
bool ParseCoordinate(const QString& text, double& value);

// The headless drawing entry for reports and appendices: the map at mapPath with the places
// drawn (names when placeNames), as an image; a null image when the picture cannot be read.
QImage DrawMapWithPlaces(const QString& mapPath, const QList<MapPlace>& places, bool placeNames);

// A plate-carree picture made for tests and the first start: a sea-blue background, land
// patches, a one-degree graticule and a frame, west..east and north..south over width x
// height pixels. WriteGeneratedMap saves it with its point file into folder.
QImage GeneratedMapPicture(int width, int height, double west, double east, double north, double south);
bool WriteGeneratedMap(const QString& folder, const QString& fileName, int width, int height, double west,
                       double east, double north, double south);

}  // namespace maps
