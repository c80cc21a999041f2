#pragma once
// Searches in a regional places reload table: the supplied lists of places with postcode,
// territory and country code (and, in their fuller form, place id and coordinates). Place
// registration copies what it finds here into the places table; the places window searches
// on demand; the researcher export asks for place ids. The routines take the open table and
// leave it positioned on what they found; they show nothing.

#include <QString>

namespace db { class Table; struct TableDef; }

namespace places {

// The layout of a fuller reload table: the plain one with place id and coordinates, and the
// case-insensitive orders on the id, on name and postcode and on name and addition.
db::TableDef ReloadPlacesWithIdsDef();

// What a search of the reload table found.
enum ReloadResult {
    ReloadFound = 1,          // one match
    ReloadAmbiguous = 2,      // several matches
    ReloadNotFound = 3,       // no match
    ReloadPartFound = 4,      // one match for a part of the name (at a hyphen or blank)
    ReloadPartAmbiguous = 5,  // several matches for a part of the name
};

// Searches the place by its name alone (results 1 to 3). Without addition, postcode and
// country the name may carry them itself ("D 12345 Musterstadt, Lindenau"). Afterwards the
// table has no filter and the order "Ort;Zusatz"; on 1 and 2 it stands on the first match.
int SearchReloadName(db::Table& reload, QString ort, QString zusatz, QString plz,
                     const QString& terr, QString nat);

// SearchReloadName, and when that finds no single match, the parts of a name joined by a
// hyphen or a blank ("Neustadt-Glewe" by "Glewe", then "Neustadt"); a match of a part gives
// 4 (one) or 5 (several).
int SearchReloadPlace(db::Table& reload, const QString& ort, const QString& zusatz,
                      const QString& plz, const QString& terr, const QString& nat);

// The display form of the current record (Ort, Tz, Zusatz).
QString FormatReloadPlaceName(db::Table& reload);

// The place id of a place with a postcode. code tells how it was found: 0 by name and
// postcode, 1 by the part after the hyphen (or blank), 2 by the part before the hyphen,
// 3 by the name alone in the places table Orte.db; plus 4 when the match was not unique.
// An empty id means not found (code then tells the last way tried).
struct FokoIdLookup {
    int code = 0;
    QString id;
};

// Looks the place id up in table (which must be open). A table without a place-id field,
// or a missing postcode, gives no id. An order on "Ort;PLZ" is created when the table has
// none (reopening it exclusively for that).
FokoIdLookup FindFokoIdByPlace(db::Table& table, const QString& ort, const QString& plz);

// The GOV extract that the place-id look-up falls back to, in the place reload folder.
inline const QString GovExtractTable = QStringLiteral("VLN_OV2.db");

// The place-id look-up of the researcher export: in `table` when it has place ids; else in
// the regional reload table `reload`; when that has none either, `reload` is pointed at the
// GOV extract VLN_OV2.db of its folder and searched there. No id when the table's file or
// the extract is missing.
FokoIdLookup FindFokoIdByPlace(db::Table& table, db::Table& reload, const QString& ort, const QString& plz);

}  // namespace places
