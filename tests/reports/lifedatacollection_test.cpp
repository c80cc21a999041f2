// Collecting persons into the life-data statistics: the summary lines of a man with two
// marriages (twins in the first, the second chosen after the first wife's death), what the
// wife of a recorded husband counts and what she leaves to him, a wife whose marriage has no
// husband record (the partner's dates read from the marriage text), a child without a birth
// date, a hidden person, qualified dates and a missing sex.
//
// Date values are year + (day + days of the earlier months, February 28) / 366; the expected
// texts below are worked out by hand from that rule.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/dboptions.h"
#include "platform/db/statementcount.h"
#include "platform/db/table.h"
#include "reports/statistics/lifedatacollection.h"
#include "reports/statistics/lifedatastatistics.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QVariantMap>

namespace {

namespace f = familydb::fields;
using reports::LifeDataCollector;
using reports::LifeDataTables;

// Karl Böhm (1) *10.03.1800 +15.06.1870, married
//   I.  01.05.1825 Anna Wörle (2) *01.01.1805 +01.02.1830: Jörg *01.02.1826 and the twins
//       Lena and Lisa *07.07.1828;
//   II. 10.04.1831 Berta Schäfer (3) *02.02.1810, no children.
// Eva Kunz (6) *01.01.1790, married 12.06.1812 to a man known only from the marriage text;
// children Paul (7) without a birth date and Ida (8) *03.07.1815.
// Otto (9) is hidden by the privacy marker.
class LifeDataCollectionTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        const auto person = [](int pn, int father, int mother, const char* sex, const char* surname,
                               const char* given, const char* born, const char* died, const char* punt = "nein") {
            return QVariantMap{{f::PN, pn},
                               {f::Vater, father},
                               {f::Mutter, mother},
                               {f::Geschl, QString::fromUtf8(sex)},
                               {f::FName, QString::fromUtf8(surname)},
                               {f::VName, QString::fromUtf8(given)},
                               {f::GebDat, QString::fromUtf8(born)},
                               {f::SterDat, QString::fromUtf8(died)},
                               {f::Punt, QString::fromUtf8(punt)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                                {person(1, 0, 0, "m", "Böhm", "Karl", "1800.03.10", "1870.06.15"),
                                 person(2, 0, 0, "f", "Wörle", "Anna", "1805.01.01", "1830.02.01"),
                                 person(3, 0, 0, "f", "Schäfer", "Berta", "1810.02.02", ""),
                                 person(4, 1, 2, "m", "Böhm", "Jörg", "1826.02.01", ""),
                                 person(5, 1, 2, "f", "Böhm", "Lena", "1828.07.07", ""),
                                 person(10, 1, 2, "f", "Böhm", "Lisa", "1828.07.07", ""),
                                 person(6, 0, 0, "f", "Kunz", "Eva", "1790.01.01", ""),
                                 person(7, 0, 6, "m", "Kunz", "Paul", "", ""),
                                 person(8, 0, 6, "f", "Kunz", "Ida", "1815.07.03", ""),
                                 person(9, 0, 0, "m", "Still", "Otto", "1900.01.01", "1950.01.01", "ja"),
                                 person(11, 0, 0, "u", "Ohne", "Kim", "1801.01.01", "1802.01.01")});
        const auto union_ = [](int en, int man, int wife, const char* date, const char* text = "") {
            return QVariantMap{{f::EN, en},     {f::PNM, man},  {f::ENrM, en == 2 ? 2 : 1},
                               {f::PNF, wife},  {f::ENrF, 1},   {f::V, QStringLiteral("X")},
                               {f::Datum, QString::fromUtf8(date)}, {f::Text, QString::fromUtf8(text)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {union_(1, 1, 2, "01.05.1825"), union_(2, 1, 3, "10.04.1831"),
                                 union_(3, 0, 6, "12.06.1812", "Hans Huber > *03.03.1785 +1840")});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        options.set(familydb::options::mPunt, true);
        options.set(familydb::options::oLeb, true);
        options.set(familydb::options::Edit1, QStringLiteral("2100"));
    }

    void start() {
        reports::StatisticsSettings s;
        s.legitimacy = false;
        tables.InitStatistics(s);
    }
    QStringList collect(int pn) {
        LifeDataCollector c(*database, tables);
        if (!c.CollectLifeData(pn)) return {QStringLiteral("<nicht gesammelt>")};
        return c.LifeDataLines;
    }
    int slotTotal(int k, int period = 0) const {
        int n = 0;
        for (int b = 0; b <= reports::LifeDataMaxBin; ++b) n += tables.count(period, b, k);
        return n;
    }

    LifeDataTables tables;
};

TEST_F(LifeDataCollectionTest, TheSummaryLinesOfAManWithTwoMarriages) {
    start();
    // Ages: death 70.27, first marriage 25.14, Anna 4.81 years younger; children from the
    // marriage 0.76, then 2.43 and the twin 0.00; first and last child at 25.90 and 28.33,
    // Anna then 23.51; Anna died at 25.08; remarried 1.19 years after, at 31.08, Berta 9.90
    // years younger.
    EXPECT_EQ(collect(1),
              QStringList({"a=70.27 I.oo=25.14 d=4.81 aek=25.90 1.K=0.76 2.K=2.43 3.K=0.00 alk=28.33 aplk=23.51 ",
                           "ap=25.08 ", "dh=1.19 II.oo=31.08 d=9.90 ", "2 Ehe(n) "}));
    // Counted: his age (period 3, "1740 bis 1840"), the interval from the marriage in slot
    // 17 and the one between the first two children in slot 22; the twin is no interval.
    EXPECT_EQ(tables.count(3, tables.BinOf(1, 70.27), 1), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(17, 0.76), 17), 1);
    EXPECT_EQ(slotTotal(17), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(22, 2.43), 22), 1);
    EXPECT_EQ(slotTotal(22), 1);
    EXPECT_EQ(tables.twinCount(0), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(25, 3), 25), 1);  // three births in the first marriage
    EXPECT_EQ(slotTotal(25), 1);                              // none counted for the second
    EXPECT_EQ(tables.count(0, tables.BinOf(26, 2), 26), 1);  // two marriages
    EXPECT_EQ(tables.count(0, 5, 28), 1);                     // married in May ...
    EXPECT_EQ(tables.count(0, 4, 28), 1);                     // ... and in April
    EXPECT_EQ(tables.count(0, 3, 29), 1);                     // born in March
    EXPECT_EQ(tables.count(0, 6, 31), 1);                     // died in June
    EXPECT_EQ(tables.count(0, tables.BinOf(23, 28.33), 23), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(24, 23.51), 24), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(15, 1.19), 15), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(11, 31.08), 11), 1);
    // The first marriage lasted until Anna's death (4.76 years); the second has no end.
    EXPECT_EQ(slotTotal(33), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(33, 4.76), 33), 1);
    // Living years: 1800-1870, ten in each interval from 1801-1810 to 1861-1870.
    EXPECT_EQ(tables.yearCount(187, reports::YearLiving, 0), 10);
    EXPECT_EQ(tables.yearCount(181, reports::YearLiving, 0), 10);
    EXPECT_EQ(tables.yearCount(188, reports::YearLiving, 0), 0);
    EXPECT_EQ(tables.yearCount(180, reports::YearBirths, 0), 1);
}

