/*
 * Finds contradictory unions by looking the current person up on the side that does not fit the
 * recorded sex and narrowing the table to the hits.
 */
#include "familydb/wrongsideunions.h"

#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

namespace familydb {

namespace f = fields;

bool DisplayfalscheEhen(FamilyDatabase& db) {
    db::Table* a = db.ATab;
    db::Table* e = db.ETab;
    if (!rows::usable(a) || !rows::usable(e) || a->isEmpty() || a->eof())
        return false;
    const int pn = rows::number(a, f::PN);
    if (pn <= 0)
        return false;
    const bool woman = rows::text(a, f::Geschl).trimmed() == QLatin1String("f");
    // The index is chosen first because the range bounds refer to its two fields.
    e->setIndexFieldNames(woman ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
    e->setRange({pn, 0}, {pn, 100});
    e->first();
    return !e->isEmpty();
}

}  // namespace familydb
