#pragma once
// Links of a place to the map services and to the GOV gazetteer, the position text of a
// place for reports, and the reading of coordinates a user copies from a map service. The
// settings (chosen service, zoom, map type ...) and the service addresses are handed in;
// nothing here opens a window or an address.

#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <QString>

#include <functional>

namespace db { class Table; }
namespace familydb { class OptionSource; }

namespace places {

// Index of the chosen map service (the settings' "MapBox"): 0 none, 1 MapQuest, 2 MultiMap,
// 3 MapPoint, 4 Link2Map24, 5 Google Maps, 6 GeoNames, 7 ACME Mapper, 8 Wikimapia,
// 9 BayernAtlas, 10 OpenStreetMap.
enum MapService { kNoMapService = 0, kGoogleMaps = 5, kGeoNamesMap = 6, kAcme = 7, kWikimapia = 8, kBayernAtlas = 9,
                  kOpenStreetMap = 10 };

struct MapLinkSettings {
    int service = 0;
    int mapQuestZoom = settings::CatalogueDefaults().number(settings::options::MapXctr);
    int multiMapScale = settings::CatalogueDefaults().number(settings::options::MMCtr);
    QString linkId;             // LinkIdEdit
    int map24Width = settings::CatalogueDefaults().number(settings::options::Map24ctr);
    int googleZoom = settings::CatalogueDefaults().number(settings::options::GMctr);
    bool googleCoordinates = true;  // jKoord
    int googleMapType = 0;      // GMbild
    int acmeZoom = settings::CatalogueDefaults().number(settings::options::AcMCtr);
    int acmeMapType = 0;        // AcMBild
    bool acmeMarker = false;    // mAcMMarker
    int wikimapiaZoom = settings::CatalogueDefaults().number(settings::options::WMctr);
    int wikimapiaMapType = 0;   // WMBild
    int osmZoom = settings::CatalogueDefaults().number(settings::options::OSMctr);
    // Row n (from 1) of the internet address table.
    std::function<QString(int)> address;
};

// The settings as the options hold them.
MapLinkSettings MapLinkSettingsFrom(const familydb::OptionSource& options, std::function<QString(int)> address);

// The service's name on the places window's button ("Google Maps" ...), empty for 0.
QString MapServiceName(int service);
// The coordinate window's short name ("ohne", "MapQ", ..., "OSM").
QString MapServiceShortName(int service);
// The places window's button: "=> " + name, an "&" before its last character.
QString MapXButtonCaption(int service);

// The Link2Map24 country code of a place's Nat.
QString Map24CountryCode(const QString& nat);

struct PlaceLinkData {
    QString lon, lat;  // degree texts as stored
    QString name, postcode, country, govId;
    QString caption;
    bool withGov = false;
    int govLabelKind = 2;  // 1 "[Genealog. Ortsverz. (GOV)]", 2 "[GOV]"
};

// The HTML anchor to the chosen service for a place, or empty (no service, or a service that
// needs coordinates and the place has none). Every value is encoded for the address and the
// attribute it stands in.
QString MapServiceLink(const MapLinkSettings& settings, const PlaceLinkData& place);
// The address of an anchor: the text between its first and second double quote.
QString AnchorAddress(const QString& anchor);

// A link can be built for the current record of `table`: it has gLaenge, a latitude and a
// service that can use them.
bool MapLinkPossible(db::Table& table, const MapLinkSettings& settings);

// The gazetteer page of a place id (the address with "?id=" and the id encoded).
QString GovPageAddress(const QString& govBase, const QString& id);

// " Lage: 11°04'39" Ost  49°27'14" Nord" after `blank` (the protected blank the options chose);
// in RTF output with ".  GOV-Id = " + id when there is one, and an empty line. Empty without
// both coordinates.
QString PlacePositionText(const QString& lonText, const QString& latText, const QString& govId, bool rtf,
                          const QString& blank);

// Coordinates typed or pasted from a map service, read as the chosen service writes them;
// ok false when the text cannot be read. lon and lat are in the degree form.
struct TypedCoordinates {
    bool ok = false;
    QString lon, lat;
};
TypedCoordinates ReadTypedCoordinates(int service, const QString& answer);

}  // namespace places