TEST_F(LifeDataCollectionTest, TheWifeOfARecordedHusbandLeavesTheSharedValuesToHim) {
    start();
    // The ages at the last child are written for her as well (23.51, Karl then 28.33).
    EXPECT_EQ(collect(2), QStringList({"a=25.08 oo=20.33 d=-4.81 aek=21.08 1.K=0.76 2.K=2.43 3.K=0.00 alk=23.51 aplk=28.33 ",
                                       "ap=70.27 ", "1 Ehe(n) w=-40.37 "}));
    // Her own ages count: at marriage, at the first child and at each birth.
    EXPECT_EQ(tables.count(0, tables.BinOf(10, 20.33), 10), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(19, 21.08), 19), 1);
    EXPECT_EQ(slotTotal(21), 3);
    EXPECT_EQ(slotTotal(20), 0);
    // The couple's values do not: marriage month, intervals, births per marriage, the ages
    // at the last child; the twins are counted by every parent.
    for (int k : {17, 22, 23, 24, 25, 28, 33}) EXPECT_EQ(slotTotal(k), 0) << "slot " << k;
    EXPECT_EQ(tables.twinCount(0), 1);
    // The age difference is counted from both spouses, with its sign, and the widowhood from
    // every person.
    EXPECT_EQ(tables.count(0, tables.BinOf(13, -4.81), 13), 1);
    EXPECT_EQ(tables.count(0, tables.BinOf(30, -40.37), 30), 1);
}

