// The places table operations: finding a place by name and addition, the text of the
// current record, and the export forms of a place string with and without the table.
#include "places/placesservice.h"

#include "placesfixture.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using namespace places;
using placestest::makeOrte;

// Literals with umlauts and the char* fields of the case tables are UTF-8 bytes and must come
// through here. The parenthesis makes u8("x") a call; u8"x" would be a literal of the language.
QString u8(const char* s) { return QString::fromUtf8(s); }

// gtest builds a new fixture for each test, so a filter, order or current record changed in one
// test does not reach the next.
class PlacesTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The columns are Ort, Zusatz, Tz, PLZ, Nat, Terr. The two Lindenau rows differ in their
        // addition, and Wien has a country code but no postcode; the tests below rest on both.
        orte = makeOrte(dir.path(), {
            {"Lindenau", "Musterstadt", ",", "11111", "D", "SN"},
            {"Lindenau", "Oberland", "/", "22222", "D", "BY"},
            {"Musterstadt", "", "", "12345", "D", "BY"},
            {"Neustadt", "Weinstraße", "a.d.", "67433", "D", "RP"},
            {"Wien", "", "", "", "A", "WIE"},
        });
    }

    // Declared before the table because members are destroyed in reverse order: the table goes
    // first, then the directory with its files.
    QTemporaryDir dir;
    std::unique_ptr<db::Table> orte;
};

TEST_F(PlacesTableTest, FindPlaceByNameAndAddition) {
    EXPECT_TRUE(FindPlace(*orte, QStringLiteral("Lindenau"), QStringLiteral("Oberland")));
    EXPECT_EQ(orte->value("PLZ").toString(), QStringLiteral("22222"));
    // In this order Lindenau with Musterstadt stands ahead of Lindenau with Oberland, which is why
    // the search without an addition lands on the former.
    EXPECT_EQ(orte->indexFieldNames(), QStringLiteral("Ort;Zusatz"));

    // Without an addition the first record of that name, whatever its addition.
    orte->last();
    EXPECT_TRUE(FindPlace(*orte, QStringLiteral("Lindenau"), QString()));
    EXPECT_EQ(orte->value("Zusatz").toString(), QStringLiteral("Musterstadt"));

    // Not found: the table stays where it was.
    orte->last();
    // A known name with an unknown addition is a miss; the search does not fall back to the name
    // alone.
    EXPECT_FALSE(FindPlace(*orte, QStringLiteral("Lindenau"), QStringLiteral("Anderswo")));
    EXPECT_FALSE(FindPlace(*orte, QStringLiteral("Nirgendwo"), QString()));
    EXPECT_EQ(orte->value("Ort").toString(), QStringLiteral("Wien"));
    EXPECT_FALSE(FindPlace(*orte, QString(), QString()));
}

TEST_F(PlacesTableTest, ServiceTextsOfTheCurrentRecord) {
    PlacesService service(*orte);
    // The texts take no place argument but read the current record, so a failed search has to stop
    // the test here.
    ASSERT_TRUE(service.FindPlace(QStringLiteral("Neustadt"), u8("Weinstraße")));
    EXPECT_EQ(service.FormatPlaceName(), u8("Neustadt a.d. Weinstraße"));
    EXPECT_EQ(service.CurrentPlaceText(true), u8("D 67433 Neustadt a.d. Weinstraße"));
    EXPECT_EQ(service.CurrentPlaceText(false), u8("Neustadt a.d. Weinstraße"));

    // A country code without a postcode gives no prefix.
    ASSERT_TRUE(service.FindPlace(QStringLiteral("Wien"), QString()));
    // FormatPlaceForExport treats the same record differently: in mode 3 it writes "A Wien".
    EXPECT_EQ(service.CurrentPlaceText(true), QStringLiteral("Wien"));
}

struct ExportCase {
    const char* text;
    const char* uncertainty;
    // In the cases below modes 1 and 2 leave the table's fields empty, while 3 and 4 look the
    // place up. Mode 4 gives the bare name, without prefix, addition, suffix or "(?)".
    int mode;
    // Leaves the prefix out of the result text; PLZ, Nat, Terr and found are filled all the same.
    bool noPrefix;
    const char* result;
    const char* plz;
    const char* nat;
    const char* terr;
    // Tells whether the table knew the place. PLZ and Nat can be filled without it, from the
    // string's own prefix.
    bool found;
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" mode " << c.mode << (c.noPrefix ? " noPrefix" : "");
}

