// The place variety of generated trees: every place becomes a village of its own town, the
// parish and the bride's village are used where a real tree has them, the adults get their
// homes and work places as life phases in order, village names are distinct within a town,
// and the same seed spreads the same way.

#include "lib/familygen.h"
#include "lib/germanwords.h"
#include "lib/placespread.h"

#include <QSet>
#include <gtest/gtest.h>

namespace unit_placespread {

using benchgen::FamilyData;

TEST(PlaceSpread, EveryPlaceBecomesAVillageOfItsOwnTown) {
    const FamilyData before = benchgen::generateFamily(600, 99);
    FamilyData after = before;
    const benchgen::PlaceSpreadFacts facts = benchgen::SpreadPlaces(after, 50, 3);
    EXPECT_EQ(facts.villagesPerTown, 50);
    EXPECT_GT(facts.placesRewritten, 600);
    EXPECT_GT(facts.lifePhasesAdded, 600);
    // A village's name ends with the short name of the town it replaced.
    const auto sameTown = [](const QString& town, const QString& village) {
        if (town.isEmpty())
            return village.isEmpty();
        QString shortName = town.section(u',', 0, 0).trimmed();
        if (shortName.startsWith(QStringLiteral("D-")))
            shortName = shortName.section(u' ', 1);
        return village.endsWith(QStringLiteral(" b. ") + shortName);
    };
    for (qsizetype i = 0; i < before.persons.size(); ++i) {
        const benchgen::Person& b = before.persons[i];
        const benchgen::Person& a = after.persons[i];
        EXPECT_TRUE(sameTown(b.gebOrt, a.gebOrt)) << qPrintable(b.gebOrt + u'|' + a.gebOrt);
        EXPECT_TRUE(sameTown(b.sterOrt, a.sterOrt)) << qPrintable(b.sterOrt + u'|' + a.sterOrt);
        if (b.taufOrt == b.gebOrt)
            EXPECT_TRUE(sameTown(b.taufOrt, a.taufOrt)) << qPrintable(b.taufOrt + u'|' + a.taufOrt);
    }
    // Life phases stay in the order of the table's key, and the added ones have places.
    for (qsizetype i = 1; i < after.lifePhases.size(); ++i) {
        const benchgen::LifePhase& p = after.lifePhases[i - 1];
        const benchgen::LifePhase& q = after.lifePhases[i];
        EXPECT_TRUE(p.pn < q.pn || (p.pn == q.pn && p.folge < q.folge)) << q.pn << ' ' << q.folge;
    }
    EXPECT_EQ(after.lifePhases.size(), before.lifePhases.size() + facts.lifePhasesAdded);
    // The same seed spreads the same way.
    FamilyData again = before;
    benchgen::SpreadPlaces(again, 50, 3);
    for (qsizetype i = 0; i < after.persons.size(); ++i)
        EXPECT_EQ(again.persons[i].gebOrt, after.persons[i].gebOrt);
    ASSERT_EQ(again.lifePhases.size(), after.lifePhases.size());
    for (qsizetype i = 0; i < after.lifePhases.size(); ++i)
        EXPECT_EQ(again.lifePhases[i].ort, after.lifePhases[i].ort);
}

TEST(PlaceSpread, VillageNamesAreDistinctWithinATownAndOneVillageKeepsTheTowns) {
    QSet<QString> names;
    for (int v = 0; v < 3300; ++v)
        names.insert(benchgen::VillageName(5, v));
    EXPECT_EQ(names.size(), 3300);
    EXPECT_NE(benchgen::VillageName(5, 0), benchgen::VillageName(6, 0));
    FamilyData data = benchgen::generateFamily(200, 5);
    const FamilyData before = data;
    const benchgen::PlaceSpreadFacts facts = benchgen::SpreadPlaces(data, 1);
    EXPECT_EQ(facts.placesRewritten, 0);
    EXPECT_EQ(facts.lifePhasesAdded, 0);
    for (qsizetype i = 0; i < data.persons.size(); ++i)
        EXPECT_EQ(data.persons[i].gebOrt, before.persons[i].gebOrt);
}

}  // namespace unit_placespread
