// The place variety of generated trees: every place becomes a village of its own town, the
// parish and the bride's village are used where a real tree has them, the adults get their
// homes and work places as life phases in order, village names are distinct within a town,
// the postcodes tell villages of the same name apart, and the same seed spreads the same way.

#include "lib/familygen.h"
#include "lib/germanwords.h"
#include "lib/placespread.h"

#include <QHash>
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

// Lists key a place on its bare name and postcode ("Oberbuchhausen", "35091"): two villages
// that share both would collapse into one row, so no two distinct villages of any towns may.
TEST(PlaceSpread, NoTwoVillagesShareTheirBareNameAndPostcode) {
    const int towns = int(benchgen::words::places().size());
    QHash<QString, QString> villageOfKey;
    QString firstClash;
    int clashes = 0;
    for (int t = 0; t < towns; ++t) {
        for (int v = 0; v < 3300; ++v) {
            const QString village = benchgen::VillageName(t, v);
            const QString postcode = benchgen::VillagePostcode(village);
            ASSERT_EQ(postcode.size(), 5) << qPrintable(village + u'|' + postcode);
            ASSERT_GT(postcode.toInt(), 0) << qPrintable(village + u'|' + postcode);
            const QString key = village.section(QStringLiteral(" b. "), 0, 0) + u'|' + postcode;
            const auto it = villageOfKey.constFind(key);
            if (it == villageOfKey.constEnd()) {
                villageOfKey.insert(key, village);
            } else if (it.value() != village && clashes++ == 0) {
                firstClash = it.value() + QStringLiteral(" / ") + village + QStringLiteral(" / ") + key;
            }
        }
    }
    EXPECT_EQ(clashes, 0) << qPrintable(firstClash);
    // The postcode by name is the one of the town and village the name was made from, and the
    // villages of one town do not all share one code.
    QSet<QString> codes;
    for (int v = 0; v < 3300; ++v) {
        EXPECT_EQ(benchgen::VillagePostcode(benchgen::VillageName(3, v)), benchgen::VillagePostcode(3, v)) << v;
        codes.insert(benchgen::VillagePostcode(3, v));
    }
    EXPECT_GT(codes.size(), 100);
    for (const QString& other : {QStringLiteral("Marburg"), QStringLiteral("Oberbuchhausen b. Nirgendwo"),
                                 QStringLiteral("Niemandsdorf b. Marburg"), QString()})
        EXPECT_TRUE(benchgen::VillagePostcode(other).isEmpty()) << qPrintable(other);
}

}  // namespace unit_placespread
