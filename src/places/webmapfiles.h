#pragma once
// Where the web map is written and shown: the data script vln_gorte.js beside a copy of the
// page template vln_g3map.htm (and its help page), in the user's data folder
// (~/.local/share/Vorlind/AF_Daten/), since the program's own folder may not be written.

#include <QString>
#include <QStringList>

namespace db { class Table; }

namespace places {

inline const QString kWebMapScript = QStringLiteral("vln_gorte.js");
inline const QString kWebMapPage = QStringLiteral("vln_g3map.htm");

// Debian's map library (libjs-leaflet).
inline const QString kSystemLeafletFolder = QStringLiteral("/usr/share/javascript/leaflet/");

// The user's folder of the maps opened from the program (ending in "/").
QString WebMapFolder();
// Copies the map library (script, style and marker pictures) from `leafletFolder` into
// `folder`. False when the library is not there or could not be copied.
bool CopyLeaflet(const QString& folder, const QString& leafletFolder = kSystemLeafletFolder);
// Copies the page template and its files from the program's AF_Daten into folder (ending in
// "/"), replacing older copies, and the map library into its "leaflet/" folder: the page
// refers to that copy only, so a map folder copied elsewhere (a site) still has it. False when
// the page itself could not be copied; `library` (when given) tells whether the library was.
bool CopyWebMapFiles(const QString& folder, const QString& leafletFolder = kSystemLeafletFolder, bool* library = nullptr);
// Saves the script into folder, copies the page beside it and returns the page's path;
// empty (after a warning) when either could not be written.
QString WriteWebMap(const QStringList& scriptLines, const QString& folder = WebMapFolder());

// The kind of a report's web map by the title of its place list: "vp" (persons' places),
// "foko", "ob" (descriptions) or "on" (the place-to-names list).
QString ReportWebMapKind(const QString& title);

// The web map of a report's place-name work table, kept beside the report: the folder
// "<report file without its extension>_<kind>/" gets the page, its files and its own script,
// titled "<title> (<report name>)". Returns the page's path; empty after a warning when the
// folder, the script or the page could not be written.
QString WriteReportWebMap(db::Table& ortNamen, const QString& title, const QString& reportFile, bool standardMarker,
                          const QString& govBase);

}  // namespace places
