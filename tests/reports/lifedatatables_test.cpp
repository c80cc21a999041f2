// The tables of a life-data statistics run: binning at the bin edges, the counting sides,
// periods at their boundaries and their captions, the years lived per interval (a life
// inside one interval counted once, spans at the edge of the covered centuries), the time
// diagrams for each interval width, the test table of single values, and wild input.

#include "reports/statistics/lifedatatables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using reports::LifeDataTables;
using reports::StatisticsSettings;

LifeDataTables started(int interval = 10, QStringList boundaries = {}) {
    StatisticsSettings s;
    s.interval = interval;
    if (!boundaries.isEmpty()) s.boundaries = boundaries;
    LifeDataTables t;
    t.InitStatistics(s);
    return t;
}

TEST(LifeDataTables, ValuesFallIntoTheBinsAtTheirEdges) {
    struct Case {
        int slot;
        double value;
        int bin;
    };
    const Case cases[] = {
        {1, 0.0, 0},     {1, 4.99, 1},   {1, 5.0, 2},    {1, 120, 19},   {1, -3, 0},
        {1, 94.9, 19},   {5, 0.0191, 1}, {5, 0.0385, 3}, {17, -1, 0},    {17, -0.99, 1},
        {17, 3.2, 17},   {25, 1, 0},     {25, 3, 2},     {26, 1, 1},     {26, 9, 6},
        {28, 1, 1},      {28, 12, 12},   {31, 6, 6},     {13, -12, 0},   {13, 0, 6},
    };
    for (const Case& c : cases) {
        LifeDataTables t = started();
        t.AddLifeDataValue(0, c.slot, c.value, -1, 2);
        EXPECT_EQ(t.count(0, c.bin, c.slot), 1) << "slot " << c.slot << " value " << c.value;
        EXPECT_EQ(t.count(2, c.bin, c.slot), 1) << "slot " << c.slot << " value " << c.value;
        int all = 0;
        for (int b = 0; b <= reports::LifeDataMaxBin; ++b) all += t.count(0, b, c.slot);
        EXPECT_EQ(all, 1) << "slot " << c.slot << " value " << c.value;
    }
}

TEST(LifeDataTables, TheSideDecidesWhoCountsAndTheTextIsAlwaysWritten) {
    LifeDataTables t = started();
    // A woman's value offered with side 0 (counted from the husband only) is formatted, not
    // counted.
    EXPECT_EQ(t.AddLifeDataValue(1, 23, 30.456, 0, 3), QStringLiteral("30.46"));
    EXPECT_EQ(t.count(0, t.BinOf(24, 30.456), 24), 0);
    // The man's value goes into his slot; the woman's own value with side -1 into hers.
    t.AddLifeDataValue(0, 23, 30.456, 0, 3);
    EXPECT_EQ(t.count(0, t.BinOf(23, 30.456), 23), 1);
    t.AddLifeDataValue(1, 1, 70, -1, 3);
    EXPECT_EQ(t.count(0, t.BinOf(2, 70), 2), 1);
    EXPECT_EQ(t.count(0, t.BinOf(1, 70), 1), 0);
    // A sex index pointing below the slot counts nowhere when the side refuses it.
    t.AddLifeDataValue(-1, 24, 20, 0, 3);
    EXPECT_EQ(t.count(0, t.BinOf(23, 20), 23), 0);

    // Inactive tables (the family analysis) only format.
    LifeDataTables quiet;
    EXPECT_FALSE(quiet.StatisticsActive);
    EXPECT_EQ(quiet.AddLifeDataValue(0, 1, -2.5, -1, 1), QStringLiteral("-2.50"));
    EXPECT_EQ(quiet.count(0, 0, 1), 0);
}

TEST(LifeDataTables, PeriodsEndAtTheirBoundaryAndKeepTheTypedCaptions) {
    LifeDataTables t = started(10, {QStringLiteral("1640"), QStringLiteral("1740"), QStringLiteral(" 1840"),
                                    QStringLiteral("1940")});
    EXPECT_EQ(t.PerCtr(), 4);
    EXPECT_EQ(t.PeriodCaptions(), QStringList({"alle", "bis 1640", "1640 bis 1740", "1740 bis 1840", "1840 bis 1940",
                                               "nach 1940"}));
    struct Case {
        double value;
        int period;
    };
    // A date inside the boundary year already belongs to the next period.
    const Case cases[] = {{1639.9, 1}, {1640.0, 1}, {1640.003, 2}, {1740, 2}, {1939.5, 4}, {1940.5, 5},
                          {-60, 1},    {2500, 5}};
    for (const Case& c : cases) EXPECT_EQ(t.PeriodOfDate(c.value), c.period) << c.value;

    // A cell that is no number counts as the year 0 and keeps its text in the caption.
    LifeDataTables bad = started(10, {QStringLiteral("17x0"), QStringLiteral("1800")});
    EXPECT_EQ(bad.PeriodCaptions(), QStringList({"alle", "bis 17x0", "17x0 bis 1800", "nach 1800"}));
    EXPECT_EQ(bad.PeriodOfDate(1700), 2);
    EXPECT_EQ(bad.PeriodOfDate(-5), 1);
    EXPECT_EQ(bad.PeriodOfDate(1900), 3);
    // Values of the last period are counted there and in "alle".
    bad.AddLifeDataValue(0, 1, 50, -1, bad.PeriodOfDate(1900));
    EXPECT_EQ(bad.count(3, bad.BinOf(1, 50), 1), 1);
    EXPECT_EQ(bad.count(0, bad.BinOf(1, 50), 1), 1);
}

