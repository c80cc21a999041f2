// Country and territory codes: vehicle registration codes against ISO codes both ways, the
// country of a query, and the conversion of a service's country and subdivision codes into
// the program's own.
#include "places/countrycodes.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using namespace places;

TEST(CodeLists, ListsHaveTheirRowsInStep) {
    // The lists are paired by position: an entry of carCodes belongs to the entry of isoCodes at
    // the same index, and frenchRegions to frenchFoko likewise. An entry added to one side only
    // would shift the pairs behind it, which the equal sizes guard against.
    const CountryCodeLists& c = CodeLists();
    EXPECT_EQ(c.carCodes.size(), 95);
    EXPECT_EQ(c.isoCodes.size(), c.carCodes.size());
    EXPECT_EQ(c.frenchRegions.size(), 47);
    EXPECT_EQ(c.frenchFoko.size(), c.frenchRegions.size());
    // Ten entries agree with the conversion cases below, where the codes 0 and 9 are accepted and
    // 10 is refused.
    EXPECT_EQ(c.austrian.size(), 10);
    EXPECT_EQ(c.belgian.size(), 13);
    // Five entries agree with the Danish codes 81 to 85; the cases below try 80 and 86 as the
    // first values outside.
    EXPECT_EQ(c.danish.size(), 5);
    // With 21 entries the Italian code 20 is the last accepted one and 21 is refused.
    EXPECT_EQ(c.italian.size(), 21);
    // Every vehicle code stands once, so the way from car to ISO is never ambiguous.
    for (const QString& car : c.carCodes)
        EXPECT_EQ(c.carCodes.count(car), 1) << car.toStdString();
}

struct CodePair {
    const char* car;
    const char* iso;
};

class CarIsoRowsTest : public ::testing::TestWithParam<CodePair> {};

// Rows from every column of the table, the ones whose codes differ most from each other.
TEST_P(CarIsoRowsTest, TranslatesBothWays) {
    // Both directions are asked with the same pair, so a row fits here only if its ISO code leads
    // back to the same vehicle code. SU does not, since RU leads to RUS, and is tested separately.
    const CodePair& p = GetParam();
    EXPECT_EQ(CarCodeToIso(QString::fromLatin1(p.car)), QString::fromLatin1(p.iso));
    EXPECT_EQ(IsoToCarCode(QString::fromLatin1(p.iso)), QString::fromLatin1(p.car));
}

// Several codes have a meaning in both systems, so searching the wrong list would show up as a
// wrong country instead of an empty result.
INSTANTIATE_TEST_SUITE_P(
    Rows, CarIsoRowsTest,
    ::testing::Values(CodePair{"A", "AT"}, CodePair{"AFG", "AF"}, CodePair{"C", "CU"},
                      CodePair{"CDN", "CA"}, CodePair{"D", "DE"}, CodePair{"E", "ES"},
                      CodePair{"ET", "EG"}, CodePair{"FL", "LI"}, CodePair{"GCA", "GT"},
                      CodePair{"H", "HU"}, CodePair{"IRL", "IE"}, CodePair{"KS", "CS"},
                      CodePair{"MAL", "MY"}, CodePair{"MS", "MU"}, CodePair{"PI", "PH"},
                      CodePair{"RA", "AR"}, CodePair{"RC", "TW"}, CodePair{"RCA", "CF"},
                      CodePair{"RFC", "CM"}, CodePair{"RI", "ID"}, CodePair{"RL", "LB"},
                      CodePair{"ROU", "UY"}, CodePair{"RUS", "RU"}, CodePair{"SLO", "SI"},
                      CodePair{"USA", "US"}, CodePair{"VRC", "CN"}, CodePair{"YV", "VE"},
                      CodePair{"ZA", "ZA"}));

TEST(CodeLists, SharedAndCrossingCodes) {
    // "RU" stands twice; the way back finds "RUS" first.
    EXPECT_EQ(CarCodeToIso(QStringLiteral("SU")), QStringLiteral("RU"));
    // Two vehicle codes share this ISO code, so the result depends on the order of the rows:
    // moving SU before RUS would change it.
    EXPECT_EQ(IsoToCarCode(QStringLiteral("RU")), QStringLiteral("RUS"));
    // "ES" is El Salvador as a vehicle code and Spain as an ISO code.
    EXPECT_EQ(CarCodeToIso(QStringLiteral("ES")), QStringLiteral("SV"));
    // Together with the line before, this shows that each direction searches its own list: the
    // same letters give two different countries.
    EXPECT_EQ(IsoToCarCode(QStringLiteral("ES")), QStringLiteral("E"));
    // Case does not matter; unknown codes give nothing.
    EXPECT_EQ(CarCodeToIso(QStringLiteral("usa")), QStringLiteral("US"));
    EXPECT_EQ(IsoToCarCode(QStringLiteral("ru")), QStringLiteral("RUS"));
    EXPECT_TRUE(CarCodeToIso(QStringLiteral("XYZ")).isEmpty());
    EXPECT_TRUE(IsoToCarCode(QStringLiteral("XX")).isEmpty());
    EXPECT_TRUE(CarCodeToIso(QString()).isEmpty());
}

