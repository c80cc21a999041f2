#pragma once
// The maps appendix ("Landkarten") of a report: the located places of a place table drawn
// on each map of the chosen map series, each picture saved beside the report and linked
// into it with the caption "Landkarte <map>: <title>". Without a chosen series the map the
// map window has loaded is drawn once. The maps are drawn offscreen on a map object of
// their own, so the map window (when open) keeps the map it shows, and a run without any
// window draws the same pictures.

#include "maps/mapfiles.h"

#include <QString>
#include <QStringList>

namespace db { class Table; }
namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb
namespace reports { class ReportOutput; }

namespace lists {

// Where the maps come from.
struct MapsAppendixSource {
    QString mapsFolder;        // the maps folder ("Karten"), with "/"
    QStringList templates;     // the chosen map series, names inside the maps folder
    QString loadedMap;         // the map the map window has loaded (a name inside the maps folder)
    maps::MapDisplaySettings display;  // the window's settings, for maps without settings of their own
};

// The source as the map window would start without being open: the maps folder option, the
// map and display settings of "FKarte.ini" in the database folder, and the given series.
MapsAppendixSource MapsAppendixSourceFromSettings(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                                  const QStringList& templates);

// The map's name in a caption: the file name without folder and extension, cut before its
// first digit ("Bayern2.jpg" -> "Bayern"); a name that starts with a digit stays whole.
QString MapCaptionName(const QString& templateName);

enum class MapOutcome { Saved, NoPlaces, MissingMap, DamagedMap, NotWritten };

// Draws the located rows of `table` (gLaenge, gBreite, named by Ort; a place repeated on
// consecutive rows once) on the map at `mapPath` and saves it as JPEG at `picturePath`.
// Saved only when at least one place was drawn.
MapOutcome MakeMapFromTemplate(const QString& mapPath, const maps::MapDisplaySettings& display, db::Table& table,
                               const QString& picturePath);

// The appendix into the open report (nothing unless "aus Vorlagen" is checked): for each map
// of the series, or the loaded map alone when none is chosen, one picture named after the
// report file (".jpg", a free name in its folder). Before the first picture the heading
// "Landkarten: " + title. A map that is missing or unreadable is reported and skipped, as is
// a picture that cannot be written; a map on which no place lies is skipped; a series entry
// that leaves the maps folder is not read. Without any picture nothing is written. Returns
// the number of pictures.
int WriteMapsAppendix(reports::ReportOutput& report, const QString& title, db::Table& table,
                      const MapsAppendixSource& source);

}  // namespace lists
