// The flat map from 64-bit keys to ints: what goes in is found again, through growth and
// collisions, and what never went in is not.

#include "common/flatkeymap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

quint64 couple(int father, int mother) { return (quint64(quint32(father)) << 32) | quint32(mother); }

TEST(FlatKeyMapTest, FindsWhatWentInThroughGrowthAndNothingElse) {
    // Keys shaped like couples (only the father, only the mother, both, none, negative
    // numbers), runs of neighbours, and random keys; checked against an ordered map.
    std::vector<quint64> keys;
    for (int pn = 0; pn < 3000; ++pn) {
        keys.push_back(couple(pn, 0));
        keys.push_back(couple(0, pn));
        keys.push_back(couple(pn, pn + 1));
        keys.push_back(couple(-pn, 7));
        keys.push_back(quint64(pn) << 40);  // differing only in the high bits
    }
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i)
        keys.push_back(random());
    FlatKeyMap map;
    std::map<quint64, int> expected;
    EXPECT_EQ(map.find(couple(1, 2)), nullptr);  // empty
    for (std::size_t i = 0; i < keys.size(); ++i) {
        map.insertOrAssign(keys[i], int(i));
        expected[keys[i]] = int(i);  // a key met twice keeps its last value
    }
    EXPECT_EQ(map.size(), expected.size());
    for (const auto& [key, value] : expected) {
        const int* found = map.find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value) << key;
    }
    for (int i = 0; i < 20000; ++i) {
        const quint64 key = random();
        if (!expected.count(key))
            EXPECT_FALSE(map.contains(key)) << key;
    }
    EXPECT_FALSE(map.contains(couple(5000, 5001)));
}

TEST(FlatKeyMapTest, ReservedRoomAndOverwrites) {
    FlatKeyMap map;
    map.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        map.insertOrAssign(couple(i, i), i);
    for (int i = 0; i < 1000; i += 2)
        map.insertOrAssign(couple(i, i), -i);
    EXPECT_EQ(map.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(*map.find(couple(i, i)), i % 2 == 0 ? -i : i);
    EXPECT_TRUE(map.contains(couple(0, 0)));  // the key 0 is a key like any other
}

}  // namespace
