#include "familydb/descendants.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"

#include <algorithm>

namespace familydb {

namespace f = fields;

namespace {

// A person who has `pn` as father (man) or mother (anyone else) and `other` as the other
// parent (0: unknown); with `other` below 0 any child counts.
bool hasChild(db::Table& ahnen, int pn, bool man, int other) {
    // A known other parent, or none asked for: existence checks that neither move the table
    // nor switch its order.
    const QString& field = man ? f::Vater : f::Mutter;
    if (other < 0)
        return ahnen.hasRecordWith(field, {pn});
    if (other > 0)
        return ahnen.hasRecordWith(field + QLatin1Char(';') + (man ? f::Mutter : f::Vater), {pn, other});
    ahnen.setIndexFieldNames(man ? f::Vater : f::Mutter);
    ahnen.setRange({pn}, {pn});
    bool found = false;
    for (ahnen.first(); !ahnen.eof() && !found; ahnen.next())
        found = other < 0 || ahnen.value(man ? f::Mutter : f::Vater).toInt() == other;
    ahnen.cancelRange();
    return found;
}

}  // namespace

QStringList MarriageDescendantMarks(FamilyDatabase& db, const QList<MarriageRow>& rows) {
    QStringList marks;
    db::Table* a = AhnenLookupTable(db);
    if (!a)
        return marks;
    try {
        for (const MarriageRow& r : rows) {
            if (r.v.trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) != 0)
                continue;
            // Children of the couple: looked up by the mother when there is one, else by
            // the father; a partner of 0 is an unknown parent.
            const bool found = r.pnf > 0 ? hasChild(*a, r.pnf, false, std::max(r.pnm, 0))
                               : r.pnm > 0 ? hasChild(*a, r.pnm, true, 0)
                                           : false;
            if (found)
                marks << QString::number(r.en);
        }
    } catch (const db::DbError&) {
        // Rows that cannot be read are left unmarked.
    }
    return marks;
}

QStringList ChildDescendantMarks(FamilyDatabase& db, const QList<int>& childPns) {
    QStringList marks;
    db::Table* a = AhnenLookupTable(db);
    db::Table* e = a ? SecondCursor(db, db.ETab, QStringLiteral("EhenLookup")) : nullptr;
    if (!e)
        return marks;
    db::Table& ehen = *e;
    try {
        for (int pn : childPns) {
            if (pn <= 0)
                continue;
            a->setIndexName(QString());
            if (!a->findKey({pn}))
                continue;
            const bool man = a->value(f::Geschl).toString().trimmed() == QLatin1String("m");
            if (hasChild(*a, pn, man, -1)) {
                marks << QString::number(pn);
                continue;
            }
            if (ehen.hasRecordWith(man ? f::PNM : f::PNF, {pn}))
                marks << QLatin1Char('-') + QString::number(pn);
        }
    } catch (const db::DbError&) {
    }
    return marks;
}

int DescendantMarkKind(const QStringList& marks, const QString& key) {
    if (key.isEmpty())
        return 0;
    if (marks.contains(key))
        return 1;
    if (marks.contains(QLatin1Char('-') + key))
        return 2;
    return 0;
}

}  // namespace familydb
