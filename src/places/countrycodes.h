#pragma once
// The country and territory code lists of the places subsystem. Places carry the program's
// own abbreviations: vehicle registration codes for countries ("D", "A", "CH") and short
// territory codes ("BY", "NOE", "VLG"). Outside services (the geographic names service, the
// historical gazetteer) use ISO 3166 codes and their own subdivision codes. The lists are
// built once and never change; look-ups in them ignore case.

#include <QString>
#include <QStringList>

namespace places {

// The code lists, each in its fixed order (the first entry is position 0).
struct CountryCodeLists {
    QStringList carCodes;       // 95 vehicle registration codes ...
    QStringList isoCodes;       // ... and the ISO code of the same row ("RU" twice: RUS, SU)
    QStringList austrian;       // "A" and the nine states by ISO subdivision number 1-9
    QStringList belgian;        // the regions and provinces (membership only)
    QStringList danish;         // the five regions by ISO subdivision number minus 81
    QStringList italian;        // "I" and the twenty regions by admin number 1-20
    QStringList frenchRegions;  // region codes as the geographic names service gives them ...
    QStringList frenchFoko;     // ... and the program's territory code of the same row
};

// The lists (built on first use).
const CountryCodeLists& CodeLists();

// Position of a code in a list without regard to case; -1 when absent (the first match).
int IndexOfCode(const QStringList& list, const QString& code);

// The ISO code of a vehicle registration code ("D" -> "DE"); empty when unknown.
QString CarCodeToIso(const QString& carCode);
// The vehicle registration code of an ISO code ("DE" -> "D"; "RU" -> "RUS"); empty when
// unknown.
QString IsoToCarCode(const QString& isoCode);

// The country for a query of the geographic names service from a place's country code:
// empty unless the code is letters only; every "UK" becomes "GB"; a known vehicle
// registration code becomes its ISO code, any other code is passed on as it is.
QString QueryCountryCode(const QString& nat);

// Turns a country code (ISO) and a subdivision code of the geographic names service into
// the program's country and territory codes, in place. adminCode is the service's first
// administrative code (used for Italy). False when the country is unknown (nothing changed)
// or the territory could not be converted (the country is converted, the territory kept).
bool ConvertCountryTerritory(QString& country, QString& territory, const QString& adminCode);

// True for the Bavarian territory codes ("BY" and the seven administrative regions), without
// regard to case.
bool IsBavarianTerritory(const QString& territory);

}  // namespace places
