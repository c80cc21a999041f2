// The web map of persons' moves: the dated places of a life from the family tables, located
// in the places table, as the paths of the script.

#include "places/placesfixture.h"
#include "support/headlessdb.h"

#include "exchange/placenames.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "places/migrationmap.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

namespace o = fields::orte;

// Fixture with five persons and four places. Adorf, Bdorf and Cdorf get coordinates and Xdorf gets
// none, so a move that can be drawn stands beside one that cannot. Person 4 is the child of 2 and
// 1, which gives the ancestor test its two generations.
class MigrationMapTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        namespace f = familydb::fields;
        addPersons({{1, 0, 0, "w", "Müller", "Anna", "1850.03.01"},
                    {2, 0, 0, "m", "Meier", "Hans", "1852.01.01"},
                    {3, 0, 0, "w", "Schulz", "Eva", "1860"},
                    {4, 2, 1, "m", "Meier", "Karl", "1880"},
                    {5, 0, 0, "w", "Jung", "Lea", "1990.06.01"}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::LebPhasen,
                                {{{f::PN, 1}, {f::Ort, "Cdorf"}, {f::VonDatum, "01.01.1880"}, {f::Vorzug, "X"}}});
        // The rows above go into the table files before the database is opened; setPerson edits
        // through ATab and therefore has to come after.
        ASSERT_TRUE(openDatabase());
        setPerson(1, {{f::GebOrt, "Adorf"}, {f::SterDat, "1910.05.02"}, {f::SterOrt, "Bdorf"}});
        setPerson(2, {{f::GebOrt, "Adorf"}, {f::TaufOrt, "Bdorf"}, {f::BestDat, "1920.01.01"}, {f::BestOrt, "Adorf"}});
        setPerson(3, {{f::GebOrt, "Adorf"}, {f::SterDat, "1930.02.02"}, {f::SterOrt, "Xdorf"}});
        setPerson(4, {{f::GebOrt, "Cdorf"}});
        setPerson(5, {{f::GebOrt, "Adorf"}, {f::SterDat, "2020.01.01"}, {f::SterOrt, "Cdorf"}});
        orte = placestest::makeOrte(state().LookupDir, {{"Adorf"}, {"Bdorf"}, {"Cdorf"}, {"Xdorf"}});
        // Each pair holds longitude before latitude, while the script lines below print latitude
        // first: Adorf's 11:00:00 and 49:00:00 become 49.000000, 11.000000.
        const std::pair<const char*, std::pair<const char*, const char*>> coords[] = {
            {"Adorf", {"11:00:00", "49:00:00"}}, {"Bdorf", {"12:00:00", "50:00:00"}}, {"Cdorf", {"13:00:00", "51:00:00"}}};
        for (const auto& [ort, c] : coords) {
            ASSERT_TRUE(orte->locate(o::Ort, {QString::fromLatin1(ort)}));
            orte->edit();
            orte->setValue(o::gLaenge, c.first);
            orte->setValue(o::gBreite, c.second);
            orte->post();
        }
    }
    // Moves to the person first, because edit and post act on the current row of ATab.
    void setPerson(int pn, const QList<std::pair<QString, const char*>>& values) {
        ASSERT_TRUE(database->GoToPN(pn));
        database->ATab->edit();
        for (const auto& [field, value] : values)
            database->ATab->setValue(field, QString::fromUtf8(value));
        database->ATab->post();
    }
    void TearDown() override {
        orte.reset();
        HeadlessDbTest::TearDown();
    }
    std::unique_ptr<db::Table> orte;
};

TEST_F(MigrationMapTest, ThePlacesOfALifeInTheOrderOfTheirDates) {
    const QList<places::LifePlace> life = exchange::PersonLifePlaces(*database, *orte, 1, false);
    ASSERT_EQ(life.size(), 3);
    EXPECT_EQ(life.at(0).place, "Adorf");
    EXPECT_EQ(life.at(1).place, "Cdorf");
    // The life phase was stored day first, as 01.01.1880; its key is turned to year first, so that
    // it sorts between the birth of 1850.03.01 and the death of 1910.05.02.
    EXPECT_EQ(life.at(1).dateKey, "1880.01.01");
    EXPECT_EQ(life.at(2).place, "Bdorf");
    EXPECT_TRUE(life.at(2).located);
    EXPECT_DOUBLE_EQ(life.at(2).lat, 50.0);
}