TEST_F(LifeDataCollectionTest, AWifeWithoutHusbandRecordIsTheCountingSide) {
    start();
    // The partner's birth comes from the marriage text (03.03.1785, 4.83 years older); his
    // death is a bare year and thus unknown. Paul has no birth date: no item, and Ida's
    // interval is measured from the marriage.
    EXPECT_EQ(collect(6), QStringList({"oo=22.44 d=-4.83 2.K=3.06 alk=25.50 aplk=30.33 ", "1 Ehe(n) "}));
    EXPECT_EQ(tables.count(0, 6, 28), 1);  // married in June, counted from her record
    EXPECT_EQ(tables.count(0, tables.BinOf(17, 3.06), 17), 1);
    EXPECT_EQ(slotTotal(22), 0);
    EXPECT_EQ(tables.count(0, tables.BinOf(25, 2), 25), 1);  // two children in the marriage
    EXPECT_EQ(slotTotal(23) + slotTotal(24), 0);              // the last child: husbands only
    // Without a death date she is taken as living 60 years from her birth; her partner's birth
    // is known, so no years are guessed for him.
    EXPECT_EQ(tables.yearCount(179, reports::YearLiving, 1), 0);
    EXPECT_EQ(tables.yearCount(180, reports::YearLiving, 1), 10);
    EXPECT_EQ(tables.yearCount(185, reports::YearLiving, 1), 10);
    EXPECT_EQ(tables.yearCount(186, reports::YearLiving, 1), 0);
    EXPECT_EQ(tables.yearCount(182, reports::YearLiving, 0), 0);
}

TEST_F(LifeDataCollectionTest, HiddenPersonsAndFamilyAnalysisMode) {
    start();
    EXPECT_EQ(collect(9), QStringList({"<nicht gesammelt>"}));
    EXPECT_EQ(slotTotal(1), 0);
    // A person of unknown sex ("u") counts as a woman.
    EXPECT_EQ(collect(11), QStringList({"a=1.00 "}));
    EXPECT_EQ(tables.count(0, tables.BinOf(2, 1.0), 2), 1);

    // With the tables inactive (the family analysis) the lines come and nothing is counted.
    LifeDataTables quiet;
    LifeDataCollector c(*database, quiet);
    ASSERT_TRUE(c.CollectLifeData(1));
    EXPECT_EQ(c.LifeDataLines.size(), 4);
    EXPECT_TRUE(c.LifeDataLines.first().startsWith(QStringLiteral("a=70.27 ")));
    EXPECT_EQ(quiet.count(0, tables.BinOf(1, 70.27), 1), 0);
    EXPECT_EQ(quiet.yearCount(181, reports::YearLiving, 0), 0);
}

TEST_F(LifeDataCollectionTest, QualifiedDatesGiveNoValues) {
    // Karl's death made "about", the first marriage "before": no age at death, no marriage age.
    ASSERT_TRUE(database->GoToPN(1));
    database->ATab->edit();
    database->ATab->setValue(f::SD, QStringLiteral("c"));
    database->ATab->post();
    start();
    const QStringList lines = collect(1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("a=70"))) << lines.join(u'|').toStdString();
    EXPECT_EQ(slotTotal(1), 0);
    EXPECT_EQ(slotTotal(31), 0);
    // The birth is still exact: the marriage age and the children count.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("I.oo=25.14 "))) << lines.join(u'|').toStdString();
}

