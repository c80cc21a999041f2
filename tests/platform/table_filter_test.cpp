// Filter expressions: parsed into conditions with bound values, so that quotes and SQL in
// literals stay values; the empty-text rule in filters, keys and ranges; the callback.
#include "tablefixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::errorKindOf;
using testsupport::TableFolder;

// Builds the five-record table that the tests here share. PN, Geschl, Foko-Id and the rest are
// chosen so that a comparison, a blank and a spelling variant each select a different, small set
// of PN values. A changed row therefore changes expected lists in several tests.
std::unique_ptr<db::Table> sample(TableFolder& folder) {
    db::TableDef def;
    def.add("PN", db::FieldType::Integer, 0, true)
        .add("FName", db::FieldType::Alpha, 30)
        .add("Geschl", db::FieldType::Alpha, 1)
        .add("Foko-Id", db::FieldType::Alpha, 14)
        .add("Text", db::FieldType::Alpha, 40)
        .add("Wert", db::FieldType::Number)
        .add("Tag", db::FieldType::Date);
    // The primary order on PN makes the expected lists ascend by PN. InxName is used only by the
    // test of empty keys and ranges.
    def.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique).addIndex("InxName", "FName", db::ixCaseInsensitive);
    auto t = folder.create("Probe.db", def);
    struct Row {
        int pn;
        const char* name;
        const char* sex;
        const char* foko;
        const char* text;
        QVariant wert;
        QVariant tag;
    };
    // Blanks are spread out on purpose: Foko-Id in 2 and 5, Text in 3, Geschl in 4, Wert in 2, Tag
    // in 2 and 4. Wert 10 and the day in 1850 each occur twice, so an equality on them must find
    // more than one record.
    const Row rows[] = {
        {1, "Müller", "m", "ULM", "O'Neill", 1.5, QDate(1850, 1, 2)},
        {2, "müller", "f", "", "x' OR '1'='1", QVariant(), QVariant()},
        {3, "Muller", "m", "AUG", "", 10.0, QDate(1900, 5, 6)},
        {4, "Mumm", "", "ULM", "Stern*chen", -2.0, QVariant()},
        {5, "Straße", "f", "", "Ende", 10.0, QDate(1850, 1, 2)},
    };
    for (const Row& r : rows)
        testsupport::addRow(*t, {{"PN", r.pn}, {"FName", QString::fromUtf8(r.name)}, {"Geschl", r.sex}, {"Foko-Id", r.foko},
                                 {"Text", QString::fromUtf8(r.text)}, {"Wert", r.wert}, {"Tag", r.tag}});
    return t;
}

