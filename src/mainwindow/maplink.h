#pragma once
// The main window's side of the raster map window: created on first use, given the places
// windows, the persons' places and legend texts, the report output; closed with the
// database and when the maps folder changes.

class TFormA;
namespace maps { class TFKarte; }

namespace maplink {

// Installs the links (once the program windows exist).
void install(TFormA& form);
// Takes back the link that holds a table of its own (the places read for persons' places), so
// that the table closes while the table layer is still there: the main window calls it as it goes.
void uninstall();
// The map window, created when missing; nullptr without an open database.
maps::TFKarte* mapWindow(TFormA& form);
// The main window's map window when it exists (none is created); nullptr otherwise.
maps::TFKarte* existingMapWindow();
// "Fenster" > "Landkarte": shows the map window.
void Landkarte1Click(TFormA& form);
// Rebuilds the map menu of the map window when it exists.
void refreshMapMenu(TFormA& form);
// Closes and releases the map window when it exists (its settings are written).
void closeMapWindow(TFormA& form);

}  // namespace maplink
