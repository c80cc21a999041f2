#pragma once
// Place variety for a generated family as large real trees have it. The generator draws
// every place from some 140 towns, so a tree of 100,000 persons names only those. A real tree
// of that size names villages and parishes by the ten thousand and gives each adult several:
// born in one village, baptised in its parish church, living and working in others through
// life, married in the bride's village, dying in one and buried in its parish.
//
// SpreadPlaces rewrites the places of generated data that way and adds the residences and
// work places of the adults as life phases. Villages are named like real ones
// ("Oberbuchhausen b. Marburg") and have postcodes: the villages of one parish share the code
// of their municipality, and each town has a postcode region of its own. A places table knows
// a village by its bare name and addition ("Oberbuchhausen", "Marburg"), and lists that key on
// place and postcode must tell the many villages of the same name apart, as real ones do.
// The same seed gives the same data everywhere.

#include "lib/familygen.h"

#include <QString>

namespace benchgen {

struct PlaceSpreadFacts {
    long long placesRewritten = 0;  // place fields of persons, unions and life phases
    int lifePhasesAdded = 0;
    int villagesPerTown = 0;
};

// `villagesPerTown`: how many villages each town has (1 to 3300; 1 keeps the towns).
PlaceSpreadFacts SpreadPlaces(FamilyData& data, int villagesPerTown, quint64 seed = 7);

// The name of village `village` (0-based) of the town words::places()[town].
QString VillageName(int town, int village);

// The postcode (five digits) of village `village` of town `town`.
QString VillagePostcode(int town, int village);
// The postcode of a village by the name VillageName gave it; empty for any other place.
QString VillagePostcode(const QString& place);

}  // namespace benchgen
