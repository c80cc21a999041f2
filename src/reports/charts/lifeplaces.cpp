#include "reports/charts/lifeplaces.h"

#include "common/coordinates.h"
#include "common/dates.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "places/placelookup.h"
#include "platform/db/table.h"

#include <QSet>
#include <algorithm>

namespace reports::charts {

namespace f = familydb::fields;
namespace fo = fields::orte;

namespace {

struct Dated {
    QString key;    // stored date form, sorts by time
    QString place;  // place string
};

}  // namespace

QList<maps::LifePlace> CollectLifePlaces(familydb::FamilyDatabase& db, db::Table& orte, int pn) {
    QList<maps::LifePlace> out;
    if (pn <= 0 || !db.GoToValPN(pn) || !db.ATab)
        return out;
    db::Table& a = *db.ATab;
    QList<Dated> dated;
    auto add = [&](const QString& dateField, const QString& placeField, const QString& altDate, const QString& altPlace) {
        QString place = a.value(placeField).toString().trimmed();
        QString date = a.value(dateField).toString().trimmed();
        if (place.isEmpty()) {
            place = a.value(altPlace).toString().trimmed();
            date = a.value(altDate).toString().trimmed();
        }
        if (!place.isEmpty())
            dated << Dated{date, place};
    };
    add(f::GebDat, f::GebOrt, f::TaufDat, f::TaufOrt);
    add(f::SterDat, f::SterOrt, f::BestDat, f::BestOrt);
    // The person's life phases with a place, by their start.
    if (db.LTab && db.LTab->isActive()) {
        db::Table phases;
        phases.setDatabaseName(db.LTab->databaseName());
        phases.setTableName(db.LTab->tableName());
        phases.setReadOnly(true);
        try {
            phases.open();
            phases.setFilter(f::PN + QStringLiteral(" = ") + QString::number(pn));
            phases.setFiltered(true);
            for (phases.first(); !phases.eof(); phases.next()) {
                const QString place = phases.value(f::Ort).toString().trimmed();
                if (!place.isEmpty())
                    dated << Dated{DisplayToDateKey(phases.value(f::VonDatum).toString()), place};
            }
        } catch (const std::exception&) {
        }
    }
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& x, const Dated& y) { return x.key < y.key; });
    QSet<QString> seen;
    for (const Dated& d : dated) {
        if (seen.contains(d.place))
            continue;
        seen.insert(d.place);
        const places::PlaceLookupResult r = places::LookUpPlace(orte, d.place);
        if (!r.found || !orte.hasField(fo::gLaenge))
            continue;
        double lon = 0, lat = 0;
        if (!TryParseDegrees(orte.value(fo::gLaenge).toString(), lon) || !TryParseDegrees(orte.value(fo::gBreite).toString(), lat) ||
            (lon == 0 && lat == 0))
            continue;
        out << maps::LifePlace{r.ort.isEmpty() ? d.place : r.ort, lon, lat};
    }
    db.GoToPN(pn);
    return out;
}

}  // namespace reports::charts
