/*
 * Puts new coordinates, postcodes, country codes or gazetteer values into the current record of a
 * places table after the user has agreed. The public functions share one path: test the target,
 * prepare the values, show them beside the old ones in a question, and write them through
 * postValues after a yes. They return true once the record is posted; false covers an unusable
 * target, unusable input and a refusal alike. Writing goes to the current record, so the table
 * must stand on the place that placeText names until the function returns.
 */
#include "places/placeinsert.h"

#include "common/coordinates.h"
#include "places/countrycodes.h"
#include "places/geonames.h"
#include "places/maplinks.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QFileInfo>

namespace places {

namespace f = fields::orte;

namespace {

// A blank old value gives no addition, so the question speaks of replacing only where something is
// stored.
QString replaced(const QString& old) {
    return old.trimmed().isEmpty() ? QString() : QStringLiteral("  (ersetzt ") + old + u')';
}

// QString::number writes a dot whatever the locale, so another separator is put in afterwards:
// 11.0775 with 4 decimals and a comma becomes "11,0775".
QString decimal(double v, int decimals, QChar separator) {
    QString t = QString::number(v, 'f', decimals);
    if (separator != u'.')
        t.replace(u'.', separator);
    return t;
}

// The order of the tests matters: the pointer comes before any call, and the open state before the
// question whether there are records.
bool writable(const InsertTarget& t) { return t.table && t.table->isActive() && !t.table->isEmpty(); }

// Writes all values in one edit, so they are stored together or not at all. A field the table
// lacks is passed over without a message, and the result is still true. On an error the edit is
// cancelled before the exception goes on to the caller.
bool postValues(db::Table& table, const QList<std::pair<QString, QString>>& values) {
    table.edit();
    try {
        for (const auto& [field, value] : values)
            if (table.hasField(field))
                table.setValue(field, value);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
    return true;
}

// Reads the old values from the current record, so it has to run before postValues. The decimal
// numbers are parsed back from the degree texts and therefore show what will be stored, including
// any rounding in those texts.
QString coordinateQuestion(const InsertTarget& t, const QString& lon, const QString& lat) {
    const QString oldLon = t.table->value(f::gLaenge).toString();
    const QString oldLat = t.table->value(f::gBreite).toString();
    return QStringLiteral("Sollen für den Ort  ") + t.placeText + QStringLiteral("  die Werte") + QStringLiteral("\r\n") +
           QStringLiteral("Länge = ") + lon + QStringLiteral(" = ") + decimal(ParseDegrees(lon), 4, u'.') + replaced(oldLon) +
           QStringLiteral("\r\n") + QStringLiteral("Breite = ") + lat + QStringLiteral(" = ") +
           decimal(ParseDegrees(lat), 4, u'.') + replaced(oldLat) + QStringLiteral("\r\n") +
           QStringLiteral("eingesetzt werden?");
}

}  // namespace

// Expects "latitude/longitude": "49.4539/11.0775" gives lat 49.4539 and lon 11.0775. The question
// and the record name the longitude first, so the two must not be swapped on the way.
bool AskInsertCoordinates(const InsertTarget& t, const QString& value) {
    if (!writable(t))
        return false;
    const qsizetype slash = value.indexOf(u'/');
    double lat = 0, lon = 0;
    // The test for the slash has to come first: with -1, left and mid would both return the whole
    // text, and a single number would pass as latitude and longitude.
    if (slash < 0 || !TryParseDegrees(value.left(slash), lat) || !TryParseDegrees(value.mid(slash + 1), lon)) {
        ui::interaction().showMessage(
            2, QStringLiteral("Eingabe:\r\n") + value + QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral("fehlerhaft"));
        return false;
    }
    const QString lonText = FormatDegrees(lon);
    const QString latText = FormatDegrees(lat);
    const QString question = QStringLiteral("Tabelle ") + QFileInfo(t.table->tableName()).fileName() + u':' +
                             QStringLiteral("\r\n") + coordinateQuestion(t, lonText, latText);
    if (!ui::interaction().askYesNo(question))
        return false;
    return postValues(*t.table, {{f::gLaenge, lonText}, {f::gBreite, latText}});
}

// A blank postcode ends here without a question, so this function cannot be used to clear the
// field.
bool AskInsertPostcode(const InsertTarget& t, const QString& postcode) {
    if (!writable(t) || postcode.trimmed().isEmpty())
        return false;
    const QString question = QStringLiteral("Soll für den Ort  ") + t.placeText + QStringLiteral("  die Postleitzahl") +
                             QStringLiteral("\r\n") + QStringLiteral("PLZ = ") + postcode +
                             replaced(t.table->value(f::PLZ).toString()) + QStringLiteral("\r\n") +
                             QStringLiteral("eingesetzt werden?");
    if (!ui::interaction().askYesNo(question))
        return false;
    return postValues(*t.table, {{f::PLZ, postcode}});
}

bool AskInsertCountryTerritory(const InsertTarget& t, const QString& value) {
    if (!writable(t))
        return false;
    // The parts come as country/admin/territory, while the conversion takes the admin part last.
    // value() gives an empty text for a missing part, so a text without slashes is read as a
    // country alone.
    const QStringList parts = value.split(u'/');
    QString country = parts.value(0);
    const QString admin = parts.value(1);
    QString territory = parts.value(2);
    // Has to come before the question is built, so that the user sees the same country and
    // territory that are written afterwards.
    const bool converted = ConvertCountryTerritory(country, territory, admin);
    QString question = QStringLiteral("Sollen für den Ort  ") + t.placeText + QStringLiteral("  die Werte") +
                       QStringLiteral("\r\n") + QStringLiteral("Terr = ") + territory + QStringLiteral("  (ersetzt Terr=") +
                       t.table->value(f::Terr).toString() + u')' + QStringLiteral("\r\n") + QStringLiteral(" Nat = ") +
                       country + QStringLiteral("  (ersetzt  Nat=") + t.table->value(f::Nat).toString() + u')' +
                       QStringLiteral("\r\n") + QStringLiteral("eingesetzt werden?");
    // A failed conversion does not stop the insertion; it adds a warning, and the user may still
    // accept the values.
    if (!converted)
        question += QStringLiteral("\r\n\r\n") + QStringLiteral("Die Werte sind nicht korrekt!");
    if (!ui::interaction().askYesNo(question))
        return false;
    return postValues(*t.table, {{f::Terr, territory}, {f::Nat, country}});
}

// The degree texts are made once and used for both the question and the record. The decimal
// numbers beside them come directly from the gazetteer place, not from those texts as in
// coordinateQuestion.
bool InsertGovValues(const InsertTarget& t, const GovPlace& g) {
    if (!writable(t))
        return false;
    const QString lon = FormatDegrees(g.longitude);
    const QString lat = FormatDegrees(g.latitude);
    const QString question =
        QStringLiteral("Sollen für den Ort  ") + t.placeText + QStringLiteral("  die Werte") + QStringLiteral("\r\n") +
        QStringLiteral("FOKO-Id = ") + g.id + QStringLiteral("  (ersetzt ") + t.table->value(f::FokoId).toString() + u')' +
        QStringLiteral("\r\n") + QStringLiteral("PLZ = ") + g.postcode + QStringLiteral("  (ersetzt ") +
        t.table->value(f::PLZ).toString() + u')' + QStringLiteral("\r\n") + QStringLiteral("Länge = ") + lon +
        QStringLiteral(" = ") + decimal(g.longitude, 4, u',') + QStringLiteral("  (ersetzt ") +
        t.table->value(f::gLaenge).toString() + u')' + QStringLiteral("\r\n") + QStringLiteral("Breite = ") + lat +
        QStringLiteral(" = ") + decimal(g.latitude, 4, u',') + QStringLiteral("  (ersetzt ") +
        t.table->value(f::gBreite).toString() + u')' + QStringLiteral("\r\n") + QStringLiteral("eingesetzt werden?");
    if (!ui::interaction().askYesNo(question))
        return false;
    return postValues(*t.table, {{f::FokoId, g.id}, {f::PLZ, g.postcode}, {f::gLaenge, lon}, {f::gBreite, lat}});
}

// The service decides how the typed text is read, so it must be the one that serviceCaption names
// to the user.
bool EnterPlaceCoordinates(const InsertTarget& t, int service, const QString& serviceCaption) {
    if (!writable(t) || !t.table->hasField(f::gLaenge))
        return false;
    QString answer;
    if (!ui::interaction().inputText(t.placeText, QStringLiteral("Geben Sie hier die Koordinaten aus ") + serviceCaption +
                                                      QStringLiteral(" ein:"),
                                     answer))
        return false;
    // A cancelled dialog and a blank entry both end without a message; only text that cannot be
    // read is reported.
    const QString typed = answer.trimmed();
    if (typed.isEmpty())
        return false;
    const TypedCoordinates c = ReadTypedCoordinates(service, typed);
    if (!c.ok) {
        ui::interaction().showMessage(3, QStringLiteral("Fehler bei Konversion von\r\n") + typed);
        return false;
    }
    // Shows the typed text above the converted values, so the user can notice a misreading, such
    // as swapped coordinates, before anything is written.
    const QString question = QStringLiteral("Eingabe:\r\n") + typed + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
                             coordinateQuestion(t, c.lon, c.lat);
    if (!ui::interaction().askYesNo(question))
        return false;
    return postValues(*t.table, {{f::gLaenge, c.lon}, {f::gBreite, c.lat}});
}

}  // namespace places
