// Large index groups: a class key or surname of more than 250 visible persons is cut into
// sub-groups of at most 249, each starting an index page of its own; hidden persons do not
// count, a given name stays in one sub-group unless it alone is too large, and sub-groups of
// the same given name stay apart. The index writer's rows of each sub-group are the ones the
// cut counted for it.

#include "familydb/fields.h"
#include "html/classpages.h"
#include "html/namegroups.h"
#include "html/sitetables.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "support/headlessdb.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace html;
namespace f = familydb::fields;

namespace {

class NameGroupsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        // Persons born from 1920 on are hidden.
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
    }

    // Persons of one surname; `given(i)` their given names; every 100th hidden.
    void persons(int count, const std::function<QString(int)>& given) {
        QList<QVariantMap> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({{f::PN, i},
                         {f::Vater, 0},
                         {f::Mutter, 0},
                         {f::Geschl, QStringLiteral("m")},
                         {f::FName, QStringLiteral("Groß")},
                         {f::VName, given(i)},
                         {f::GebDat, i % 100 == 0 ? QStringLiteral("1950.01.01") : QStringLiteral("1850.01.01")}});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
        ASSERT_TRUE(openDatabase());
        classTable = std::make_unique<db::Table>();
        classTable->setDatabaseName(state().DatabaseDir);
        classTable->setTableName(QStringLiteral("_FNamen.db"));
        db::TableDef d;
        d.add(f::PN, db::FieldType::Integer, 0, true).add(f::Sort, db::FieldType::Alpha, 120, true);
        d.addIndex(QStringLiteral("PrimaryIndex"), f::Sort + u';' + f::PN, db::ixPrimary | db::ixUnique);
        classTable->setDefinitionForCreate(d);
        classTable->createTable();
        classTable->open();
        for (int i = 1; i <= count; ++i) {
            classTable->append();
            classTable->setValue(f::PN, i);
            classTable->setValue(f::Sort, QStringLiteral("Groß !") + given(i) + QStringLiteral(" !1850.01.01 !"));
            classTable->post();
        }
        names = CreateIndexNameTable(state().DatabaseDir, QStringLiteral("_KlAuxi.db"));
        for (const auto& [name, anz] : {std::pair{QStringLiteral("Berg"), 3}, std::pair{QStringLiteral("Groß"), visible(count)}}) {
            names->append();
            names->setValue(names::Name, name);
            names->setValue(names::Anz, anz);
            names->setValue(names::FN, 1);
            names->post();
        }
    }
    static int visible(int count) { return count - count / 100; }

    struct Row {
        int anz, fileNr, fn;
        bool operator==(const Row&) const = default;
    };
    QMap<QString, Row> rows() {
        QMap<QString, Row> m;
        names->setIndexName(QString());
        for (names->first(); !names->eof(); names->next())
            m.insert(names->value(names::Name).toString(),
                     {names->value(names::Anz).toInt(), names->value(names::FileNr).toInt(), names->value(names::FN).toInt()});
        return m;
    }

    std::unique_ptr<db::Table> classTable;
    std::unique_ptr<db::Table> names;
};

}  // namespace

TEST_F(NameGroupsTest, AGroupOver250VisiblePersonsSplitsIntoSubgroupsEachOnItsOwnIndexPage) {
    // 303 persons, 3 of them hidden: 300 visible, 249 + 51.
    persons(303, [](int i) { return QStringLiteral("Kind%1").arg(i, 3, 10, QChar(u'0')); });
    SplitLargeNameGroups(*database, *names, *classTable);
    AssignIndexNamePages(*names, 4);
    const QMap<QString, Row> r = rows();
    ASSERT_EQ(r.size(), 3) << qPrintable(QStringList(r.keys()).join(u'|'));
    // The first visible person of each sub-group names it; the hidden ones (100, 200, 300)
    // are skipped: 1..99, 101..199, 201..251 are the first 249.
    EXPECT_EQ(r.value(QStringLiteral("Groß !Kind001")).anz, 249);
    EXPECT_EQ(r.value(QStringLiteral("Groß !Kind252")).anz, 51);
    // Pages from 4: Berg, then each sub-group on a page of its own; one entry per name.
    EXPECT_EQ(r.value(QStringLiteral("Berg")), (Row{3, 4, 1}));
    EXPECT_EQ(r.value(QStringLiteral("Groß !Kind001")).fileNr, 5);
    EXPECT_EQ(r.value(QStringLiteral("Groß !Kind252")).fileNr, 6);
    EXPECT_NE(r.value(QStringLiteral("Groß !Kind001")).fn, r.value(QStringLiteral("Groß !Kind252")).fn);
}

