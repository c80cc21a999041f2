#pragma once
// Values found on the web or typed by the user, written into the current record of the
// places table or the regional reload table after the user agreed: coordinates, postcode,
// country and territory, and the values of a GOV page. Each asks through the interaction
// seam and posts the record only on "Ja".

#include <QString>

namespace db { class Table; }

namespace places {

struct GovPlace;

// The record the value is for: its table, its display text and the table's name.
struct InsertTarget {
    db::Table* table = nullptr;
    QString placeText;
};

// value: latitude "/" longitude (decimal or degree texts). False when nothing was written.
bool AskInsertCoordinates(const InsertTarget& target, const QString& value);
bool AskInsertPostcode(const InsertTarget& target, const QString& postcode);
// value: ISO country "/" admin code "/" subdivision codes.
bool AskInsertCountryTerritory(const InsertTarget& target, const QString& value);
// The place id, postcode and coordinates of a GOV page.
bool InsertGovValues(const InsertTarget& target, const GovPlace& place);

// Coordinates typed for a place (the places window's "Eingabe Ortskoordinaten"): read as the
// chosen service writes them, confirmed, written. serviceCaption names the service in the
// prompt. False when nothing was written.
bool EnterPlaceCoordinates(const InsertTarget& target, int service, const QString& serviceCaption);

}  // namespace places
