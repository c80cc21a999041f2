// Searches in the regional reload table of real German places: the five results, the
// position they leave, and the place-id look-up by name and postcode.
#include "places/reloadsearch.h"

#include "common/coordinates.h"
#include "placesfixture.h"
#include "reloadfixture.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_reloadsearch_test {

namespace {

using namespace places;
namespace f = fields::orte;

QString u8(const char* s) { return QString::fromUtf8(s); }

class ReloadTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        reload = placestest::makeGermanReloadTable(dir->path()).release();
    }
    static void TearDownTestSuite() {
        delete reload;
        delete dir;
    }
    static QTemporaryDir* dir;
    static db::Table* reload;
};
QTemporaryDir* ReloadTableTest::dir = nullptr;
db::Table* ReloadTableTest::reload = nullptr;

struct SearchCase {
    const char* ort;
    const char* zusatz;
    const char* plz;
    const char* terr;
    const char* nat;
    int result;
    const char* atOrt;     // the record the table stands on afterwards (results 1, 2, 4, 5)
    const char* atZusatz;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << '"' << c.ort << "\" / \"" << c.zusatz << "\" plz " << c.plz << " terr " << c.terr
        << " nat " << c.nat;
}

class SearchReloadPlaceTest : public ReloadTableTest,
                              public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchReloadPlaceTest, ResultAndPosition) {
    const SearchCase& c = GetParam();
    const int r = SearchReloadPlace(*reload, u8(c.ort), u8(c.zusatz), u8(c.plz), u8(c.terr), u8(c.nat));
    EXPECT_EQ(r, c.result);
    if (r != ReloadNotFound) {
        EXPECT_EQ(reload->value(f::Ort).toString(), u8(c.atOrt));
        EXPECT_EQ(reload->value(f::Zusatz).toString(), u8(c.atZusatz));
    }
    EXPECT_EQ(reload->indexFieldNames(), QStringLiteral("Ort;Zusatz"));
}

INSTANTIATE_TEST_SUITE_P(
    Places, SearchReloadPlaceTest,
    ::testing::Values(
        SearchCase{"Erlangen", "", "", "", "", ReloadFound, "Erlangen", ""},
        SearchCase{"Bruck", "Erlangen", "", "", "", ReloadFound, "Bruck", "Erlangen"},
        // Several of one name: ambiguous, on the first in order.
        SearchCase{"Neustadt", "", "", "", "", ReloadAmbiguous, "Neustadt", "Aisch"},
        SearchCase{"Nirgendwo", "", "", "", "", ReloadNotFound, "", ""},
        // The postcode, the territory or the country pick one of several.
        SearchCase{"Neustadt", "", "96465", "", "", ReloadFound, "Neustadt", "Coburg"},
        SearchCase{"Neustadt", "", "", "SH", "", ReloadFound, "Neustadt", "Holstein"},
        SearchCase{"Neustadt", "", "", "BY", "", ReloadAmbiguous, "Neustadt", "Aisch"},
        SearchCase{"Neustadt", "", "", "BY", "D", ReloadAmbiguous, "Neustadt", "Aisch"},
        // A country no record has: not found although the name exists.
        SearchCase{"Erlangen", "", "", "", "A", ReloadNotFound, "", ""},
        // Country code, postcode and separator carried by the name itself.
        SearchCase{"D 96465 Neustadt", "", "", "", "", ReloadFound, "Neustadt", "Coburg"},
        SearchCase{"Neustadt a.d. Weinstraße", "", "", "", "", ReloadFound, "Neustadt", "Weinstraße"},
        SearchCase{"Frankfurt/Oder", "", "", "", "", ReloadFound, "Frankfurt", "Oder"},
        // Parts of a name: after the hyphen or blank, then before it.
        SearchCase{"Hamburg-Altona", "", "", "", "", ReloadPartFound, "Hamburg", ""},
        SearchCase{"Lutherstadt Wittenberg", "", "", "", "", ReloadPartFound, "Wittenberg", ""},
        SearchCase{"Neustadt-Glewe", "", "", "", "", ReloadPartAmbiguous, "Neustadt", "Aisch"},
        SearchCase{"Frankfurt-Höchst", "", "", "", "", ReloadPartAmbiguous, "Frankfurt", "Main"},
        SearchCase{"Nieder-Nirgendwo", "", "", "", "", ReloadNotFound, "", ""},
        // The table's first and last records.
        SearchCase{"Aachen", "", "", "", "", ReloadFound, "Aachen", ""},
        SearchCase{"Zwickau", "", "", "", "", ReloadFound, "Zwickau", ""},
        // Bad input: nothing to search.
        SearchCase{"", "", "", "", "", ReloadNotFound, "", ""},
        SearchCase{"#", "", "", "", "", ReloadNotFound, "", ""}));

