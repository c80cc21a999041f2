/*
 * Converts positions of places between degree texts, decimal degrees, Maidenhead locators and
 * Gauss-Krueger coordinates, and joins a name code and a locator into a place id. Degree texts
 * pass through parse, which the public readers wrap with different answers to a bad text: an
 * exception, a flag or a zero. FokoId takes an empty string from GovNameCode or MaidenheadLocator
 * as missing input. The arithmetic runs in long double and is cut to double on the way out; no
 * state is kept between calls.
 */
#include "common/coordinates.h"

#include "common/charclasses.h"
#include "common/textroutines.h"

#include <QLocale>
#include <cmath>

namespace {

using Real = long double;

constexpr Real kRho = 57.295779513082320877L;  // degrees per radian
constexpr Real kE2 = 0.0067192188L;            // second eccentricity squared (Bessel 1841)
constexpr Real kC = 6398786.849L;              // polar radius of curvature in metres

// A number written with "," or "." as decimal separator (as the program's number texts are).
bool toNumber(const QString& part, Real& out) {
    QString t = textclass::trimmed(part);
    if (t.isEmpty()) return false;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // QLocale also reads "inf" and "nan" as numbers, so ok alone would let them into the sums. On
    // failure out keeps its old value.
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse(const QString& text, Real& value) {
    value = 0;
    const QString t = textclass::trimmed(text);
    if (t.isEmpty()) return true;
    if (!t.contains(u':')) return toNumber(FixDecimalSeparator(t), value);
    const QStringList parts = t.split(u':');
    // The sign is taken from the text, because "-0" as a number is not below zero: "-0:30" becomes
    // 0 + (-1) * 30 / 60 = -0.5.
    const Real sign = t.startsWith(u'-') ? -1 : 1;
    Real degrees = 0;
    Real minutes = 0;
    if (!toNumber(parts[0], degrees) || !toNumber(parts[1], minutes)) return false;
    value = degrees + sign * minutes / 60;
    if (parts.size() >= 3) {
        // The parts after the second are joined again, so "1:2:3:4" leaves "3:4", which is no
        // number, and fails. A trailing colon as in "10:30:" is accepted and gives 10.5.
        const QString rest = parts.mid(2).join(u':');
        if (!textclass::trimmed(rest).isEmpty()) {
            Real seconds = 0;
            if (!toNumber(rest, seconds)) return false;
            value += sign * seconds / 3600;
        }
    }
    return true;
}

QChar letter(long long n) { return QChar(char16_t(u'A' + n)); }
QChar digit(long long n) { return QChar(char16_t(u'0' + n)); }

}  // namespace

double ParseDegrees(const QString& text) {
    Real v = 0;
    if (!parse(text, v))
        throw DegreeConversionError("'" + text.toStdString() + "' ist kein gültiger Gleitkommawert");
    return double(v);
}

bool TryParseDegrees(const QString& text, double& value) {
    Real v = 0;
    const bool ok = parse(text, v);
    // parse may already have stored degrees and minutes when the seconds fail, so the value is set
    // back to 0 here.
    value = ok ? double(v) : 0.0;
    return ok;
}

double DegreesOrZero(const QString& text) {
    double v = 0;
    TryParseDegrees(text, v);
    return v;
}

QString FormatDegrees(double degrees) {
    if (!std::isfinite(degrees)) return QString();
    const Real a = std::fabs(Real(degrees));
    long long d = static_cast<long long>(std::trunc(a));
    const Real minutesExact = (a - d) * 60;
    long long m = static_cast<long long>(std::trunc(minutesExact));
    long long s = static_cast<long long>(std::nearbyint((minutesExact - m) * 60));  // halves to even
    // Rounding can give 60 seconds, so the carry runs from seconds to minutes and then to degrees:
    // 10.9999999 splits into 10, 59 and 60 and comes out as "11:00:00".
    if (s >= 60) {
        s = 0;
        ++m;
    }
    if (m >= 60) {
        m = 0;
        ++d;
    }
    const QString r = IntToStrZeroPad(d, 2) + u':' + IntToStrZeroPad(m, 2) + u':' + IntToStrZeroPad(s, 2);
    return degrees < 0 ? u'-' + r : r;
}

QString MaidenheadLocator(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return QString();
    // fmod keeps the sign and stays between -360 and 360, so one correction by 360 is enough: 190
    // becomes -170 and -190 becomes 170.
    Real lon = std::fmod(Real(longitude), Real(360));
    if (lon >= 180) lon -= 360;
    if (lon < -180) lon += 360;
    const Real lat = std::clamp(Real(latitude), Real(-1e6), Real(1e6));

    // Field, square and subsquare are cut off one after the other, with r holding what is left.
    // Longitude 13.4 gives 9 (J), 6 and 16 (Q), latitude 52.5 gives 14 (O), 2 and 12 (M):
    // "JO62QM".
    const long long f1 = static_cast<long long>(std::trunc((lon + 180) / 20));
    Real r = lon - (20 * f1 - 180);
    const long long s1 = static_cast<long long>(std::trunc(r / 2));
    r -= 2 * s1;
    // The factor lifts a value just under a whole step over it, so that 11.9999 counts as 12 and
    // not as 11.
    const long long u1 = static_cast<long long>(std::trunc(r * 60 / 5 * 1.00015L));

    const long long f2 = static_cast<long long>(std::trunc((lat + 90) / 10));
    r = lat - (10 * f2 - 90);
    const long long s2 = static_cast<long long>(std::trunc(r));
    r -= s2;
    const long long u2 = static_cast<long long>(std::trunc(r * 60 / 2.5L * 1.00015L));

    QString loc;
    loc += letter(f1);
    loc += letter(f2);
    loc += digit(s1);
    loc += digit(s2);
    loc += letter(u1);
    loc += letter(u2);
    return loc;
}

bool MaidenheadToGeo(const QString& locator, double& longitude, double& latitude) {
    const QString up = locator.toUpper();
    if (up.size() > 6) {
        longitude = 999;
        latitude = 99;
        return false;
    }
    // Missing places come from the end of the pattern: "JO" becomes "JO00AA", longitude 0 and
    // latitude 50. An empty locator gives -180 and -90.
    const QString loc = up + QStringLiteral("AA00AA").mid(up.size());
    auto v = [&](int i, char16_t base) { return Real(loc[i].unicode()) - Real(base); };
    longitude = double(20 * v(0, u'A') - 180 + 2 * v(2, u'0') + v(4, u'A') * 5 / 60);
    latitude = double(10 * v(1, u'A') - 90 + v(3, u'0') + v(5, u'A') / 24);
    return true;
}

QString GovNameCode(const QString& placeName) {
    const QString t = textclass::trimmed(placeName);
    if (t.isEmpty()) return QString();
    QString letters;
    for (QChar c : textclass::upperText(t)) {
        switch (c.unicode()) {
        case 0xC4: letters += u'A'; continue;
        case 0xD6: letters += u'O'; continue;
        case 0xDC: letters += u'U'; continue;
        case 0xDF: letters += QLatin1String("SS"); continue;
        default: break;
        }
        if (textclass::isUpperLetter(c)) letters += c;
    }
    if (letters.size() < 3) return letters + QStringLiteral("XX") + letters;
    // The two halves overlap in a short name: "KOLN" gives "KOL" and "OLN", "ULM" gives "ULMULM".
    return letters.left(3) + letters.right(3);
}

QString FokoId(const QString& placeName, double latitude, double longitude) {
    const QString code = GovNameCode(placeName);
    const QString locator = MaidenheadLocator(latitude, longitude);
    if (code.isEmpty() || locator.isEmpty()) return QString();
    return code + locator;
}

void GeoToGaussKrueger(int zone, double latitude, double longitude, double& easting, double& northing) {
    Real lambda = longitude;
    if (std::isfinite(lambda)) {
        lambda = std::fmod(lambda, Real(360));
        if (lambda < 0) lambda += 360;
    }
    const Real phi = latitude;
    const Real b = phi / kRho;
    // Length of the meridian arc from the equator to this latitude in metres; the linear term
    // takes degrees, the sines take radians.
    const Real g = 111120.61962L * phi - 15988.63853L * std::sin(2 * b) + 16.72995L * std::sin(4 * b) -
                   0.02178L * std::sin(6 * b) + 0.00003L * std::sin(8 * b);
    const Real t = std::tan(b);
    const Real cb = std::cos(b);
    const Real eta2 = kE2 * cb * cb;
    const Real n = kC / std::sqrt(1 + eta2);
    // Angle from the central meridian in radians, shortened by the cosine. On the meridian it is
    // 0, so longitude 12 in zone 4 gives easting 4500000 and northing g.
    const Real l = cb * (lambda - 3 * Real(zone)) / kRho;
    const Real t2 = t * t;
    const Real l2 = l * l;
    northing = double(g + n * t * l2 / 2 + n * t * l2 * l2 * (5 - t2 + 9 * eta2) / 24);
    easting = double(n * l + n * l2 * l * (1 - t2 + eta2) / 6 +
                     n * l2 * l2 * l * (5 - 18 * t2 + t2 * t2) / 120 + Real(zone) * 1000000 + 500000);
}

void GaussKruegerToGeo(double easting, double northing, double& latitude, double& longitude) {
    const Real zone = std::trunc(Real(easting) / 1000000);
    const Real y = Real(easting) - zone * 1000000 - 500000;
    const Real s = Real(northing) / 10000855.7646L;
    const Real s2 = s * s;
    // Latitude, in seconds of arc, of the point on the central meridian with this northing; s = 1
    // gives about 324000 seconds, which is 90 degrees.
    const Real bfSeconds =
        325632.08677L * s *
        (1 - 0.00831729565L * s2 + 0.00424914906L * s2 * s2 - 0.00113566119L * s2 * s2 * s2 +
         0.00022976983L * s2 * s2 * s2 * s2 - 0.0000436398L * s2 * s2 * s2 * s2 * s2 +
         0.00000562025L * s2 * s2 * s2 * s2 * s2 * s2);
    const Real bf = bfSeconds / 3600 / kRho;
    const Real t = std::tan(bf);
    const Real t2 = t * t;
    const Real cb = std::cos(bf);
    const Real eta2 = kE2 * cb * cb;
    const Real n = kC / std::sqrt(1 + eta2);
    const Real q = y / n;
    const Real q2 = q * q;
    latitude = double((bf - t * (1 + eta2) * q2 / 2 + t * q2 * q2 * (5 + 3 * t2 + 6 * eta2 - 6 * t2 * eta2) / 24) * kRho);
    longitude = double((q - q2 * q * (1 + 2 * t2 + eta2) / 6 + q2 * q2 * q * (5 + 28 * t2 + 24 * t2 * t2) / 120) *
                           kRho / cb +
                       3 * zone);
}
