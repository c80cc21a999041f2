// Degree texts, Maidenhead locators, place-id name codes and Gauss-Krueger coordinates.
#include "common/coordinates.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each row pairs a text with the decimal degrees that ParseDegrees and DegreesOrZero must both
// give for it. The text is a QString, not a char pointer, so a null string can be a row as well.
struct ParseCase {
    QString text;
    double degrees;
};

class ParseDegreesTest : public ::testing::TestWithParam<ParseCase> {};

// On readable text the two functions must agree; they differ only on bad text, where one throws
// and the other gives 0. The tolerance absorbs the rounding of the divisions by 60 and 3600.
TEST_P(ParseDegreesTest, ReadsTheText) {
    EXPECT_NEAR(ParseDegrees(GetParam().text), GetParam().degrees, 1e-12) << GetParam().text.toStdString();
    EXPECT_NEAR(DegreesOrZero(GetParam().text), GetParam().degrees, 1e-12) << GetParam().text.toStdString();
}

// The sign covers the minutes too: "-12:30" is -(12 + 30/60) = -12.5. It has to come from the
// text, because the number -0 in "-0:30" would lose it as an integer. "12:30:36" is 12 + 0.5 +
// 0.01. Comma and point both work as decimal mark, and an empty seconds part counts as 0, so
// "8:15:" is 8.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDegreesTest,
    ::testing::Values(ParseCase{QStringLiteral("-12:30"), -12.5}, ParseCase{QStringLiteral("12:30:36"), 12.51},
                      ParseCase{QStringLiteral("12,5"), 12.5}, ParseCase{QStringLiteral(" 12.5 "), 12.5},
                      ParseCase{QString(), 0.0}, ParseCase{QStringLiteral("-0:30"), -0.5},
                      ParseCase{QStringLiteral("49:27:0,5"), 49.0 + 27.0 / 60 + 0.5 / 3600},
                      ParseCase{QStringLiteral("8:15:"), 8.25}));

TEST(Degrees, TextsThatAreNoNumberRaise) {
    // An empty minutes part as in "12:" is refused, although an empty seconds part is accepted.
    // Point and comma in one number and a fourth part are refused as well.
    for (const char* bad : {"abc", "12:", "1.234,5", "12:x:3", "12:30:1:2"}) {
        EXPECT_THROW(ParseDegrees(QString::fromLatin1(bad)), DegreeConversionError) << bad;
        // Starting from 7 shows that a failed TryParseDegrees writes 0 and does not leave the
        // caller's old value in place.
        double v = 7;
        EXPECT_FALSE(TryParseDegrees(QString::fromLatin1(bad), v)) << bad;
        EXPECT_EQ(v, 0.0);
        EXPECT_EQ(DegreesOrZero(QString::fromLatin1(bad)), 0.0) << bad;
    }
}

struct FormatCase {
    double degrees;
    const char* text;
};

class FormatDegreesTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDegreesTest, WritesDegreesMinutesSeconds) {
    EXPECT_EQ(FormatDegrees(GetParam().degrees), QString::fromLatin1(GetParam().text));
}

// Rounding to whole seconds must carry: 12.999999 is 12 degrees 59 minutes 59.9964 seconds, which
// rounds to 60 seconds and so becomes 13:00:00, never 12:59:60. For 11.08, 0.08 * 60 = 4.8 minutes
// gives 04 and 0.8 * 60 = 48 seconds. The minus sign stays even when the degrees are 00.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDegreesTest,
                         ::testing::Values(FormatCase{12.999999, "13:00:00"}, FormatCase{-0.5, "-00:30:00"},
                                           FormatCase{49.45, "49:27:00"}, FormatCase{11.08, "11:04:48"},
                                           FormatCase{0.0, "00:00:00"}, FormatCase{-179.99999, "-180:00:00"},
                                           FormatCase{0.0625, "00:03:45"}));

TEST(Degrees, FormatAndParseRoundTrip) {
    for (double d : {48.137154, -11.575382, 0.000278, 89.999, -33.8688}) {
        const double back = ParseDegrees(FormatDegrees(d));
        // The text holds whole seconds, so the way back can be off by half a second, 0.5 / 3600 or
        // about 0.00014 degrees.
        EXPECT_NEAR(back, d, 0.5 / 3600 + 1e-9) << d;
    }
}

