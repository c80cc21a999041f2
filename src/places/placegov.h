#pragma once
// Place ids and coordinates of the places table taken over from the regional reload table
// ("GOV-Werte aus Orte-NL aktualisieren"), and the same-named group of a place shown on the
// web map.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace db { class Table; }

namespace places {

// Walks orte in its primary order and, for every place the reload table holds once (found
// by name or by a part of it), takes over the reload record's values: mode 0 every place,
// 1 every place but those set by hand (Status "8..."), 2 only missing coordinates, 3 only
// the id. Empty postcode, territory, country and id are filled in every mode. Returns the
// number of places treated.
int UpdateGovValuesFromReload(db::Table& orte, db::Table& reload, int mode, const QDate& today);

// The web map of the current record's group: the neighbouring records (in the table's order)
// whose name equals the current one (exact) or begins with it. True when the group has more
// than one record and was written into `lines` (at most 250 places); the lists name the
// places left out. The table returns to the group's first record.
struct GroupMap {
    QStringList lines;
    QStringList withoutCoordinates;
    int count = 0;
};
bool SameNameGroupMap(db::Table& table, bool exact, bool standardMarker, const QString& govBase,
                      const std::function<QString()>& displayName, GroupMap& map);
// The warning of a group map, empty when there is nothing to say.
QString GroupMapWarning(const GroupMap& map);

}  // namespace places
