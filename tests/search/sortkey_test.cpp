// Sort keys: the parts of the chosen fields with their separators, dates in sortable form
// (baptism for a missing birth, "..." when both are missing), the union marked "X" and the
// preferred life phase; the table then counts as sorted and reopens in the German order of
// the table layer, case folded for umlauts as the search folds it; keys are cut to the
// field; the chosen fields survive a sort settings file.
#include "search/sortkey.h"

#include "familydb/fields.h"
#include "lists/worktables.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "search/resulttables.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

class SortKeyTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"},
                    {2, 0, 0, "m", "Meier", "Karl", ""},
                    {3, 0, 0, "w", "Müller", "Anna", ""},
                    {4, 0, 0, "m", "Muller", "", "1851"},
                    {5, 0, 0, "m", "ölberg", "Fritz", "1840.01.01"},
                    {6, 0, 0, "w", "Ölberg", "Eva", "1841.01.01"},
                    {7, 0, 0, "m", "Ohm", "Otto", "1800.01.01"},
                    {8, 0, 0, "m", "von Berg", "Kurt", "1830.01.01"}});
        setPerson(3, f::TaufDat, QStringLiteral("1849.03.01"));
        setPerson(7, f::TaufPat, QString(200, u'x'));
        // Person 1 married twice; only the second union is marked.
        testsupport::appendRows(dir, t::Ehen,
                                {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, ""}, {f::Datum, "01.02.1875"}},
                                 {{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 6}, {f::ENrF, 1}, {f::V, "X"}, {f::Datum, "12.05.1880"}}});
        testsupport::appendRows(dir, t::LebPhasen,
                                {{{f::PN, 3}, {f::Folge, 1}, {f::Ort, "Hamburg"}, {f::Vorzug, ""}},
                                 {{f::PN, 3}, {f::Folge, 2}, {f::Ort, "Bremen"}, {f::Vorzug, "X"}}});
        ASSERT_TRUE(openDatabase());
        work = std::make_unique<reports::ListWorkTables>(*database);
        context = std::make_unique<SearchContext>(SearchContext{*database, options, user, *work});
        path = QDir(dir).filePath(QStringLiteral("Alle.db"));
        ASSERT_TRUE(RunSearchInto(*context, path, true, [](lists::ListRunTables& tables) {
                        for (int pn = 1; pn <= 8; ++pn)
                            tables.AddResultRow(pn, QString(), pn);
                    }).ran);
    }
    void TearDown() override {
        context.reset();
        work.reset();
        HeadlessDbTest::TearDown();
    }
    void setPerson(int pn, const QString& field, const QString& value) {
        db::Table a;
        a.setDatabaseName(state().DatabaseDir);
        a.setTableName(t::Ahnen);
        a.open();
        ASSERT_TRUE(a.findKey({pn}));
        a.edit();
        a.setValue(field, value);
        a.post();
    }
    // Sorts the result table by the fields; answers its keys by PN.
    QMap<int, QString> sortBy(const QStringList& fields) {
        db::Table k;
        k.setTableName(path);
        k.open();
        EXPECT_TRUE(SortResultTable(*database, options, user, k, fields));
        QMap<int, QString> keys;
        for (k.first(); !k.eof(); k.next())
            keys.insert(k.value(f::PN).toInt(), k.value(f::Sort).toString());
        return keys;
    }
    // The table reopened as a list table: its order.
    QList<int> reopenedOrder() {
        db::Table k;
        k.setTableName(path);
        k.open();
        EXPECT_TRUE(EnsureResultTableColumns(k, user));
        QList<int> order;
        for (k.first(); !k.eof(); k.next())
            order << k.value(f::PN).toInt();
        return order;
    }

    std::unique_ptr<reports::ListWorkTables> work;
    std::unique_ptr<SearchContext> context;
    QString path;
};

TEST_F(SortKeyTest, SurnameAndBirthGiveKeysThatReopenInGermanOrder) {
    const QMap<int, QString> keys = sortBy({f::FName, f::GebDat});
    const QMap<int, QString> want{{1, QStringLiteral("Meier !1850.05.12 !")},
                                  {2, QStringLiteral("Meier !... !")},
                                  {3, QStringLiteral("Müller !1849.03.01 !")},  // baptism for the missing birth
                                  {4, QStringLiteral("Muller !1851.  .   !")},
                                  {5, QStringLiteral("ölberg !1840.01.01 !")},
                                  {6, QStringLiteral("Ölberg !1841.01.01 !")},
                                  {7, QStringLiteral("Ohm !1800.01.01 !")},
                                  {8, QStringLiteral("Berg !1830.01.01 !")}};  // the particle dropped
    EXPECT_EQ(keys, want);
    // Umlauts with their base letter, case folded, "..." before every year; the two
    // spellings of Ölberg by their dates, as the search finds both for one folded term.
    EXPECT_EQ(reopenedOrder(), (QList<int>{8, 2, 1, 3, 4, 7, 5, 6}));
    db::Table k;
    k.setTableName(path);
    k.open();
    EXPECT_TRUE(IsSortedResultTable(k));
}

