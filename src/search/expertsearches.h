#pragma once
// The place search and the time-span search of the query expert. Both scan Ahnen.db, Ehen.db
// and LebPhasen.db (each when chosen) into the open result table through the search run
// (search/resulttables.h); a hit in Ehen.db adds both partners, and Kek of a new row holds
// the scan position of the hit.
//
// A place is compared by its place part and, on request, by its addition (the text after
// the place separator), letter case folded on both sides. "über 'Zusatz' suchen" takes the
// places of Orte.db whose addition equals the typed one; the typed addition is compared in
// memory, never made into a filter or SQL text. Place lists ("*.lst") hold three lines per
// row: place, addition, and "x" when the addition is compared.
//
// A time span is a pair of date values (year + day of year / 367); an empty bound takes the
// other bound, so a single bound means one day and two empty bounds mean the empty date.

#include "search/resulttables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace db { class Table; }
namespace lists { class ListRunTables; }

namespace search {

// ------------------------------------------------------------------ places

struct PlaceListRow {
    QString place;
    QString addition;
    bool compareAddition = false;  // "x" in the grid's third column
    bool operator==(const PlaceListRow&) const = default;
};

struct PlaceQuery {
    bool persons = true;        // "Ahnen.db"
    bool unions = false;        // "Ehen.db"
    bool phases = false;        // "LebPhasen.db"
    QStringList personFields;   // "Suchfelder in Ahnen.db", tried in this order
    bool listMode = false;      // "mehrere Orte"
    QString place;              // "Ort"
    QString addition;           // "Zusatz"
    bool compareAddition = false;  // "verwenden"
    bool byAddition = false;    // "über 'Zusatz' suchen" (single place only)
    QList<PlaceListRow> rows;   // the place list
};

// The place fields of Ahnen.db: every text field whose name holds "Ort" or is "Herkunft",
// in table order.
QStringList FillPlaceFieldList(db::Table& persons);

// "Suchparameter unvollständig!" when no table is usable or no place is given; empty when
// the query can run.
QString PlaceQueryProblem(const PlaceQuery& q);

// The place part (postcode dropped, cut at the separator or "#") of `value` equals `place`,
// and with `flag` its addition equals `addition`; letter case folded. False for an empty
// value. `place` and `addition` are given in lower case.
bool PlaceEquals(const QString& value, const QString& place, bool flag, const QString& addition);
// Single place or the first matching row of the list.
bool PlaceMatches(const PlaceQuery& q, const QString& value);
// The value begins with one of the places (lower case) found under the addition.
bool PlaceMatchesByAddition(const QStringList& placesLower, const QString& value);
// The names of the places of Orte.db in `folder` whose addition equals `addition` (case
// folded), in lower case, in table order.
QStringList PlacesWithAddition(const QString& folder, const QString& addition);

// The place list file: three lines a row. Save answers false when the file cannot be
// written; load answers false when it cannot be read (a missing file is an empty list).
bool SavePlaceList(const QString& path, const QList<PlaceListRow>& rows);
bool LoadPlaceList(const QString& path, QList<PlaceListRow>& rows);

// Scans the chosen tables into the open result table; answers the rows scanned.
int PlaceSearchTables(familydb::FamilyDatabase& db, const PlaceQuery& q, lists::ListRunTables& tables,
                      ui::Interaction& ui, const std::function<void(int row, int rows)>& step = {});
// The whole search from its button (target dialog, default name: the place).
SearchRunResult OrteSuchBtnClick(SearchContext& c, PlaceQuery q, bool newTable,
                                 const std::function<void(int row, int rows)>& step = {});
SearchRunResult RunPlaceSearchInto(SearchContext& c, PlaceQuery q, const QString& path, bool newTable,
                                   const std::function<void(int row, int rows)>& step = {});

// ------------------------------------------------------------------ time spans

enum TimeCriterion { TcBirth, TcBaptism, TcDeath, TcBurial, TcUnion, TcPhaseFrom, TcPhaseTo, TcCount };

struct TimeSpan {
    bool checked = false;
    QString from;  // display form, "dd.mm.yyyy" (day or month may be blank)
    QString to;
};

struct TimeQuery {
    bool persons = true;   // "Ahnen.db": criteria 1 to 4
    bool unions = false;   // "Ehen.db": criterion 5
    bool phases = false;   // "LebPhasen.db": criteria 6 and 7
    std::array<TimeSpan, TcCount> spans{};
};

// The bounds of one criterion as the run uses them.
struct TimeBounds {
    double from = 0;
    double to = 0;
    bool excludeZero = false;
};
TimeBounds PrepareTimeBounds(const TimeSpan& span);
// The value lies inside the bounds (and is not 0 when the span crosses the year 0).
bool InTimeSpan(const TimeBounds& b, double value);
// The table field a criterion reads, and whether it is stored in sortable form.
QString TimeCriterionField(TimeCriterion c);
bool TimeCriterionStored(TimeCriterion c);

int TimeSpanSearchTables(familydb::FamilyDatabase& db, const TimeQuery& q, lists::ListRunTables& tables,
                         const std::function<void(int row, int rows)>& step = {});
SearchRunResult ZeitSucheBtnClick(SearchContext& c, const TimeQuery& q, bool newTable,
                                  const std::function<void(int row, int rows)>& step = {});
SearchRunResult RunTimeSpanSearchInto(SearchContext& c, const TimeQuery& q, const QString& path, bool newTable,
                                      const std::function<void(int row, int rows)>& step = {});

}  // namespace search