TEST(Maidenhead, LocatorOfAPoint) {
    // The arguments are latitude first, but the letters begin with longitude. 11.08 + 180 = 191.08
    // gives J (9 * 20), 5 (5 * 2) and 1.08 * 12 = 12.96, so M. 49.45 + 90 = 139.45 gives N (13 *
    // 10), 9 and 0.45 * 24 = 10.8, so K.
    EXPECT_EQ(MaidenheadLocator(49.45, 11.08), QStringLiteral("JN59MK"));
    EXPECT_EQ(MaidenheadLocator(48.1372, 11.5756), QStringLiteral("JN58SD"));
    EXPECT_EQ(MaidenheadLocator(-33.8688, 151.2093), QStringLiteral("QF56OD"));
    EXPECT_EQ(MaidenheadLocator(40.7128, -74.0060), QStringLiteral("FN20XR"));
    // Longitude 180 is treated as -180.
    EXPECT_EQ(MaidenheadLocator(10.0, 180.0), MaidenheadLocator(10.0, -180.0));
    // Longitudes beyond 180 wrap around: 191.08 - 360 = -168.92.
    EXPECT_EQ(MaidenheadLocator(10.0, 191.08), MaidenheadLocator(10.0, -168.92));
    EXPECT_EQ(MaidenheadLocator(std::nan(""), 1.0), QString());
}

TEST(Maidenhead, CornerOfALocator) {
    double lon = 0;
    double lat = 0;
    // The outputs are longitude first, the reverse of MaidenheadLocator's arguments. J and 5 give
    // 9 * 20 + 5 * 2 - 180 = 10, N and 9 give 13 * 10 + 9 - 90 = 49, the south-west corner.
    EXPECT_TRUE(MaidenheadToGeo(QStringLiteral("JN59"), lon, lat));
    EXPECT_DOUBLE_EQ(lon, 10.0);
    EXPECT_DOUBLE_EQ(lat, 49.0);
    EXPECT_TRUE(MaidenheadToGeo(QStringLiteral("jn59mk"), lon, lat));
    EXPECT_NEAR(lon, 10.0 + 12.0 * 5 / 60, 1e-12);
    EXPECT_NEAR(lat, 49.0 + 10.0 / 24, 1e-12);
    // The corner lies in the square the locator names.
    EXPECT_EQ(MaidenheadLocator(lat + 0.001, lon + 0.001), QStringLiteral("JN59MK"));
    EXPECT_FALSE(MaidenheadToGeo(QStringLiteral("JN59MKX"), lon, lat));
    // A refused locator overwrites both outputs with values outside the valid ranges, so the
    // results of the earlier call do not linger.
    EXPECT_EQ(lon, 999.0);
    EXPECT_EQ(lat, 99.0);
}

struct CodeCase {
    QString name;
    QString code;
};

class GovNameCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(GovNameCodeTest, GivesTheNameCode) { EXPECT_EQ(GovNameCode(GetParam().name), GetParam().code); }

// The code joins the first three and the last three letters, in upper case, with blanks, digits
// and punctuation dropped: "St. Öd 2" leaves STOD, hence STO and TOD. The halves may overlap. A
// shorter name gets a single X after it in the first half and before it in the second, so "x"
// gives XX twice, four characters and not six.
INSTANTIATE_TEST_SUITE_P(Cases, GovNameCodeTest,
                         ::testing::Values(CodeCase{QStringLiteral("Nürnberg"), QStringLiteral("NURERG")},
                                           CodeCase{QStringLiteral("AB"), QStringLiteral("ABXXAB")},
                                           CodeCase{QStringLiteral("Éze"), QStringLiteral("ÉZEÉZE")},
                                           CodeCase{QStringLiteral(" Groß-Gerau "), QStringLiteral("GRORAU")},
                                           CodeCase{QStringLiteral("St. Öd 2"), QStringLiteral("STOTOD")},
                                           CodeCase{QStringLiteral("x"), QStringLiteral("XXXX")},
                                           CodeCase{QStringLiteral("  "), QString()}));