TEST_F(MigrationMapTest, OneLinePerMoveAndNoneForAPersonWhoStayedOrLacksCoordinates) {
    const exchange::MigrationScript s = exchange::PersonMigrationScript(
        *database, *orte, {1, 2, 3}, QStringLiteral("Ortswechsel"), true, false,
        [](int pn) { return pn == 1 ? QStringLiteral("Anna <Müller>") : QStringLiteral("P%1").arg(pn); });
    // Anna moved twice; Hans was born (birth before baptism) and buried in Adorf; Eva died in
    // a place without coordinates.
    EXPECT_EQ(s.moved, 1);
    const QStringList paths = s.lines.filter(QStringLiteral("\tligne["));
    // Three dated places give two lines, each from one place to the next with the date of the
    // later event. The death of 1910.05.02 is printed day first, and both lines carry the person's
    // one colour.
    EXPECT_EQ(paths, (QStringList{
                         "\tligne[0] = new Linie(1, 0, 49.000000, 11.000000, 51.000000, 13.000000, \"#FF0000\", "
                         "\"01.01.1880\"); ",
                         "\tligne[1] = new Linie(1, 1, 51.000000, 13.000000, 50.000000, 12.000000, \"#FF0000\", "
                         "\"02.05.1910\"); "}));
    EXPECT_EQ(s.lines.filter(QStringLiteral("\tpersonne[")),
              QStringList{"\tpersonne[0] = new person(1, \"Anna \\u003CMüller\\u003E\", \"#FF0000\", \"\"); "});
    EXPECT_TRUE(s.lines.contains(QStringLiteral("doMigration = true;")));
    // The places are the markers, Adorf weighted by its four events.
    const QStringList placeLines = s.lines.filter(QStringLiteral("\torte["));
    // Persons without a line still count for the markers: Adorf's four are the births of Anna,
    // Hans and Eva and the burial of Hans. Xdorf has no coordinates and so no marker.
    ASSERT_EQ(placeLines.size(), 3);
    EXPECT_TRUE(placeLines.first().contains("\"Adorf\"") && placeLines.first().endsWith(", 4);"))
        << placeLines.first().toStdString();
}

TEST_F(MigrationMapTest, TheAncestorsPlacesWeightedByTheirEvents) {
    // Two generations are Karl himself and his parents; Eva is outside, so Adorf weighs 3 here and
    // not 4.
    const exchange::AncestorPlacesScript s = exchange::AncestorPlacesMap(
        *database, *orte, 4, 2, QStringLiteral("Vorfahren-Orte für Karl Meier, 2 Gen."), true, QString());
    ASSERT_TRUE(s.built);
    EXPECT_EQ(s.placeCount, 3);
    const QStringList lines = s.lines.filter(QStringLiteral("\torte["));
    ASSERT_EQ(lines.size(), 3);
    // Adorf: Anna's birth, Hans' birth and burial; Bdorf: Anna's death, Hans' baptism;
    // Cdorf: Anna's preferred life phase, Karl's birth.
    EXPECT_TRUE(lines.at(0).contains("\"Adorf\"") && lines.at(0).endsWith(", 3);")) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).contains("\"Bdorf\"") && lines.at(1).endsWith(", 2);")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).contains("\"Cdorf\"") && lines.at(2).endsWith(", 2);")) << lines.at(2).toStdString();
    EXPECT_TRUE(s.lines.contains(QStringLiteral("titelei = 'Vorfahren-Orte für Karl Meier, 2 Gen.';")));
    // The work tables are gone.
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("OrtNamen.db")));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + QStringLiteral("_KkScr.db")));
}

TEST_F(MigrationMapTest, APersonThePrivacyFilterHoldsBackLeavesNoTrace) {
    namespace opt = familydb::options;
    // These settings together hold back Lea, who was born in 1990. Both her places have
    // coordinates, so she would otherwise count as moved.
    options.set(opt::oLeb, true);
    options.set(opt::mPunt, true);
    options.set(opt::Edit1, QStringLiteral("1950"));
    const exchange::MigrationScript s = exchange::PersonMigrationScript(
        *database, *orte, {5}, QStringLiteral("Ortswechsel"), true, false, [](int) { return QStringLiteral("Lea Jung"); });
    EXPECT_EQ(s.moved, 0);
    EXPECT_TRUE(s.lines.filter(QStringLiteral("\torte[")).isEmpty());
    // The whole script is joined, so that the name would be found in any line and not just in the
    // person entries.
    EXPECT_FALSE(s.lines.join(u'\n').contains(QStringLiteral("Lea")));
    // Counter-check: with oLeb alone switched off the same person gives one move, which shows that
    // the zero came from the filter and not from lacking data.
    options.set(opt::oLeb, false);
    EXPECT_EQ(exchange::PersonMigrationScript(*database, *orte, {5}, QStringLiteral("Ortswechsel"), true, false, {}).moved, 1);
}

TEST(MigrationColours, ElevenPersonsTakeTheColoursInTurn) {
    EXPECT_EQ(places::PathColour(0), "#FF0000");
    // Index 9 is the last of ten colours; index 10 starts again at the first.
    EXPECT_EQ(places::PathColour(9), "#000000");
    EXPECT_EQ(places::PathColour(10), "#FF0000");
}

}  // namespace
