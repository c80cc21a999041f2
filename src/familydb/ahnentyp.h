#pragma once
// The slots of the analysis person array that the family analysis, the synopsis and the
// statistics read (ToAhn): a person's data taken out of Ahnen.db in fixed-width texts. The
// snapshot of the person remembered for an insert or an assignment is PersonSnapshot
// (familydb/editing.h).

#include <QList>
#include <QString>
#include <array>

namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;

namespace familydb {

// One slot of the analysis array: fixed-width texts (blank-filled).
struct AnalysisMarriage {
    int partner = 0;
    QString date;   // (10) display form, qualifier over the day
    QString place;  // (40)
    QString text;   // (100)
};
struct AnalysisPerson {
    int kekuleCount = 0;
    int Vater = 0;
    int Mutter = 0;
    QString FName;       // (30)
    QString VName;       // (30)
    QString birth;       // (10) display form, qualifier over the first character
    QString birthPlace;  // (40)
    QString Geschl;      // (1)
    QString Rel;         // (2)
    std::array<AnalysisMarriage, 5> marriages;
    QString death;       // (10)
    QString deathPlace;  // (40)
};

// Numbered slots with the PN each holds.
struct AnalysisPersonArray {
    explicit AnalysisPersonArray(int count = 4) : persons(count), pns(count, 0) {}
    QList<AnalysisPerson> persons;
    QList<int> pns;
};

// Loads person pn into the slot: depth 0 the person's data only, depth 1 also the first
// five marriages in ordinal order. pn not above 0, or a slot outside the array, changes
// nothing. Leaves Ahnen.db on the person and, with depth 1, Ehen.db on the person's
// marriages.
void ToAhn(FamilyDatabase& db, AnalysisPersonArray& array, int pn, int slot, int depth);

}  // namespace familydb
