/*
 * Searches the persons, unions and life phases tables for rows whose place or date fits a query
 * and collects the persons they belong to. The entry functions hand a callback to RunSearch or
 * RunSearchInto, which gives it the result tables to fill. Inside, each search turns its query
 * into a yes-or-no test on a row, and one shared table walk applies that test and adds the hits.
 * Place queries are checked for completeness before a run starts, while time spans are first
 * converted to numeric bounds. The rest reads and writes saved place lists and looks up places by
 * their addition.
 */
#include "search/expertsearches.h"
#include "common/safefilewriter.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "lists/worktables.h"
#include "places/placestring.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace search {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

const QString kIncomplete = QStringLiteral("Suchparameter unvollständig!");

// Place comparisons here ignore case by lowering both sides, so a text handed on as already
// lowered must have come through this.
QString folded(const QString& s) { return s.toLower(); }

// A table of the database folder, read-only, through a cursor of the run's own.
void openScan(db::Table& scan, familydb::FamilyDatabase& db, const QString& name) {
    scan.setDatabaseName(db.state().DatabaseDir);
    scan.setTableName(name);
    scan.setReadOnly(true);
    scan.open();
}

// Walks a table and adds the persons of every row `hit` accepts: PN, or both partners of
// a union.
int scanTable(familydb::FamilyDatabase& db, const QString& name, lists::ListRunTables& tables,
              const std::function<bool(db::Table&)>& hit, const std::function<void(int, int)>& step) {
    db::Table scan;
    openScan(scan, db, name);
    // The table name alone decides which fields are read: a unions row carries two person numbers,
    // the other tables one. A new table without PN would need its own branch here.
    const bool unions = name == t::Ehen;
    db::ReadGuard read({&scan});
    const int rows = scan.recordCount();
    const db::Field pn = unions ? db::Field() : scan.fieldByName(f::PN);
    const db::Field man = unions ? scan.fieldByName(f::PNM) : db::Field();
    const db::Field woman = unions ? scan.fieldByName(f::PNF) : db::Field();
    int n = 0;
    for (scan.first(); !scan.eof(); scan.next()) {
        ++n;
        // Progress is reported before the test, so rows that don't match count too and the last
        // call reaches the row total if the table holds still.
        if (step)
            step(n, rows);
        if (!hit(scan))
            continue;
        // An accepted union adds two result rows with the same row number n, one for each partner.
        if (unions) {
            const int m = man.asInteger();
            const int w = woman.asInteger();
            tables.AddResultRow(m, QString(), n);
            tables.AddResultRow(w, QString(), n);
        } else {
            tables.AddResultRow(pn.asInteger(), QString(), n);
        }
    }
    // This is the number of rows walked, not of hits; the callers add it up over their tables.
    return n;
}

}  // namespace

// ------------------------------------------------------------------ places

QStringList FillPlaceFieldList(db::Table& persons) {
    QStringList fields;
    for (const db::FieldDef& def : persons.definition().fields) {
        if (def.type != db::FieldType::Alpha)
            continue;
        // The name test is case-sensitive: a text field called "GebOrt" would be taken, one called
        // "Wortlaut" would not, as it only has a small "ort".
        if (def.name.contains(QLatin1String("Ort")) || def.name == f::Herkunft)
            fields << def.name;
    }
    return fields;
}

// Returns the message to show, or an empty string when the query can run. Persons without a chosen
// field count as not selected, matching the condition under which PlaceSearchTables scans that
// table. In list mode only the first row is checked.
QString PlaceQueryProblem(const PlaceQuery& q) {
    const bool personsUsable = q.persons && !q.personFields.isEmpty();
    if (!personsUsable && !q.unions && !q.phases)
        return kIncomplete;
    if (!q.listMode && q.place.trimmed().isEmpty())
        return kIncomplete;
    if (q.listMode && (q.rows.isEmpty() || q.rows.first().place.trimmed().isEmpty()))
        return kIncomplete;
    return QString();
}

// Expects place and addition in lower case already; only the stored value is lowered here. The
// match is on the whole name after splitting, not on a part of it.
bool PlaceEquals(const QString& value, const QString& place, bool flag, const QString& addition) {
    if (value.trimmed().isEmpty())
        return false;
    // The split works on a copy because it changes its first argument, which is then compared as
    // the name without its addition.
    QString p = value;
    QString zusatz, tz, suffix;
    places::SplitPlaceName(p, zusatz, tz, suffix);
    if (folded(p) != place)
        return false;
    // Without the flag any addition is accepted. With the flag and an empty addition, only values
    // that have no addition match.
    return !flag || folded(zusatz) == addition;
}

bool PlaceMatches(const PlaceQuery& q, const QString& value) {
    if (!q.listMode)
        return PlaceEquals(value, folded(q.place), q.compareAddition, folded(q.addition));
    for (const PlaceListRow& r : q.rows)
        if (PlaceEquals(value, folded(r.place), r.compareAddition, folded(r.addition)))
            return true;
    return false;
}

