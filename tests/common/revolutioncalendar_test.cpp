// The French revolutionary calendar against the Gregorian one.
#include "common/revolutioncalendar.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QDate>

// File-local names of this source stay its own inside a unity batch.
namespace unit_revolutioncalendar_test {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(RevolutionCalendar, GregorianToRevolution) {
    struct Case {
        int day, month, year;
        bool inRange;
        int rYear, rMonth, rDay;
    };
    const Case cases[] = {
        {22, 9, 1792, true, 1, 0, 1},    // 1 Vendémiaire I
        {21, 10, 1792, true, 1, 0, 30},  // 30 Vendémiaire I
        {21, 9, 1793, true, 1, 11, 35},  // the fifth complementary day
        {22, 9, 1793, true, 2, 0, 1},
        {23, 9, 1795, true, 4, 0, 1},
        {22, 9, 1795, true, 3, 11, 36},  // year III has six complementary days
        {9, 11, 1799, true, 8, 1, 18},   // 18 Brumaire VIII
        {31, 12, 1805, true, 14, 3, 10},
        {21, 9, 1792, false, 0, 0, 0},
        {1, 1, 1806, false, 0, 0, 0},
        {31, 2, 1800, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RevolutionDate r;
        EXPECT_EQ(GregorianToRevolution(c.day, c.month, c.year, r), c.inRange) << c.day << "." << c.month << "." << c.year;
        if (!c.inRange)
            continue;
        EXPECT_EQ(r.Year, c.rYear) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(r.MonthIndex, c.rMonth) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(r.Day, c.rDay) << c.day << "." << c.month << "." << c.year;
    }
    EXPECT_EQ(RevolutionMonthNames().at(1), u("Brumaire"));
    EXPECT_EQ(RevolutionYearName(8), u("VIII"));
}

TEST(RevolutionCalendar, RevolutionToGregorianAndErrors) {
    struct Case {
        int rYear, rMonth, rDay;
        RevolutionError error;
        int day, month, year;
        const char* message;
    };
    const Case cases[] = {
        {1, 0, 30, RevolutionError::None, 21, 10, 1792, ""},
        {4, 0, 1, RevolutionError::None, 23, 9, 1795, ""},
        {3, 11, 36, RevolutionError::None, 22, 9, 1795, ""},
        {3, 4, 36, RevolutionError::None, 22, 9, 1795, ""},  // complementary days belong to Fructidor
        {4, 11, 36, RevolutionError::TooFewComplementary, 0, 0, 0, "Dieses Jahr hat nur 5 Ergänzungstage!"},
        {4, 11, 0, RevolutionError::BadDay, 0, 0, 0, "Fehlerhafte Tag-Eingabe"},
        {4, 11, 37, RevolutionError::BadDay, 0, 0, 0, "Fehlerhafte Tag-Eingabe"},
        {15, 0, 1, RevolutionError::BadYearOrMonth, 0, 0, 0, "Eingabefehler"},
    };
    for (const Case& c : cases) {
        int day = 0, month = 0, year = 0;
        const RevolutionError e = RevolutionToGregorian({c.rYear, c.rMonth, c.rDay}, day, month, year);
        EXPECT_EQ(e, c.error) << c.rDay << "/" << c.rMonth << "/" << c.rYear;
        EXPECT_EQ(RevolutionErrorText(e, c.rYear), u(c.message));
        if (e != RevolutionError::None)
            continue;
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(year, c.year);
    }
}

// Years III, VII and XI end with six complementary days, every other year with five.
constexpr int kComplementaryDays[14] = {5, 5, 6, 5, 5, 5, 6, 5, 5, 5, 6, 5, 5, 5};
// 1 Vendémiaire of the years I to XIV in the Gregorian calendar.
const QDate kNewYear[14] = {{1792, 9, 22}, {1793, 9, 22}, {1794, 9, 22}, {1795, 9, 23}, {1796, 9, 22},
                            {1797, 9, 22}, {1798, 9, 22}, {1799, 9, 23}, {1800, 9, 23}, {1801, 9, 23},
                            {1802, 9, 23}, {1803, 9, 24}, {1804, 9, 23}, {1805, 9, 23}};

TEST(RevolutionCalendar, EveryDayRoundTripsWithoutGaps) {
    RevolutionDate previous;
    int newYears = 0, sixDayEnds = 0;
    for (QDate d(1792, 9, 22); d <= QDate(1805, 12, 31); d = d.addDays(1)) {
        RevolutionDate r;
        ASSERT_TRUE(GregorianToRevolution(d.day(), d.month(), d.year(), r)) << d.toString(Qt::ISODate).toStdString();
        int day = 0, month = 0, year = 0;
        ASSERT_EQ(RevolutionToGregorian(r, day, month, year), RevolutionError::None);
        ASSERT_EQ(QDate(year, month, day), d);
        if (previous.Year != 0) {
            // The day after the previous one: next day of the month, first of the next month,
            // or 1 Vendémiaire after the last complementary day.
            const int lastDay = previous.MonthIndex == 11 ? 30 + kComplementaryDays[previous.Year - 1] : 30;
            if (previous.Day < lastDay) {
                ASSERT_EQ(r.Year, previous.Year);
                ASSERT_EQ(r.MonthIndex, previous.MonthIndex);
                ASSERT_EQ(r.Day, previous.Day + 1);
            } else if (previous.MonthIndex < 11) {
                ASSERT_EQ(r.Year, previous.Year);
                ASSERT_EQ(r.MonthIndex, previous.MonthIndex + 1);
                ASSERT_EQ(r.Day, 1);
            } else {
                ASSERT_EQ(r.Year, previous.Year + 1) << d.toString(Qt::ISODate).toStdString();
                ASSERT_EQ(r.MonthIndex, 0);
                ASSERT_EQ(r.Day, 1);
                if (previous.Day == 36)
                    ++sixDayEnds;
            }
        }
        if (r.MonthIndex == 0 && r.Day == 1) {
            EXPECT_EQ(d, kNewYear[r.Year - 1]) << r.Year;
            ++newYears;
        }
        previous = r;
    }
    EXPECT_EQ(newYears, 14);
    EXPECT_EQ(sixDayEnds, 3);  // III, VII and XI; year XIV ends with the calendar
}

}  // namespace

}  // namespace unit_revolutioncalendar_test