TEST(QueryCountryCode, FromThePlacesCountryCode) {
    EXPECT_EQ(QueryCountryCode(QStringLiteral("D")), QStringLiteral("DE"));
    EXPECT_EQ(QueryCountryCode(QStringLiteral("d")), QStringLiteral("DE"));
    // UK is turned into the ISO code GB, not passed on like the unknown code below.
    EXPECT_EQ(QueryCountryCode(QStringLiteral("UK")), QStringLiteral("GB"));
    EXPECT_EQ(QueryCountryCode(QStringLiteral("CH")), QStringLiteral("CH"));
    // Not in the list: passed on as it is.
    EXPECT_EQ(QueryCountryCode(QStringLiteral("XYZ")), QStringLiteral("XYZ"));
    // Not letters only: no country.
    EXPECT_TRUE(QueryCountryCode(QStringLiteral("D1")).isEmpty());
    // The text is not trimmed, so even a trailing space makes it no country.
    EXPECT_TRUE(QueryCountryCode(QStringLiteral("D ")).isEmpty());
    EXPECT_TRUE(QueryCountryCode(QString()).isEmpty());
}

// country, admin and territory go in; ok, newCountry and newTerritory are the expected outcome. An
// "x" marks the input that should not matter, so reading the wrong one of admin and territory
// makes the case fail.
struct ConvertCase {
    const char* country;
    const char* admin;
    const char* territory;
    bool ok;
    const char* newCountry;
    const char* newTerritory;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConvertCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.country << '/' << c.admin << '/' << c.territory;
}

class ConvertCountryTerritoryTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertCountryTerritoryTest, Converts) {
    const ConvertCase& c = GetParam();
    // The function changes country and territory in place, so each case works on its own copies.
    QString country = QString::fromLatin1(c.country);
    QString territory = QString::fromLatin1(c.territory);
    // False means that the territory was not translated, yet the country may still be: AT with 10
    // gives A and leaves 10 as it was. With an unknown country such as XX both stay unchanged.
    EXPECT_EQ(ConvertCountryTerritory(country, territory, QString::fromLatin1(c.admin)), c.ok);
    EXPECT_EQ(country, QString::fromLatin1(c.newCountry));
    EXPECT_EQ(territory, QString::fromLatin1(c.newTerritory));
}

// Italy is looked up by admin, the others by territory. Liechtenstein and Luxembourg get a fixed
// territory, LIE and LUX, the latter even from an empty input.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCountryTerritoryTest,
    ::testing::Values(
        ConvertCase{"AT", "x", "3", true, "A", "NOE"},
        ConvertCase{"AT", "x", "9", true, "A", "WIE"},
        ConvertCase{"AT", "x", "0", true, "A", "A"},
        ConvertCase{"AT", "x", "10", false, "A", "10"},
        ConvertCase{"AT", "x", "N", false, "A", "N"},
        ConvertCase{"DK", "x", "84", true, "DK", "HR"},
        ConvertCase{"DK", "x", "81", true, "DK", "NJ"},
        ConvertCase{"DK", "x", "80", false, "DK", "80"},
        ConvertCase{"DK", "x", "86", false, "DK", "86"},
        ConvertCase{"FR", "x", "B6", true, "F", "PI"},
        ConvertCase{"fr", "x", "b6", true, "F", "PI"},
        ConvertCase{"FR", "x", "GF", true, "F", "AG"},
        ConvertCase{"FR", "x", "ZZ", false, "F", "ZZ"},
        ConvertCase{"BE", "x", "VLG", true, "B", "VLG"},
        ConvertCase{"BE", "x", "XYZ", false, "B", "XYZ"},
        ConvertCase{"LI", "x", "01", true, "FL", "LIE"},
        ConvertCase{"LU", "x", "", true, "L", "LUX"},
        ConvertCase{"IT", "05", "x", true, "I", "EMI"},
        ConvertCase{"IT", "20", "x", true, "I", "VEN"},
        ConvertCase{"IT", "21", "x", false, "I", "x"},
        ConvertCase{"IT", "", "x", false, "I", "x"},
        ConvertCase{"DE", "02", "BY", true, "D", "BY"},
        ConvertCase{"RU", "x", "MOW", true, "RUS", "MOW"},
        // Unknown country: nothing changes.
        ConvertCase{"XX", "x", "3", false, "XX", "3"}));

TEST(IsBavarianTerritory, KnowsTheBavarianCodes) {
    for (const char* code : {"BY", "by", "OFR", "MFR", "UFR", "SWA", "OBY", "NBY", "opf"})
        EXPECT_TRUE(IsBavarianTerritory(QString::fromLatin1(code))) << code;
    // "B" is the beginning of "BY" and must still be refused, so the whole code has to match.
    for (const char* code : {"", "BW", "NOE", "B"})
        EXPECT_FALSE(IsBavarianTerritory(QString::fromLatin1(code))) << code;
}

}  // namespace