TEST_F(LifeDataCollectionTest, MarriagesDatedByMonthOrYearAloneKeepTheirYear) {
    // Union dates are kept as typed: a missing day and month are blanks in front of the year,
    // which a trimmed value has lost. A month and year is read with the first of the month
    // (the same 25.14 years as 01.05.1825); a year alone is no exact date and counts nothing.
    const struct {
        const char* datum;
        const char* first;
        int ageCounts, monthCounts;
    } cases[] = {
        {"  .05.1825", "a=70.27 I.oo=25.14 ", 2, 2},
        {".05.1825", "a=70.27 I.oo=25.14 ", 2, 2},
        {"  .  .1825", "a=70.27 I.oo=? ", 1, 1},
        {".  .1825", "a=70.27 I.oo=? ", 1, 1},
        {"1825", "a=70.27 I.oo=? ", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datum);
        ASSERT_TRUE(database->ETab->locate(f::EN, {1}));
        database->ETab->edit();
        database->ETab->setValue(f::Datum, QString::fromUtf8(c.datum));
        database->ETab->post();
        start();
        const QStringList lines = collect(1);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().startsWith(QString::fromUtf8(c.first))) << lines.join(u'|').toStdString();
        EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("oo=-"))) << lines.join(u'|').toStdString();
        EXPECT_EQ(slotTotal(9) + slotTotal(11), c.ageCounts);  // ages at the first and the second marriage
        EXPECT_EQ(slotTotal(28), c.monthCounts);                // marriage months
        for (int k : {9, 11, 15, 17, 33})
            for (int period = 0; period < reports::LifeDataMaxPeriods; ++period)
                EXPECT_EQ(tables.count(period, 0, k), 0) << "slot " << k << ", period " << period;
    }
}

TEST_F(LifeDataCollectionTest, TheRunKeepsItsReaderAndFillsTheTimeDiagrams) {
    reports::LifeDataCounts counts;
    reports::StatisticsSettings s;
    s.legitimacy = false;
    reports::StartLifeData(counts, s, false);
    for (int pn : {1, 2, 3, 9}) reports::CollectLifeDataLines(*database, pn, counts);
    EXPECT_TRUE(counts.collector);
    reports::FinishLifeData(counts);
    EXPECT_FALSE(counts.collector);
    EXPECT_EQ(counts.persons, 3);
    // Century 1800-1899, interval 1821-1830 (bin 3): Karl, Anna until 1830, Berta from 1810.
    EXPECT_EQ(counts.tables.count(3, 3, 34), 1);
    EXPECT_EQ(counts.tables.count(3, 3, 35), 2);  // Anna and Berta
    // Births of 1800 (Karl, interval 180 = bin 0) and 1805 and 1810 (bin 1).
    EXPECT_EQ(counts.tables.count(3, 0, 36), 1);
    EXPECT_EQ(counts.tables.count(3, 1, 36), 2);
    EXPECT_EQ(counts.tables.count(3, 3, 37), 2);  // the 1825 marriage from both spouses
}

}  // namespace

