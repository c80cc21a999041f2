/*
 * Finds a place, or its place id, in an open places table by trying the most exact key first and
 * looser ones after it. The name search works in the primary order, and the place search repeats
 * it with the parts of a compound name. The id search starts in the order "Ort;PLZ", so each
 * search selects its own order before it moves. Records of equal name are walked one after
 * another, which works only because these orders begin with Ort. A match is handed over as a
 * number or id, with the table left standing on the record.
 */
#include "places/reloadsearch.h"

#include "common/charclasses.h"
#include "commonwin/datasetservices.h"
#include "familydb/schema.h"
#include "places/orteconstants.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "platform/db/dberror.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

#include <QFileInfo>

namespace places {

namespace f = fields::orte;
using textclass::trimmed;

namespace {

QString text(db::Table& t, QLatin1String name) { return t.value(name).toString(); }

// Goes to the first record named ort in the order "Ort;..."; false when there is none.
bool gotoFirstOfName(db::Table& t, const QString& ort) {
    // findNearest may stop at another name, so the record is compared afterwards; this comparison
    // respects case.
    t.findNearest({ort});
    return !t.isEmpty() && text(t, f::Ort) == ort;
}

// The two parts of a name at its first occurrence of sep (trimmed); false without one.
bool splitAt(const QString& name, QChar sep, QString& before, QString& after) {
    const qsizetype at = name.indexOf(sep);
    if (at < 0)
        return false;
    before = trimmed(name.left(at));
    after = trimmed(name.mid(at + 1));
    return true;
}

// Searches the parts of a compound name: after the separator first, then before it when the
// part after finds nothing; a single or multiple match becomes 4 or 5.
int searchParts(db::Table& reload, const QString& ort, QChar sep, const QString& zusatz,
                const QString& plz, const QString& terr, const QString& nat, int current) {
    QString before, after;
    if (!splitAt(ort, sep, before, after))
        return current;
    // An empty part, as in "Neustadt-", counts as not found, so the part before the separator
    // still gets its turn.
    int r = after.isEmpty() ? ReloadNotFound : SearchReloadName(reload, after, zusatz, plz, terr, nat);
    // Relies on the numbers of ReloadResult: SearchReloadName gives 1 to 3, so only "not found"
    // leads on to the first part, and several matches for the last part end the search.
    if (r > ReloadAmbiguous && !before.isEmpty())
        r = SearchReloadName(reload, before, zusatz, plz, terr, nat);
    if (r == ReloadFound)
        return ReloadPartFound;
    if (r == ReloadAmbiguous)
        return ReloadPartAmbiguous;
    return r;
}

}  // namespace

int SearchReloadName(db::Table& reload, QString ort, QString zusatz, QString plz,
                     const QString& terr, QString nat) {
    reload.setFiltered(false);
    reload.setIndexFieldNames(f::PrimaryOrder);

    // "D 12345 Musterstadt, Lindenau" gives nat "D", plz "12345" and ort "Musterstadt, Lindenau";
    // SplitPlaceName below then moves "Lindenau" into the addition. One part passed separately is
    // enough to skip this step.
    if (zusatz.isEmpty() && plz.isEmpty() && nat.isEmpty()) {
        QString rest;
        SplitCountryPostcode(ort, rest, plz, nat);
        ort = rest;
    }
    QString foundZusatz, tz, suffix;
    SplitPlaceName(ort, foundZusatz, tz, suffix);
    // An addition written in the name replaces the one passed in.
    if (!foundZusatz.isEmpty())
        zusatz = foundZusatz;
    if (ort.isEmpty())
        return ReloadNotFound;

    // A miss here does not end the search. The later steps ignore the addition, so they can report
    // a record that has a different one.
    if (!zusatz.isEmpty() && reload.findKey({ort, zusatz}))
        return ReloadFound;

    if (!plz.isEmpty() && gotoFirstOfName(reload, ort)) {
        const db::Bookmark start = reload.bookmark();
        for (; !reload.eof() && text(reload, f::Ort) == ort; reload.next()) {
            if (text(reload, f::PLZ) == plz)
                return ReloadFound;
        }
        reload.gotoBookmark(start);
    }

    // A given territory or country is binding: when no record of this name fits, the result is
    // "not found", without falling back to the name alone. An empty value is not compared.
    if (!terr.isEmpty() || !nat.isEmpty()) {
        int matches = 0;
        db::Bookmark firstMatch;
        if (gotoFirstOfName(reload, ort)) {
            for (; !reload.eof() && text(reload, f::Ort) == ort; reload.next()) {
                if (!terr.isEmpty() && text(reload, f::Terr) != terr)
                    continue;
                if (!nat.isEmpty() && text(reload, f::Nat) != nat)
                    continue;
                // The second match already settles the answer, so counting stops at 2; the
                // bookmark leads back to the first.
                if (++matches == 1)
                    firstMatch = reload.bookmark();
                else
                    break;
            }
        }
        if (matches == 0)
            return ReloadNotFound;
        reload.gotoBookmark(firstMatch);
        return matches == 1 ? ReloadFound : ReloadAmbiguous;
    }

    if (!gotoFirstOfName(reload, ort))
        return ReloadNotFound;
    const db::Bookmark first = reload.bookmark();
    reload.next();
    const bool several = !reload.eof() && text(reload, f::Ort) == ort;
    reload.gotoBookmark(first);
    return several ? ReloadAmbiguous : ReloadFound;
}

int SearchReloadPlace(db::Table& reload, const QString& ort, const QString& zusatz,
                      const QString& plz, const QString& terr, const QString& nat) {
    int r = SearchReloadName(reload, ort, zusatz, plz, terr, nat);
    if (r != ReloadFound && ort.contains(u'-'))
        r = searchParts(reload, ort, u'-', zusatz, plz, terr, nat, r);
    if (r != ReloadFound && ort.contains(u' '))
        r = searchParts(reload, ort, u' ', zusatz, plz, terr, nat, r);
    return r;
}

db::TableDef ReloadPlacesWithIdsDef() {
    db::TableDef d = familydb::reloadPlacesDef();
    d.add(f::FokoId, db::FieldType::Alpha, 14);
    d.add(f::gLaenge, db::FieldType::Alpha, 10);
    d.add(f::gBreite, db::FieldType::Alpha, 10);
    d.addIndex(QStringLiteral("Sindex0"), f::FokoId, db::ixCaseInsensitive);
    // This is the order FindFokoIdByPlace selects, so a table with this layout needs no index
    // added for it.
    d.addIndex(QStringLiteral("Sindex1"), QStringLiteral("Ort;PLZ"), db::ixCaseInsensitive);
    d.addIndex(QStringLiteral("Sindex2"), f::PrimaryOrder, db::ixCaseInsensitive);
    return d;
}

QString FormatReloadPlaceName(db::Table& reload) {
    return FormatPlaceName(CurrentPlaceRecord(reload));
}

namespace {

// Puts the table in the order "Ort;PLZ", adding a case-insensitive index for it when the
// table has none.
bool orderByNameAndPostcode(db::Table& t) {
    try {
        t.setIndexFieldNames(QStringLiteral("Ort;PLZ"));
        return true;
    } catch (const db::DbError&) {
    }
    // The exclusive mode is changed only while the table is closed. The second close and open
    // return it to its former mode before the new order is selected.
    const bool wasExclusive = t.exclusive();
    try {
        t.close();
        t.setExclusive(true);
        t.open();
        t.addIndex(QStringLiteral("Sindex"), QStringLiteral("Ort;PLZ"), db::ixCaseInsensitive);
        t.close();
        t.setExclusive(wasExclusive);
        t.open();
        t.setIndexFieldNames(QStringLiteral("Ort;PLZ"));
        return true;
    } catch (const db::DbError&) {
        t.setExclusive(wasExclusive);
        if (!t.isActive()) {
            try { t.open(); } catch (const db::DbError&) {}
        }
        return false;
    }
}

// The id of the current record; code + 4 when the next record has the same key.
void takeId(db::Table& t, const QString& ort, const QString* plz, FokoIdLookup& out) {
    // Only the next record is examined, so the current order must put equal keys side by side. A
    // match with code 1 that has such a neighbour ends as 5.
    out.id = t.value(f::FokoId).toString();
    const db::Bookmark here = t.bookmark();
    t.next();
    if (!t.eof() && text(t, f::Ort) == ort && (!plz || text(t, f::PLZ) == *plz))
        out.code += 4;
    t.gotoBookmark(here);
}

}  // namespace

FokoIdLookup FindFokoIdByPlace(db::Table& table, const QString& ort, const QString& plz) {
    FokoIdLookup out;
    if (!table.isActive() || !QFileInfo::exists(table.filePath()) || !table.hasField(f::FokoId))
        return out;
    const bool isPlacesTable =
        QFileInfo(table.tableName()).fileName().compare(tables::Orte, Qt::CaseInsensitive) == 0;
    // Only the places table goes on without a postcode, since its last step looks up the name
    // alone.
    if (!isPlacesTable && plz.isEmpty())
        return out;
    if (!orderByNameAndPostcode(table))
        return out;

    QString name = ort, zusatz, tz, suffix;
    SplitPlaceName(name, zusatz, tz, suffix);
    if (name.isEmpty())
        return out;

    const auto tryKey = [&](const QString& o) {
        if (o.isEmpty() || !table.findKey({o, plz}))
            return false;
        takeId(table, o, &plz, out);
        return true;
    };
    if (tryKey(name))
        return out;
    QString before, after;
    // The code is set before each try because takeId adds 4 to it, and because after a failure it
    // must name the last way tried.
    out.code = 1;
    // The blank counts only in a name without a hyphen: "Bad Musterstadt" tries "Musterstadt", but
    // "Bad Neustadt-Glewe" tries "Glewe".
    if ((splitAt(name, u'-', before, after) || splitAt(name, u' ', before, after)) && tryKey(after))
        return out;
    out.code = 2;
    if (splitAt(name, u'-', before, after) && tryKey(before))
        return out;
    if (isPlacesTable) {
        out.code = 3;
        table.setIndexFieldNames(f::PrimaryOrder);
        if (table.findKey({name})) {
            // Without a postcode to compare, two neighbouring records named "Neustadt" give 7 even
            // when their postcodes differ.
            takeId(table, name, nullptr, out);
            return out;
        }
    }
    return out;
}

FokoIdLookup FindFokoIdByPlace(db::Table& table, db::Table& reload, const QString& ort, const QString& plz) {
    if (!QFileInfo::exists(table.filePath()))
        return {};
    // A table with the id field settles the search: reload is not consulted even when the place is
    // not found there.
    if (DataSetHasField(table, f::FokoId)) {
        if (!table.isActive())
            table.open();
        return FindFokoIdByPlace(table, ort, plz);
    }
    if (!DataSetHasField(reload, f::FokoId)) {
        // The extract is checked before reload is touched, so a missing file leaves reload as it
        // was.
        const QString extract = db::findFileNoCase(reload.databaseName(), GovExtractTable);
        if (!QFileInfo::exists(extract))
            return {};
        reload.close();
        // Filter and order were set for the former table and are cleared before the name changes.
        // After the call reload still points at the extract.
        reload.setFiltered(false);
        reload.setIndexFieldNames(QString());
        reload.setTableName(QFileInfo(extract).fileName());
    }
    if (!reload.isActive())
        reload.open();
    return FindFokoIdByPlace(reload, ort, plz);
}

}  // namespace places
