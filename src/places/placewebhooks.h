#pragma once
// What the places windows' web commands need of the program around them: the settings
// dialog (the chosen map service, the GeoNames user name and id), the options and internet
// addresses, opening an address, and the raster map. The program sets these when it creates
// its windows; while one is not set, the command that needs it does nothing (its control is
// hidden or disabled).

#include <QString>

#include <functional>

namespace places {

struct PlaceWebHooks {
    // Choose the map service in the settings (its index in "MapBox") and apply the choice.
    std::function<void(int)> chooseMapService;
    // Show the settings dialog where the GeoNames user name is entered.
    std::function<void()> askGeoNamesUser;
    // Note the GeoNames id of the first result in the settings.
    std::function<void(const QString&)> setGeonameId;
    // "Orte" > "Vorfahren-Orte": the web map of the current person's ancestors' places.
    std::function<void()> ancestorPlacesMap;
    // "Ortswechsel" > "der aktuellen Person": the web map of the current person's moves.
    std::function<void()> currentPersonMigrationMap;
    // "Orte" > "Nachfahren-Orte": the web map of the current person's descendants' places.
    std::function<void()> descendantPlacesMap;
    // "Ortswechsel" > "der Vorfahren" / "der Nachfahren": the moves of the current person's
    // ancestors or descendants.
    std::function<void()> ancestorMigrationMap;
    std::function<void()> descendantMigrationMap;
    // "Orte" > "aus Abfrage-Tabelle" / "Ortswechsel" > "aus Abfrage-Tabelle": the places or
    // the moves of the persons of a table the user chooses.
    std::function<void()> queryTablePlacesMap;
    std::function<void()> queryTableMigrationMap;
};

PlaceWebHooks& placeWebHooks();

}  // namespace places