namespace {

// A person row of the fixtures below, without the privacy marker.
QVariantMap shownPerson(int pn, int father, int mother, const char* sex, const char* surname, const char* given,
                        const char* born, const char* died = "") {
    return QVariantMap{{f::PN, pn},
                       {f::Vater, father},
                       {f::Mutter, mother},
                       {f::Geschl, QString::fromUtf8(sex)},
                       {f::FName, QString::fromUtf8(surname)},
                       {f::VName, QString::fromUtf8(given)},
                       {f::GebDat, QString::fromUtf8(born)},
                       {f::SterDat, QString::fromUtf8(died)},
                       {f::Punt, QStringLiteral("nein")}};
}

// A statistics run's tables are active and read everything at once; the family analysis
// leaves them inactive and asks person by person.
void startStatisticsRun(LifeDataTables& tables, bool statisticsRun) {
    if (!statisticsRun) return;
    reports::StatisticsSettings s;
    s.legitimacy = false;
    tables.InitStatistics(s);
}

// Wilhelm Maier (20) *01.01.1850 and Rosa Groß (21) *01.01.1855, married 01.06.1875; their
// children were entered youngest first, each with a lower person number than the older ones:
// Käthe (22) *01.06.1880, Jürgen (23) *01.03.1878, Änne (24) *01.04.1876. The statistics take
// them in birth order: the eldest gives the age at the first child (26.25) and the first
// interval, from the marriage (0.83), then 1.92 and 2.25 years between the births; the
// youngest the age at the last child (30.41, Rosa then 25.41).
class ChildrenOutOfBirthOrderTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                                {shownPerson(20, 0, 0, "m", "Maier", "Wilhelm", "1850.01.01"),
                                 shownPerson(21, 0, 0, "f", "Groß", "Rosa", "1855.01.01"),
                                 shownPerson(22, 20, 21, "f", "Maier", "Käthe", "1880.06.01"),
                                 shownPerson(23, 20, 21, "m", "Maier", "Jürgen", "1878.03.01"),
                                 shownPerson(24, 20, 21, "f", "Maier", "Änne", "1876.04.01")});
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {QVariantMap{{f::EN, 1},
                                             {f::PNM, 20},
                                             {f::ENrM, 1},
                                             {f::PNF, 21},
                                             {f::ENrF, 1},
                                             {f::V, QStringLiteral("X")},
                                             {f::Datum, QStringLiteral("01.06.1875")}}});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
    // The values of slot k over all periods (period 0 holds them all).
    int slotTotal(const LifeDataTables& tables, int k) const {
        int n = 0;
        for (int b = 0; b <= reports::LifeDataMaxBin; ++b) n += tables.count(0, b, k);
        return n;
    }
};

TEST_F(ChildrenOutOfBirthOrderTest, TheChildrenCountInTheOrderOfTheirBirths) {
    // A statistics run reads the children with all persons at once; the family analysis
    // (tables inactive) asks for them couple by couple. Both take them by birth.
    for (const bool statisticsRun : {true, false}) {
        SCOPED_TRACE(statisticsRun ? "statistics run" : "family analysis");
        LifeDataTables tables;
        startStatisticsRun(tables, statisticsRun);
        LifeDataCollector father(*database, tables);
        ASSERT_TRUE(father.CollectLifeData(20));
        EXPECT_EQ(father.LifeDataLines,
                  QStringList({"oo=25.41 d=5.00 aek=26.25 1.K=0.83 2.K=1.92 3.K=2.25 alk=30.41 aplk=25.41 ", "1 Ehe(n) "}));
        LifeDataCollector mother(*database, tables);
        ASSERT_TRUE(mother.CollectLifeData(21));
        EXPECT_EQ(mother.LifeDataLines,
                  QStringList({"oo=20.41 d=-5.00 aek=21.25 1.K=0.83 2.K=1.92 3.K=2.25 alk=25.41 aplk=30.41 ", "1 Ehe(n) "}));
        if (!statisticsRun) continue;
        // Counted from his side: the first interval from the marriage, the two between births.
        EXPECT_EQ(slotTotal(tables, 17), 1);
        EXPECT_EQ(tables.count(0, tables.BinOf(17, 0.83), 17), 1);
        EXPECT_EQ(slotTotal(tables, 22), 2);
        EXPECT_EQ(slotTotal(tables, 18), 1);  // his age at the first child
    }
}

}  // namespace