TEST(PlaceIds, NameCodeAndLocator) {
    // The id is the name code followed directly by the locator. If either part is empty, the whole
    // id is empty, so no half id can arise.
    EXPECT_EQ(FokoId(QStringLiteral("Nürnberg"), 49.45, 11.08), QStringLiteral("NURERGJN59MK"));
    EXPECT_EQ(FokoId(QString(), 49.45, 11.08), QString());
    EXPECT_EQ(FokoId(QStringLiteral("Fürth"), std::nan(""), 11.0), QString());
}

TEST(GaussKrueger, RoundTripWithinAMetre) {
    for (int zone : {2, 3, 4, 5}) {
        for (double lat : {47.3, 49.45, 51.0, 54.9}) {
            // Zones are 3 degrees wide around the meridian 3 * zone, so offsets up to 1.4 come
            // close to the border at 1.5.
            for (double offset : {-1.4, -0.5, 0.0, 0.7, 1.4}) {
                const double lon = 3.0 * zone + offset;
                double e = 0, n = 0, lat2 = 0, lon2 = 0;
                GeoToGaussKrueger(zone, lat, lon, e, n);
                // No zone is passed back in; the easting itself has to carry it.
                GaussKruegerToGeo(e, n, lat2, lon2);
                // A degree of latitude is about 111 km: one metre is about 9e-6 degrees.
                EXPECT_NEAR(lat2, lat, 9e-6) << zone << " " << lat << " " << lon;
                // A degree of longitude shrinks with the cosine of the latitude, so one metre is
                // more degrees here than for latitude: at 54.9 about 1.6e-5.
                EXPECT_NEAR(lon2, lon, 9e-6 / std::cos(lat * M_PI / 180)) << zone << " " << lat << " " << lon;
            }
        }
    }
}

// Meridian arc from the equator (metres) by Simpson's rule over the meridian radius of
// curvature of the Bessel 1841 ellipsoid.
double besselMeridianArc(double latitudeDegrees) {
    const double a = 6377397.155;
    const double f = 1 / 299.1528128;
    const double e2 = 2 * f - f * f;
    // Simpson's rule needs an even number of steps.
    const int steps = 2000;
    const double h = latitudeDegrees * M_PI / 180 / steps;
    auto m = [&](double phi) { return a * (1 - e2) / std::pow(1 - e2 * std::sin(phi) * std::sin(phi), 1.5); };
    double sum = m(0) + m(steps * h);
    // The two ends already count once; inner points weigh 4 at odd and 2 at even positions.
    for (int i = 1; i < steps; ++i) sum += (i % 2 ? 4 : 2) * m(i * h);
    return sum * h / 3;
}

TEST(GaussKrueger, GridValuesOnTheBesselEllipsoid) {
    double e = 0, n = 0;
    // On the central meridian the easting is the zone's false easting.
    GeoToGaussKrueger(4, 49.45, 12.0, e, n);
    // For zone 4 that is 4 * 1000000 + 500000.
    EXPECT_NEAR(e, 4500000.0, 1e-6);
    // Along the central meridian the northing is the meridian arc of the Bessel ellipsoid,
    // here integrated numerically from its radius of curvature.
    for (double lat : {1.0, 49.45, 54.0}) {
        GeoToGaussKrueger(3, lat, 9.0, e, n);
        EXPECT_NEAR(n, besselMeridianArc(lat), 0.05) << lat;
    }
    GeoToGaussKrueger(3, 0.0, 9.0, e, n);
    EXPECT_NEAR(n, 0.0, 1e-6);
    // One degree of longitude at 50 degrees north is about 71.7 km.
    double e1 = 0, e2 = 0;
    // Both points use zone 3, so the false easting cancels in the difference. The northing is
    // overwritten and not looked at.
    GeoToGaussKrueger(3, 50.0, 9.0, e1, n);
    GeoToGaussKrueger(3, 50.0, 10.0, e2, n);
    EXPECT_NEAR(e2 - e1, 71.7e3, 0.1e3);
    // A negative longitude is brought into 0..360 first.
    double ea = 0, na = 0, eb = 0, nb = 0;
    // Zone 119 has its central meridian at 3 * 119 = 357, which is where -3 lands after adding
    // 360.
    GeoToGaussKrueger(119, 10.0, -3.0, ea, na);
    GeoToGaussKrueger(119, 10.0, 357.0, eb, nb);
    EXPECT_DOUBLE_EQ(ea, eb);
    EXPECT_DOUBLE_EQ(na, nb);
}

}  // namespace
