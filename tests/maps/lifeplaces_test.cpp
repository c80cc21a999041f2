// The dated places of a person's life for the map: order, coordinates, privacy.

#include "../places/placesfixture.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "reports/charts/lifeplaces.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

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

}  // namespace
