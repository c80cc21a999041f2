#pragma once
// The files of a raster map: the point file "<map>.txt" (the six net points), the map's own
// display settings "<map>.ini", and the window settings file "FKarte.ini" of the database
// folder. Also the list of the maps of a folder and the renaming of a map with its files.
// A user brings the maps: any picture in the maps folder with a point file beside it.

#include "maps/mapnet.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace settings { class IniFile; }

namespace maps {

// Colours are kept in the files as 0xBBGGRR values.
QColor ColorFromBgr(quint32 bgr);
quint32 BgrFromColor(const QColor& c);

// The display settings that belong to one map (and to the window).
struct MapDisplaySettings {
    int PointSize = 4;             // d0: pixels of a drawn place
    quint32 PointColor = 0xFF0000;  // Pcolor: 0xBBGGRR, blue
    int ImgInx = 3;                // picture index of the colour menu
    bool placeNames = false;       // ON: "Punkte mit Ortsnamen"
    bool whiteBackground = true;   // weiss: text background white (else transparent)
    bool clearBefore = true;       // mClear: "Einträge vorher löschen"
    QString fontName = QStringLiteral("Arial");
    quint32 fontColor = 0;         // 0xBBGGRR
    int fontSize = 8;
    bool bold = false, italic = false, underline = false, strikeout = false;

    QFont font() const;
    void setFont(const QFont& f);
};

// Reads the map settings keys of an open ini file (sections "Karte" and "Schrift"). A style
// key that reads true adds the style; a false one leaves it as it was.
void ReadMapDisplaySettings(const settings::IniFile& ini, MapDisplaySettings& s);
// Writes them; the section "Schrift" is erased first.
void WriteMapDisplaySettings(settings::IniFile& ini, const MapDisplaySettings& s);

// Reads the point file into net. A missing file or missing keys give the defaults of an image
// of the given size (9..15 degrees east, 52 and 46 north); a value that is no number keeps its
// default as well. Points 2, 3 take the latitude of point 1, points 5, 6 that of point 4.
// Answers whether the net is usable (ordered, every value readable); when not, warns
// "Datei <name> ungültig".
bool ReadPointFile(const QString& path, int imageWidth, int imageHeight, MapNet& net);
// Writes the net (decimal comma, 15 significant digits). False after a write failure
// ("Datei <name> kann nicht geschrieben werden!"); a net without increasing X values is
// written and then reported "Datei <name> ungültig!".
bool WritePointFile(const QString& path, const MapNet& net);
// A point file written line by line with six decimals (plate-carree dialog, cut-out).
bool WritePointFileFixed(const QString& path, const MapNet& net);

// The window settings file "FKarte.ini".
struct MapWindowSettings {
    QString MapName = QStringLiteral("Karte.jpg");
    QString PlacesTablePath;  // TabPfad
    int Top = 0, Left = 0;
    bool circle = true;        // mKreis "Einzelpunkte mit Kreis"
    bool decimalStatus = false;  // SZD
    bool statusOnTop = false;    // StatZ
    QString MapText;             // txt
    MapDisplaySettings display;
    QStringList customColors;    // 16 entries "ColorA=C0C0C0"

    static QStringList defaultCustomColors();
    // "© <year> <user>": the default text written on a map.
    static QString defaultMapText();
};
// Reads "FKarte.ini" (defaults for whatever is missing).
MapWindowSettings ReadWindowSettings(const QString& path, const QString& databaseDir);
// Writes it; false (and the warning "Ini-Datei FKarte.ini kann nicht geschrieben werden!")
// when the file cannot be written.
bool WriteWindowSettings(const QString& path, const MapWindowSettings& s);

// The picture file names of the folder that have a point file "<base>.txt" beside them,
// appended to list (not cleared). Pictures: *.jpg (any case) and the other formats the
// picture reader knows (png, bmp, tif, gif, webp).
void ListMaps(const QString& folder, QStringList& list);
bool IsMapPictureName(const QString& fileName);

// Renames a map's picture, point file and settings file to newName (".jpg" added when it has
// no extension). Asks before replacing an existing file; warns for each file that could not
// be renamed. False when nothing was renamed (same name, refused replacement).
bool RenameMap(const QString& picturePath, QString newName, QString* newPath);

}  // namespace maps
