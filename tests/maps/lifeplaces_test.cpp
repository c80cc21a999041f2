// The dated places of a person's life for the map: order, coordinates, privacy.

#include "../places/placesfixture.h"
#include "../places/reloadfixture.h"
#include "common/coordinates.h"
#include "places/lifeplaces.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "reports/charts/lifeplaces.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace f = familydb::fields;

namespace {

class LifePlacesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "f", "Müller", "Anna", "1850.03.01"},
                    {2, 0, 0, "m", "Müller", "Otto", ""},
                    {3, 0, 0, "f", "Geheim", "Eva", "1950.01.01"}});
        testsupport::appendRows(state().DatabaseDir, "LebPhasen.db",
                                {{{f::PN, 1}, {f::Ort, "Erlangen"}, {f::VonDatum, "01.01.1880"}},
                                 {{f::PN, 1}, {f::Ort, "Unbekanntdorf"}, {f::VonDatum, "01.01.1890"}},
                                 {{f::PN, 2}, {f::Ort, "Altdorf"}, {f::VonDatum, "01.01.1870"}}});
        ASSERT_TRUE(openDatabase());
        const QList<QVariantMap> places = {
            {{f::GebOrt, "Altdorf"}, {f::SterDat, "1910.05.05"}, {f::SterOrt, "Berlin"}, {f::Punt, "nein"}},
            {{f::TaufDat, "1852.01.01"}, {f::TaufOrt, "Erlangen"}, {f::Punt, "nein"}},
            {{f::GebOrt, "Altdorf"}, {f::SterOrt, "Berlin"}, {f::Punt, "ja"}}};
        for (int pn = 1; pn <= 3; ++pn) {
            ASSERT_TRUE(database->GoToPN(pn));
            database->ATab->edit();
            for (auto it = places[pn - 1].begin(); it != places[pn - 1].end(); ++it)
                database->ATab->setValue(it.key(), it.value());
            database->ATab->post();
        }
        orte = placestest::makeOrte(state().LookupDir, {{"Altdorf"}, {"Berlin"}, {"Erlangen"}, {"Unbekanntdorf"}});
        const char* coords[][3] = {{"Altdorf", "11:21:00", "49:23:00"}, {"Berlin", "13:24:00", "52:31:00"},
                                   {"Erlangen", "11:00:00", "49:36:00"}};
        for (const auto& c : coords) {
            ASSERT_TRUE(orte->locate(fields::orte::Ort, {QString::fromLatin1(c[0])}));
            orte->edit();
            orte->setValue(fields::orte::gLaenge, QString::fromLatin1(c[1]));
            orte->setValue(fields::orte::gBreite, QString::fromLatin1(c[2]));
            orte->post();
        }
    }
    void TearDown() override {
        orte.reset();
        HeadlessDbTest::TearDown();
    }
    QStringList labels(int pn) {
        QStringList out;
        for (const maps::LifePlace& p : reports::charts::CollectLifePlaces(*database, *orte, pn))
            out << p.label;
        return out;
    }
    std::unique_ptr<db::Table> orte;
};

TEST_F(LifePlacesTest, PlacesInDateOrderWithTheirCoordinates) {
    const QList<maps::LifePlace> places = reports::charts::CollectLifePlaces(*database, *orte, 1);
    ASSERT_EQ(places.size(), 3);  // the phase in a place without coordinates is left out
    EXPECT_EQ(places[0].label, "Altdorf");
    EXPECT_DOUBLE_EQ(places[0].longitude, 11.35);
    EXPECT_EQ(places[1].label, "Erlangen");
    EXPECT_EQ(places[2].label, "Berlin");
    EXPECT_NEAR(places[2].latitude, 52.5167, 1e-4);
    // Baptism stands in for a missing birth place.
    EXPECT_EQ(labels(2), (QStringList{"Erlangen", "Altdorf"}));
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 2);  // the person stays current
    EXPECT_TRUE(labels(99).isEmpty());
}

