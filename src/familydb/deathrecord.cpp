/*
 * Decides whether a person row records a death or burial, trying dates first, then places and
 * cause, then the qualifiers.
 */
#include "familydb/deathrecord.h"

#include "common/dates.h"
#include "familydb/fields.h"

namespace familydb {

bool qualifierRecordsEvent(const QString& qualifier, bool death) {
    const QString q = qualifier.trimmed();
    if (q.isEmpty() || q == QLatin1String("i")) return false;
    // "l" is excluded for a death only; beside an empty burial date it still counts as a record.
    return !(death && q == QLatin1String("l"));
}

bool recordsDeath(const PersonRowText& text) {
    namespace f = fields;
    if (!IsEmptyDateText(text(f::SterDat)) || !IsEmptyDateText(text(f::BestDat))) return true;
    for (const QString& field : {f::SterOrt, f::BestOrt, f::TodesUrs})
        if (!text(field).trimmed().isEmpty()) return true;
    return qualifierRecordsEvent(text(f::SD), true) || qualifierRecordsEvent(text(f::BD), false);
}

}  // namespace familydb