// Compares by beginning, so "neustadt" in the list accepts "Neustadt an der Aisch" but also
// "Neustadtl". The list must be in lower case, as PlacesWithAddition delivers it.
bool PlaceMatchesByAddition(const QStringList& placesLower, const QString& value) {
    if (value.trimmed().isEmpty())
        return false;
    const QString v = folded(value);
    for (const QString& p : placesLower)
        if (v.startsWith(p))
            return true;
    return false;
}

QStringList PlacesWithAddition(const QString& folder, const QString& addition) {
    QStringList places;
    db::Table orte;
    orte.setDatabaseName(folder);
    orte.setTableName(t::Orte);
    orte.setReadOnly(true);
    // A missing places table gives an empty list, and a search by addition then finds nothing
    // instead of failing on open.
    if (!orte.exists())
        return places;
    orte.open();
    db::ReadGuard read({&orte});
    const db::Field ort = orte.fieldByName(f::Ort);
    const db::Field zusatz = orte.fieldByName(f::Zusatz);
    const QString wanted = folded(addition);
    // Entries without a name must stay out: every text starts with the empty string, so one such
    // entry would make PlaceMatchesByAddition accept every value that isn't blank.
    for (orte.first(); !orte.eof(); orte.next())
        if (folded(zusatz.asString()) == wanted && !ort.asString().isEmpty())
            places << folded(ort.asString());
    return places;
}

// Writes three lines for each row: place, addition, and "x" or an empty line for the compare flag.
// LoadPlaceList counts on this order, so both must change together.
bool SavePlaceList(const QString& path, const QList<PlaceListRow>& rows) {
    SafeFileWriter file(path);
    if (!file.open())
        return false;
    QTextStream out(file.device());
    for (const PlaceListRow& r : rows)
        out << r.place << '\n' << r.addition << '\n' << (r.compareAddition ? "x" : "") << '\n';
    // The stream holds text back in its own buffer; without the flush, commit could finish a file
    // that lacks the end of the list.
    out.flush();
    return file.commit();
}

// A file that doesn't exist is a success with an empty list; false means it exists but can't be
// opened. The old rows are gone in either case.
bool LoadPlaceList(const QString& path, QList<PlaceListRow>& rows) {
    rows.clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        PlaceListRow r;
        r.place = in.readLine();
        // The end is tested before each further line, so a file cut off within a row still yields
        // that row, with the remaining members at their defaults.
        if (!in.atEnd())
            r.addition = in.readLine();
        if (!in.atEnd())
            r.compareAddition = in.readLine().trimmed().compare(QLatin1String("x"), Qt::CaseInsensitive) == 0;
        rows << r;
    }
    return true;
}

int PlaceSearchTables(familydb::FamilyDatabase& db, const PlaceQuery& q, lists::ListRunTables& tables,
                      ui::Interaction& ui, const std::function<void(int, int)>& step) {
    std::function<bool(const QString&)> matches;
    if (!q.listMode && q.byAddition) {
        if (q.addition.isEmpty()) {
            ui.showMessage(2, QStringLiteral("Kein Zusatz vorhanden!"));
            return 0;
        }
        const QString folder = db.state().LookupDir.isEmpty() ? db.state().DatabaseDir : db.state().LookupDir;
        const QStringList places = PlacesWithAddition(folder, q.addition);
        // The list is captured by value because it ends with this block while the test runs later;
        // q may be captured by reference, as it outlives the scans.
        matches = [places](const QString& v) { return PlaceMatchesByAddition(places, v); };
    } else {
        matches = [&q](const QString& v) { return PlaceMatches(q, v); };
    }
    int scanned = 0;
    if (q.persons && !q.personFields.isEmpty()) {
        db::Table probe;
        openScan(probe, db, t::Ahnen);
        // Only real place fields of the table are read, whatever the caller listed.
        const QStringList known = FillPlaceFieldList(probe);
        probe.close();
        QStringList fields;
        // Unknown names are dropped silently. If none is left, the table is still walked and
        // counted, but no row matches.
        for (const QString& name : q.personFields)
            if (known.contains(name))
                fields << name;
        scanned += scanTable(db, t::Ahnen, tables, [&](db::Table& row) {
            for (const QString& name : fields)
                if (matches(row.fieldByName(name).asString()))
                    return true;
            return false;
        }, step);
    }
    // Both tables keep their place in the same field, so one test serves them. A person found in
    // several tables is added once for each hit.
    for (const auto& [wanted, name] : {std::pair{q.unions, t::Ehen}, std::pair{q.phases, t::LebPhasen}}) {
        if (!wanted)
            continue;
        scanned += scanTable(db, name, tables, [&](db::Table& row) { return matches(row.fieldByName(f::Ort).asString()); },
                             step);
    }
    return scanned;
}

namespace {
// Changes only the single place; rows of a place list keep their percent signs. The callers hold q
// by value, so their own caller's query stays as it was.
void removePercent(PlaceQuery& q) { q.place.remove(u'%'); }
}  // namespace