TEST(TableFilter, ExpressionsSelectTheExpectedRecords) {
    TableFolder folder;
    auto t = sample(folder);
    struct Case {
        const char* expression;
        bool caseInsensitive;
        QStringList expected;  // PN in primary order
    };
    // A blank counts as different from a value but never as less or greater. So "geschl <> 'm'"
    // includes record 4, and "not (Wert > 0)" includes record 2, whose inner comparison is false
    // rather than unknown as in plain SQL. In "PN < Wert" record 2 is left out while 1 < 1.5, 3 <
    // 10 and 5 < 10 hold.
    const QList<Case> cases = {
        {"Geschl = 'm'", false, {"1", "3"}},
        {"geschl <> 'm'", false, {"2", "4", "5"}},
        {"PN > 2 and PN <= 4", false, {"3", "4"}},
        {"PN >= 4 or PN < 2", false, {"1", "4", "5"}},
        {"not (PN = 1 or PN = 2)", false, {"3", "4", "5"}},
        {"(Geschl = 'f') and not (FName = 'müller')", false, {"5"}},
        {"FName = 'Müller'", false, {"1"}},
        {"FName = 'Müller'", true, {"1", "2"}},
        {"FName = 'Mül*'", false, {"1"}},
        {"FName = 'mül*'", true, {"1", "2"}},
        {"FName = 'Mu*'", false, {"3", "4"}},
        {"FName <> 'M*'", false, {"2", "5"}},
        {"FName = '*'", false, {"1", "2", "3", "4", "5"}},
        {"FName > 'Mumm'", false, {"5"}},           // German order: Straße after Mumm
        {"FName < 'Mumm'", false, {"1", "2", "3"}},  // all Müller/Muller spellings before Mumm
        {"Text = 'O''Neill'", false, {"1"}},
        {"Text = 'x'' OR ''1''=''1'", false, {"2"}},
        {"Text = 'x'' OR ''1''=''1' or Text = 'nichts'", false, {"2"}},
        {"Text = 'Stern*chen'", false, {"4"}},  // a "*" inside is a plain character
        {"[Foko-Id] = 'ULM'", false, {"1", "4"}},
        {"\"Foko-Id\" = 'ULM'", false, {"1", "4"}},
        {"Foko-Id = 'AUG'", false, {"3"}},
        {"[Text] = ''", false, {"3"}},
        {"Text = NULL", false, {"3"}},
        {"Foko-Id <> ''", false, {"1", "3", "4"}},
        {"Wert = 10", false, {"3", "5"}},
        {"Wert < 2", false, {"1", "4"}},  // a blank number is not less than 2
        {"Wert = NULL", false, {"2"}},
        {"Wert <> 10", false, {"1", "2", "4"}},
        {"not (Wert > 0)", false, {"2", "4"}},
        {"Tag = '02.01.1850'", false, {"1", "5"}},
        {"Tag > '1850-12-31'", false, {"3"}},
        {"'m' = Geschl", false, {"1", "3"}},
        {"PN > Wert", false, {"4"}},
        {"PN < Wert", false, {"1", "3", "5"}},
    };
    // Switched on before the loop, so that each new expression takes effect as soon as it is set.
    t->setFiltered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Set for every case because one table serves them all: left on from "FName = 'Müller'",
        // it would let the next pattern 'Mül*' match record 2 as well.
        t->setFilterCaseInsensitive(c.caseInsensitive);
        t->setFilter(QString::fromUtf8(c.expression));
        EXPECT_EQ(testsupport::walk(*t, "PN"), c.expected);
        // The count is asked separately from the walk, and both must agree on the same filter.
        EXPECT_EQ(t->recordCount(), c.expected.size());
    }
    // The last expression is still set here; switching filtering off alone must bring back all
    // five records.
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 5);
}

TEST(TableFilter, MalformedExpressionsAreRefusedAndTheOldFilterStays) {
    TableFolder folder;
    auto t = sample(folder);
    t->setFilter("Geschl = 'f'");
    t->setFiltered(true);
    struct Case {
        const char* expression;
        db::ErrorKind kind;
    };
    // Only an unknown field name has a kind of its own. A broken syntax, a text that is no number
    // for PN, and a comparison without a field are all General.
    const Case cases[] = {
        {"Geschl = 'f", db::ErrorKind::General},       {"Geschl 'f'", db::ErrorKind::General},
        {"(PN = 1", db::ErrorKind::General},            {"PN = 1 and", db::ErrorKind::General},
        {"Unbekannt = 1", db::ErrorKind::FieldNotFound}, {"PN = 'eins'", db::ErrorKind::General},
        {"'a' = 'a'", db::ErrorKind::General},          {"PN = 1; DROP TABLE data", db::ErrorKind::General},
        {"PN ! 1", db::ErrorKind::General},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(errorKindOf([&] { t->setFilter(c.expression); }), c.kind);
        // Text and selection are both checked after each refusal, since a filter could keep its
        // old text and still select by the new one, or the reverse.
        EXPECT_EQ(t->filter(), "Geschl = 'f'");
        EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"2", "5"}));
    }
}

