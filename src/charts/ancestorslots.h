#pragma once
// The ancestors of one proband over up to seven generations in the positions of a Kekule
// ancestor table: slot 1 the proband, slot 2s the father and 2s+1 the mother of slot s, so
// slotArray 1..127 hold generations 1..7. Every occupied slot keeps the few texts a drawn table
// prints, cut to their widths and already passed through the privacy filter. The drawn RTF
// tables, the template tables and the screen chart fill it through the loaders and then only
// read it.
//
// A slot is occupied exactly when its person number is above 0 and its RecordSlot is its own
// number; records of slotArray a load did not reach may hold older data and are never read.

#include "common/datevalue.h"

#include <QString>
#include <array>
#include <memory>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace reports::phrases { class PhraseContext; }

namespace charts {

struct SlotRecord {
    int PN = 0;
    int Vater = 0;
    int Mutter = 0;
    int KekCount = 0;
    QString FName;       // at most 30 characters
    QString VName;       // at most 45
    QString Sex;         // first character of Geschl
    QString Rel;         // at most 2
    QString Occupation;  // at most 40
    QString BirthText;   // at most 25
    QString BirthPlace;  // at most 45
    int BirthKind = 1;   // 1 birth, 2 baptism, 3 neither
    QString DeathText;
    QString DeathPlace;
    int DeathKind = 1;   // 1 death, 2 burial, 3 neither
    DateValue BirthValue;
    DateValue DeathValue;
    bool Visible = false;
};

class AncestorSlotArray {
public:
    static constexpr int SlotCount = 127;

    AncestorSlotArray(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    ~AncestorSlotArray();
    AncestorSlotArray(const AncestorSlotArray&) = delete;
    AncestorSlotArray& operator=(const AncestorSlotArray&) = delete;

    // Reads person pn into slot s; nothing for pn <= 0. Mode 1 fills the date values. A
    // person number that names nobody leaves the position empty (an unknown ancestor).
    void ReadAncestorSlot(int pn, int s, int mode);
    // Fills the ancestors of slot s depth first, father before mother, over g generations
    // counted from the slot's own generation.
    void WalkAncestorSlots(int g, int s, int mode);
    // Clears the positions, puts pn into slot 1 with the number k0 (below 1: 1) and loads g
    // generations (1..7). False, with nothing loaded, when the numbers of the last
    // generation would pass the range a double holds exactly (see StartNumberFits).
    bool LoadAncestorTable(int pn, int g, int mode, double k0);
    // The four-generation loader: clears slotArray 1..15 only; true when a grandparent is known.
    bool LoadAncestorSlots(int pn, int mode, double k0);

    // Whether the numbers of g generations above k0 stay whole and exact.
    static bool StartNumberFits(double k0, int g, double limit);

    bool occupied(int s) const { return s >= 1 && s <= SlotCount && RecordSlot[s] == s && Persons[s] > 0; }
    const SlotRecord& record(int s) const { return Records[s]; }

    // Indexed by slot number 1..127 (index 0 unused).
    std::array<double, SlotCount + 1> Kek{};
    std::array<int, SlotCount + 1> RecordSlot{};
    std::array<int, SlotCount + 1> Persons{};
    std::array<SlotRecord, SlotCount + 1> Records{};
    std::array<int, 8> GenerationStart{0, 1, 2, 4, 8, 16, 32, 64};

    familydb::FamilyDatabase& database() { return db_; }
    const familydb::OptionSource& options() const { return options_; }
    reports::phrases::PhraseContext& phrases() { return *ctx_; }

private:
    // True when pn already stands on the line from slot s down to the proband: a person who
    // is his own ancestor ends the branch there.
    bool onOwnLine(int pn, int s) const;

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
};

}  // namespace charts
