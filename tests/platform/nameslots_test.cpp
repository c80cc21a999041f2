// The look-up in front of the name hashes: every name kept is found with its own value
// however many names share cache, and a name is only ever found as the text it holds.
#include "platform/db/nameslots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(NameSlots, NamesSharingSlotsKeepTheirOwnValues) {
    db::NameSlots<3> cache;  // eight slots for forty names: most of them share one
    std::vector<QString> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(QStringLiteral("Feld%1").arg(i));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < int(names.size()); ++i) {
            const int* known = cache.find(names[i]);
            if (known)
                EXPECT_EQ(*known, i) << names[i].toStdString();
            else
                cache.keep(names[i], i);
        }
    }
    // Two names asked in turn stay found although they may share a slot.
    cache.keep(names[0], 0);
    cache.keep(names[1], 1);
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(cache.find(names[i % 2]), nullptr);
        EXPECT_EQ(*cache.find(names[i % 2]), i % 2);
    }
}

TEST(NameSlots, OnlyTheSameTextIsFound) {
    db::NameSlots<4> cache;
    const QString gebDat = QStringLiteral("GebDat");
    cache.keep(gebDat, 7);
    // The same text built elsewhere is simply not known yet; another text never answers.
    const QString copyOfText = QString::fromLatin1("GebDat");
    EXPECT_EQ(cache.find(copyOfText), nullptr);
    QString shorter = gebDat;
    shorter.chop(3);  // detaches: the kept name keeps its text
    EXPECT_EQ(cache.find(shorter), nullptr);
    ASSERT_NE(cache.find(gebDat), nullptr);
    EXPECT_EQ(*cache.find(gebDat), 7);
    cache.clear();
    EXPECT_EQ(cache.find(gebDat), nullptr);
}

}  // namespace