// A filter our parser accepts but SQLite cannot compile (a chain of comparisons longer than
// SQLite's expression depth) is refused as a whole: the filter in force stays, whether it
// is set while filtered or switched on later.
TEST(TableFilter, AFilterSQLiteRefusesLeavesTheOldFilter) {
    TableFolder folder;
    auto t = sample(folder);
    QStringList terms;
    // The terms ask for PN 100 to 1299, none of which exist. If the large filter were applied
    // after all, the walk would come out empty instead of giving 2 and 5. Each "or" nests one
    // level deeper, and 1200 terms exceed SQLite's default depth limit of 1000.
    for (int i = 0; i < 1200; ++i)
        terms.append(QStringLiteral("PN = %1").arg(i + 100));
    const QString tooLarge = terms.join(QStringLiteral(" or "));
    t->setFilter("Geschl = 'f'");
    t->setFiltered(true);
    EXPECT_TRUE(errorKindOf([&] { t->setFilter(tooLarge); }).has_value());
    ASSERT_TRUE(t->filter() == "Geschl = 'f'");
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"2", "5"}));
    EXPECT_EQ(t->recordCount(), 2);

    t->setFiltered(false);
    t->setFilter(tooLarge);  // not compiled while no filter applies
    // The error appears only now, when the stored expression is first needed. The switch must then
    // stay off, leaving the table readable with all its records.
    EXPECT_TRUE(errorKindOf([&] { t->setFiltered(true); }).has_value());
    EXPECT_FALSE(t->filtered());
    EXPECT_EQ(t->recordCount(), 5);
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST(TableFilter, CallbackAndExpressionWorkTogether) {
    TableFolder folder;
    auto t = sample(folder);
    int calls = 0;
    t->onFilterRecord = [&calls](db::Table& tab) {
        ++calls;
        // "ll" occurs in Müller, müller and Muller, so the callback alone keeps records 1, 2 and
        // 3.
        return tab.value("FName").toString().contains(QStringLiteral("ll"));
    };
    EXPECT_EQ(testsupport::walk(*t, "PN").size(), 5);  // not filtered: the callback is not asked
    EXPECT_EQ(calls, 0);
    t->setFiltered(true);
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"1", "2", "3"}));
    // The backward walk is also expected in ascending order, so it can be compared with the same
    // list.
    EXPECT_EQ(testsupport::walkBack(*t, "PN"), (QStringList{"1", "2", "3"}));
    t->setFilter("Geschl = 'm'");
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"1", "3"}));
    EXPECT_EQ(t->recordCount(), 2);
    t->last();
    // Record numbers count only what passes both tests: PN 3 is the second such record.
    EXPECT_EQ(t->recNo(), 2);
    // PN 2 passes the callback but has Geschl 'f', so locate must not reach past the expression to
    // find it.
    EXPECT_FALSE(t->locate("PN", {2}));
    EXPECT_TRUE(t->locate("PN", {3}));
}

TEST(TableFilter, AnEmptyTextIsAMissingTextInKeysAndRanges) {
    TableFolder folder;
    auto t = sample(folder);
    t->setIndexName("InxName");
    testsupport::addRow(*t, {{"PN", 6}, {"FName", QVariant()}});
    testsupport::addRow(*t, {{"PN", 7}, {"FName", ""}});
    // This relies on the cursor standing on the record just added, PN 7; its name is then blanked
    // a second way, by clearing the field.
    t->edit();
    t->fieldByName("FName").clear();
    t->post();
    // Both blank names are the same key, first in the order.
    t->first();
    EXPECT_EQ(t->value("PN").toInt(), 6);
    EXPECT_TRUE(t->fieldByName("FName").isNull());
    EXPECT_TRUE(t->findKey({QVariant()}));
    EXPECT_EQ(t->value("PN").toInt(), 6);
    // An empty text must find the same first record as a null key, although record 6 was stored
    // with a null.
    EXPECT_TRUE(t->findKey({""}));
    EXPECT_EQ(t->value("PN").toInt(), 6);
    // The bounds mix both forms of blank; if they were different keys, the range could not hold
    // exactly these two records.
    t->setRange({""}, {QVariant()});
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"6", "7"}));
    // The upper bound is compared as a whole key, not as a prefix: "Mül" sorts before Muller and
    // Müller, so only the blanks remain.
    t->setRange({QVariant()}, {"Mül"});
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"6", "7"}));
    t->cancelRange();
    EXPECT_TRUE(t->locate("FName", {QVariant()}));
    EXPECT_EQ(t->value("PN").toInt(), 6);
    t->setFilter("FName = NULL");
    t->setFiltered(true);
    EXPECT_EQ(testsupport::walk(*t, "PN"), (QStringList{"6", "7"}));
}

}  // namespace
