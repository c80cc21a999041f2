#pragma once
// The clickable place map of a places table: the drawn raster map saved as a picture beside
// the page, and one circle area per place of the table that lies on the map, its name as
// alternative text and title.

#include <QString>

namespace maps { class RasterMap; }

namespace html {

// Writes the page "Orte aus <table>" at pagePath and the map picture as pagePath with ".jpg".
// False (and the warning "Tabelle hat kein Feld gLaenge" when that is the reason) when the
// table has no coordinates, cannot be read, or a file cannot be written.
bool WritePlaceMapPage(maps::RasterMap& map, const QString& pagePath, const QString& placesTablePath);

}  // namespace html
