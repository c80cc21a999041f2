#include "reports/charts/lifeplaces.h"

#include "familydb/familydatabase.h"
#include "places/lifeplaces.h"
#include "places/placelookup.h"
#include "platform/db/table.h"

#include <QSet>

namespace reports::charts {

QList<maps::LifePlace> CollectLifePlaces(familydb::FamilyDatabase& db, db::Table& orte, int pn) {
    QList<maps::LifePlace> out;
    if (pn <= 0 || !db.GoToValPN(pn) || !db.ATab)
        return out;
    // Birth (or baptism), death (or burial) and every life phase with a place, as the map
    // has always read a life; the places table is only read.
    places::LifePlaceRules rules;
    rules.mapReading = true;
    rules.allPhases = true;
    places::LifePlaceCollector collector(db, rules, QStringList());
    collector.setPlacesTable(&orte);
    collector.setPlaceFinder([](db::Table& table, const QString& place, QString& name) {
        const places::PlaceLookupResult r = places::LookUpPlace(table, place);
        name = r.ort.isEmpty() ? place : r.ort;
        return r.found;
    });
    QSet<QString> seen;
    for (const places::DatedLifePlace& p : collector.CollectDatedPlaces(pn, true)) {
        if (seen.contains(p.place))
            continue;
        seen.insert(p.place);
        if (!p.found || !p.parsed || (p.longitude == 0 && p.latitude == 0))
            continue;
        out << maps::LifePlace{p.name, p.longitude, p.latitude};
    }
    return out;
}

}  // namespace reports::charts
