/*
 * Copies ids and coordinates from a reload table into the places table, and builds the web-map
 * script for neighbouring places of the same name. Both jobs work by moving the cursor of the
 * table they are given, so the caller's position can change. The update looks up each place in the
 * reload table and reads the values from the record the search leaves current there. The map first
 * finds the bounds of the group and then walks it a second time to write the lines.
 */
#include "places/placegov.h"

#include "common/coordinates.h"
#include "common/htmltext.h"
#include "places/orteconstants.h"
#include "places/placeregistry.h"
#include "places/reloadsearch.h"
#include "places/webmapscript.h"
#include "platform/db/table.h"

namespace places {

namespace f = fields::orte;

namespace {

// Gives an empty text for a field the table lacks, so tables without the optional columns can be
// read the same way.
QString text(db::Table& t, const QString& field) { return t.hasField(field) ? t.value(field).toString() : QString(); }

// The country name of a code for the map; the code itself when there is none to hand.
QString codeMeaning(const QString& code) { return code == QLatin1String("A") ? QStringLiteral("Österreich") : code; }

}  // namespace

// Changing the index order first matters for the walk: the fields written below are not part of
// "Ort;Zusatz", so posting a record does not move it and no place is met twice or passed over.
int UpdateGovValuesFromReload(db::Table& orte, db::Table& reload, int mode, const QDate& today) {
    orte.setIndexFieldNames(f::PrimaryOrder);
    int n = 0;
    for (orte.first(); !orte.eof(); orte.next()) {
        const int r = SearchReloadPlace(reload, orte.value(f::Ort).toString(), orte.value(f::Zusatz).toString(),
                                        orte.value(f::PLZ).toString(), orte.value(f::Terr).toString(),
                                        orte.value(f::Nat).toString());
        if (r != ReloadFound && r != ReloadPartFound)
            continue;
        // Skipped before the count, so places set by hand are not part of the returned number.
        if (mode == 1 && orte.value(f::Status).toString().startsWith(u'8'))
            continue;
        // Counts matched places, not changed ones: in mode 2 a place that already has both
        // coordinates still counts.
        ++n;
        // The search result becomes the first character of the status, in front of the date stamp;
        // the test for '8' above reads that same position.
        const QString status = QString::number(r) + MakeStatusStamp(today);
        const QString id = text(reload, f::FokoId);
        orte.edit();
        try {
            if (mode == 0 || mode == 1) {
                orte.setValue(f::Status, status);
                orte.setValue(f::FokoId, id);
                orte.setValue(f::gLaenge, text(reload, f::gLaenge));
                orte.setValue(f::gBreite, text(reload, f::gBreite));
            } else if (mode == 3) {
                orte.setValue(f::Status, status);
                orte.setValue(f::FokoId, id);
            } else {
                // Longitude and latitude are judged separately, and a value of 0 counts as
                // missing. The status changes only if at least one of them was taken over.
                bool taken = false;
                if (DegreesOrZero(orte.value(f::gLaenge).toString()) == 0 && !text(reload, f::gLaenge).isEmpty()) {
                    orte.setValue(f::gLaenge, text(reload, f::gLaenge));
                    taken = true;
                }
                if (DegreesOrZero(orte.value(f::gBreite).toString()) == 0 && !text(reload, f::gBreite).isEmpty()) {
                    orte.setValue(f::gBreite, text(reload, f::gBreite));
                    taken = true;
                }
                if (taken)
                    orte.setValue(f::Status, status);
            }
            // Runs after every mode and fills gaps only: a filled field stays, and an empty reload
            // value writes nothing.
            for (const QLatin1String& field : {f::FokoId, f::PLZ, f::Terr, f::Nat})
                if (orte.value(field).toString().isEmpty() && !text(reload, field).isEmpty())
                    orte.setValue(field, text(reload, field));
            orte.post();
        } catch (...) {
            // Leaves edit mode before passing the error on; records posted earlier in the walk
            // keep their new values.
            orte.cancel();
            throw;
        }
    }
    return n;
}

// The table must stand on the wanted place, whose name defines the group. Without exact the name
// is a prefix: from "Berg" the group takes in a neighbouring "Bergen", but from "Bergen" it does
// not take in "Berg". Equal names count only while they lie next to each other in the table's
// current order.
bool SameNameGroupMap(db::Table& t, bool exact, bool standardMarker, const QString& govBase,
                      const std::function<QString()>& displayName, GroupMap& map) {
    map = GroupMap();
    if (!t.isActive() || t.isEmpty())
        return false;
    const QString name = t.value(f::Ort).toString();
    auto member = [&] {
        const QString o = t.value(f::Ort).toString();
        return exact ? o == name : o.left(name.size()) == name;
    };
    const db::Bookmark here = t.bookmark();
    // The group's first record, then its size.
    while (!t.bof()) {
        t.prior();
        if (t.bof())
            break;
        // One step too far back, so the cursor returns to the group's first record.
        if (!member()) {
            t.next();
            break;
        }
    }
    if (t.bof())
        t.first();
    const db::Bookmark first = t.bookmark();
    int size = 0;
    for (; !t.eof() && member(); t.next())
        ++size;
    // A single place makes no group; the cursor goes back to where the caller had it, unlike the
    // successful end, which leaves it on the first record.
    if (size < 2) {
        t.gotoBookmark(here);
        return false;
    }
    t.gotoBookmark(first);
    map.lines = StartWebMapScript(standardMarker);
    const bool hasId = t.hasField(f::FokoId);
    int written = 0;
    for (int i = 0; i < size; ++i, t.next()) {
        const QString lonText = t.value(f::gLaenge).toString();
        const QString latText = t.value(f::gBreite).toString();
        const double lon = DegreesOrZero(lonText), lat = DegreesOrZero(latText);
        // displayName takes no argument, so it has to be called while the table stands on the
        // record it is to describe.
        const QString shown = displayName();
        if (lon == 0 && lat == 0) {
            map.withoutCoordinates << QStringLiteral("   ") + QString::number(i) + u' ' + shown;
            continue;
        }
        // Goes on instead of ending the loop, so that later places without coordinates still reach
        // the list.
        if (i >= 250)
            continue;
        WebMapPlace p;
        p.num = i;
        p.lat = lat;
        p.lng = lon;
        p.latgms = latText;
        p.lnggms = lonText;
        p.place = shown;
        p.nat = codeMeaning(t.value(f::Nat).toString());
        p.terr = codeMeaning(t.value(f::Terr).toString());
        p.krs = text(t, QStringLiteral("Kreis"));
        p.plz = t.value(f::PLZ).toString();
        p.text = hasId ? GovLinkText(govBase, t.value(f::FokoId).toString()) : QString();
        // written runs without gaps while p.num keeps the position in the group: if places 0 and 2
        // have coordinates, they get the indexes 0 and 1 but the numbers 0 and 2.
        map.lines << WebMapPlaceLine(written++, p, 5);
    }
    map.count = size;
    map.lines << QString() << QStringLiteral("doHeatMap = orte.length>9")
              << WebMapTitleLine(QStringLiteral("Orte \"") + name + u'"');
    t.gotoBookmark(first);
    return true;
}

QString GroupMapWarning(const GroupMap& map) {
    if (map.withoutCoordinates.isEmpty())
        return QString();
    // The entries already carry their indent and group number, so they are simply joined as lines.
    QString w = QStringLiteral("Die Orte\r\n") + map.withoutCoordinates.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                QStringLiteral("haben keine Koordinaten.");
    if (map.count > 250)
        w += QStringLiteral("\r\n") + QStringLiteral("Es können nur ") + QStringLiteral("250") + QStringLiteral(" von ") +
             QString::number(map.count) + QStringLiteral(" Orten angezeigt werden.");
    return w;
}

}  // namespace places
