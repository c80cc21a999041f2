#pragma once
// The web maps of a site: per chosen person set a folder below the html folder with the map
// page, its pictures and help page, a copy of the map library (Leaflet, from the system) and
// the data script "vln_gorte.js"; the index page of each kind and the menu of the kinds.
//
// The data script is written by the places subsystem: every title, place and person is an
// encoded string literal there, so no name from the data can end a string or the script.
// Persons the privacy filter holds back add no place and no path; a chosen table counts only
// with the persons of the site.

#include "places/webmapfiles.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db { class Table; }
namespace familydb { class FamilyDatabase; }

namespace html {

class PageFrame;

// The three kinds of web maps and their folder prefixes.
enum class WebMapKind { Places = 1, DescribedPlaces = 2, Migration = 3 };
QString WebMapPrefix(WebMapKind kind);

// What one kind's maps are made of.
struct WebMapRequest {
    WebMapKind kind = WebMapKind::Places;
    bool baseSet = false;            // GMalle1 / GMOrteBeschr / GMalle2: the site's own persons
    bool useTables = false;          // GMTableIncl1 / GMTableIncl2
    QStringList tables;              // GMTableBox1 / GMTableBox2: person tables chosen
    QString resultTablePath;         // the site's result table (source 0)
    bool standardMarker = true;      // the settings' marker kind
    bool allPhases = false;          // migration paths over every life phase
    QString govBase;                 // the gazetteer address of the place links
    bool ownWindow = true;           // gmDarst1: with frames each map in a window of its own
    QString leafletFolder = places::kSystemLeafletFolder;
    // The link of a place (name, postcode) to "Namen am Ort" of the site's places/names list
    // (PlaceNumbers); unset or empty: the kind's own link.
    std::function<QString(const QString&, const QString&)> namesAtPlace;
    // The "Personendaten" link of a person of a migration map (PersonDataLink); unset: none.
    std::function<QString(int)> personData;
};

struct WebMapPagesResult {
    QStringList folders;             // MapPageList: the folder names made, in order
    QStringList noLibrary;           // folders without a copy of the map library
};

// The folder name of a source: prefix + "_" + base name of the result table (source 0), or
// prefix + source number + "_" + base name of the chosen table; reduced to a safe name.
QString WebMapFolderName(WebMapKind kind, int source, const QString& tablePath);

// Writes the web maps of the request and the kind's index page. `sitePlaces` is the site's
// place table for source 0 of kinds 1 and 2 (the names/places or the described places, with
// num and FileNr of their list pages); without it kind 1 collects the places of the site's
// persons and kind 2 makes no map. `isListed` tells whether a person belongs to the site.
WebMapPagesResult WriteWebMapPages(PageFrame& frame, familydb::FamilyDatabase& db, db::Table* sitePlaces,
                                   const WebMapRequest& request, const std::function<bool(int)>& isListed);

// "<prefix>_gmapsindex.htm": one link per folder; with frames each map opens in a window of
// its own (`ownWindow`, gmDarst1) or in the right frame.
bool WriteWebMapIndexPage(PageFrame& frame, WebMapKind kind, const QStringList& folders, bool ownWindow);

// "gmapsinx.htm", the menu of the kinds that have maps.
bool WriteWebMapMenu(PageFrame& frame, bool places, bool described, bool migration);

}  // namespace html

namespace html {

struct HtmlSettings;

// The web maps of a site run from the window's choices: the place maps (kind 1) and the
// migration maps (kind 3) with their index pages, then the menu. Described places (kind 2)
// come with the place descriptions. Returns the folders made.
QStringList WriteSiteWebMaps(PageFrame& frame, familydb::FamilyDatabase& db, const HtmlSettings& window,
                             const QString& resultTablePath, db::Table* sitePlaces, bool standardMarker,
                             bool allPhases, const std::function<bool(int)>& isListed,
                             const std::function<QString(const QString&, const QString&)>& namesAtPlace = {},
                             const std::function<QString(int)>& personData = {});

}  // namespace html
