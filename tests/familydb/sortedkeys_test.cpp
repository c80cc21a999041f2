#include "familydb/sortedkeys.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using familydb::SortedKeys;

// Orders the circle's lists meet: a table walked by its number, a walk of ancestors or
// descendants, listed persons with repeats, and keys at the integer range's ends. A key
// read back in between (-1) merges what waits in the side tree at that point.
struct Order {
    const char* what;
    std::vector<int> keys;
};
const Order kOrders[] = {
    {"ascending", {1, 2, 3, 5, 8, 13, 21}},
    {"descending", {9, 7, 5, 3, 1}},
    {"below the first, then above the last again", {10, 20, 15, 5, 30, 25, 40, 1}},
    {"repeats in the array and in the side tree", {4, 8, 4, 6, 8, 6, 2, 2, 9}},
    {"read back in between", {50, 10, 40, -1, 20, 60, 30, -1, 5, 55, 40, 70}},
    {"zero, negative and extreme keys", {0, -5, 2147483647, -2147483647 - 1, 7, 0, -5}},
    {"empty", {}},
};

TEST(SortedKeys, KeepsTheSetsOrderUniquenessAndLookUpsForEveryInsertOrder) {
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.what);
        SortedKeys<int> keys;
        std::set<int> expected;
        for (const int key : order.keys) {
            if (key == -1) {  // a read in between
                ASSERT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>(expected.begin(), expected.end()));
                continue;
            }
            EXPECT_EQ(keys.insert(key), expected.insert(key).second) << key;
            EXPECT_EQ(keys.size(), expected.size());
            EXPECT_TRUE(keys.contains(key));
        }
        EXPECT_EQ(keys.empty(), expected.empty());
        for (const int probe : {-6, -5, 0, 1, 3, 4, 11, 25, 26, 2147483647})
            EXPECT_EQ(keys.count(probe), expected.count(probe)) << probe;
        EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>(expected.begin(), expected.end()));
        EXPECT_EQ(std::vector<int>(keys.rbegin(), keys.rend()), std::vector<int>(expected.rbegin(), expected.rend()));
        for (const int probe : {-6, 0, 3, 6, 24, 100}) {
            const auto at = keys.lower_bound(probe);
            const auto want = expected.lower_bound(probe);
            ASSERT_EQ(at == keys.end(), want == expected.end()) << probe;
            if (want != expected.end())
                EXPECT_EQ(*at, *want) << probe;
            EXPECT_EQ(keys.find(probe) != keys.end(), expected.count(probe) > 0) << probe;
        }
    }
}

TEST(SortedKeys, AMapKeepsTheFirstValueOfAKeyAndDropsWhatThePredicateHolds) {
    // Values as the circle's unions carry them: implicitly shared texts, moved in.
    SortedKeys<std::pair<int, QString>> map;
    std::map<int, QString> expected;
    const std::pair<int, const char*> rows[] = {{3, "c"}, {7, "g"}, {5, "e"}, {3, "C"}, {1, "a"},
                                                {9, "i"}, {5, "E"}, {8, "h"}, {9, "I"}};
    for (const auto& [key, text] : rows) {
        QString value = QString::fromLatin1(text);
        EXPECT_EQ(map.emplace(key, std::move(value)), expected.emplace(key, QString::fromLatin1(text)).second) << key;
        // Looked up by key before any ordered read: from the array or from the side tree.
        EXPECT_EQ(map.at(key), expected.at(key)) << key;
    }
    EXPECT_THROW(map.at(4), std::out_of_range);
    EXPECT_EQ(map.size(), expected.size());
    EXPECT_TRUE(std::equal(map.begin(), map.end(), expected.begin(), expected.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
    // Written through a mutable walk, dropped in one pass, and filled on after it.
    for (auto& [key, value] : map)
        value += QLatin1Char('!');
    EXPECT_EQ(map.eraseIf([](const auto& entry) { return entry.first % 3 == 0; }), 2u);
    EXPECT_TRUE(map.emplace(6, QStringLiteral("f")));
    EXPECT_TRUE(map.emplace(2, QStringLiteral("b")));
    EXPECT_FALSE(map.emplace(2, QStringLiteral("B")));
    std::string walked;
    for (const auto& [key, value] : std::as_const(map))
        walked += std::to_string(key) + value.toStdString() + ' ';
    EXPECT_EQ(walked, "1a! 2b 5e! 6f 7g! 8h! ");
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.begin() == map.end());
}

}  // namespace
