// Reading fields one by one while moving: searches and walks only fetch the fields that
// are read, so a field read for the first time in the middle of a walk, a write through
// another table on the same file, and the edit buffer must all still see whole records.
#include "tablefixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TableFolder;

db::TableDef wideDef() {
    db::TableDef d;
    d.add("PN", db::FieldType::Integer, 0, true)
        .add("Name", db::FieldType::Alpha, 20)
        .add("Ort", db::FieldType::Alpha, 20)
        .add("Jahr", db::FieldType::Integer)
        .add("Notiz", db::FieldType::Memo);
    d.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique).addIndex("InxAbw", "PN", db::ixDescending);
    return d;
}

QString nameOf(int pn) { return QStringLiteral("Name%1").arg(pn); }
QString placeOf(int pn) { return QStringLiteral("Ort%1").arg(pn); }

std::unique_ptr<db::Table> filled(TableFolder& folder) {
    auto t = folder.create("Breit.db", wideDef());
    for (int pn = 1; pn <= 30; ++pn)
        testsupport::addRow(*t, {{"PN", pn}, {"Name", nameOf(pn)}, {"Ort", placeOf(pn)}, {"Jahr", 1800 + pn},
                                 {"Notiz", QStringLiteral("Notiz %1").arg(pn)}});
    return t;
}

// Each record reads a field the walk has not read before (and the earlier ones again):
// values, order, positions and the end of the walk stay right in both directions.
TEST(TableFieldRead, FieldsReadForTheFirstTimeMidWalkKeepTheWalk) {
    TableFolder folder;
    for (const char* index : {"", "InxAbw"}) {
        SCOPED_TRACE(index);
        auto t = filled(folder);
        t->setIndexName(QString::fromLatin1(index));
        const bool desc = QString::fromLatin1(index) == QLatin1String("InxAbw");
        const QStringList fields{"Jahr", "Notiz", "Ort", "Name"};
        int seen = 0;
        for (t->first(); !t->eof(); t->next(), ++seen) {
            const int pn = t->fieldByName("PN").asInteger();
            ASSERT_EQ(pn, desc ? 30 - seen : seen + 1);
            EXPECT_EQ(t->recNo(), seen + 1);
            for (int f = 0; f <= std::min(seen, int(fields.size()) - 1); ++f) {
                const QString v = t->fieldByName(fields[f]).asString();
                if (fields[f] == "Jahr")
                    EXPECT_EQ(v, QString::number(1800 + pn));
                else if (fields[f] == "Notiz")
                    EXPECT_EQ(v, QStringLiteral("Notiz %1").arg(pn));
                else if (fields[f] == "Ort")
                    EXPECT_EQ(v, placeOf(pn));
                else
                    EXPECT_EQ(v, nameOf(pn));
            }
        }
        EXPECT_EQ(seen, 30);
        // Backwards from the end, reading a field not read before by this table.
        auto back = folder.open("Breit.db");
        back->setIndexName(QString::fromLatin1(index));
        back->last();
        back->prior();
        EXPECT_EQ(back->fieldByName("Name").asString(), nameOf(desc ? 2 : 29));
        back->prior();
        EXPECT_EQ(back->fieldByName("Ort").asString(), placeOf(desc ? 3 : 28));
        back->next();
        EXPECT_EQ(back->fieldByName("Jahr").asInteger(), 1800 + (desc ? 2 : 29));
        t.reset();
    }
}

// A record found by key and read only in part keeps the values it had when another
// table on the same file changes it, as a fully read record does.
TEST(TableFieldRead, UnreadFieldsOfTheCurrentRecordSurviveAWriteByAnotherTable) {
    TableFolder folder;
    auto t = filled(folder);
    auto other = folder.open("Breit.db");
    ASSERT_TRUE(t->findKey({7}));
    EXPECT_EQ(t->fieldByName("PN").asInteger(), 7);
    ASSERT_TRUE(other->findKey({7}));
    other->edit();
    other->setValue("Ort", "Woanders");
    other->post();
    EXPECT_EQ(t->fieldByName("Ort").asString(), placeOf(7));
    EXPECT_EQ(t->fieldByName("Name").asString(), nameOf(7));
    t->refresh();
    EXPECT_EQ(t->fieldByName("Ort").asString(), QStringLiteral("Woanders"));
}

// Editing a record of which one field was read: the edit buffer holds the whole record,
// so posting a change of one field keeps every other field.
TEST(TableFieldRead, EditAfterReadingOneFieldKeepsTheOthers) {
    TableFolder folder;
    auto t = filled(folder);
    t->setRange({10}, {12});
    ASSERT_EQ(t->fieldByName("PN").asInteger(), 10);
    t->next();
    EXPECT_EQ(t->fieldByName("Jahr").asInteger(), 1811);
    t->edit();
    EXPECT_EQ(t->fieldByName("Notiz").asString(), QStringLiteral("Notiz 11"));
    t->setValue("Jahr", 1911);
    t->post();
    t->cancelRange();
    auto check = folder.open("Breit.db");
    ASSERT_TRUE(check->findKey({11}));
    EXPECT_EQ(check->fieldByName("Name").asString(), nameOf(11));
    EXPECT_EQ(check->fieldByName("Ort").asString(), placeOf(11));
    EXPECT_EQ(check->fieldByName("Notiz").asString(), QStringLiteral("Notiz 11"));
    EXPECT_EQ(check->fieldByName("Jahr").asInteger(), 1911);
}

// Ranges of one shape after another rebind their values; a different shape (a blank
// bound, a longer key) is written anew. Each range shows exactly its records.
TEST(TableFieldRead, RangesOfTheSameAndOfAnotherShapeShowTheirRecords) {
    TableFolder folder;
    auto t = filled(folder);
    struct Case {
        QVariantList lo, hi;
        QStringList names;
    };
    const Case cases[] = {
        {{3}, {5}, {nameOf(3), nameOf(4), nameOf(5)}},
        {{20}, {21}, {nameOf(20), nameOf(21)}},
        {{QVariant()}, {2}, {nameOf(1), nameOf(2)}},
        {{29}, {40}, {nameOf(29), nameOf(30)}},
        {{8}, {8}, {nameOf(8)}},
        {{9}, {8}, {}},
    };
    for (const Case& c : cases) {
        t->setRange(c.lo, c.hi);
        EXPECT_EQ(testsupport::walk(*t, "Name"), c.names);
        EXPECT_EQ(t->recordCount(), c.names.size());
    }
}

// A filter callback reading a field that no walk has read yet decides on the right values.
TEST(TableFieldRead, FilterCallbackReadsFieldsNotSelectedBefore) {
    TableFolder folder;
    auto t = filled(folder);
    t->onFilterRecord = [](db::Table& table) { return table.fieldByName("Jahr").asInteger() % 10 == 5; };
    t->setFiltered(true);
    EXPECT_EQ(testsupport::walk(*t, "Ort"), (QStringList{placeOf(5), placeOf(15), placeOf(25)}));
    EXPECT_EQ(t->recordCount(), 3);
}

}  // namespace
