#pragma once
// The French revolutionary calendar, in force from 22 September 1792 to 31 December 1805:
// twelve months of 30 days and five or six complementary days, which are counted as days 31
// to 36 of Fructidor. Conversions to and from the Gregorian calendar.

#include <QString>
#include <QStringList>

struct RevolutionYear {
    int BeginsIn;       // Gregorian year in which the revolutionary year begins
    int DayBefore;      // day of that Gregorian year before 1 Vendémiaire
    int Complementary;  // complementary days at its end
};

// Years I to XIV (index 0 is year I).
inline constexpr RevolutionYear RevolutionYearTable[14] = {
    {1792, 265, 5}, {1793, 264, 5}, {1794, 264, 6}, {1795, 265, 5}, {1796, 265, 5},
    {1797, 264, 5}, {1798, 264, 6}, {1799, 265, 5}, {1800, 265, 5}, {1801, 265, 5},
    {1802, 265, 6}, {1803, 266, 5}, {1804, 266, 5}, {1805, 265, 5}};

// "Vendémiaire" ... "Fructidor".
const QStringList& RevolutionMonthNames();
// "I" ... "XIV".
QString RevolutionYearName(int year);

// True when the Gregorian date lies from 22.09.1792 to 31.12.1805.
bool IsInRevolutionRange(int day, int month, int year);

struct RevolutionDate {
    int Year = 0;        // 1 (I) .. 14 (XIV)
    int MonthIndex = 0;  // 0 Vendémiaire .. 11 Fructidor
    int Day = 0;         // 1 .. 36 (31 to 36: the complementary days)
};

// False outside the range of the calendar.
bool GregorianToRevolution(int day, int month, int year, RevolutionDate& result);

enum class RevolutionError {
    None,
    BadDay,               // the day lies outside 1..36 ("Fehlerhafte Tag-Eingabe")
    TooFewComplementary,  // the year has fewer complementary days
    BadYearOrMonth
};

// A complementary day (31..36) belongs to Fructidor whatever month is given.
RevolutionError RevolutionToGregorian(const RevolutionDate& date, int& day, int& month, int& year);
// The message of an error, as the calendar window shows it; empty for None.
QString RevolutionErrorText(RevolutionError error, int year);