TEST(LifeDataTables, LivingYearsAreSpreadOverTheIntervals) {
    struct Case {
        const char* what;
        double from, to;
        QList<std::pair<int, int>> expected;  // interval -> years
    };
    const Case cases[] = {
        {"born in the interval's first year", 1801.4, 1850.2, {{180, 0}, {181, 9}, {182, 10}, {185, 10}, {186, 0}}},
        {"born in the year before it", 1800.4, 1850.2, {{181, 10}, {182, 10}, {185, 10}, {186, 0}}},
        {"ending inside an interval", 1801.4, 1853.7, {{181, 9}, {185, 10}, {186, 3}, {187, 0}}},
        // Counted once: the Part's two parts would give 8 + 5 = 13 years for a three-year life.
        {"a life inside one interval", 1802.2, 1805.9, {{180, 0}, {181, 3}, {182, 0}}},
        {"a life ending at the interval's end", 1802.2, 1810.9, {{181, 8}, {182, 0}}},
        // Years before the table's first interval (741-750 for ten years) or after its last
        // (3991-4000) are dropped, not heaped onto the edge intervals.
        {"a life before the table", 500, 700, {{75, 0}, {76, 0}}},
        {"across the lower edge", 730.5, 770.5, {{75, 10}, {76, 10}, {77, 10}, {78, 0}}},
        {"across the upper edge", 3985.5, 4030.5, {{399, 5}, {400, 10}}},
        {"a life in the 21st century", 1985.5, 2030.5, {{199, 5}, {200, 10}, {203, 10}, {204, 0}}},
        {"death before birth", 1850, 1820, {{182, 0}, {183, 0}, {185, 0}}},
        {"across the year 0", -30, 20, {{75, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        LifeDataTables t = started(10);
        t.AddLivingYears(reports::YearLiving, 1, c.from, c.to);
        for (const auto& [e, years] : c.expected)
            EXPECT_EQ(t.yearCount(e, reports::YearLiving, 1), years) << c.what << ", interval " << e;
        EXPECT_EQ(t.yearCount(182, reports::YearLiving, 0), 0) << c.what << ": the other sex";
    }
}

TEST(LifeDataTables, EventsAreCountedInTheIntervalOfTheirRoundedYear) {
    LifeDataTables t = started(10);
    t.CountYearEvent(reports::YearBirths, 0, 1800.4);   // 1800 -> interval 180 (1791-1800)
    t.CountYearEvent(reports::YearBirths, 0, 1800.6);   // 1801 -> 181
    t.CountYearEvent(reports::YearDeaths, 0, 700.2);    // before the table's first interval
    t.CountYearEvent(reports::YearDeaths, 0, -1850.0);  // a negative year: ignored
    t.CountYearEvent(reports::YearDeaths, 0, std::numeric_limits<double>::quiet_NaN());
    t.CountYearEvent(reports::YearMarriages, 0, 0);     // an unknown date
    EXPECT_EQ(t.yearCount(180, reports::YearBirths, 0), 1);
    EXPECT_EQ(t.yearCount(181, reports::YearBirths, 0), 1);
    int deaths = 0, marriages = 0;
    for (int e = reports::YearTableFirst; e <= reports::YearTableLast; ++e) {
        deaths += t.yearCount(e, reports::YearDeaths, 0);
        marriages += t.yearCount(e, reports::YearMarriages, 0);
    }
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(marriages, 0);
}

TEST(LifeDataTables, TimeDiagramsShowEachCenturyByInterval) {
    struct Case {
        int interval;
        int bins;        // last bin of the time-diagram slots
        int lastFilled;  // last bin FillTimeDiagrams fills
    };
    for (const Case c : {Case{5, 21, 20}, Case{10, 11, 10}, Case{20, 6, 5}}) {
        LifeDataTables t = started(c.interval);
        for (int k = 34; k <= 38; ++k) EXPECT_EQ(t.slot(k).Bins, c.bins) << c.interval;
        EXPECT_EQ(t.slot(34).Width, c.interval);
        // Ten men living through the whole 18th century, births in 1700 and 1760.
        for (int i = 0; i < 10; ++i) t.AddLivingYears(reports::YearLiving, 0, 1680, 1820);
        t.CountYearEvent(reports::YearBirths, 0, 1760.2);
        t.CountYearEvent(reports::YearBirths, 0, 1700.2);
        t.FillTimeDiagrams();
        // Century index 2 is 1700-1799: every filled bin holds the ten men.
        for (int b = 0; b <= c.lastFilled; ++b) EXPECT_EQ(t.count(2, b, 34), 10) << c.interval << " bin " << b;
        EXPECT_EQ(t.count(2, c.bins, 34), 0) << c.interval;
        EXPECT_EQ(t.count(2, 0, 35), 0);
        // 1760 ends an interval of every width: bin 60 / interval.
        EXPECT_EQ(t.count(2, 60 / c.interval, 36), 1) << c.interval;
        // 1700 ends the interval of bin 0 of its century and the last bin of the one before.
        EXPECT_EQ(t.count(2, 0, 36), 1) << c.interval;
        EXPECT_EQ(t.count(1, c.lastFilled, 36), 1) << c.interval;
    }
}

TEST(LifeDataTables, TheTestTableKeepsTheFirstFiftyValues) {
    StatisticsSettings s;
    s.keepSingleValues = true;
    LifeDataTables t;
    t.InitStatistics(s);
    for (int i = 1; i <= 51; ++i) t.AddLifeDataValue(0, 33, i * 0.5, -1, 1);
    EXPECT_EQ(t.singleValueCount(33), 51);
    const QList<double> kept = t.singleValues(33);
    ASSERT_EQ(kept.size(), 50);
    EXPECT_DOUBLE_EQ(kept.first(), 0.5);
    EXPECT_DOUBLE_EQ(kept.last(), 25.0);
    int counted = 0;
    for (int b = 0; b <= reports::LifeDataMaxBin; ++b) counted += t.count(0, b, 33);
    EXPECT_EQ(counted, 51);

    // Without the option nothing is kept; a new run forgets the last one.
    t.InitStatistics(StatisticsSettings());
    t.AddLifeDataValue(0, 33, 3, -1, 1);
    EXPECT_EQ(t.singleValueCount(33), 0);
    EXPECT_EQ(t.count(0, t.BinOf(33, 25.0), 33), 0);
}

TEST(LifeDataTables, WildValuesStayInsideTheTables) {
    LifeDataTables t = started();
    for (double v : {1.0e300, -1.0e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        t.AddLifeDataValue(0, 1, v, -1, 99);  // a period outside the table as well
    EXPECT_EQ(t.count(0, 19, 1), 2);          // huge and infinite
    EXPECT_EQ(t.count(0, 0, 1), 2);           // very negative and not a number
    t.AddLivingYears(reports::YearLiving, 0, -1.0e300, 1.0e300);
    for (int e : {75, 180, 400}) EXPECT_EQ(t.yearCount(e, reports::YearLiving, 0), 10) << e;
    // Slots and periods outside the ranges count nothing.
    t.AddLifeDataValue(0, 39, 5, -1, 1);
    t.AddLifeDataValue(0, 0, 5, -1, 1);
    EXPECT_EQ(t.count(0, 1, 39), 0);
    EXPECT_EQ(t.slot(39).Title, QString());
}

TEST(LifeDataTables, SlotsCarryTheirDiagramTitlesAndSeries) {
    const LifeDataTables t = started();
    EXPECT_EQ(t.slot(1).Title, QStringLiteral("Lebensalter"));
    EXPECT_EQ(t.slot(2).Title, QString());
    EXPECT_EQ(t.slot(2).SeriesName, QStringLiteral("Frauen"));
    EXPECT_EQ(t.slot(15).Title, QStringLiteral("Zeitspanne bis zur Wiederverheiratung"));
    EXPECT_EQ(t.slot(38).Title, QStringLiteral("Sterbefälle"));
    EXPECT_EQ(t.slot(34).Step, 1);
    EXPECT_EQ(t.slot(36).Step, 0);
    EXPECT_NE(t.slot(1).Colour, t.slot(2).Colour);
    EXPECT_EQ(t.LegendLines().size(), 5);
    EXPECT_TRUE(t.LegendLines().at(3).startsWith(QStringLiteral("Knaben")));
}

}  // namespace
