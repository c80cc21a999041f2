#pragma once
// The headless side of the places window: the operations on the places table Orte.db that
// the window, the importers, the checks and the exports share. The window shows the table;
// this object finds places in it and turns its records into texts. It takes the open table
// and touches nothing else.

#include "places/placestring.h"

#include <QString>

namespace db { class Table; }

namespace places {

// The parts of the current record of a places table (or of the regional reload table,
// which has the same fields).
PlaceRecord CurrentPlaceRecord(db::Table& table);

// Puts the table on the place (ort, zusatz) through the primary order "Ort;Zusatz": with an
// addition the record with both, without one the first record of that name whatever its
// addition. The table's order is left on "Ort;Zusatz". An empty name gives false.
bool FindPlace(db::Table& orte, const QString& ort, const QString& zusatz);

// A place string made ready for an export or a list.
struct ExportedPlace {
    QString PLZ;
    QString Nat;
    QString Terr;
    bool found = false;  // the place is in the places table (modes 3 and 4)
    QString result;
};

// The export forms of a place string; uncertainty "?" appends " (?)".
//   mode 1, 2: the text from the place name on (country code and postcode dropped);
//   mode 3:    "Nat PLZ " + the text from the place name on, Nat and PLZ from the places
//              table when the place is there (else from the string); noPrefix leaves them
//              out of the result but still reports them;
//   mode 4:    the place name alone (no addition, suffix or marker), with the outputs of 3.
// Modes 3 and 4 look the place up in orte (no look-up when it is null).
ExportedPlace FormatPlaceForExport(const QString& placeString, const QString& uncertainty,
                                   int mode, bool noPrefix, db::Table* orte);

// Clears filter and order of the places table and of the regional reload table (either may
// be null), so the next look-up sees all records in the primary order.
void ResetPlaceFilters(db::Table* orte, db::Table* reload);

// The places table's own operations, for the places window and every service that works
// on its current record.
class PlacesService {
public:
    explicit PlacesService(db::Table& orte) : orte_(orte) {}

    db::Table& table() const { return orte_; }

    bool FindPlace(const QString& ort, const QString& zusatz) const {
        return places::FindPlace(orte_, ort, zusatz);
    }
    // The display form of the current record.
    QString FormatPlaceName() const;
    // The display form of the current record, with "Nat PLZ " in front when withPostcode
    // (the window's "Ort mit PLZ") is set and the record has both.
    QString CurrentPlaceText(bool withPostcode) const;
    // comparison: the item index of the window's choice (PlaceComparison).
    static bool PlaceMatches(const QString& ort, const QString& zusatz,
                             const QString& placeString, int comparison) {
        return places::PlaceMatches(ort, zusatz, placeString, comparison);
    }
    ExportedPlace FormatPlaceForExport(const QString& placeString, const QString& uncertainty,
                                       int mode, bool noPrefix) const {
        return places::FormatPlaceForExport(placeString, uncertainty, mode, noPrefix, &orte_);
    }

private:
    db::Table& orte_;
};

}  // namespace places