TEST_F(ReloadTableTest, DisplayFormOfTheCurrentRecord) {
    ASSERT_EQ(SearchReloadPlace(*reload, QStringLiteral("Frankfurt"), QStringLiteral("Main"), {}, {}, {}), ReloadFound);
    EXPECT_EQ(FormatReloadPlaceName(*reload), QStringLiteral("Frankfurt/Main"));
    ASSERT_EQ(SearchReloadPlace(*reload, QStringLiteral("Bruck"), QStringLiteral("Erlangen"), {}, {}, {}), ReloadFound);
    EXPECT_EQ(FormatReloadPlaceName(*reload), QStringLiteral("Bruck, Erlangen"));
}

TEST_F(ReloadTableTest, PlaceIdByNameAndPostcode) {
    const QString erlangen = FokoId(QStringLiteral("Erlangen"), 49.5897, 11.0040);
    FokoIdLookup r = FindFokoIdByPlace(*reload, QStringLiteral("Erlangen"), QStringLiteral("91052"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.id, erlangen);

    // Without a postcode the reload table is not searched.
    r = FindFokoIdByPlace(*reload, QStringLiteral("Erlangen"), QString());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.id.isEmpty());

    // The part after the blank, then the part before the hyphen.
    r = FindFokoIdByPlace(*reload, QStringLiteral("Hansestadt Rostock"), QStringLiteral("18055"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.id, FokoId(QStringLiteral("Rostock"), 54.0924, 12.0991));
    r = FindFokoIdByPlace(*reload, QStringLiteral("Hamburg-Altona"), QStringLiteral("20095"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.id, FokoId(QStringLiteral("Hamburg"), 53.5511, 9.9937));

    // A wrong postcode finds nothing.
    r = FindFokoIdByPlace(*reload, QStringLiteral("Erlangen"), QStringLiteral("99999"));
    EXPECT_TRUE(r.id.isEmpty());
}

TEST(FindFokoIdByPlace, PlacesTableByNameAloneAndMissingOrder) {
    QTemporaryDir dir;
    auto orte = placestest::makeOrte(dir.path(), {{"Musterstadt", "", "", "12345", "D"},
                                                  {"Musterstadt", "Lindenau", ",", "12345", "D"}});
    for (orte->first(); !orte->eof(); orte->next()) {
        orte->edit();
        orte->setValue(f::FokoId, QStringLiteral("MUSADTJO50AA"));
        orte->post();
    }
    // Orte.db has no order on name and postcode: one is made; two records of that key
    // make the match not unique (+4).
    FokoIdLookup r = FindFokoIdByPlace(*orte, QStringLiteral("Musterstadt"), QStringLiteral("12345"));
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.id, QStringLiteral("MUSADTJO50AA"));
    // By the name alone in the places table.
    r = FindFokoIdByPlace(*orte, QStringLiteral("Musterstadt"), QStringLiteral("77777"));
    EXPECT_EQ(r.code, 3 + 4);
    EXPECT_EQ(r.id, QStringLiteral("MUSADTJO50AA"));

    // A table without a place-id field gives nothing.
    auto plain = placestest::makePlacesTable(dir.path(), QStringLiteral("Plain.db"),
                                             familydb::reloadPlacesDef(), {{"Musterstadt", "", "", "12345"}});
    r = FindFokoIdByPlace(*plain, QStringLiteral("Musterstadt"), QStringLiteral("12345"));
    EXPECT_TRUE(r.id.isEmpty());
    EXPECT_EQ(r.code, 0);
}

}  // namespace

}  // namespace unit_reloadsearch_test