TEST_F(NameGroupsTest, SubgroupsOfTheSameGivenNameStayApartAndSmallGroupsStayWhole) {
    persons(520, [](int) { return QStringLiteral("Johann"); });
    SplitLargeNameGroups(*database, *names, *classTable);
    const QMap<QString, Row> r = rows();
    // 520 persons, 5 hidden: 515 visible as 249 + 249 + 17, each named apart; the further
    // parts follow the first in the table's order and show as its continuation.
    EXPECT_EQ(r.value(QStringLiteral("Groß !Johann")).anz, 249);
    EXPECT_EQ(r.value(QStringLiteral("Groß !Johann !0002")).anz, 249);
    EXPECT_EQ(r.value(QStringLiteral("Groß !Johann !0003")).anz, 17);
    EXPECT_EQ(r.keys(), (QStringList{QStringLiteral("Berg"), QStringLiteral("Groß !Johann"),
                                     QStringLiteral("Groß !Johann !0002"), QStringLiteral("Groß !Johann !0003")}));
    EXPECT_EQ(indexGroupHeading(QStringLiteral("Gro&szlig; !Johann")), QStringLiteral("Gro&szlig;  &gt; ab Johann"));
    EXPECT_EQ(indexGroupHeading(QStringLiteral("Gro&szlig; !Johann !0002")),
              QStringLiteral("Gro&szlig;  &gt; ab Johann (Forts.)"));
    EXPECT_EQ(r.value(QStringLiteral("Berg")).anz, 3);
    EXPECT_FALSE(r.contains(QStringLiteral("Groß")));
}

TEST_F(NameGroupsTest, EachSubgroupListsItsOwnPersonsAndNotTheFirstOfTheNext) {
    // 303 persons, 3 of them hidden: the first sub-group runs from Kind001 to Kind251, the
    // second from Kind252 to the end.
    persons(303, [](int i) { return QStringLiteral("Kind%1").arg(i, 3, 10, QChar(u'0')); });
    SplitLargeNameGroups(*database, *names, *classTable);
    names->setIndexName(QString());
    const IndexGroupRows groups = CollectIndexGroupRows(*database, *names, *classTable);
    const auto pns = [&](const QString& name) {
        QList<int> list;
        for (const IndexGroupRow& r : groups.groups.value(name))
            list << r.pn;
        return list;
    };
    QList<int> first, second;
    for (int i = 1; i <= 251; ++i)
        first << i;
    for (int i = 252; i <= 303; ++i)
        second << i;
    EXPECT_EQ(pns(QStringLiteral("Groß !Kind001")), first);
    EXPECT_EQ(pns(QStringLiteral("Groß !Kind252")), second);
    EXPECT_EQ(groups.groups.size(), 2);
}

TEST(cutNameGroup, GivenNamesStayTogetherAndOnlyTooManyAreCutByCount) {
    struct Run {
        const char* given;
        int persons;
        int hiddenFirst;  // hidden persons before the shown ones of the run
    };
    struct Case {
        const char* what;
        QList<Run> runs;
        QList<std::pair<QString, int>> expected;  // name, shown
    };
    const QList<Case> cases = {
        {"runs that fit are packed, one that no longer fits begins a sub-group",
         {{"Anna", 100, 0}, {"Berta", 100, 0}, {"Carl", 100, 0}},
         {{QStringLiteral("Nowak !Anna"), 200}, {QStringLiteral("Nowak !Carl"), 100}}},
        {"persons without a given name are cut by count and stand under the surname",
         {{"", 260, 0}, {"Anna", 5, 0}},
         {{QStringLiteral("Nowak !"), 249}, {QStringLiteral("Nowak ! !0002"), 16}}},
        {"a hidden person names no sub-group",
         {{"Adam", 0, 1}, {"Berta", 300, 0}},
         {{QStringLiteral("Nowak !Berta"), 249}, {QStringLiteral("Nowak !Berta !0002"), 51}}},
        {"a given name of exactly one sub-group is not cut",
         {{"Anna", 249, 0}, {"Berta", 1, 0}},
         {{QStringLiteral("Nowak !Anna"), 249}, {QStringLiteral("Nowak !Berta"), 1}}},
    };
    for (const Case& c : cases) {
        QStringList sorts;
        QList<bool> shown;
        for (const Run& r : c.runs)
            for (int i = 0; i < r.hiddenFirst + r.persons; ++i) {
                sorts << QStringLiteral("Nowak !") + QString::fromLatin1(r.given) +
                             QStringLiteral(" !1850.01.%1 !").arg(sorts.size(), 4, 10, QChar(u'0'));
                shown << (i >= r.hiddenFirst);
            }
        const QList<NameSubgroup> parts = cutNameGroup(QStringLiteral("Nowak"), sorts, shown);
        QList<std::pair<QString, int>> got;
        QList<int> rows;
        for (const NameSubgroup& p : parts) {
            got.append({p.name, p.shown});
            rows += p.rows;
        }
        EXPECT_EQ(got, c.expected) << c.what;
        // Every row once, in order: the hidden ones included.
        QList<int> all;
        for (int i = 0; i < sorts.size(); ++i)
            all << i;
        EXPECT_EQ(rows, all) << c.what;
    }
}
