#pragma once
// The place value of a GEDCOM import taken apart: every named part stays in the place field
// (the name, the rest as the place's addition); district, territory and state parts also
// give the territory and state codes of the place's entry in the import's place work table.
// The name lists are read from "AF_Daten" at the start of each import.

#include "exchange/gedcom/importoptions.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace exchange::gedcom {

class TerritoryLists {
public:
    // Reads "Terr1.txt"/"Terr2.txt", "Staat1.txt"/"Staat2.txt", "Bezk1.txt"/"Bezk2.txt" (line i
    // of one belongs to line i of the other), then "FOKOAbkTerr.txt" (code TAB state TAB name)
    // and "FOKOAbkStaat.txt" (code TAB name, "->" and "(" parts cut off). A missing file
    // leaves its lists empty; its name goes to `missing`.
    void LoadTerritoryLists(QStringList* missing = nullptr);
    void FreeTerritoryLists();

    // Adds one name with its code (tests and the loaders); a territory may name the code of
    // the state it lies in.
    void addTerritory(const QString& name, const QString& code, const QString& stateCode = QString());
    void addState(const QString& name, const QString& code);
    void addDistrict(const QString& name, const QString& territoryCode);

    // The code of a name or the code itself; empty when the part is neither.
    QString territoryOf(const QString& part) const;  // districts first, then territories
    QString stateOf(const QString& part) const;
    // The first name the lists give a state code ("D" -> "Deutschland"); empty when none.
    QString stateName(const QString& code) const { return stateNames_.value(code.trimmed()); }
    // The first name of a state code other than `besides` ("Großbritannien" for "GB" besides
    // "England"): a country written after a place whose last part already names the state.
    QString stateNameBesides(const QString& code, const QString& besides) const;
    // The first name the lists give a territory code ("VLI" -> "Limburg"); empty when none.
    QString territoryName(const QString& code) const { return territoryNames_.value(code.trimmed()); }
    // Whether the territory code can lie in the state: true when either is unknown.
    bool territoryLiesIn(const QString& territoryCode, const QString& stateCode) const;
    bool isEmpty() const { return territories_.isEmpty() && states_.isEmpty() && districts_.isEmpty(); }

private:
    QHash<QString, QString> territories_, territoryCodes_;  // name -> code; code -> code
    QHash<QString, QString> states_, stateCodes_;
    QHash<QString, QString> stateNames_;                     // code -> first name read
    QHash<QString, QStringList> allStateNames_;              // code -> every name, in reading order
    QHash<QString, QString> territoryNames_;                 // code -> first name read
    QHash<QString, QString> districts_;                      // name -> territory code
    QHash<QString, QString> territoryStates_;                // territory code -> state code
};

struct DecomposedPlace {
    QString result;     // the text the import stores in the place field
    // The entry for the place work table (empty ort: nothing to register).
    QString ort, zusatz, tz, terr, nat, plz;
    // Parts left out because they repeat the place's name ("Dubuque" of "Dubuque, Dubuque,
    // IA, USA"); the import says each in its log.
    QStringList dropped;
};

// Takes a PLAC value apart. With "Ortsbez. direkt abspeichern" a leading country code and
// postcode are split off first and the result keeps them. A state is only ever the place's
// own last part (places run from the smallest to the largest unit), so that the codes of US
// states before "USA" ("DE", "IN", "TN") are not taken for countries; a territory code is
// not taken where the place's state says it lies elsewhere ("CA" before "USA").
// Whether `second` stands in `first` as whole words ("Fürth" in "Fürth", "Frankfurt" in
// "Frankfurt am Main"; not "Ch" in "Chapel"), letter case aside.
bool RepeatsPlacePart(const QString& first, const QString& second);

// The place text cut to a field of `size` characters: at the end of its last whole part that
// fits, else (one part longer than the field) at the field's end.
QString FitPlaceText(const QString& place, int size);

DecomposedPlace DecomposePlace(const QString& value, PlaceMode mode, const TerritoryLists& lists);

}  // namespace exchange::gedcom