// Each date field sorts by its own date where the person has both of a pair (birth and
// baptism, death and burial), and by the other date of the pair only where its own is missing.
TEST_F(SortKeyTest, EachDateFieldTakesItsOwnDateBeforeTheOtherOfItsPair) {
    // Hans has all four dates; Anna only a baptism; Fritz only a burial.
    setPerson(1, f::TaufDat, QStringLiteral("1850.05.20"));
    setPerson(1, f::SterDat, QStringLiteral("1910.01.02"));
    setPerson(1, f::BestDat, QStringLiteral("1910.01.05"));
    setPerson(5, f::BestDat, QStringLiteral("1899.02.03"));
    struct Case {
        QString field;
        QString hans, anna, fritz;
    };
    const QList<Case> cases{
        {f::GebDat, QStringLiteral("1850.05.12"), QStringLiteral("1849.03.01"), QStringLiteral("1840.01.01")},
        {f::TaufDat, QStringLiteral("1850.05.20"), QStringLiteral("1849.03.01"), QStringLiteral("1840.01.01")},
        {f::SterDat, QStringLiteral("1910.01.02"), QStringLiteral("..."), QStringLiteral("1899.02.03")},
        {f::BestDat, QStringLiteral("1910.01.05"), QStringLiteral("..."), QStringLiteral("1899.02.03")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const QMap<int, QString> keys = sortBy({c.field});
        EXPECT_EQ(keys.value(1), c.hans + QStringLiteral(" !"));
        EXPECT_EQ(keys.value(3), c.anna + QStringLiteral(" !"));
        EXPECT_EQ(keys.value(5), c.fritz + QStringLiteral(" !"));
    }
}

TEST_F(SortKeyTest, OneRowWithoutKeyLeavesTheTableInNumberOrder) {
    sortBy({f::FName});
    {
        db::Table k;
        k.setTableName(path);
        k.open();
        ASSERT_TRUE(k.findKey({7}));
        k.edit();
        k.setValue(f::Sort, QStringLiteral("ohne Zeichen"));
        k.post();
        EXPECT_FALSE(IsSortedResultTable(k));
    }
    EXPECT_EQ(reopenedOrder(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SortKeyTest, UnionAndLifePhasePartsComeFromTheMarkedRowsOnly) {
    const QMap<int, QString> keys = sortBy({f::FName, f::Datum, LifePlaceSortField, f::VName});
    EXPECT_EQ(keys.value(1), QStringLiteral("Meier !1880.05.12 !Hans !"));
    EXPECT_EQ(keys.value(2), QStringLiteral("Meier !Karl !"));             // no union, no phase
    EXPECT_EQ(keys.value(3), QStringLiteral("Müller !Bremen !Anna !"));    // the woman's union is unmarked
    EXPECT_EQ(keys.value(4), QStringLiteral("Muller !(leer) !"));
    // A name no table has adds nothing.
    EXPECT_EQ(sortBy({QStringLiteral("Unbekannt"), f::FName}).value(1), QStringLiteral("Meier !"));
}

TEST_F(SortKeyTest, AKeyLongerThanTheFieldIsCutAndStillEndsInTheSeparator) {
    const QMap<int, QString> keys = sortBy({f::TaufPat, f::TaufPat, f::FName});
    EXPECT_EQ(keys.value(7).size(), 240);
    EXPECT_TRUE(keys.value(7).endsWith(SortSeparator));
    EXPECT_EQ(keys.value(7).left(200), QString(200, u'x'));
    // Empty parts keep their separators; the key is trimmed.
    EXPECT_EQ(keys.value(1), QStringLiteral("! !Meier !"));
}

TEST_F(SortKeyTest, AnEmptyFieldListIsRefusedAndOnlyOrdersWhenCalledDirectly) {
    db::Table k;
    k.setTableName(path);
    k.open();
    EXPECT_FALSE(SortResultTable(*database, options, user, k, {}));
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Sortierfeld leer, Tabelle kann nicht sortiert werden")});
    ASSERT_TRUE(Sortierung(*database, options, user, k, {}));
    EXPECT_EQ(k.indexName(), SortIndexName);
    EXPECT_FALSE(IsSortedResultTable(k));
}

TEST_F(SortKeyTest, TheShownPersonIsShownAgainAfterSorting) {
    state().CurrentPN = 6;
    ASSERT_TRUE(database->GoToPN(6));
    sortBy({f::FName, f::GebDat});
    EXPECT_EQ(database->ATab->value(f::PN).toInt(), 6);
}

TEST_F(SortKeyTest, SortSettingsFileRoundTrip) {
    const QString file = QDir(state().DatabaseDir).filePath(QStringLiteral("Sort1.sor"));
    const QStringList fields{f::FName, f::GebDat, LifePlaceSortField, f::FName};
    ASSERT_TRUE(SaveSortSettings(file, fields, user));
    QStringList loaded;
    ASSERT_TRUE(LoadSortSettings(file, loaded, user));
    EXPECT_EQ(loaded, fields);
    // A shorter list replaces the longer one completely.
    ASSERT_TRUE(SaveSortSettings(file, {f::VName}, user));
    ASSERT_TRUE(LoadSortSettings(file, loaded, user));
    EXPECT_EQ(loaded, QStringList{f::VName});
    const QString missing = QDir(state().DatabaseDir).filePath(QStringLiteral("Fehlt.sor"));
    EXPECT_FALSE(LoadSortSettings(missing, loaded, user));
    EXPECT_EQ(user.messages(2), QStringList{missing + QStringLiteral(" existiert nicht!")});
    EXPECT_EQ(loaded, QStringList{f::VName});
}

TEST(SortableDates, PairsOfStoredDates) {
    struct Case {
        QString first, second, want;
    };
    const QList<Case> cases{{QStringLiteral("1850.05.12"), QString(), QStringLiteral("1850.05.12")},
                            {QString(), QStringLiteral("1849.03.01"), QStringLiteral("1849.03.01")},
                            {QStringLiteral("1850"), QStringLiteral("1849.03.01"), QStringLiteral("1850.  .  ")},
                            {QStringLiteral("1850.05.  "), QString(), QStringLiteral("1850.05.  ")},
                            {QString(), QString(), QStringLiteral("...")}};
    for (const Case& c : cases)
        EXPECT_EQ(SortableDate(c.first, c.second), c.want) << c.first.toStdString() << "|" << c.second.toStdString();
}

}  // namespace
