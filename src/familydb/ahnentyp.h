#pragma once
// Two copies of a person's data taken out of Ahnen.db: the snapshot record AhnenTyp (the
// person remembered for an insert, an assignment or a detachment, read by the insert
// defaults and the presets) and the slots of the analysis person array that the family
// analysis, the synopsis and the statistics read (ToAhn).

#include <QList>
#include <QString>
#include <array>

namespace familydb {
class FamilyDatabase;
}
using familydb::FamilyDatabase;

namespace familydb {

// The snapshot of a person. Short texts are cut to their width (in brackets).
struct AhnenTyp {
    int PN = 0;
    int Vater = 0;
    int Mutter = 0;
    QString FName, FName2, VName, VName2;
    QString Geschl;   // (1)
    QString Rel;      // (2)
    QString GebDat;   // (10) stored form
    QString GD;       // (1)
    QString GebOrt;
    QString GO;       // (1)
    QString TaufDat;  // (10)
    QString TD;       // (1)
    QString TaufOrt;
    QString TO;       // (1)
    QString TaufPat;
    QString SterDat;  // (10)
    QString SD;       // (1)
    QString SterOrt;
    QString SO;       // (1)
    QString BestDat;  // (10)
    QString BD;       // (1)
    QString BestOrt;
    QString BO;       // (1)
    QString TodesUrs, Quellen, Herkunft, Signatur, VSig, Status;
    // The preferred life phase (the last row marked "X"); empty when none is preferred.
    QString Art;      // (6)
    QString Lebensph, Ort, Zusatz;
    // The marriage selected in the grid, 0 none.
    int EN = 0;
};

// The program-wide snapshot ("P1 merken", the insert of a relative). Kept until the next
// snapshot, also across closing a database.
inline AhnenTyp ReferenceSnapshot;

// Fills the snapshot from the current Ahnen.db row, the person's life phases (the last
// preferred one wins) and `selectedMarriageEn` (the EN of the marriage selected in the
// grid while the grid shows the marriages, else 0). LebPhasen.db's cursor is left on its
// primary index without range.
void FillAhnenTyp(FamilyDatabase& db, AhnenTyp& out, int selectedMarriageEn);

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
inline AnalysisPersonArray AnalysisPersons;

// Loads person pn into the slot: depth 0 the person's data only, depth 1 also the first
// five marriages in ordinal order. pn not above 0, or a slot outside the array, changes
// nothing. Leaves Ahnen.db on the person and, with depth 1, Ehen.db on the person's
// marriages.
void ToAhn(FamilyDatabase& db, AnalysisPersonArray& array, int pn, int slot, int depth);

}  // namespace familydb