SearchRunResult OrteSuchBtnClick(SearchContext& c, PlaceQuery q, bool newTable, const std::function<void(int, int)>& step) {
    // Checking before RunSearch means an incomplete query ends with a message and a default
    // result, before the search is started.
    if (const QString problem = PlaceQueryProblem(q); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return {};
    }
    removePercent(q);
    return RunSearch(c, q.place, newTable, [&](lists::ListRunTables& tables) { PlaceSearchTables(c.db, q, tables, c.ui, step); });
}

SearchRunResult RunPlaceSearchInto(SearchContext& c, PlaceQuery q, const QString& path, bool newTable,
                                   const std::function<void(int, int)>& step) {
    if (const QString problem = PlaceQueryProblem(q); !problem.isEmpty()) {
        c.ui.showMessage(2, problem);
        return {};
    }
    removePercent(q);
    return RunSearchInto(c, path, newTable, [&](lists::ListRunTables& tables) { PlaceSearchTables(c.db, q, tables, c.ui, step); });
}

// ------------------------------------------------------------------ time spans

TimeBounds PrepareTimeBounds(const TimeSpan& span) {
    TimeBounds b;
    b.from = ParseDateValue(span.from, QString()).Value;
    b.to = ParseDateValue(span.to, QString()).Value;
    // Zero stands for a missing end and takes the value of the other one, so a span from 0 to 5
    // becomes 5 to 5 and matches exactly that value.
    if (b.from == 0)
        b.from = b.to;
    if (b.to == 0)
        b.to = b.from;
    // The product is negative only when the span crosses zero: -5 to 3 gives -15. Zero, which also
    // means "no date" above, would otherwise lie inside the span.
    b.excludeZero = b.from * b.to < 0;
    return b;
}

// Both ends belong to the span. For -5 to 3 the values -5 and 3 pass, but 0 is turned away.
bool InTimeSpan(const TimeBounds& b, double value) {
    if (value < b.from || value > b.to)
        return false;
    return !(b.excludeZero && value == 0);
}

QString TimeCriterionField(TimeCriterion c) {
    switch (c) {
    case TcBirth: return f::GebDat;
    case TcBaptism: return f::TaufDat;
    case TcDeath: return f::SterDat;
    case TcBurial: return f::BestDat;
    case TcUnion: return f::Datum;
    case TcPhaseFrom: return f::VonDatum;
    case TcPhaseTo: return f::BisDatum;
    case TcCount: break;
    }
    return QString();
}

// Relies on the enum order: the four person criteria must stay at or below TcBurial. Their fields
// are converted with DateKeyToDisplay before parsing, the others are parsed as stored.
bool TimeCriterionStored(TimeCriterion c) { return c <= TcBurial; }

int TimeSpanSearchTables(familydb::FamilyDatabase& db, const TimeQuery& q, lists::ListRunTables& tables,
                         const std::function<void(int, int)>& step) {
    // Bounds are worked out once before the scans; entries of unchecked spans keep their defaults
    // and are never consulted.
    std::array<TimeBounds, TcCount> bounds{};
    for (int i = 0; i < TcCount; ++i)
        if (q.spans[i].checked)
            bounds[i] = PrepareTimeBounds(q.spans[i]);
    int scanned = 0;
    // Scans one table for a contiguous range of criteria, so the criteria of a table must be
    // neighbours in the enum. Checked spans are alternatives: the first that fits accepts the row,
    // which is therefore added only once.
    const auto run = [&](const QString& table, int firstCrit, int lastCrit) {
        QList<int> criteria;
        for (int i = firstCrit; i <= lastCrit; ++i)
            if (q.spans[i].checked)
                criteria << i;
        scanned += scanTable(db, table, tables, [&](db::Table& row) {
            for (int i : criteria) {
                const auto crit = static_cast<TimeCriterion>(i);
                QString text = row.fieldByName(TimeCriterionField(crit)).asString();
                if (TimeCriterionStored(crit))
                    text = DateKeyToDisplay(text);
                if (InTimeSpan(bounds[i], ParseDateValue(text, QStringLiteral(" ")).Value))
                    return true;
            }
            return false;
        }, step);
    };
    if (q.persons)
        run(t::Ahnen, TcBirth, TcBurial);
    if (q.unions)
        run(t::Ehen, TcUnion, TcUnion);
    if (q.phases)
        run(t::LebPhasen, TcPhaseFrom, TcPhaseTo);
    return scanned;
}

SearchRunResult ZeitSucheBtnClick(SearchContext& c, const TimeQuery& q, bool newTable, const std::function<void(int, int)>& step) {
    return RunSearch(c, QStringLiteral("Zeitspanne1"), newTable,
                     [&](lists::ListRunTables& tables) { TimeSpanSearchTables(c.db, q, tables, step); });
}

SearchRunResult RunTimeSpanSearchInto(SearchContext& c, const TimeQuery& q, const QString& path, bool newTable,
                                      const std::function<void(int, int)>& step) {
    return RunSearchInto(c, path, newTable, [&](lists::ListRunTables& tables) { TimeSpanSearchTables(c.db, q, tables, step); });
}

}  // namespace search
