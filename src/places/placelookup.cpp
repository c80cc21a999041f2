/*
 * Turns place text into a position in the places table, and a table record back into text.
 * LookUpPlace and CompletePlaceText both drop the table's filters and set the primary order before
 * they move the cursor, so the position and order a caller had are gone afterwards.
 * TakeOverTypedPlace fills a new record and leaves the posting to PostPlaceRecord, which also
 * reports a failure. Sorting, the user's filter and the status line are handed on to the
 * tablebrowse routines.
 */
#include "places/placelookup.h"

#include "common/charclasses.h"
#include "commonwin/datasetservices.h"
#include "commonwin/tablebrowse.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"

namespace places {

namespace f = fields::orte;
using textclass::trimmed;

PlaceLookupResult LookUpPlace(db::Table& orte, const QString& placeString) {
    PlaceLookupResult r;
    if (trimmed(placeString).isEmpty()) {
        r.empty = true;
        return r;
    }
    QString rest, plz, nat, zusatz, tz, suffix;
    SplitCountryPostcode(placeString, rest, plz, nat);
    plz = trimmed(plz);
    // Shortens rest in place to the bare name, so edit1, ort and the search keys have to be built
    // after it.
    SplitPlaceName(rest, zusatz, tz, suffix);
    r.edit1 = trimmed(nat + u' ' + plz + u' ' + rest);
    r.edit2 = zusatz;
    r.edit3 = tz;
    r.ort = rest;
    if (rest.isEmpty()) {
        r.empty = true;
        return r;
    }

    ResetPlaceFilters(&orte, nullptr);
    orte.setIndexFieldNames(f::PrimaryOrder);
    r.found = orte.findKey({rest, zusatz});
    // The key says nothing about the postcode. The scan starts at the key match and runs on while
    // the name stays the same, whatever the addition, until a postcode is equal.
    if (r.found && !plz.isEmpty()) {
        r.found = false;
        for (; !orte.eof() && orte.value(f::Ort).toString() == rest; orte.next()) {
            if (orte.value(f::PLZ).toString() == plz) {
                r.found = true;
                break;
            }
        }
    }
    // A postcode scan without a match has moved the cursor past the records of that name, so it is
    // positioned again.
    if (!r.found)
        orte.findNearest({rest, zusatz});
    return r;
}

QString TextKeepingSuffix(const QString& place, const QString& oldText) {
    const qsizetype hash = oldText.indexOf(u'#');
    if (hash < 0)
        return place;
    return place + u' ' + oldText.mid(hash);
}

bool CompletePlaceText(db::Table& orte, const QString& text, int caret, bool withPostcode,
                       QString& completed) {
    const qsizetype hash = text.indexOf(u'#');
    // The caret may stand directly before the "#" but not behind it: "Ulm#x" has hash 3 and limit
    // 4, so caret 3 is accepted and 4 is refused.
    const int limit = hash < 0 ? int(text.size()) + 1 : int(hash) + 1;
    const QString suffix = hash < 0 ? QString() : u' ' + text.mid(hash);
    if (caret <= 0 || caret >= limit || caret > text.size() || !textclass::isLetter(text[caret - 1]))
        return false;
    const QString typed = text.left(caret);
    ResetPlaceFilters(&orte, nullptr);
    orte.setIndexFieldNames(f::PrimaryOrder);
    orte.findNearest({typed});
    // The nearest record may merely sort close to the typed text, so its first caret characters
    // are compared before its text is taken.
    const QString name = orte.isEmpty() ? QString() : orte.value(f::Ort).toString();
    if (name.left(caret).toLower() == typed.toLower())
        completed = CurrentPlaceText(CurrentPlaceRecord(orte), withPostcode) + suffix;
    else
        completed = typed;
    return true;
}

bool TakeOverTypedPlace(db::Table& orte, const QString& edit1, const QString& edit2,
                        const QString& edit3, bool busy) {
    if (edit1.isEmpty())
        return false;
    QString ort, plz, nat;
    SplitCountryPostcode(edit1, ort, plz, nat);
    // Cuts a value to the field's width; a field that is missing or has no size lets it through
    // uncut.
    const auto fit = [&orte](QLatin1String name, const QString& v) {
        const db::Field fld = orte.findField(name);
        return fld.isValid() && fld.size() > 0 && v.size() > fld.size() ? v.left(fld.size()) : v;
    };
    try {
        orte.insert();
        orte.setValue(f::Ort, fit(f::Ort, ort));
        orte.setValue(f::Zusatz, fit(f::Zusatz, edit2));
        orte.setValue(f::Tz, fit(f::Tz, edit3));
        orte.setValue(f::PLZ, fit(f::PLZ, plz));
        orte.setValue(f::Nat, fit(f::Nat, nat));
        orte.setValue(f::Status, QStringLiteral("xx"));
    } catch (const db::DbError&) {
        orte.cancel();
        return false;
    }
    return PostPlaceRecord(orte, busy);
}

void SortByField(db::Table& orte, const QString& field) {
    tablebrowse::SortByField(orte, field, QStringLiteral("InxAux"));
}

void ApplyUserFilter(db::Table& orte, const QString& expression, bool caseSensitive) {
    tablebrowse::ApplyUserFilter(orte, expression, caseSensitive);
}

QString FilterForCurrentPlace(db::Table& orte) {
    QString name = orte.value(f::Ort).toString();
    name.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("Ort='") + name + u'\'';
}

TableStatus StatusOf(db::Table& orte, const QString& firstColumnField) {
    const tablebrowse::TableStatus s = tablebrowse::StatusOf(orte, firstColumnField);
    return {s.position, s.order};
}

}  // namespace places
