// Calendar arithmetic: leap years, day numbers, Easter, weekdays, input checks, ages, date
// differences and the conversion between the Julian and the Gregorian calendar.
#include "common/calendar.h"

#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <QCalendar>
#include <QDate>
#include <QRandomGenerator>

namespace {

using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

QString u(const char* s) { return QString::fromUtf8(s); }

// A day, month or year of 0 stands for a missing part, which is why the defaults are 0. The age
// fields keep the values a new CalendarState has.
CalendarState stateFor(bool gregorian, int day = 0, int month = 0, int year = 0) {
    CalendarState s;
    s.Gregorian = gregorian;
    s.Day = day;
    s.Month = month;
    s.Year = year;
    return s;
}

// Pads to the ten characters that SetCalendarDate() expects, so 1 March 850 becomes "01.03.0850".
// The callers here pass years above 0; dates before Christ are written out as literals, because
// zero padding and a minus sign do not mix well in arg().
QString dateText(int d, int m, int y) {
    return QStringLiteral("%1.%2.%3")
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(y, 4, 10, QLatin1Char('0'));
}

TEST(CalendarArithmetic, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        bool gregorian;
        bool julian;
    };
    // 1900 parts the two calendars: it divides by 4, which is enough for the Julian one, but also
    // by 100 and not by 400. 1600 and 2000 divide by 400 and are leap years in both.
    const Case cases[] = {{1900, false, true}, {2000, true, true}, {2024, true, true},
                          {2023, false, false}, {1582, false, false}, {1600, true, true},
                          {-4, true, true},    {-5, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(stateFor(true).IsLeapYear(c.year), c.gregorian) << c.year;
        EXPECT_EQ(stateFor(false).IsLeapYear(c.year), c.julian) << c.year;
    }
    const CalendarState g = stateFor(true);
    const CalendarState j = stateFor(false);
    EXPECT_EQ(g.DaysInYear(1900), 365);
    EXPECT_EQ(j.DaysInYear(1900), 366);
    EXPECT_EQ(g.DaysInMonth(2, 1900), 28);
    EXPECT_EQ(j.DaysInMonth(2, 1900), 29);
    EXPECT_EQ(g.DaysInMonth(4, 2001), 30);
    EXPECT_EQ(g.DaysInMonth(12, 2001), 31);
    // A month outside 1 to 12 gets 30 days instead of an error, so a caller that needs a real
    // month has to check it first.
    EXPECT_EQ(g.DaysInMonth(13, 2001), 30);
    EXPECT_EQ(g.DaysInMonth(0, 2001), 30);
}

TEST(CalendarArithmetic, DayNumbers) {
    const CalendarState g = stateFor(true);
    const CalendarState j = stateFor(false);
    EXPECT_EQ(g.DayOfYear(31, 12, 2000), 366);
    // January and February of 1900 have 31 + 28 days in the Gregorian calendar, which makes 1
    // March day 60. The Julian February has 29, which makes it day 61.
    EXPECT_EQ(g.DayOfYear(1, 3, 1900), 60);
    EXPECT_EQ(j.DayOfYear(1, 3, 1900), 61);
    EXPECT_EQ(g.DayOfYear(31, 2, 2001), 59);  // the day is forced into the month
    EXPECT_EQ(g.DayOfYear(0, 1, 2001), 1);

    struct Case {
        int year;
        int number;
        int month;
        int day;
    };
    // Day 60 less the 31 days of January is 29 February in 2000; in 2001 the two months use up 59
    // days and leave 1 March. A number below 1 or past the end of the year, such as 366 in 2001,
    // gives month and day 0.
    const Case cases[] = {{2000, 60, 2, 29}, {2001, 60, 3, 1}, {2000, 366, 12, 31},
                          {2001, 366, 0, 0}, {2001, 0, 0, 0},  {2001, -3, 0, 0}, {2001, 1, 1, 1}};
    for (const Case& c : cases) {
        // Starting at -1 shows that both results are written even when the number is refused,
        // since 0 is then the expected answer.
        int month = -1;
        int day = -1;
        g.DayOfYearToDate(c.year, c.number, month, day);
        EXPECT_EQ(month, c.month) << c.year << "/" << c.number;
        EXPECT_EQ(day, c.day) << c.year << "/" << c.number;
    }
}

TEST(CalendarArithmetic, EasterSunday) {
    struct Case {
        bool gregorian;
        int year;
        int day;
        int month;
        int dayOfYear;
    };
    // The last column is the day of the year and so depends on the leap rule: 31 March 2024 is 31
    // + 29 + 31 = 91, while 22 March 1818 is 31 + 28 + 22 = 81. The Gregorian rows include the
    // earliest and the latest possible Easter, 22 March and 25 April.
    const Case cases[] = {
        {true, 2024, 31, 3, 91}, {true, 2025, 20, 4, 110}, {true, 2000, 23, 4, 114},
        {true, 1818, 22, 3, 81}, {true, 2038, 25, 4, 115}, {true, 1943, 25, 4, 115},
        {false, 1000, 31, 3, 91},  // computed in 1532, 532 years later
        {false, 1582, 15, 4, 105}, {false, 2024, 22, 4, 113},
    };
    for (const Case& c : cases) {
        const CalendarState s = stateFor(c.gregorian);
        int day = 0;
        int month = 0;
        int number = 0;
        s.EasterDate(c.year, day, month, number);
        EXPECT_EQ(day, c.day) << c.year;
        EXPECT_EQ(month, c.month) << c.year;
        EXPECT_EQ(number, c.dayOfYear) << c.year;
    }
}

TEST(CalendarArithmetic, EasterIsASundayInBothCalendars) {
    // Against Qt's own calendars: every Easter Sunday from 1583 to 2400 falls on a Sunday.
    const QCalendar julian(QCalendar::System::Julian);
    for (int year = 1583; year <= 2400; ++year) {
        int day = 0, month = 0, number = 0;
        stateFor(true).EasterDate(year, day, month, number);
        // An impossible date would fail here too, because dayOfWeek() gives 0 for an invalid QDate
        // and Qt::Sunday is 7.
        EXPECT_EQ(QDate(year, month, day).dayOfWeek(), Qt::Sunday) << year;
        stateFor(false).EasterDate(year, day, month, number);
        EXPECT_EQ(QDate(year, month, day, julian).dayOfWeek(), Qt::Sunday) << "Julian " << year;
    }
}

TEST(CalendarArithmetic, Weekdays) {
    struct Case {
        bool gregorian;
        int day, month, year;
        int weekday;
        const char* name;
    };
    // Weekdays count from 0 for Sunday to 6 for Saturday. The last Julian day, 4 October 1582, is
    // a Thursday and the first Gregorian day, 15 October, a Friday: the reform skipped dates but
    // no weekday.
    const Case cases[] = {
        {true, 1, 1, 2000, 6, "Samstag"},   {true, 24, 12, 2023, 0, "Sonntag"},
        {true, 14, 7, 1789, 2, "Dienstag"}, {true, 15, 10, 1582, 5, "Freitag"},
        {false, 4, 10, 1582, 4, "Donnerstag"}, {true, 9, 11, 1989, 4, "Donnerstag"},
    };
    for (const Case& c : cases) {
        const CalendarState s = stateFor(c.gregorian, 0, 0, c.year);
        EXPECT_EQ(s.Weekday(c.day, c.month, c.year), c.weekday) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(s.WeekdayName(c.day, c.month, c.year), u(c.name));
    }
    // Without a day or a month there is no weekday, and the name is empty.
    EXPECT_EQ(stateFor(true).WeekdayName(0, 5, 2000), QString());
    EXPECT_EQ(stateFor(true).WeekdayName(5, 0, 2000), QString());
    // Every day of a few years against Qt's Gregorian weekday.
    const CalendarState g = stateFor(true);
    // Qt numbers Monday to Sunday from 1 to 7, so the remainder by 7 turns its Sunday into the 0
    // used here and leaves the other days alone. The span takes in 1900, which has no 29 February.
    for (QDate d(1899, 1, 1); d < QDate(1904, 1, 1); d = d.addDays(1))
        ASSERT_EQ(g.Weekday(d.day(), d.month(), d.year()), d.dayOfWeek() % 7) << d.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(CalendarState::TwoDigitText(5), u("05"));
    EXPECT_EQ(CalendarState::TwoDigitText(12), u("12"));
    // The text is padded to two digits but never cut.
    EXPECT_EQ(CalendarState::TwoDigitText(123), u("123"));
}

TEST(CalendarChecks, NumberText) {
    // A lone minus passes, so passing this test does not mean that the text converts to a number.
    // A plus sign, a blank or a minus at the end is refused.
    for (const char* yes : {"0", "12", "-", "-5"})
        EXPECT_TRUE(CalendarState::IsNumberText(u(yes))) << yes;
    for (const char* no : {"", "a", "1a", "1-", " 1", "+1"})
        EXPECT_FALSE(CalendarState::IsNumberText(u(no))) << no;
}

TEST(CalendarChecks, YearRangeAndJulianSwitch) {
    struct Case {
        const char* text;
        int year;
        int error;
        bool gregorianAfter;
    };
    // Both limits, 520 and 2200, are allowed. A year before 1582 turns the Gregorian flag off,
    // even when the year is refused: 519 reports an error and still switches. Text that is no
    // number counts as year 0 and does the same. 1582 itself stays Gregorian here, since the year
    // alone cannot tell on which side of the reform a date lies.
    const Case cases[] = {
        {"520", 520, 0, false}, {"2200", 2200, 0, true}, {"519", 519, 1, false},
        {"2201", 2201, 1, true}, {"1581", 1581, 0, false}, {"1582", 1582, 0, true},
        {"abc", 0, 1, false},
    };
    for (const Case& c : cases) {
        // The script and its guard live for one case, so the messages compared below belong to
        // that case alone.
        ScriptedInteraction user;
        InteractionGuard guard(user);
        CalendarState s = stateFor(true);
        int year = -1;
        int error = -1;
        s.CheckYear(u(c.text), year, error);
        EXPECT_EQ(year, c.year) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(s.Gregorian, c.gregorianAfter) << c.text;
        EXPECT_EQ(user.messages(), c.error ? QStringList{u("Jahr muss zwischen 520 und 2200 liegen!")} : QStringList())
            << c.text;
    }
}

TEST(CalendarChecks, DayAndMonth) {
    struct Case {
        const char* day;
        const char* month;
        int year;
        int error;
        int outMonth;
        int outDay;
    };
    // Error 1 is a bad month and error 2 a bad day; in both cases month and day come back as 0. A
    // 0 or text that is no number counts as a missing part and passes, while "-1" is refused as a
    // day.
    const Case cases[] = {
        {"29", "2", 2001, 2, 0, 0}, {"29", "2", 2000, 0, 2, 29}, {"31", "4", 2000, 2, 0, 0},
        {"5", "13", 2000, 1, 0, 0}, {"0", "5", 2000, 0, 5, 0},   {"-1", "5", 2000, 2, 0, 0},
        {"40", "0", 2000, 0, 0, 40},  // a missing month is not checked
        {"x", "y", 2000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ScriptedInteraction user;
        InteractionGuard guard(user);
        // CheckDayMonth() takes no year of its own and uses the one in the state, so the year must
        // be set first. It decides whether "29", "2" passes, as in 2000, or fails, as in 2001.
        CalendarState s = stateFor(true, 0, 0, c.year);
        int error = -1, month = -1, day = -1;
        s.CheckDayMonth(u(c.day), u(c.month), error, month, day);
        EXPECT_EQ(error, c.error) << c.day << "." << c.month;
        EXPECT_EQ(month, c.outMonth) << c.day << "." << c.month;
        EXPECT_EQ(day, c.outDay) << c.day << "." << c.month;
        EXPECT_EQ(user.messages().size(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_EQ(user.messages().value(0), u("Eingabefehler in Tag-/Monatsfeld"));
        }
    }
}

TEST(CalendarChecks, ParseCalendarDateSwitchesAtTheReform) {
    struct Case {
        const char* day;
        const char* month;
        const char* year;
        bool gregorianBefore;
        int error;
        bool gregorianAfter;
    };
    // The flag is input as well as result: it has to be true beforehand if a late date is to be
    // Gregorian. The border is 15 October 1582, and a date among the ten skipped days, such as the
    // 14th, counts as Julian.
    const Case cases[] = {
        {"4", "10", "1582", true, 0, false},   // before the first Gregorian day
        {"15", "10", "1582", true, 0, true},
        {"14", "10", "1582", true, 0, false},
        {"1", "1", "1700", true, 0, true},
        {"1", "1", "1700", false, 0, false},  // the checks never switch back to Gregorian
        {"31", "2", "519", true, 6, false},   // year error 4 plus day error 2
    };
    for (const Case& c : cases) {
        ScriptedInteraction user;
        InteractionGuard guard(user);
        CalendarState s = stateFor(c.gregorianBefore);
        int error = -1;
        s.ParseCalendarDate(u(c.day), u(c.month), u(c.year), error);
        EXPECT_EQ(error, c.error) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(s.Gregorian, c.gregorianAfter) << c.day << "." << c.month << "." << c.year;
    }
}

TEST(CalendarChecks, DayNumberField) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    CalendarState s = stateFor(true);
    int error = -1, number = -1;
    s.CheckDayNumber(u("365"), 2001, error, number);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(number, 365);
    // The upper limit is the length of the given year, so 366 fails for 2001 and passes for 2000.
    // Unlike the day field, where 0 means missing, a day number of 0 is an error.
    s.CheckDayNumber(u("366"), 2001, error, number);
    EXPECT_EQ(error, 1);
    s.CheckDayNumber(u("366"), 2000, error, number);
    EXPECT_EQ(error, 0);
    s.CheckDayNumber(u("0"), 2000, error, number);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(user.messages(), QStringList({u("Eingabefehler in TagNrFeld"), u("Eingabefehler in TagNrFeld")}));
}

TEST(CalendarDate, SetAndFormatTheDate) {
    struct Case {
        const char* text;
        int day, month, year;
        const char* formatted;
    };
    // The parts are read by position from dd.mm.yyyy. Blanks stand for a missing day or month and
    // become 0, and the minus sign takes one of the four places of the year. Formatting turns a
    // day or month of 0 back into blanks but writes a year of 0 as "0000".
    const Case cases[] = {
        {"12.05.1850", 12, 5, 1850, "12.05.1850"},
        {"  .05.1850", 0, 5, 1850, "  .05.1850"},
        {"  .  .0850", 0, 0, 850, "  .  .0850"},
        {"01.01.-005", 1, 1, -5, "01.01.-005"},
        {"12.05.185", 0, 0, 0, "  .  .0000"},  // not ten characters
        {"", 0, 0, 0, "  .  .0000"},
    };
    for (const Case& c : cases) {
        // The nines make leftovers visible: a text of the wrong length has to clear the old date
        // and not just leave it standing.
        CalendarState s = stateFor(true, 9, 9, 9);
        s.SetCalendarDate(u(c.text));
        EXPECT_EQ(s.Day, c.day) << c.text;
        EXPECT_EQ(s.Month, c.month) << c.text;
        EXPECT_EQ(s.Year, c.year) << c.text;
        EXPECT_EQ(s.FormatCalendarDate(), u(c.formatted)) << c.text;
    }
}

TEST(CalendarAges, ParseAgeText) {
    struct Case {
        const char* text;
        bool result;
        int years, months, days;
        bool monthsMissing, daysMissing;
    };
    // Colon, semicolon, point and comma all separate the parts, and blanks around them do not
    // matter. A part left out counts as 0 but is marked missing, so "34:" and "34:0" are different
    // ages. An age of nothing but zeros gives false, and so does a number too large for an int.
    const Case cases[] = {
        {"34", true, 34, 0, 0, true, true},
        {"34:5", true, 34, 5, 0, false, true},
        {"34:5:3", true, 34, 5, 3, false, false},
        {" 34 ; 5 . 3 ", true, 34, 5, 3, false, false},
        {"34,5,3", true, 34, 5, 3, false, false},
        {"34:", true, 34, 0, 0, true, true},
        {"34::3", true, 34, 0, 3, true, false},
        {":6", true, 0, 6, 0, false, true},
        {"0:0:0", false, 0, 0, 0, false, false},
        {"", false, 0, 0, 0, true, true},
        // A part that is no whole number: no age, and no error escapes.
        {"x", false, 0, 0, 0, false, false},
        {"3:a", false, 0, 0, 0, false, false},
        {"3:4:5:6", false, 0, 0, 0, false, false},
        {"3.5 Jahre", false, 0, 0, 0, false, false},
        {"99999999999", false, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        CalendarState s;
        // The 77 shows that a refused text also resets the three age fields to 0.
        s.AgeYears = s.AgeMonths = s.AgeDays = 77;
        EXPECT_EQ(s.ParseAgeText(u(c.text)), c.result) << c.text;
        EXPECT_EQ(s.AgeYears, c.years) << c.text;
        EXPECT_EQ(s.AgeMonths, c.months) << c.text;
        EXPECT_EQ(s.AgeDays, c.days) << c.text;
        // The missing flags are compared for accepted ages alone; for a refused text the two table
        // columns promise nothing.
        if (c.result) {
            EXPECT_EQ(s.AgeMonthsMissing, c.monthsMissing) << c.text;
            EXPECT_EQ(s.AgeDaysMissing, c.daysMissing) << c.text;
        }
    }
}

TEST(CalendarAges, ParseOperand) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    CalendarState s;
    int errors = -1;
    // The order is weeks, days, months, years. Weeks have no field of their own and go into the
    // days: 1 * 7 + 2 = 9.
    s.ParseOperand(u("1"), u("2"), u("3"), u("4"), errors);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(s.AgeDays, 9);
    EXPECT_EQ(s.AgeMonths, 3);
    EXPECT_EQ(s.AgeYears, 4);
    EXPECT_TRUE(user.messages().isEmpty());
    s.ParseOperand(u("x"), u("2"), u(""), u("a"), errors);  // weeks that are no number are ignored
    // The errors are counted but reported in a single message. The usable part is still taken
    // over, so the days become 2, while months and years lose the 3 and 4 of the first call and
    // become 0.
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(s.AgeDays, 2);
    EXPECT_EQ(s.AgeMonths, 0);
    EXPECT_EQ(s.AgeYears, 0);
    EXPECT_EQ(user.messages(), QStringList{u("Eingabefehler")});
}

TEST(CalendarAges, MoveADateByAnAge) {
    struct Case {
        const char* date;
        bool add;
        int years, months, days;
        const char* result;
    };
    // The order of the steps shows at month ends. Adding 1 month and 10 days to 31.01.2001 takes
    // the days first, to 10.02., and then the month, to 10.03.; the month first would land on 31
    // February. Going back, the month comes off first, from 10.03. to 10.02., and then the ten
    // days, to 31.01., so here the two directions undo each other. A step across the missing year
    // 0 moves the result by one: -5 + 10 gives 6, and 3 - 5 gives -3.
    const Case cases[] = {
        {"28.02.2001", true, 0, 0, 1, "01.03.2001"},
        {"31.01.2001", true, 0, 1, 10, "10.03.2001"},
        {"15.03.2001", true, 1, 11, 20, "04.03.2003"},
        {"31.12.1999", true, 0, 0, 1, "01.01.2000"},
        {"01.01.2000", true, 0, 0, 146097, "01.01.2400"},  // 400 Gregorian years
        {"10.03.2001", false, 0, 1, 10, "31.01.2001"},
        {"01.01.2000", false, 0, 0, 1, "31.12.1999"},
        {"01.03.2000", false, 0, 0, 1, "29.02.2000"},
        {"15.05.1850", false, 34, 5, 3, "12.12.1815"},
        {"01.01.-005", true, 10, 0, 0, "01.01.0006"},  // no year 0 on the way
        {"01.01.0003", false, 5, 0, 0, "01.01.-003"},
        {"  .  .1850", true, 1, 5, 3, "  .  .1851"},  // a missing month leaves month and day
        {"  .05.1850", true, 0, 10, 5, "  .03.1851"},  // a missing day leaves the day
        // Negative ages run the other way and keep month and day in their ranges.
        {"15.03.2001", true, 0, -14, 0, "15.01.2000"},
        {"05.03.2001", true, 0, 0, -10, "23.02.2001"},
        {"15.11.2001", false, 0, -3, 0, "15.02.2002"},
        {"25.02.2001", false, 0, 0, -10, "07.03.2001"},
    };
    for (const Case& c : cases) {
        ScriptedInteraction user;
        InteractionGuard guard(user);
        CalendarState s = stateFor(true);
        // AddAgeToDate() has no date or age parameter. It works on Day, Month and Year as the
        // starting date and on the three age fields, so both must be filled before the call.
        s.SetCalendarDate(u(c.date));
        s.AgeYears = c.years;
        s.AgeMonths = c.months;
        s.AgeDays = c.days;
        EXPECT_EQ(s.AddAgeToDate(c.add), u(c.result)) << c.date << (c.add ? " + " : " - ") << c.years
                                                     << ":" << c.months << ":" << c.days;
        EXPECT_TRUE(user.messages().isEmpty()) << c.date;
    }
}

TEST(CalendarAges, ExactDayTestGivesTheInvalidAgeMessage) {
    // These ages have no days, so nothing moves the date away from the month end and the target
    // day itself has to exist. 29 January fails as well, because February 2001 has 28 days.
    const std::tuple<const char*, bool, int> cases[] = {
        {"31.01.2001", true, 1},   // 31 February
        {"31.03.2001", false, 1},  // 31 February going back
        {"29.01.2001", true, 1},
    };
    for (const auto& [date, add, months] : cases) {
        ScriptedInteraction user;
        InteractionGuard guard(user);
        CalendarState s = stateFor(true);
        s.SetCalendarDate(u(date));
        s.AgeMonths = months;
        // A failed calculation returns this blank pattern with colons instead of a date, so it
        // cannot be mistaken for a result with points.
        EXPECT_EQ(s.AddAgeToDate(add), u("  :  :    ")) << date;
        ASSERT_EQ(user.messages().size(), 1) << date;
        const QString message = user.messages().first();
        EXPECT_TRUE(message.startsWith(u("Die Altersangabe ist ungültig!\r\n\r\nAus der Altersangabe 0 J  1 M  0 T\r\n"
                                         "errechnet sich das ungültigen Datum ")))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(u("\r\n\r\nWiederholen Sie die Berechnung mit einer etwas anderen Tagesangabe.")));
    }
}

TEST(CalendarAges, DaysAgreeWithQtCalendars) {
    // Moving by days alone must agree with Qt's day arithmetic in both calendars, also for
    // ages far larger than a life.
    QRandomGenerator rng(20240517);
    const QCalendar julian(QCalendar::System::Julian);
    for (int i = 0; i < 3000; ++i) {
        const bool gregorian = i % 2 == 0;
        const int year = 1600 + int(rng.bounded(600));
        const int month = 1 + int(rng.bounded(12));
        CalendarState s = stateFor(gregorian);
        // The day is drawn last, from the length of its month in the calendar of this round. Every
        // start is therefore a real date there, also a 29 February 1700 in the Julian calendar.
        const int day = 1 + int(rng.bounded(s.DaysInMonth(month, year)));
        // One round in ten may move by up to twenty million days, more than 54,000 years; the
        // others stay below 40,000 days, about 109 years.
        const int days = i % 10 == 0 ? int(rng.bounded(20'000'000)) : int(rng.bounded(40'000));
        const bool add = rng.bounded(2) == 0;
        s.Day = day;
        s.Month = month;
        s.Year = year;
        s.AgeDays = days;
        const QString result = s.AddAgeToDate(add);
        const QDate start = gregorian ? QDate(year, month, day) : QDate(year, month, day, julian);
        const QDate expected = start.addDays(add ? days : -days);
        // A QDate stores a day count without a calendar. Its year(), month() and day() answer in
        // Gregorian terms unless the Julian calendar is passed, so the same moved day is read in
        // the calendar it started in.
        const int ey = gregorian ? expected.year() : expected.year(julian);
        const int em = gregorian ? expected.month() : expected.month(julian);
        const int ed = gregorian ? expected.day() : expected.day(julian);
        if (ey <= 0)
            continue;  // Qt counts years before Christ its own way
        ASSERT_EQ(result, dateText(ed, em, ey))
            << (gregorian ? "G " : "J ") << day << "." << month << "." << year << (add ? " + " : " - ") << days;
    }
}

TEST(CalendarAges, SubtractDates) {
    struct Case {
        const char* date;
        int y2, m2, d2;
        int year, month, day;
    };
    // Days are borrowed from the month before the first date's month. For 10.05.1950 less
    // 12.07.1900, April lends 30 days: 10 + 30 - 12 = 28. The months are then 4 + 12 - 7 = 9, and
    // the years 1949 - 1900 = 49.
    const Case cases[] = {
        {"15.03.2001", 2000, 1, 20, 1, 1, 23},
        {"15.03.2004", 2003, 1, 20, 1, 1, 23},  // February borrowed with 28 days in a leap year too
        {"10.05.1950", 1900, 7, 12, 49, 9, 28},
        {"15.03.2001", 0, 1, 20, 2001, 3, 15},  // no second year: nothing happens
        {"15.03.2001", 1000, 0, 0, 1001, 3, 15},
    };
    for (const Case& c : cases) {
        CalendarState s = stateFor(true);
        s.SetCalendarDate(u(c.date));
        // The age fields hold the date to be taken off, not an age. The difference replaces Day,
        // Month and Year, so the first date is gone after the call.
        s.AgeYears = c.y2;
        s.AgeMonths = c.m2;
        s.AgeDays = c.d2;
        s.SubtractCalendarDates();
        EXPECT_EQ(s.Year, c.year) << c.date;
        EXPECT_EQ(s.Month, c.month) << c.date;
        EXPECT_EQ(s.Day, c.day) << c.date;
    }
}

TEST(CalendarAges, DateDifference) {
    struct Case {
        const char* first;
        const char* second;
        const char* plain;
        const char* units;
    };
    // The age counts whole months from the first date and then the days left over. From 10.10.1910
    // it is 49 years to 10.10.1959, 6 months to 10.04.1960 and 25 days to 05.05.1960. The plain
    // form keeps zeros and leaves missing parts blank, while the form with units drops both.
    // Without a year on either side both forms are empty.
    const Case cases[] = {
        {"01.01.1900", "15.03.1950", " 50:2:14", " 50 J 2 M 14 T"},
        {"  .  .1900", "  .  .1950", " 50: :", " 50 J"},
        {"01.01.1900", "15.01.1950", " 50:0:14", " 50 J 14 T"},  // zero months drop out
        {"15.03.1950", "10.05.1950", " 0:1:25", " 1 M 25 T"},  // 15.04. to 10.05.
        {"31.01.2001", "01.03.2001", " 0:0:29", " 29 T"},  // 31.02. is no day: the month is not full
        {"  .03.1950", "  .05.1960", " 10:2:", " 10 J 2 M"},
        {"01.01.-005", "01.01.0005", " 9:0:0", " 9 J"},  // no year 0
        {"12.05.    ", "12.05.1950", "", ""},
        {"12.05.1950", "", "", ""},
        {"10.10.1910", "05.05.1960", " 49:6:25", " 49 J 6 M 25 T"},  // borrows April, the month before May
    };
    for (const Case& c : cases) {
        // The state brings an unrelated date of its own, so that the checks below can tell whether
        // the calculation wrote over it.
        CalendarState s = stateFor(true, 3, 4, 1999);
        EXPECT_EQ(s.DateDifference(u(c.first), u(c.second), false), u(c.plain)) << c.first << " " << c.second;
        EXPECT_EQ(DateDifference(s, u(c.first), u(c.second), true), u(c.units)) << c.first << " " << c.second;
        // The state's date is left as it was.
        EXPECT_EQ(s.Day, 3);
        EXPECT_EQ(s.Month, 4);
        EXPECT_EQ(s.Year, 1999);
    }
}

TEST(CalendarAges, OneRuleForEveryAge) {
    struct Case {
        const char* birth;
        const char* end;
        const char* age;
    };
    // An impossible date or an end before the birth gives an empty text rather than a corrected or
    // negative age. The birth on 29.02.1904 shows the rule for short months: in 1950 the 29th day
    // counted from 1 February is 1 March, so the 46 years are just full and no days remain.
    const Case cases[] = {
        {"01.01.1900", "15.03.1950", " 50 J 2 M 14 T"},
        {"  .  .1900", "  .  .1950", " 50 J"},
        {"31.09.1850", "02.04.1920", ""},  // September has no 31st
        {"30.02.1900", "01.03.1950", ""},
        {"29.02.1904", "01.03.1950", " 46 J"},  // in a common year the 29th runs over into the 1st
        {"05.13.1950", "01.01.1980", ""},
        {"ab.cd.1950", "01.01.1980", ""},
        {"01.01.1950", "31.12.1949", ""},  // the end before the birth
        {"  .  .1950", "  .  .1949", ""},
        {"01.01.-005", "01.01.0005", " 9 J"},
    };
    for (const Case& c : cases) {
        CalendarState s = stateFor(true, 3, 4, 1999);
        EXPECT_EQ(AgeBetween(s, u(c.birth), u(c.end), true), u(c.age)) << c.birth << " " << c.end;
    }
}

// ---- ages against the calendar ------------------------------------------------------------

// An age as the calendar counts it, worked out apart from the program's steps with QDate's
// day numbers: n whole months from the first date to its last monthly day on or before the
// second date (the first date's day in the month n months on; a day that month lacks runs
// over into the next month), then the days between that day and the second date. Without
// days on either side only months count, without months only years. Years before Christ are
// as written (no year 0); QDate counts them the same way, with 1 BC a leap year.
struct CalendarAge {
    qint64 years = 0, months = 0, days = 0;
    // The flags keep "no months given" apart from "0 months", which the numbers alone cannot do.
    bool withMonths = false, withDays = false;
};

struct DateParts {
    int day = 0, month = 0, year = 0;
};

// Cuts the text at fixed places. A blank part becomes an empty string and so 0, and "-005" from
// the seventh character on reads as -5. Nothing is checked here, so an impossible date passes
// through.
DateParts partsOf(const QString& text) {
    return {text.left(2).trimmed().toInt(), text.mid(3, 2).trimmed().toInt(), text.mid(6).trimmed().toInt()};
}

// Months since the start of 1 BC (year as written, no year 0).
qint64 monthIndex(int year, int month) { return qint64(year < 0 ? year + 1 : year) * 12 + (month - 1); }

// Turns a monthIndex() back into a date. Index 0 is January of 1 BC, and index -1 must become
// December of 2 BC. Plain division would round -1 / 12 up to 0, so negative indexes are rounded
// down by hand: -((1 + 11) / 12) = -1, and the month is -1 + 12 + 1 = 12.
qint64 firstDayOfMonth(qint64 index, const QCalendar& calendar) {
    const qint64 astronomical = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = int(index - astronomical * 12) + 1;
    // The counted year 0 is 1 BC, which QDate writes as -1. The result is a Julian day number, a
    // plain count of days, so two of them can be subtracted whatever the calendar.
    const int year = astronomical <= 0 ? int(astronomical) - 1 : int(astronomical);
    return QDate(year, month, 1, calendar).toJulianDay();
}

CalendarAge calendarAge(const DateParts& a, const DateParts& b, const QCalendar& calendar) {
    CalendarAge age;
    // Years before Christ move up by one to close the gap at the missing year 0: -5 becomes -4,
    // and from there to 5 are 9 years.
    const int ya = a.year < 0 ? a.year + 1 : a.year;
    const int yb = b.year < 0 ? b.year + 1 : b.year;
    // One missing month is enough to count years alone, without looking at the rest of the other
    // date: from 1850 to 12.05.1900 are 50 years.
    if (a.month == 0 || b.month == 0) {
        age.years = yb - ya;
        return age;
    }
    age.withMonths = true;
    // Starts with the plain distance in months, which can be too large when the day has not been
    // reached yet. With a day missing on either side it stays as it is: from 15.11.1950 to
    // February 1960 are 111 months, or 9 years and 3 months.
    qint64 n = monthIndex(b.year, b.month) - monthIndex(a.year, a.month);
    if (a.day > 0 && b.day > 0) {
        age.withDays = true;
        const qint64 end = QDate(b.year, b.month, b.day, calendar).toJulianDay();
        const qint64 start = monthIndex(a.year, a.month);
        // Adds the day to the first of the month without a limit, which makes 31 February 2001 the
        // 3 March. From 31.01.2001 to 01.03.2001, n starts at 2 (31 March, too late), goes to 1 (3
        // March, too late) and ends at 0, which leaves 29 days.
        auto monthlyDay = [&](qint64 k) { return firstDayOfMonth(start + k, calendar) + a.day - 1; };
        while (monthlyDay(n) > end) --n;
        age.days = end - monthlyDay(n);
    }
    // Division and remainder fit because n is not negative, and that rests on the first date of a
    // pair not lying after the second.
    age.years = n / 12;
    age.months = n % 12;
    return age;
}

// The numbers of the plain form " 50:2:14", " 50:2:" or " 50: :".
CalendarAge programAge(const QString& plain) {
    CalendarAge age;
    const QStringList parts = plain.split(u':');
    // An empty answer does not have three parts and becomes an age of zeros without months or
    // days.
    if (parts.size() != 3) return age;
    age.years = parts[0].trimmed().toLongLong();
    // A blank part means that the program counted no months, while "0" means that it counted none
    // full. toLongLong() gives 0 for both, so the flag has to be taken from the text.
    age.withMonths = !parts[1].trimmed().isEmpty();
    age.months = parts[1].trimmed().toLongLong();
    age.withDays = !parts[2].trimmed().isEmpty();
    age.days = parts[2].trimmed().toLongLong();
    return age;
}

// 200 pairs of dates, first before second: month ends, February in leap and common years
// (1700, 1800 and 1900 common only in the Gregorian calendar), births on 29 February, dates
// of a year or a month alone, years before Christ, and ordinary dates of every month.
QList<std::pair<QString, QString>> agePairs() {
    QList<std::pair<QString, QString>> pairs;
    auto add = [&](const QString& a, const QString& b) { pairs.append({a, b}); };
    // The last day of every month to the first days of a month after a short or long one.
    const int monthEnds[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        const QString end = dateText(monthEnds[m - 1], m, 1901);
        for (const QString& b : {dateText(1, 3, 1950), dateText(2, 1, 1951), dateText(3, 5, 1950), dateText(30, 7, 1950)})
            add(end, b);
    }
    // Across February of leap and common years.
    for (const int y : {1700, 1800, 1896, 1900, 1904, 2000, 2023, 2024}) {
        // The leap test is the Gregorian one, so the last day for 1700 is the 28th. That day
        // exists in both calendars, and the pair can be used for both.
        const int lastFeb = QDate::isLeapYear(y) ? 29 : 28;
        for (const QString& a : {dateText(31, 12, y - 1), dateText(30, 1, y - 10), dateText(31, 1, y - 3), dateText(15, 2, y - 7)})
            for (const QString& b : {dateText(1, 3, y), dateText(lastFeb, 2, y)})
                add(a, b);
    }
    // Born on 29 February (1700 in the Julian calendar alone).
    for (const int y : {1904, 1600, 2000, 1700})
        for (const QString& b : {dateText(28, 2, y + 1), dateText(1, 3, y + 1), dateText(29, 2, y + 4),
                                 dateText(28, 2, y + 50), dateText(31, 3, y + 1), dateText(1, 2, y + 1)})
            add(dateText(29, 2, y), b);
    // A year alone, a month and a year, on one side or both.
    for (const auto& [a, b] :
         std::initializer_list<std::pair<const char*, const char*>>{{"  .  .1900", "  .  .1950"},
                                                                    {"  .  .1850", "12.05.1900"},
                                                                    {"03.11.1850", "  .  .1900"},
                                                                    {"  .  .1899", "  .  .1899"},
                                                                    {"  .  .0999", "  .  .2020"},
                                                                    {"  .  .1700", "  .  .1776"},
                                                                    {"  .  .1600", "  .03.1650"},
                                                                    {"  .12.1600", "  .  .1650"},
                                                                    {"  .03.1950", "  .05.1960"},
                                                                    {"  .11.1950", "  .02.1960"},
                                                                    {"  .05.1950", "  .05.1950"},
                                                                    {"15.11.1950", "  .02.1960"},
                                                                    {"  .12.1899", "31.01.1900"},
                                                                    {"  .02.1900", "29.02.1904"},
                                                                    {"  .01.1801", "  .12.1899"},
                                                                    {"31.08.1750", "  .08.1751"}})
        add(u(a), u(b));
    // Before Christ, and across the missing year 0 (1 BC is a leap year).
    for (const auto& [a, b] :
         std::initializer_list<std::pair<const char*, const char*>>{{"15.03.-044", "01.01.0014"},
                                                                    {"29.02.-001", "01.03.0001"},
                                                                    {"31.01.-001", "01.03.-001"},
                                                                    {"30.01.-001", "29.02.-001"},
                                                                    {"31.12.-001", "01.01.0001"},
                                                                    {"01.01.-005", "01.01.0005"},
                                                                    {"28.02.-005", "27.02.-004"},
                                                                    {"10.10.-100", "05.03.-050"},
                                                                    {"  .  .-300", "  .  .0100"},
                                                                    {"  .06.-010", "  .05.0010"},
                                                                    {"31.05.-020", "01.03.-019"},
                                                                    {"25.12.-004", "24.12.0030"}})
        add(u(a), u(b));
    // Ordinary dates, every day of a month as likely as another.
    QRandomGenerator random(0x1B115);
    // The fixed groups give 48, 64, 24, 16 and 12 pairs, 164 together, so 36 random ones fill up
    // to 200. A further fixed pair takes the place of a random one and leaves the total alone.
    while (pairs.size() < 200) {
        const int y1 = 1500 + int(random.bounded(500));
        const int m1 = 1 + int(random.bounded(12));
        const int d1 = 1 + int(random.bounded(QDate(y1, m1, 1).daysInMonth()));
        const int y2 = y1 + int(random.bounded(100));
        const int m2 = 1 + int(random.bounded(12));
        const int d2 = 1 + int(random.bounded(QDate(y2, m2, 1).daysInMonth()));
        // The second year is never before the first, but within the same year the second date can
        // be the earlier one; such a draw is dropped and the loop draws again. Equal dates are
        // kept.
        if (QDate(y2, m2, d2) >= QDate(y1, m1, d1)) add(dateText(d1, m1, y1), dateText(d2, m2, y2));
    }
    return pairs;
}

TEST(CalendarAges, DateDifferenceCountsAsTheCalendar) {
    const QList<std::pair<QString, QString>> pairs = agePairs();
    // The number of comparisons expected at the end is worked out from 200 pairs, so a shorter
    // list has to stop the test here.
    ASSERT_EQ(pairs.size(), 200);
    int compared = 0;
    for (const bool gregorian : {true, false}) {
        const QCalendar calendar(gregorian ? QCalendar::System::Gregorian : QCalendar::System::Julian);
        for (const auto& [first, second] : pairs) {
            const DateParts a = partsOf(first);
            const DateParts b = partsOf(second);
            // 29 February of 1700 is a day of the Julian calendar alone.
            if ((a.day > 0 && !QDate(a.year, a.month, a.day, calendar).isValid()) ||
                (b.day > 0 && !QDate(b.year, b.month, b.day, calendar).isValid()))
                continue;
            // Counted after the skip above, so that a date wrongly taken as invalid shows up as a
            // missing comparison instead of passing silently.
            ++compared;
            CalendarState s = stateFor(gregorian);
            const CalendarAge want = calendarAge(a, b, calendar);
            const QString plain = s.DateDifference(first, second, false);
            const CalendarAge got = programAge(plain);
            const std::string row = (gregorian ? "gregorian " : "julian ") + first.toStdString() + " - " +
                                    second.toStdString() + ": " + plain.toStdString();
            // The numbers and the two flags are compared separately, so a part left blank by the
            // program does not pass as a zero.
            EXPECT_EQ(got.years, want.years) << row;
            EXPECT_EQ(got.withMonths, want.withMonths) << row;
            EXPECT_EQ(got.months, want.months) << row;
            EXPECT_EQ(got.withDays, want.withDays) << row;
            EXPECT_EQ(got.days, want.days) << row;
            // Every age printed says the same.
            if (want.withDays)
                EXPECT_EQ(AgeBetween(s, first, second, true), s.DateDifference(first, second, true)) << row;
        }
    }
    EXPECT_EQ(compared, 2 * 200 - 6);  // the six pairs from 29.02.1700 are no dates in the Gregorian calendar
}

TEST(CalendarConversion, JulianAndGregorian) {
    struct Case {
        bool gregorian;
        int day, month, year;
        bool converted;
        int toDay, toMonth, toYear;
    };
    // The distance grows with the leap days the Gregorian calendar leaves out: 10 days in October
    // 1582, 13 in June 1900. On the Julian side 3 October 1582 is refused and the 4th is
    // converted. A refused date returns false and keeps its values.
    const Case cases[] = {
        {false, 4, 10, 1582, true, 14, 10, 1582},
        {false, 5, 10, 1582, true, 15, 10, 1582},
        {false, 1, 6, 1900, true, 14, 6, 1900},
        {true, 14, 6, 1900, true, 1, 6, 1900},
        {true, 15, 10, 1582, true, 5, 10, 1582},
        {true, 10, 10, 1582, false, 10, 10, 1582},  // before the Gregorian calendar began
        {false, 3, 10, 1582, false, 3, 10, 1582},
        {false, 1, 1, 1500, false, 1, 1, 1500},
    };
    for (const Case& c : cases) {
        CalendarState s = stateFor(c.gregorian, c.day, c.month, c.year);
        EXPECT_EQ(s.ConvertCalendarDate(), c.converted) << c.day << "." << c.month << "." << c.year;
        // A conversion flips the flag along with the date, so the state always says which calendar
        // its date is in, and a second call converts back.
        EXPECT_EQ(s.Gregorian, c.converted ? !c.gregorian : c.gregorian);
        EXPECT_EQ(s.Day, c.toDay) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(s.Month, c.toMonth) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(s.Year, c.toYear) << c.day << "." << c.month << "." << c.year;
    }
}

TEST(CalendarConversion, AgreesWithQtForManyDates) {
    const QCalendar julian(QCalendar::System::Julian);
    QRandomGenerator rng(1582);
    for (int i = 0; i < 2000; ++i) {
        // 225,000 days reach from 1583 into January 2199, past 1700, 1800, 1900 and 2100, where
        // the distance between the calendars grows by a day.
        const QDate date = QDate(1583, 1, 1).addDays(rng.bounded(225000));
        CalendarState s = stateFor(true, date.day(), date.month(), date.year());
        ASSERT_TRUE(s.ConvertCalendarDate());
        ASSERT_FALSE(s.Gregorian);
        ASSERT_EQ(s.Year, date.year(julian)) << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(s.Month, date.month(julian)) << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(s.Day, date.day(julian)) << date.toString(Qt::ISODate).toStdString();
        // The second call starts from the Julian date the first one left in the state and must
        // lead back to the very day drawn.
        ASSERT_TRUE(s.ConvertCalendarDate());
        ASSERT_EQ(QDate(s.Year, s.Month, s.Day), date);
    }
}

}  // namespace
