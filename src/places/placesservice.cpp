/*
 * Reads the current record of a places table into a PlaceRecord, finds places by key and builds
 * the export text of a place string. FormatPlaceForExport parses the string, and in modes 3 and 4
 * lets the table's record override what the string says. The lookup moves the table's cursor, and
 * CurrentPlaceRecord then reads from that position.
 */
#include "places/placesservice.h"

#include "common/charclasses.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"

namespace places {

namespace f = fields::orte;

namespace {

// A field the table lacks reads as empty, so tables with fewer columns can be used as well.
QString textOf(db::Table& table, QLatin1String name) {
    const db::Field field = table.findField(name);
    return field.isValid() ? field.asString() : QString();
}

}  // namespace

PlaceRecord CurrentPlaceRecord(db::Table& table) {
    PlaceRecord r;
    r.Ort = textOf(table, f::Ort);
    r.Zusatz = textOf(table, f::Zusatz);
    r.Tz = textOf(table, f::Tz);
    r.PLZ = textOf(table, f::PLZ);
    r.Nat = textOf(table, f::Nat);
    r.Terr = textOf(table, f::Terr);
    return r;
}

bool FindPlace(db::Table& orte, const QString& ort, const QString& zusatz) {
    if (ort.isEmpty())
        return false;
    // The key search needs this order, and it stays set afterwards.
    orte.setIndexFieldNames(f::PrimaryOrder);
    if (zusatz.isEmpty())
        return orte.findKey({ort});
    return orte.findKey({ort, zusatz});
}

ExportedPlace FormatPlaceForExport(const QString& placeString, const QString& uncertainty,
                                   int mode, bool noPrefix, db::Table* orte) {
    ExportedPlace r;
    r.result = textclass::trimmed(placeString);
    if (r.result.isEmpty())
        return r;
    // The marker goes on the result only; the parsing below works on the original placeString.
    if (uncertainty == QLatin1String("?"))
        r.result += kUncertainSuffix;

    // Everything before the place name goes: the country code and postcode the string
    // carried (addition, suffix and marker stay).
    const auto fromPlaceName = [&r](const QString& ort) {
        if (ort.isEmpty())
            return;
        // In "D 12345 Musterstadt, Lindenau" the name starts at 8, which leaves "Musterstadt,
        // Lindenau". A name at 0 or not found changes nothing.
        const qsizetype at = r.result.indexOf(ort);
        if (at > 0)
            r.result.remove(0, at);
    };

    if (mode == 1 || mode == 2) {
        fromPlaceName(ParsePlaceString(placeString).Ort);
    } else if (mode == 3 || mode == 4) {
        const ParsedPlace parsed = ParsePlaceString(placeString);
        // The string's own values stand in when no record is found. A found record replaces them
        // even with empty values, and Terr comes from the record alone.
        r.PLZ = parsed.PLZ;
        r.Nat = parsed.Nat;
        if (orte && orte->isActive() && FindPlace(*orte, parsed.Ort, parsed.Zusatz)) {
            r.found = true;
            const PlaceRecord rec = CurrentPlaceRecord(*orte);
            r.PLZ = rec.PLZ;
            r.Nat = rec.Nat;
            r.Terr = rec.Terr;
        }
        if (!noPrefix) {
            // The string's own prefix is replaced, not repeated, by the one put in front.
            if (!parsed.PLZ.isEmpty() || !parsed.Nat.isEmpty())
                fromPlaceName(parsed.Ort);
            // Empty parts are left out so that no double blanks arise: "D", "12345" and
            // "Musterstadt" give "D 12345 Musterstadt".
            QStringList parts;
            for (const QString& part : {textclass::trimmed(r.Nat), textclass::trimmed(r.PLZ), r.result})
                if (!part.isEmpty())
                    parts << part;
            r.result = textclass::trimmed(parts.join(u' '));
        }
        // Mode 4 discards the prefix and marker built above and returns the bare name; postcode,
        // country and Terr remain in their own fields.
        if (mode == 4)
            r.result = parsed.Ort;
    }
    return r;
}

void ResetPlaceFilters(db::Table* orte, db::Table* reload) {
    // Either pointer may be null and is then skipped.
    for (db::Table* t : {orte, reload}) {
        if (!t)
            continue;
        t->setFilter(QString());
        t->setFilterCaseInsensitive(false);
        t->setFiltered(false);
        t->setIndexFieldNames(QString());
    }
}

QString PlacesService::FormatPlaceName() const {
    // The qualifier is needed because the member of the same name hides the free function.
    return places::FormatPlaceName(CurrentPlaceRecord(orte_));
}

QString PlacesService::CurrentPlaceText(bool withPostcode) const {
    return places::CurrentPlaceText(CurrentPlaceRecord(orte_), withPostcode);
}

}  // namespace places
