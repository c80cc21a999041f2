/*
 * Fills one slot of the analysis array from the person's row in ATab and, from depth 1 on, from
 * the person's marriages in ETab. ToAhn first moves the database to the person, and the reads that
 * follow, those of the second dates included, take their values from that current row. Texts are
 * brought to their fixed widths on the way into the slot. Callers must expect the table cursors to
 * have moved.
 */
#include "familydb/ahnentyp.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"

namespace familydb {

namespace f = familydb::fields;
using rows::number;
using rows::text;
using rows::usable;

namespace {

// Whether a second date lies later than the first (compared only under "nur Jahreszahl";
// otherwise any second date counts).
bool hasLaterDate(const QString& first, const QString& second, bool compare) {
    if (IsEmptyDateText(second))
        return false;
    if (!compare)
        return true;
    // The comparison is strict: a second date equal to the first does not count.
    return DisplayToDateKey(first.trimmed()) < DisplayToDateKey(second.trimmed());
}

QString secondDate(FamilyDatabase& db, const QString& field) {
    if (!db.HasSecondDates())
        return QString();
    const QString d = DateKeyToDisplay(text(db.ATab, field));
    return IsEmptyDateText(d) ? QString() : d;
}

}  // namespace

void ToAhn(FamilyDatabase& db, AnalysisPersonArray& array, int pn, int slot, int depth) {
    if (pn <= 0 || slot < 0 || slot >= array.persons.size() || !usable(db.ATab))
        return;
    // The slot is written after the person has been found, so an unknown number leaves its old
    // content and its entry in pns as they were.
    if (!db.GoToPN(pn))
        return;
    db::Table* a = db.ATab;
    array.pns[slot] = pn;
    AnalysisPerson& p = array.persons[slot];
    p.FName = TextToField30(text(a, f::FName));
    p.VName = TextToField30(text(a, f::VName));
    p.Vater = number(a, f::Vater);
    p.Mutter = number(a, f::Mutter);
    p.kekuleCount = usable(db.KekTab) ? db.KekCount(pn) : 0;
    p.Rel = TextToField2(text(a, f::Rel));

    const bool yearOnly = db.options().checked(options::nurJahr);
    const QString birth = DateKeyToDisplay(text(a, f::GebDat));
    QString birthQual = text(a, f::GD);
    // Birth keeps its first date and is marked "n", while death below is replaced by its second
    // date and marked "v".
    if (hasLaterDate(birth, secondDate(db, f::GebDat2), yearOnly))
        birthQual = QStringLiteral("n");
    p.birth = DateTextToField10(
        FirstOrSecondDateMarked(birth, birthQual, DateKeyToDisplay(text(a, f::TaufDat)), text(a, f::TD)));
    p.birthPlace = PlaceToField40(text(a, f::GebOrt));

    QString death = DateKeyToDisplay(text(a, f::SterDat));
    QString deathQual = text(a, f::SD);
    const QString death2 = secondDate(db, f::SterDat2);
    if (hasLaterDate(death, death2, yearOnly)) {
        death = death2;
        deathQual = QStringLiteral("v");
    }
    p.death = DateTextToField10(
        FirstOrSecondDateMarked(death, deathQual, DateKeyToDisplay(text(a, f::BestDat)), text(a, f::BD)));
    p.deathPlace = PlaceToField40(text(a, f::SterOrt));
    const QString sex = text(a, f::Geschl);
    p.Geschl = TextToFieldN(sex.left(1), 1);

    if (depth < 1)
        return;
    // The entries are blanked before the exits below, so a person without marriages, or with a
    // Geschl other than m or f, does not keep those of the slot's previous person.
    for (AnalysisMarriage& m : p.marriages)
        m = AnalysisMarriage{0, EmptyDisplayDate, TextToField40(QString()), TextToField100(QString())};
    if (!DisplayEhen(db, pn))
        return;
    const bool man = sex == QLatin1String("m");
    const bool woman = sex == QLatin1String("f");
    if (!man && !woman)
        return;
    db::Table* e = db.ETab;
    int i = 0;
    for (; i < 5 && !e->eof(); e->next(), ++i) {
        AnalysisMarriage& m = p.marriages[i];
        if (man && number(e, f::PNM) == pn)
            m.partner = number(e, f::PNF);
        else if (woman && number(e, f::PNF) == pn)
            m.partner = number(e, f::PNM);
        const QString qualifier = db.SecondDate(3).isEmpty() ? text(e, f::D) : QStringLiteral("n");
        m.date = PutQualifierInDateField(DateTextToField10(text(e, f::Datum)), qualifier);
        m.place = PlaceToField40(text(e, f::Ort));
        m.text = TextToField100(text(e, f::Text));
    }
    // The loop has moved the cursor; it goes back to the person's first marriage.
    e->first();
}

}  // namespace familydb