namespace {

// The statements the table layer runs are counted on the connections the fixture opens.
class LifeDataStatementsTest : public LifeDataCollectionTest {
protected:
    void SetUp() override {
        db::setStatementCounting(true);
        LifeDataCollectionTest::SetUp();
    }
    void TearDown() override {
        LifeDataCollectionTest::TearDown();
        db::setStatementCounting(false);
    }
    // The statements of one statistics run over `persons`.
    qint64 runStatements(const QList<int>& persons) {
        reports::LifeDataCounts counts;
        reports::StatisticsSettings s;
        s.legitimacy = false;
        reports::StartLifeData(counts, s, false);
        db::resetStatementCount();
        for (int pn : persons) reports::CollectLifeDataLines(*database, pn, counts);
        reports::FinishLifeData(counts);
        return db::statementCount();
    }
};

TEST_F(LifeDataStatementsTest, ARunReadsThePersonsAndTheirMarriagesOnceAndFindsTheChildrenInThem) {
    // The persons, their marriages, life phases and godparents come from the reads of the
    // run's first person; the children of a marriage are found among the persons read. So
    // Karl with his two wives, Eva, whose husband is known only from the marriage text, and
    // their five children cost no more than Karl alone.
    const qint64 alone = runStatements({1});
    EXPECT_GT(alone, 0);
    const struct {
        const char* what;
        QList<int> persons;
    } runs[] = {
        {"the married persons", {1, 2, 3, 6}},
        {"the married persons and their children", {1, 2, 3, 6, 4, 5, 10, 7, 8}},
        {"the children first, then their parents", {4, 5, 10, 7, 8, 1, 2, 3, 6}},
        {"the hidden Otto", {1, 9}},
    };
    for (const auto& run : runs) EXPECT_EQ(runStatements(run.persons), alone) << run.what;
}

}  // namespace

namespace {

// Maria Kühn (30) *01.01.1800 was married twice, and her husbands number their marriages
// the other way round:
//   I.  01.01.1820 Jan Nowak (31) *01.01.1795 +01.01.1828, his second marriage (his first,
//       01.01.1818, to Zofia Wiśniewska (32) *01.01.1797 +01.01.1819);
//   II. 01.01.1830 Иван Петров (33) *01.01.1805, his first marriage.
// The second marriage was entered first. Her marriages go by her own ordinal, whichever way
// the collection reads them.
class WifeOrdinalsTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                                {shownPerson(30, 0, 0, "f", "Kühn", "Maria", "1800.01.01"),
                                 shownPerson(31, 0, 0, "m", "Nowak", "Jan", "1795.01.01", "1828.01.01"),
                                 shownPerson(32, 0, 0, "f", "Wiśniewska", "Zofia", "1797.01.01", "1819.01.01"),
                                 shownPerson(33, 0, 0, "m", "Петров", "Иван", "1805.01.01")});
        const auto union_ = [](int en, int man, int ordinalM, int wife, int ordinalF, const char* date) {
            return QVariantMap{{f::EN, en},         {f::PNM, man},          {f::ENrM, ordinalM},
                               {f::PNF, wife},      {f::ENrF, ordinalF},    {f::V, QStringLiteral("X")},
                               {f::Datum, QString::fromUtf8(date)}};
        };
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {union_(1, 33, 1, 30, 2, "01.01.1830"), union_(2, 31, 1, 32, 1, "01.01.1818"),
                                 union_(3, 31, 2, 30, 1, "01.01.1820")});
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
};

TEST_F(WifeOrdinalsTest, AWomansMarriagesFollowHerOwnOrdinal) {
    for (const bool statisticsRun : {true, false}) {
        SCOPED_TRACE(statisticsRun ? "statistics run" : "family analysis");
        LifeDataTables tables;
        startStatisticsRun(tables, statisticsRun);
        // Married at 20 to Jan, five years older, who died at 33; a widow for two years, then
        // married at 30 to Иван, five years younger.
        LifeDataCollector maria(*database, tables);
        ASSERT_TRUE(maria.CollectLifeData(30));
        EXPECT_EQ(maria.LifeDataLines,
                  QStringList({"I.oo=20.00 d=-5.00 ap=33.00 ", "dh=2.00 II.oo=30.00 d=5.00 ", "2 Ehe(n) "}));
        // Jan's own two marriages go by his ordinal: Zofia first, Maria second.
        LifeDataCollector jan(*database, tables);
        ASSERT_TRUE(jan.CollectLifeData(31));
        EXPECT_EQ(jan.LifeDataLines,
                  QStringList({"a=33.00 I.oo=23.00 d=2.00 ap=22.00 ", "dh=1.00 II.oo=25.00 d=5.00 ", "2 Ehe(n) "}));
    }
}

}  // namespace
