#pragma once
// Connects the places windows' web commands to the settings dialog (places/placewebhooks.h).

#include <QString>

class TFormA;

namespace placeweblink {

void install(TFormA& main);
// "Alle Orte": the places window's web map of all located places.
void allPlacesMap(TFormA& main);
// "Fenster" > "Geodät. Koordinaten": the coordinate window, made when missing.
void showCoordinateWindow(TFormA& main);
void uninstall();

// A person as the web map's titles and legend lines name him (HTML): the given names with
// the call name (marked "°") in italics, the family name, the life dates; the data escaped.
QString MapPersonName(const QString& vname, const QString& fname, const QString& lifeDates);

}  // namespace placeweblink