class FormatPlaceForExportTest : public PlacesTableTest,
                                 public ::testing::WithParamInterface<ExportCase> {};

TEST_P(FormatPlaceForExportTest, Formats) {
    const ExportCase& c = GetParam();
    // The table is handed over in modes 1 and 2 as well, so empty fields there come from the mode
    // and not from a missing table.
    const ExportedPlace e = FormatPlaceForExport(u8(c.text), u8(c.uncertainty), c.mode, c.noPrefix, orte.get());
    EXPECT_EQ(e.result, u8(c.result));
    EXPECT_EQ(e.PLZ, u8(c.plz));
    EXPECT_EQ(e.Nat, u8(c.nat));
    EXPECT_EQ(e.Terr, u8(c.terr));
    EXPECT_EQ(e.found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    WithoutLookUp, FormatPlaceForExportTest,
    ::testing::Values(
        ExportCase{"D 12345 Musterstadt", "", 1, false, "Musterstadt", "", "", "", false},
        ExportCase{"D-12345 Musterstadt, Kreis #7", "?", 1, false, "Musterstadt, Kreis #7 (?)", "", "", "", false},
        ExportCase{"  Lindenau, Musterstadt ", "", 2, false, "Lindenau, Musterstadt", "", "", "", false},
        ExportCase{"bei Musterstadt", "?", 1, false, "bei Musterstadt (?)", "", "", "", false},
        ExportCase{"   ", "?", 1, false, "", "", "", "", false},
        // Only "?" marks an uncertain place.
        ExportCase{"Musterstadt", "x", 1, false, "Musterstadt", "", "", "", false}));

INSTANTIATE_TEST_SUITE_P(
    WithLookUp, FormatPlaceForExportTest,
    ::testing::Values(
        ExportCase{"Musterstadt", "", 3, false, "D 12345 Musterstadt", "12345", "D", "BY", true},
        ExportCase{"Musterstadt", "", 3, true, "Musterstadt", "12345", "D", "BY", true},
        // The string's own prefix is replaced by the table's, not repeated.
        ExportCase{"D-99999 Musterstadt", "", 3, false, "D 12345 Musterstadt", "12345", "D", "BY", true},
        ExportCase{"Lindenau, Musterstadt", "?", 3, false, "D 11111 Lindenau, Musterstadt (?)", "11111", "D", "SN", true},
        ExportCase{"Lindenau", "", 3, false, "D 11111 Lindenau", "11111", "D", "SN", true},
        // Unknown to the table: the string's own country code and postcode.
        ExportCase{"D-54321 Anderswo", "", 3, false, "D 54321 Anderswo", "54321", "D", "", false},
        ExportCase{"Anderswo", "", 3, false, "Anderswo", "", "", "", false},
        // A country code without postcode is joined by a single blank.
        ExportCase{"Wien", "", 3, false, "A Wien", "", "A", "WIE", true},
        ExportCase{"Lindenau, Musterstadt", "?", 4, false, "Lindenau", "11111", "D", "SN", true},
        ExportCase{"D 12345 Musterstadt #3", "?", 4, false, "Musterstadt", "12345", "D", "BY", true}));

TEST_F(PlacesTableTest, ExportWithoutTableFindsNothing) {
    // A null table is allowed. The prefix then comes from the string itself, its hyphen turned
    // into a blank.
    const ExportedPlace e = FormatPlaceForExport(QStringLiteral("D-12345 Musterstadt"), QString(), 3, false, nullptr);
    EXPECT_FALSE(e.found);
    EXPECT_EQ(e.result, QStringLiteral("D 12345 Musterstadt"));
}

TEST_F(PlacesTableTest, ResetPlaceFiltersShowsAllInPrimaryOrder) {
    orte->setIndexFieldNames(QStringLiteral("PLZ"));
    orte->setFilter(QStringLiteral("Nat = 'A'"));
    orte->setFiltered(true);
    // Wien alone has the country code A. Without this check the five records counted after the
    // reset would not show that the filter had worked before.
    ASSERT_EQ(orte->recordCount(), 1);
    ResetPlaceFilters(orte.get(), nullptr);
    EXPECT_FALSE(orte->filtered());
    EXPECT_TRUE(orte->filter().isEmpty());
    EXPECT_TRUE(orte->indexFieldNames().isEmpty());
    EXPECT_EQ(orte->recordCount(), 5);
    orte->first();
    EXPECT_EQ(orte->value("Ort").toString(), QStringLiteral("Lindenau"));
}

}  // namespace
