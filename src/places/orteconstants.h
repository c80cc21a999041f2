#pragma once
// Names of the places table Orte.db and of its fields, as every writer and reader of the
// places subsystem spells them. Field names are compared without regard to case by the
// table layer; "Foko-Id" is also found as "FOKO-Id".

#include <QLatin1String>

namespace tables {
inline constexpr QLatin1String Orte{"Orte.db"};  // the places table in the lookup folder
}

namespace fields::orte {
inline constexpr QLatin1String Ort{"Ort"};          // place name, required, 30 characters
inline constexpr QLatin1String Zusatz{"Zusatz"};    // addition after the separator (parish, river ...)
inline constexpr QLatin1String Tz{"Tz"};            // separator word, trimmed ("b.", "/", "a.d." ...)
inline constexpr QLatin1String PLZ{"PLZ"};          // postcode, 6 characters
inline constexpr QLatin1String Nat{"Nat"};          // country code (vehicle registration code)
inline constexpr QLatin1String Terr{"Terr"};        // territory code ("BY", "NOE" ...)
inline constexpr QLatin1String Status{"Status"};    // status stamp of the run or take-over
inline constexpr QLatin1String FokoId{"Foko-Id"};   // place id, only in an extended table
inline constexpr QLatin1String gLaenge{"gLaenge"};  // longitude dd:mm:ss, "-" for west
inline constexpr QLatin1String gBreite{"gBreite"};  // latitude dd:mm:ss, "-" for south
// The primary index of the places tables, also the order a look-up by name needs.
inline constexpr QLatin1String PrimaryOrder{"Ort;Zusatz"};
}  // namespace fields::orte
