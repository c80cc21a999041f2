/*
 * Loads a proband's ancestors from the person table into fixed positions and prepares the texts a
 * chart prints. Both loaders check the number range, clear the positions, read the proband and
 * then let WalkAncestorSlots go up the parents, which calls ReadAncestorSlot for each known one.
 * The walk takes its next parents from the Vater and Mutter numbers stored by that read, so a slot
 * has to be read before its branch is walked. Reading moves the shared person table, and the
 * loaders do not put it back.
 */
#include "charts/ancestorslots.h"

#include "common/dates.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"

#include <cmath>

namespace charts {

namespace f = familydb::fields;
namespace opt = reports::options;
using familydb::rows::number;
using familydb::rows::text;

AncestorSlotArray::AncestorSlotArray(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), options_(options), ctx_(std::make_unique<reports::phrases::PhraseContext>(db, options, nullptr)) {
    for (int s = 0; s <= SlotCount; ++s)
        RecordSlot[static_cast<size_t>(s)] = s;
}

AncestorSlotArray::~AncestorSlotArray() = default;

// Tests the highest number of the last generation against limit. With k0 = 3 and g = 4, top is 24
// and span is 7, so the highest number is 31 and limit must be greater. A fractional k0 is
// refused, since Kekule numbers are whole.
bool AncestorSlotArray::StartNumberFits(double k0, int g, double limit) {
    if (k0 < 1) k0 = 1;
    if (k0 != std::floor(k0)) return false;
    // The last slot of generation g holds k0 * 2^(g-1) + 2^(g-1) - 1; each part is exact.
    const double top = std::ldexp(k0, g - 1);
    const double span = std::ldexp(1.0, g - 1) - 1;
    // Subtracting top from limit avoids the sum top + span, which could be rounded when it is too
    // large for a double to hold exactly.
    return top < limit && span < limit - top;
}

// Halving a slot number leads to the child's slot: from 13 the test visits 13, 6, 3 and 1. The
// same person on another line is not found here, so an ancestor reached by two lines is loaded
// twice.
bool AncestorSlotArray::onOwnLine(int pn, int s) const {
    for (int t = s; t >= 1; t /= 2)
        if (Persons[static_cast<size_t>(t)] == pn) return true;
    return false;
}

void AncestorSlotArray::ReadAncestorSlot(int pn, int s, int mode) {
    if (pn <= 0 || s < 1 || s > SlotCount) return;
    const auto i = static_cast<size_t>(s);
    // A parent number that names nobody is an unknown ancestor, not a placeholder person.
    if (!db_.GoToPN(pn)) {
        RecordSlot[i] = 0;
        Persons[i] = 0;
        return;
    }
    SlotRecord& r = Records[i];
    r = SlotRecord();
    r.Visible = db_.GoToValPN(pn);
    // The visibility check may have moved the table, so the person is looked up again before the
    // fields are read.
    db_.GoToPN(pn);
    db::Table* a = db_.ATab;
    Persons[i] = pn;
    RecordSlot[i] = s;
    r.PN = pn;
    r.Vater = number(a, f::Vater);
    r.Mutter = number(a, f::Mutter);
    r.Sex = text(a, f::Geschl).left(1);
    const QString fname = text(a, f::FName);
    const QString vname = text(a, f::VName);
    r.KekCount = db_.KekCount(pn);
    db_.GoToPN(pn);
    // Parents, sex and KekCount are already stored, so the walk continues past a hidden person;
    // dates, places and occupation stay empty. The opening bracket goes into FName and the closing
    // one into VName, so the pair spans both names.
    if (!r.Visible) {
        if (options_.checked(opt::mPersName)) {
            r.FName = (QStringLiteral("(") + fname).left(30);
            r.VName = (vname + QStringLiteral(")")).left(45);
        } else {
            r.FName = options_.text(opt::PersUnt).left(30);
            r.VName.clear();
        }
        r.BirthKind = 1;
        r.DeathKind = 1;
        return;
    }
    r.FName = fname.left(30);
    r.VName = vname.left(45);
    r.Rel = text(a, f::Rel).left(2);

    const bool words = options_.checked(opt::Unsch);
    const bool yearOnly = options_.checked(opt::nurJahr);
    const QString bc = options_.text(opt::BCGrp);
    const bool letters = s >= 64;
    const auto choose = [&](const QString& first, const QString& q1, const QString& second, const QString& q2,
                            int* which) {
        return letters ? FirstOrSecondDateLetter(first, q1, second, q2, words, yearOnly, bc, which)
                       : FirstOrSecondDateText(first, q1, second, q2, words, yearOnly, bc, which);
    };
    const QString gebOrt = text(a, f::GebOrt), go = text(a, f::GO), taufOrt = text(a, f::TaufOrt), to = text(a, f::TO);
    const QString sterOrt = text(a, f::SterOrt), so = text(a, f::SO), bestOrt = text(a, f::BestOrt), bo = text(a, f::BO);
    const QString gebStored = text(a, f::GebDat), gd = text(a, f::GD);
    const QString taufStored = text(a, f::TaufDat), td = text(a, f::TD);
    const QString sterStored = text(a, f::SterDat), sd = text(a, f::SD);
    const QString bestStored = text(a, f::BestDat), bd = text(a, f::BD);

    QString birth = DateKeyToDisplay(gebStored);
    QString birthQ = gd;
    // A later second birth date changes only the qualifier; for death further down the second date
    // also replaces the date itself.
    if (db_.HasSecondDates() && reports::phrases::HasLaterDate(birth, db_.SecondDate(1), yearOnly))
        birthQ = QStringLiteral("n");
    int kind = 3;
    r.BirthText = choose(birth, birthQ, DateKeyToDisplay(taufStored), td, &kind).trimmed().left(25);
    r.BirthKind = kind;
    if (kind == 3) r.BirthText.clear();

    QString death = DateKeyToDisplay(sterStored);
    QString deathQ = sd;
    const QString death2 = db_.HasSecondDates() ? db_.SecondDate(2) : QString();
    if (db_.HasSecondDates() && reports::phrases::HasLaterDate(death, death2, yearOnly)) {
        deathQ = QStringLiteral("v");
        death = death2;
    }
    kind = 3;
    r.DeathText = choose(death, deathQ, DateKeyToDisplay(bestStored), bd, &kind).trimmed().left(25);
    r.DeathKind = kind;
    if (kind == 3) r.DeathText.clear();

    // The place follows the event chosen above. Kind 3 takes the birth place too, so a place can
    // appear without a date.
    r.BirthPlace = (r.BirthKind == 2 ? reports::phrases::PlaceText(*ctx_, taufOrt, to)
                                     : reports::phrases::PlaceText(*ctx_, gebOrt, go))
                       .trimmed()
                       .left(45);
    r.DeathPlace = (r.DeathKind == 2 ? reports::phrases::PlaceText(*ctx_, bestOrt, bo)
                                     : reports::phrases::PlaceText(*ctx_, sterOrt, so))
                       .trimmed()
                       .left(45);

    // The preferred occupation: the last preferred phase that is no residence.
    if (db::Table* l = db_.LTab; familydb::rows::usable(l)) {
        l->setIndexName(QString());
        l->setRange({pn}, {pn});
        for (l->first(); !l->eof(); l->next()) {
            const QString phase = text(l, f::Lebensph);
            if (text(l, f::Vorzug).trimmed().toUpper() == QLatin1String("X") &&
                text(l, f::Art).trimmed().toUpper() != QLatin1String("WOH") && !phase.startsWith(QLatin1String("lebt")))
                r.Occupation = phase.trimmed().left(40);
        }
        l->cancelRange();
    }

    if (mode == 1) {
        r.BirthValue = FirstOrSecondDateValue(DateKeyToDisplay(gebStored), gd, DateKeyToDisplay(taufStored), td);
        r.DeathValue = FirstOrSecondDateValue(DateKeyToDisplay(sterStored), sd, DateKeyToDisplay(bestStored), bd);
    }
}

// g counts the generation of s itself, so 1 leaves nothing to add. Numbers are set for unknown
// ancestors as well: with Kek 5 in slot 1, slots 2 and 3 get 10 and 11 and slot 6 gets 22, whoever
// is known. The recursion goes on through empty slots to mark their ancestors empty too.
void AncestorSlotArray::WalkAncestorSlots(int g, int s, int mode) {
    if (g <= 1 || 2 * s + 1 > SlotCount) return;
    const auto i = static_cast<size_t>(s);
    for (int side = 0; side < 2; ++side) {
        const int child = 2 * s + side;
        const auto c = static_cast<size_t>(child);
        Kek[c] = 2 * Kek[i] + side;
        int parent = 0;
        if (Persons[i] > 0) parent = side == 0 ? Records[i].Vater : Records[i].Mutter;
        // A person who stands on his own line below would repeat the branch for ever.
        if (parent > 0 && onOwnLine(parent, s)) parent = 0;
        Persons[c] = 0;
        if (parent > 0)
            ReadAncestorSlot(parent, child, mode);
        else
            RecordSlot[c] = 0;
        WalkAncestorSlots(g - 1, child, mode);
    }
}

// The range test comes before the clearing, so a refused call leaves the previous load as it was.
// An unknown pn still returns true, with slot 1 empty but the numbers filled in.
bool AncestorSlotArray::LoadAncestorTable(int pn, int g, int mode, double k0) {
    if (k0 < 1) k0 = 1;
    g = std::clamp(g, 1, 7);
    if (!StartNumberFits(k0, g, db_.KekLimit())) return false;
    for (int s = 1; s <= SlotCount; ++s) {
        const auto i = static_cast<size_t>(s);
        Kek[i] = 0;
        RecordSlot[i] = s;
        Persons[i] = 0;
    }
    Kek[1] = k0;
    ReadAncestorSlot(pn, 1, mode);
    if (Persons[1] <= 0) RecordSlot[1] = 0;
    WalkAncestorSlots(g, 1, mode);
    GenerationStart = {0, 1, 2, 4, 8, 16, 32, 64};
    return true;
}

// False has two meanings here: the numbers would not fit and nothing was loaded, or the slots are
// loaded but no grandparent is known. Slots from 16 on keep what an earlier load left, so only 1
// to 15 may be read afterwards.
bool AncestorSlotArray::LoadAncestorSlots(int pn, int mode, double k0) {
    if (k0 < 1) k0 = 1;
    if (!StartNumberFits(k0, 4, db_.KekLimit())) return false;
    for (int s = 1; s <= 15; ++s) {
        const auto i = static_cast<size_t>(s);
        Kek[i] = 0;
        RecordSlot[i] = s;
        Persons[i] = 0;
    }
    Kek[1] = k0;
    ReadAncestorSlot(pn, 1, mode);
    if (Persons[1] <= 0) RecordSlot[1] = 0;
    WalkAncestorSlots(4, 1, mode);
    for (int n = 1; n <= 4; ++n)
        GenerationStart[static_cast<size_t>(n)] = 1 << (n - 1);
    for (int s = 4; s <= 7; ++s)
        if (Persons[static_cast<size_t>(s)] > 0) return true;
    return false;
}

}  // namespace charts
