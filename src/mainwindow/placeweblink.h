#pragma once
// Connects the places windows' web commands to the settings dialog (places/placewebhooks.h).

class TFormA;

namespace placeweblink {

void install(TFormA& main);
// "Alle Orte": the places window's web map of all located places.
void allPlacesMap(TFormA& main);
// "Fenster" > "Geodät. Koordinaten": the coordinate window, made when missing.
void showCoordinateWindow(TFormA& main);
void uninstall();

}  // namespace placeweblink