TEST_F(LifePlacesTest, APersonThePrivacyFilterHidesHasNoPlaces) {
    EXPECT_EQ(labels(3).size(), 2);
    options.set(familydb::options::oLeb, true);
    options.set(familydb::options::mPunt, true);
    options.set(familydb::options::Edit1, QStringLiteral("2100"));
    EXPECT_TRUE(labels(3).isEmpty());
    EXPECT_EQ(labels(1).size(), 3);
}

// The collector's coordinates mode, as the Lebensorte options choose the places: each entry
// goes on with the place's name part and its degrees with six decimals. A place missing from
// the places table is added there: one the reload table knows brings its coordinates along,
// one nobody knows is added but gives no entry. Without coordinates every place stays.
TEST_F(LifePlacesTest, CoordinatesModeNamesThePlaceAndItsDegreesAndAddsMissingPlaces) {
    namespace lo = places::lifeplaceoptions;
    testsupport::appendRows(state().DatabaseDir, "LebPhasen.db",
                            {{{f::PN, 1}, {f::Folge, 3}, {f::Ort, "Würzburg"}, {f::VonDatum, "01.01.1900"}, {f::Vorzug, "X"}},
                             {{f::PN, 1}, {f::Folge, 4}, {f::Ort, "Nirgendwo"}, {f::VonDatum, "01.01.1905"}, {f::Vorzug, "X"}}});
    QTemporaryDir reloadDir;
    std::unique_ptr<db::Table> reload = placestest::makeGermanReloadTable(reloadDir.path());
    for (const QString& name : {lo::mLoGeb, lo::mLoSter, lo::mLP})
        options.set(name, true);
    for (const QString& name : {lo::mLoKindf, lo::mLoKindm})
        options.set(name, false);

    places::LifePlaceCollector plain(*database, options, {});
    EXPECT_EQ(plain.CollectLifePlaces(1),
              (QStringList{"1850.03.01/Altdorf", "1880.01.01/Erlangen", "1890.01.01/Unbekanntdorf", "1900.01.01/Würzburg",
                           "1905.01.01/Nirgendwo", "1910.05.05/Berlin"}));
    EXPECT_TRUE(plain.CollectLifePlaces(1, true).isEmpty()) << "no places table, no coordinates";

    places::LifePlaceCollector collector(*database, options, {});
    collector.setPlacesTable(orte.get(), reload.get());
    const QStringList entries = collector.CollectLifePlaces(1, true);
    // The coordinates Würzburg was given from the reload table, as the places table keeps them.
    ASSERT_TRUE(orte->findKey({QStringLiteral("Würzburg"), QString()}));
    double lon = 0, lat = 0;
    ASSERT_TRUE(TryParseDegrees(orte->value(fields::orte::gLaenge).toString(), lon));
    ASSERT_TRUE(TryParseDegrees(orte->value(fields::orte::gBreite).toString(), lat));
    EXPECT_NEAR(lat, 49.7913, 1e-3);
    EXPECT_EQ(entries, (QStringList{"1850.03.01/Altdorf+Altdorf\\11.350000\\49.383333",
                                    "1880.01.01/Erlangen+Erlangen\\11.000000\\49.600000",
                                    "1890.01.01/Unbekanntdorf+Unbekanntdorf\\0.000000\\0.000000",
                                    QStringLiteral("1900.01.01/Würzburg+Würzburg\\%1\\%2").arg(lon, 0, 'f', 6).arg(lat, 0, 'f', 6),
                                    "1910.05.05/Berlin+Berlin\\13.400000\\52.516667"}));
    EXPECT_TRUE(orte->findKey({QStringLiteral("Nirgendwo"), QString()})) << "added to the places table";
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 1);  // the person stays current
    // The places of an unknown person: none, and nothing is added.
    const int placesBefore = orte->recordCount();
    EXPECT_TRUE(collector.CollectLifePlaces(99, true).isEmpty());
    EXPECT_EQ(orte->recordCount(), placesBefore);
}

}  // namespace
