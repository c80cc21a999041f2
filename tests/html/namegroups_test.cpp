// Large index groups: a class key or surname of more than 250 visible persons is cut into
// sub-groups of at most 249, each starting an index page of its own; hidden persons do not
// count, and sub-groups of the same given name stay apart.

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
    // 520 persons, 5 hidden: 515 visible as 249 + 249 + 17, each named apart.
    EXPECT_EQ(r.value(QStringLiteral("Groß !Johann")).anz, 249);
    EXPECT_EQ(r.value(QStringLiteral("Groß !Johann 2")).anz, 249);
    EXPECT_EQ(r.value(QStringLiteral("Groß !Johann 3")).anz, 17);
    EXPECT_EQ(r.value(QStringLiteral("Berg")).anz, 3);
    EXPECT_FALSE(r.contains(QStringLiteral("Groß")));
}
