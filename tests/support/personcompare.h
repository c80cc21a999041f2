#pragma once
// Per-person comparison of two family databases after a round trip (export, then import
// into an empty database): names, the four events with date, qualifier and place, the
// parents and the unions. Fields the GEDCOM form cannot carry are named in `lossy` and left
// out. An empty date is empty in whichever form it is stored ("" or padded). Answers one
// line per difference; empty when the persons agree.

#include "common/dates.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QMap>
#include <functional>
#include <QSet>
#include <QStringList>

namespace testsupport {

// `pnMap`: the person number in `imported` of each compared person of `original`.
inline QStringList ComparePersons(familydb::FamilyDatabase& original, familydb::FamilyDatabase& imported,
                                  const QMap<int, int>& pnMap, const QSet<QString>& lossy = {},
                                  const QSet<int>& only = {}) {
    namespace f = familydb::fields;
    using familydb::rows::number;
    using familydb::rows::text;
    const QStringList compared = {f::FName, f::VName, f::GebDat, f::GD, f::GebOrt, f::TaufDat, f::TD, f::TaufOrt,
                                  f::SterDat, f::SD, f::SterOrt, f::BestDat, f::BD, f::BestOrt};
    const QSet<QString> dates{f::GebDat, f::TaufDat, f::SterDat, f::BestDat};
    auto value = [&dates](db::Table* t, const QString& field) {
        const QString v = text(t, field).trimmed();
        return (dates.contains(field) || field == f::Datum) && IsEmptyDateText(v) ? QString() : v;
    };
    auto unions = [&value](familydb::FamilyDatabase& db, int pn, const QMap<int, int>* map) {
        QStringList result;
        db::Table* e = db.ETab;
        for (const QString& index : {f::InxMann, f::InxFrau}) {
            e->setIndexName(index);
            e->setRange({pn, 0}, {pn, 100});
            for (e->first(); !e->eof(); e->next()) {
                const int m = number(e, f::PNM), w = number(e, f::PNF);
                result << QStringLiteral("%1+%2 %3 %4")
                              .arg(map ? map->value(m, m) : m)
                              .arg(map ? map->value(w, w) : w)
                              .arg(value(e, f::Datum), text(e, f::Ort).trimmed());
            }
            e->cancelRange();
        }
        result.sort();
        return result;
    };
    QStringList differences;
    for (auto it = pnMap.constBegin(); it != pnMap.constEnd(); ++it) {
        if (!only.isEmpty() && !only.contains(it.key()))
            continue;
        if (!original.GoToPN(it.key())) {
            differences << QStringLiteral("original %1 missing").arg(it.key());
            continue;
        }
        QMap<QString, QString> a;
        for (const QString& field : compared)
            if (!lossy.contains(field))
                a.insert(field, value(original.ATab, field));
        const int father = number(original.ATab, f::Vater), mother = number(original.ATab, f::Mutter);
        const QStringList ua = unions(original, it.key(), &pnMap);
        if (!imported.GoToPN(it.value())) {
            differences << QStringLiteral("person %1 not imported").arg(it.key());
            continue;
        }
        for (auto field = a.constBegin(); field != a.constEnd(); ++field) {
            const QString b = value(imported.ATab, field.key());
            if (b != field.value())
                differences << QStringLiteral("%1 %2: '%3' became '%4'").arg(it.key()).arg(field.key(), field.value(), b);
        }
        const int fb = number(imported.ATab, f::Vater), mb = number(imported.ATab, f::Mutter);
        if (fb != pnMap.value(father, 0) || mb != pnMap.value(mother, 0))
            differences << QStringLiteral("%1: parents differ").arg(it.key());
        if (!lossy.contains(QStringLiteral("unions")) && unions(imported, it.value(), nullptr) != ua)
            differences << QStringLiteral("%1: unions differ").arg(it.key());
    }
    return differences;
}

// The row the person table stands on, field by field, without the number and the change time
// an import gives it (so that two imports of one family compare); `parent`, when given, names
// the father and the mother instead of their numbers.
inline QString PersonRowText(db::Table* a, const std::function<QString(const QString&)>& parent = {}) {
    namespace f = familydb::fields;
    QString row;
    for (int i = 0; i < a->fieldCount(); ++i) {
        const QString name = a->field(i).fieldName();
        if (name == f::PN || name == f::ActDate) continue;
        QString value = a->field(i).value().toString();
        if (parent && (name == f::Vater || name == f::Mutter)) value = parent(value);
        row += name + u'=' + value + u'|';
    }
    return row;
}

}  // namespace testsupport
