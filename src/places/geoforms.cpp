/*
 * Turns one typed form of a position into the remaining forms. The four GeoFrom functions first
 * obtain longitude and latitude as numbers, then derive the texts from these in shared helpers.
 * The locator must be set before finish runs, because the place id is built from it. Text the user
 * typed is put back unchanged, or in the locator's case trimmed and in capitals. Unreadable
 * numbers and locators end in a DegreeConversionError.
 */
#include "places/geoforms.h"

#include "common/coordinates.h"

#include <QLocale>

#include <cmath>

namespace places {

namespace {

QString fixed(double v, int decimals, QChar separator) {
    QString t = QString::number(v, 'f', decimals);
    // Apart from the sign and the point, a rounded zero consists of noughts: "-0.00000" has 8
    // characters and 6 noughts, 8 - 2 = 6, so the sign goes. Without decimals there is no point to
    // discount.
    if (t.startsWith(u'-') && t.count(u'0') == t.size() - (decimals > 0 ? 2 : 1))
        t.remove(0, 1);  // no "-0,00000"
    if (separator != u'.')
        t.replace(u'.', separator);
    return t;
}

double number(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
    if (!ok || !std::isfinite(v))
        throw DegreeConversionError("'" + text.toStdString() + "' ist kein gültiger Gleitkommawert");
    return v;
}

// Brings a longitude into -180..180 by whole turns, so 190 becomes -170; both limits stay as they
// are.
double into180(double lon) {
    while (lon > 180)
        lon -= 360;
    while (lon < -180)
        lon += 360;
    return lon;
}

void fillGrid(GeoForms& g) {
    double e = 0, n = 0;
    GeoToGaussKrueger(GaussKruegerStrip(g.lon), g.lat, g.lon, e, n);
    g.easting = fixed(std::nearbyint(e), 0, u'.');
    g.northing = fixed(std::nearbyint(n), 0, u'.');
}

// Needs lon, lat and locator filled in, and overwrites the decimal and degree texts. Typed texts
// must therefore be restored after this call.
void finish(GeoForms& g, const QString& placeName) {
    g.decLon = fixed(g.lon, 5, u',');
    g.decLat = fixed(g.lat, 5, u',');
    g.degLon = FormatDegrees(g.lon);
    g.degLat = FormatDegrees(g.lat);
    g.govInput = GovInputText(g.lat, g.lon);
    g.id = placeName.trimmed().isEmpty() ? QString() : GovNameCode(placeName) + g.locator;
}

}  // namespace

int GaussKruegerStrip(double longitude) {
    // fmod keeps the sign, hence the added turn: -10 becomes 350, and 350 / 3 = 116.67 gives strip
    // 117.
    double lam = std::fmod(longitude, 360.0);
    if (lam < 0)
        lam += 360;
    return int(std::nearbyint(lam / 3));
}

QString GovInputText(double latitude, double longitude) {
    return QStringLiteral("liegt bei ") + fixed(std::fabs(latitude), 5, u'.') +
           (latitude > 0 ? QStringLiteral("°N") : QStringLiteral("°S")) + u' ' + fixed(std::fabs(longitude), 5, u'.') +
           (longitude > 0 ? QStringLiteral("°O") : QStringLiteral("°W"));
}

namespace {

// Every form of a point typed in degrees (either as degrees, minutes, seconds or as decimals:
// ParseDegrees reads both).
GeoForms geoFromTypedDegrees(const QString& lonText, const QString& latText, const QString& placeName) {
    GeoForms g;
    g.lon = ParseDegrees(lonText);
    g.lat = ParseDegrees(latText);
    fillGrid(g);
    g.locator = MaidenheadLocator(g.lat, g.lon);
    finish(g, placeName);
    return g;
}

}  // namespace

GeoForms GeoFromDegrees(const QString& lonText, const QString& latText, const QString& placeName) {
    GeoForms g = geoFromTypedDegrees(lonText, latText, placeName);
    // The degree texts stand as typed, as the window leaves them.
    g.degLon = lonText;
    g.degLat = latText;
    return g;
}

GeoForms GeoFromDecimal(const QString& lonText, const QString& latText, const QString& placeName) {
    GeoForms g = geoFromTypedDegrees(lonText, latText, placeName);
    g.decLon = lonText;
    g.decLat = latText;
    return g;
}

GeoForms GeoFromGaussKrueger(const QString& eastingText, const QString& northingText, const QString& placeName) {
    GeoForms g;
    const double e = number(eastingText);
    const double n = number(northingText);
    GaussKruegerToGeo(e, n, g.lat, g.lon);
    g.locator = MaidenheadLocator(g.lat, g.lon);
    g.lon = into180(g.lon);
    g.easting = eastingText;
    g.northing = northingText;
    finish(g, placeName);
    return g;
}

GeoForms GeoFromLocator(const QString& locator, const QString& placeName) {
    GeoForms g;
    double lon = 0, lat = 0;
    const QString loc = locator.trimmed();
    // The length limit also keeps the index into the six entries of kinds within bounds.
    bool valid = !loc.isEmpty() && loc.size() <= 6;
    static const char16_t* const kinds = u"LLDDLL";  // letter or digit at each position
    for (qsizetype i = 0; valid && i < loc.size(); ++i) {
        const QChar c = loc.at(i).toUpper();
        // The first pair ends at R because the locator system has 18 fields; the last pair counts
        // 24 subsquares, A to X.
        const bool letter = i < 2 ? (c >= u'A' && c <= u'R') : (c >= u'A' && c <= u'X');
        valid = kinds[i] == u'L' ? letter : c.isDigit();
    }
    if (!valid || !MaidenheadToGeo(loc, lon, lat))
        throw DegreeConversionError("'" + locator.toStdString() + "' ist kein gültiger Locator");
    g.lon = into180(lon);
    g.lat = lat;
    fillGrid(g);
    g.locator = loc.toUpper();
    finish(g, placeName);
    return g;
}

}  // namespace places
