/*
 * Computes with day, month and year integers under the Julian or Gregorian leap rule: it reads and
 * writes dates as text, moves them by an age, words their difference and converts between the
 * calendars. The Gregorian flag decides the leap rule, and through DaysInMonth it reaches day
 * numbers, Easter, weekdays and ages. AddAgeToDate and SubtractCalendarDates work on the date and
 * age fields together, so both have to be filled first, for example by ParseCalendarDate and
 * ParseOperand; the result replaces the date. A day or month of 0 means missing and is left out of
 * the calculation.
 */
#include "common/calendar.h"

#include "common/dates.h"
#include "common/textroutines.h"
#include "platform/interaction/interaction.h"

#include <limits>

namespace {

void errorBox(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Error), text); }
void plainBox(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Custom), text); }

// A whole number (optional sign) that fits into an int; false otherwise.
bool readWholeNumber(const QString& text, int& value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) ? 1 : 0;
    if (i >= t.size())
        return false;
    for (qsizetype k = i; k < t.size(); ++k)
        if (!IsDigitChar(t.at(k)))
            return false;
    // Digits alone do not make the text fit: "3000000000" passes the loop above, and toInt then
    // clears ok.
    bool ok = false;
    value = t.toInt(&ok);
    return ok;
}

// The lower limit is one above the smallest int, so the range is symmetric and a clamped value can
// be negated without overflow.
int clampToInt(qint64 v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min() + 1)
        return std::numeric_limits<int>::min() + 1;
    return int(v);
}

// The length of a month as the calendar has it, also before Christ: the year 1 BC (-1) is a
// leap year, as 5 BC and every fourth before them are.
int daysInMonthOfCalendar(const CalendarState& calendar, int month, int year) {
    // There is no year 0, so years before Christ move up by one before the leap test: -1 becomes 0
    // and -5 becomes -4, both divisible by 4.
    return calendar.DaysInMonth(month, year < 0 ? year + 1 : year);
}

}  // namespace

CalendarState& Calendar() {
    // Built on the first call and then the same object for every caller, so a switched Gregorian
    // flag or a changed date is seen by all of them.
    static CalendarState state;
    return state;
}

QString DateDifference(CalendarState& calendar, const QString& first, const QString& second,
                       bool withUnits) {
    return calendar.DateDifference(first, second, withUnits);
}

QString AgeBetween(const QString& birth, const QString& end, bool withUnits) {
    CalendarState gregorian;
    return AgeBetween(gregorian, birth, end, withUnits);
}

QString AgeBetween(CalendarState& calendar, const QString& birth, const QString& end, bool withUnits) {
    if (!IsValidDateText(birth) || !IsValidDateText(end))
        return QString();
    // With units, two equal dates give an empty text because every zero part is removed; without
    // units they give " 0:0:0".
    const QString age = calendar.DateDifference(birth, end, withUnits);
    // A negative part means the end lies before the birth.
    if (age.contains(QLatin1Char('-')))
        return QString();
    return age;
}

// ---- arithmetic -------------------------------------------------------------------------------

bool CalendarState::IsLeapYear(int year) const {
    if (Gregorian)
        return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return year % 4 == 0;
}

int CalendarState::DaysInYear(int year) const { return IsLeapYear(year) ? 366 : 365; }

int CalendarState::DaysInMonth(int month, int year) const {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 30;
    }
}

// Day and month are forced into range instead of being refused. Month 0 adds no month lengths, so
// the result is then just the day, at least 1. In 1582, 15 October gives 273 + 15 = 288.
int CalendarState::DayOfYear(int day, int month, int year) const {
    // Months beyond December would add 30 days each; they are taken as December.
    const int m = qBound(0, month, 12);
    const int d = qBound(1, day, DaysInMonth(m, year));
    int sum = d;
    for (int k = 1; k < m; ++k)
        sum += DaysInMonth(k, year);
    return sum;
}

void CalendarState::DayOfYearToDate(int year, int dayOfYear, int& month, int& day) const {
    month = 0;
    day = 0;
    // This test also bounds the loop below: a number within the year is used up by December at the
    // latest.
    if (dayOfYear <= 0 || dayOfYear > DaysInYear(year))
        return;
    // Day 60 leaves 29 after January: in a leap year that is 29 February, in a common year
    // February takes 28 more and 1 March remains.
    int rest = dayOfYear;
    int m = 1;
    while (rest > DaysInMonth(m, year)) {
        rest -= DaysInMonth(m, year);
        ++m;
    }
    month = m;
    day = rest;
}

void CalendarState::EasterDate(int year, int& day, int& month, int& dayOfYear) const {
    int y = year;
    int n = 0;
    if (Gregorian) {
        const int a = y % 19;
        const int b = y / 100;
        const int c = y % 100;
        const int d = b / 4;
        const int e = b % 4;
        const int f = (b + 8) / 25;
        const int g = (b - f + 1) / 3;
        const int h = (19 * a + b - d - g + 15) % 30;
        const int i = c / 4;
        const int k = c % 4;
        const int l = (32 + 2 * e + 2 * i - h - k) % 7;
        const int m = (a + 11 * h + 22 * l) / 451;
        // For 2000: a = 5, h = 29, l = 3 and m = 0, so n = 146, which is 4 * 31 + 22 and thus 23
        // April.
        n = h + l - 7 * m + 114;
    } else {
        // Julian Easter dates repeat after 532 years; the formula wants a year from 1470 on.
        if (y < 1470)
            y += int(532 * ((qint64(1470) - y + 531) / 532));
        const int a = y % 4;
        const int b = y % 7;
        const int c = y % 19;
        const int d = (19 * c + 15) % 30;
        const int e = (2 * a + 4 * b - d + 34) % 7;
        n = d + e + 114;
    }
    // n holds month and day in one number, 31 * month + day - 1. The smallest value, 114, is 3 *
    // 31 + 21 and means 22 March.
    month = n / 31;
    day = n % 31 + 1;
    // In the Julian branch y may be the shifted year, such as 1532 for 1000. The day number is
    // still right for the year asked for: 532 is a multiple of 4, so both have the same leap
    // status.
    dayOfYear = DayOfYear(day, month, y);
}

int CalendarState::Weekday(int day, int month, int year) const {
    // Easter Sunday is a Sunday: count from it.
    int eDay = 0;
    int eMonth = 0;
    int eNumber = 0;
    EasterDate(year, eDay, eMonth, eNumber);
    // 420 is a multiple of 7, so it leaves the weekday alone but keeps the sum positive for days
    // before Easter. 1 January 2000, with Easter on day 114: 1 + 420 - 114 = 307, remainder 6, a
    // Saturday.
    const int w = (DayOfYear(day, month, year) + 420 - eNumber) % 7;
    return (w + 7) % 7;
}

QString CalendarState::WeekdayName(int day, int month, int year) const {
    // Needed before the lookup, because DayOfYear raises a missing day to 1 and would yield a
    // weekday for it.
    if (day == 0 || month == 0)
        return QString();
    static const char* const names[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag"};
    return QString::fromLatin1(names[Weekday(day, month, year)]);
}

QString CalendarState::TwoDigitText(int value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// ---- input checks -----------------------------------------------------------------------------

bool CalendarState::IsNumberText(const QString& text) {
    if (text.isEmpty())
        return false;
    if (!IsDigitChar(text.at(0)) && text.at(0) != QLatin1Char('-'))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (!IsDigitChar(text.at(i)))
            return false;
    return true;
}

void CalendarState::CheckYear(const QString& yearText, int& year, int& error) {
    error = 0;
    year = StrToIntOrZero(yearText);
    // The flag is only ever switched off here. A later year of 1582 or above does not bring the
    // Gregorian calendar back; the caller has to set it.
    if (year < 1582)
        Gregorian = false;
    if (year < 520 || year > 2200) {
        error = 1;
        errorBox(QStringLiteral("Jahr muss zwischen 520 und 2200 liegen!"));
    }
}

void CalendarState::CheckDayMonth(const QString& dayText, const QString& monthText, int& error,
                                  int& month, int& day) {
    error = 0;
    month = StrToIntOrZero(monthText);
    day = StrToIntOrZero(dayText);
    if (month >= 0 && month <= 12) {
        // The month's length depends on the state's Year and Gregorian flag, so CheckYear must
        // have set both before. Day 0 is accepted as missing.
        if (month > 0 && (day < 0 || day > DaysInMonth(month, Year)))
            error += 2;
    } else {
        error += 1;
    }
    if (error != 0) {
        errorBox(QStringLiteral("Eingabefehler in Tag-/Monatsfeld"));
        month = 0;
        day = 0;
    }
}

void CalendarState::ParseCalendarDate(const QString& dayText, const QString& monthText,
                                      const QString& yearText, int& error) {
    int yearError = 0;
    int dayMonthError = 0;
    // The year goes first because it may switch the calendar: 29.02.1500 is accepted, since 1500
    // is a leap year only by the Julian rule.
    CheckYear(yearText, Year, yearError);
    CheckDayMonth(dayText, monthText, dayMonthError, Month, Day);
    // The sum keeps the causes apart: 1 is the month, 2 the day, 4 the year, and 6 means both year
    // and day are wrong.
    error = 4 * yearError + dayMonthError;
    // Day 288 of 1582 is 15 October. The day check made before stays valid after the switch, as
    // 1582 is a common year in both calendars. A bare 1582 without day and month counts as day 1
    // and so becomes Julian.
    if (Gregorian && error == 0 && Year == 1582 && DayOfYear(Day, Month, Year) < 288)
        Gregorian = false;
}

void CalendarState::CheckDayNumber(const QString& text, int year, int& error, int& dayOfYear) {
    error = 0;
    dayOfYear = StrToIntOrZero(text);
    if (dayOfYear < 1 || dayOfYear > DaysInYear(year)) {
        error = 1;
        errorBox(QStringLiteral("Eingabefehler in TagNrFeld"));
    }
}

void CalendarState::SetCalendarDate(const QString& text) {
    // Clearing first means a text of the wrong length leaves year 0, which DateDifference takes as
    // no date.
    Day = 0;
    Month = 0;
    Year = 0;
    if (text.size() != 10)
        return;
    Year = StrToIntNoBlanks(text.mid(6, 4));
    Month = CharToDigit(text.at(3)) * 10 + CharToDigit(text.at(4));
    Day = CharToDigit(text.at(0)) * 10 + CharToDigit(text.at(1));
}

QString CalendarState::FormatCalendarDate() const {
    // Blanks hold the place of a missing part and keep the text at the ten characters
    // SetCalendarDate asks for.
    auto part = [](int v) { return v == 0 ? QStringLiteral("  ") : TwoDigitText(v); };
    // Four places for the year, the minus sign of a year before Christ among them, so that
    // the text reads back through SetCalendarDate.
    const QString year = Year < 0 ? QLatin1Char('-') + IntToStrZeroPad(-qint64(Year), 3)
                                  : IntToStrZeroPad(Year, 4);
    return part(Day) + QLatin1Char('.') + part(Month) + QLatin1Char('.') + year;
}

bool CalendarState::ParseAgeText(const QString& text) {
    AgeYears = 0;
    AgeMonths = 0;
    AgeDays = 0;
    AgeMonthsMissing = false;
    AgeDaysMissing = false;
    const QString t = text.trimmed();
    auto isSeparator = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char(':') ||
               c == QLatin1Char(';');
    };
    auto nextSeparator = [&](qsizetype from) {
        for (qsizetype i = from; i < t.size(); ++i)
            if (isSeparator(t.at(i)))
                return i;
        return qsizetype(-1);
    };
    // A part that is no whole number makes the whole age unreadable.
    auto readPart = [](const QString& part, int& value) {
        const QString p = part.trimmed();
        // An empty part counts as 0 and not as an error, so "50,,3" reads as 50 years, 0 months
        // and 3 days.
        if (p.isEmpty()) {
            value = 0;
            return true;
        }
        return readWholeNumber(p, value);
    };
    auto fail = [this] {
        AgeYears = AgeMonths = AgeDays = 0;
        return false;
    };

    const qsizetype first = nextSeparator(0);
    if (!readPart(first < 0 ? t : t.left(first), AgeYears))
        return fail();
    if (first < 0) {
        AgeMonthsMissing = true;
        AgeDaysMissing = true;
    } else {
        // Only two separators are looked for. A third one stays in the days part, so "1,2,3,4"
        // fails on "3,4".
        const qsizetype second = nextSeparator(first + 1);
        const QString monthPart = second < 0 ? t.mid(first + 1) : t.mid(first + 1, second - first - 1);
        // The flag tells months left out from months typed as 0; AgeMonths is 0 in both cases.
        if (monthPart.trimmed().isEmpty())
            AgeMonthsMissing = true;
        if (!readPart(monthPart, AgeMonths))
            return fail();
        if (second < 0) {
            AgeDaysMissing = true;
        } else if (!readPart(t.mid(second + 1), AgeDays)) {
            return fail();
        }
    }
    return qint64(AgeYears) + AgeMonths + AgeDays != 0;
}

void CalendarState::ParseOperand(const QString& weeksText, const QString& daysText,
                                 const QString& monthsText, const QString& yearsText, int& errors) {
    errors = 0;
    int weeks = 0;
    int days = 0;
    int months = 0;
    int years = 0;
    // Weeks are optional: an empty or unreadable field counts as 0 without an error. The other
    // three fields need a number, so a blank one is counted as an error.
    if (!readWholeNumber(weeksText, weeks))
        weeks = 0;
    if (!readWholeNumber(daysText, days)) {
        days = 0;
        ++errors;
    }
    if (!readWholeNumber(monthsText, months)) {
        months = 0;
        ++errors;
    }
    if (!readWholeNumber(yearsText, years)) {
        years = 0;
        ++errors;
    }
    // Weeks are folded into the days, 2 weeks and 3 days giving 17. The 64-bit sum is clamped, as
    // seven times a large int would overflow.
    AgeDays = clampToInt(qint64(days) + 7 * qint64(weeks));
    AgeMonths = months;
    AgeYears = years;
    if (errors > 0)
        errorBox(QStringLiteral("Eingabefehler"));
}

// ---- ages and date differences ----------------------------------------------------------------

void CalendarState::ShowInvalidAgeMessage() const {
    plainBox(QStringLiteral("Die Altersangabe ist ungültig!\r\n\r\nAus der Altersangabe ") +
             QString::number(AgeYears) + QStringLiteral(" J  ") + QString::number(AgeMonths) +
             QStringLiteral(" M  ") + QString::number(AgeDays) + QStringLiteral(" T") +
             QStringLiteral("\r\n") + QStringLiteral("errechnet sich das ungültigen Datum ") +
             FormatCalendarDate() + QStringLiteral("\r\n\r\n") +
             QStringLiteral("Wiederholen Sie die Berechnung mit einer etwas anderen Tagesangabe."));
}

QString CalendarState::AddAgeToDate(bool add) {
    const int y0 = Year;
    const int m0 = Month;
    // From day 29 on, with at most three days to add or take away, the result can land on a day
    // the target month lacks. Such a result is reported as invalid instead of running on into the
    // next month.
    const bool exactDay = Day >= 29 && AgeDays >= 0 && AgeDays <= 3;
    qint64 y = Year;
    qint64 m = Month;
    qint64 d = Day;
    auto length = [this](qint64 month, qint64 year) { return DaysInMonth(int(month), clampToInt(year)); };
    auto monthUp = [&] {
        if (++m > 12) {
            m -= 12;
            ++y;
        }
    };
    auto monthDown = [&] {
        if (--m < 1) {
            m += 12;
            --y;
        }
    };
    // Whole calendar cycles have a fixed number of days from any month on; skipping them keeps
    // the month-by-month walk short for large ages.
    const qint64 cycleDays = Gregorian ? 146097 : 1461;
    const qint64 cycleYears = Gregorian ? 400 : 4;
    auto normaliseLargeDay = [&] {
        while (d > length(m, y)) {
            // The margin of 31 keeps the day at 31 or more after the skip, and at least one cycle
            // is taken, so the loop moves on. Gregorian day 300000: two cycles go, the year rises
            // by 800 and 7806 days are left to walk.
            if (d > cycleDays + 31) {
                const qint64 cycles = (d - 31) / cycleDays;
                d -= cycles * cycleDays;
                y += cycles * cycleYears;
                continue;
            }
            d -= length(m, y);
            monthUp();
        }
    };
    auto store = [&] {
        Year = clampToInt(y);
        Month = clampToInt(m);
        Day = clampToInt(d);
    };
    auto invalid = [&] {
        // The message prints the state's date, so the impossible date must be stored before it is
        // shown. It also stays in the state afterwards.
        store();
        ShowInvalidAgeMessage();
        return QStringLiteral("  :  :    ");
    };

    // Negative ages (a "-" typed into a field) run the other way; month and day are brought
    // back into their ranges in either direction, so the walk stays short.
    auto normaliseMonth = [&] {
        // Subtracting 1 first keeps December in its own year: month 24 is December one year on,
        // not month 0 two years on.
        if (m > 12) {
            y += (m - 1) / 12;
            m = (m - 1) % 12 + 1;
        } else if (m < 1) {
            // Month 0 gives one year back and December, -11 one year back and January, -12 two
            // years back and December.
            const qint64 years = (12 - m) / 12;
            y -= years;
            m += 12 * years;
        }
    };
    auto normaliseSmallDay = [&] {
        while (d < 1) {
            if (d < -cycleDays) {
                const qint64 cycles = -d / cycleDays;
                d += cycles * cycleDays;
                y -= cycles * cycleYears;
                continue;
            }
            // The step back comes first, because the days are borrowed from the month before. 5
            // March 2001 minus 10 days is day -5, and February's 28 make it 23 February.
            monthDown();
            d += length(m, y);
        }
    };

    if (add) {
        y += AgeYears;
        // Without a month only the years move, and without a day the age's days are ignored.
        if (m > 0) {
            m += AgeMonths;
            normaliseMonth();
            if (d > 0) {
                d += AgeDays;
                // The first overflow is measured by the month the date started in, not the one
                // reached by adding months. 30.01.2001 plus 1 month and 3 days is day 33; less
                // January's 31 that is 2 March.
                if (d > length(m0, y0)) {
                    d -= length(m0, y0);
                    monthUp();
                }
                normaliseSmallDay();
                // 31.01.2001 plus one month arrives here as 31 February and is refused. This must
                // come before normaliseLargeDay, which would turn it into 3 March.
                if (exactDay && d > length(m, y))
                    return invalid();
                normaliseLargeDay();
            }
        }
        // Crossing from before Christ skips the missing year 0: -5 plus 10 years is 5 by plain
        // addition and becomes 6.
        if (y0 < 0 && y >= 0)
            ++y;  // there is no year 0
    } else {
        y -= AgeYears;
        if (m > 0) {
            m -= AgeMonths;
            normaliseMonth();
            if (d > 0) {
                d -= AgeDays;
                normaliseSmallDay();
                if (exactDay && d > length(m, y))
                    return invalid();
                normaliseLargeDay();
            }
        }
        if (y0 >= 0 && y < 0)
            --y;
    }
    store();
    return FormatCalendarDate();
}

void CalendarState::SubtractCalendarDates() {
    const qint64 y2 = AgeYears;
    const qint64 m2 = AgeMonths;
    const qint64 d2 = AgeDays;
    qint64 y = Year;
    qint64 m = Month;
    qint64 d = Day;
    // A missing year, or years on different sides of Christ's birth, leaves the state as it was.
    if (y2 * y <= 0)
        return;
    // Borrowing uses the month lengths of a common year.
    CalendarState common;
    common.Gregorian = true;
    if (d2 * d > 0) {
        // Whole years of 365 days are taken at once, so the loop below has only a few months left
        // to borrow even for a very large day operand.
        if (d - d2 < -365) {
            const qint64 years = (d2 - d) / 365;
            d += 365 * years;
            y -= years;
        }
        while (d - d2 < 0) {
            if (--m < 1) {
                m += 12;
                --y;
            }
            // The days come from the month before, as in 05.03.2001 minus 10.01.1990: February's
            // 28 make 33 - 10 = 23 days, and the result is 11 years, 1 month, 23 days.
            d += common.DaysInMonth(int(m), 1998);
        }
    }
    if (m2 * m > 0 && m - m2 < 0) {
        // Adding 11 rounds up to whole years: a shortfall of 3 months borrows one year, one of 13
        // months borrows two.
        const qint64 years = (m2 - m + 11) / 12;
        m += 12 * years;
        y -= years;
    }
    // From here on the state's date fields hold a span of years, months and days, not a calendar
    // date.
    Year = clampToInt(y - y2);
    Month = clampToInt(m - m2);
    Day = clampToInt(d - d2);
}

QString CalendarState::DateDifference(const QString& first, const QString& second, bool withUnits) {
    const int savedDay = Day;
    const int savedMonth = Month;
    const int savedYear = Year;
    const QString sepYears = withUnits ? QStringLiteral(" J ") : QStringLiteral(":");
    const QString sepMonths = withUnits ? QStringLiteral(" M ") : QStringLiteral(":");
    const QString sepDays = withUnits ? QStringLiteral(" T") : QStringLiteral(" ");

    SetCalendarDate(first);
    const int y1 = Year, m1 = Month, d1 = Day;
    SetCalendarDate(second);
    const int y2 = Year, m2 = Month, d2 = Day;
    // SetCalendarDate worked in the state's own fields, so the caller's date goes back before any
    // return.
    Day = savedDay;
    Month = savedMonth;
    Year = savedYear;
    if (qint64(y1) * y2 == 0)
        return QString();

    int years = y2 - y1;
    int months = m2 - m1;
    // Months are only borrowed when both dates have one; otherwise the years are compared alone.
    if (m1 * m2 > 0) {
        while (months < 0) {
            --years;
            months += 12;
        }
    }
    int days = d2 - d1;
    if (qint64(m1) * m2 * d1 * d2 > 0) {
        // Days are borrowed from the months before the end date's month, one month at a time,
        // as the calendar counts them: the days then run from the first date's last monthly
        // day before the end date (a day its month lacks runs over into the next month) to the
        // end date. The first date's own month has nothing to do with it.
        int borrowMonth = m2;
        int borrowYear = y2;
        // One month may not be enough. From 31.01.2001 to 01.03.2001 the days start at -30;
        // February brings them to -2 and January to 29, while the months fall from 2 to 0.
        while (days < 0) {
            if (--months < 0) {
                --years;
                months += 12;
            }
            if (--borrowMonth < 1) {
                borrowMonth = 12;
                if (--borrowYear == 0)
                    borrowYear = -1;  // there is no year 0
            }
            days += daysInMonthOfCalendar(*this, borrowMonth, borrowYear);
        }
    }
    // The year -1 is directly followed by 1, so the plain difference of 2 is one too many.
    if (y1 < 0 && y2 >= 0)
        --years;  // there is no year 0

    QString text;
    // What is missing in either date is left out of the text: no month gives " 50: :" or " 50 J",
    // no day gives " 50:2:" or " 50 J 2 M".
    if (m1 * m2 == 0) {
        text = withUnits ? QString::number(years) + QStringLiteral(" J ")
                         : QString::number(years) + QStringLiteral(": :");
    } else if (d1 * d2 == 0) {
        text = QString::number(years) + sepYears + QString::number(months) + sepMonths;
    } else {
        text = QString::number(years) + sepYears + QString::number(months) + sepMonths +
               QString::number(days) + sepDays;
    }
    // The leading blank lets the search for " 0 " below also find a zero in the years.
    text.prepend(QLatin1Char(' '));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (withUnits) {
        // " 0 " and its unit letter go, as long as one is found.
        qsizetype at;
        // Four characters go each time, the blank, the zero, the blank and the letter: " 50 J 0 M
        // 14 T" becomes " 50 J 14 T". The 0 in " 10 J" has no blank before it and stays.
        while ((at = text.indexOf(QStringLiteral(" 0 "))) >= 0 && at + 3 < text.size())
            text.remove(at, 4);
    }
    return text;
}

// ---- calendar conversion ----------------------------------------------------------------------

bool CalendarState::ConvertCalendarDate() {
    const int offsetBefore = Gregorian ? 78 : 88;
    const int dayNumber = DayOfYear(Day, Month, Year);
    const bool convertible = Year > 1582 || (Year == 1582 && dayNumber >= 365 - offsetBefore);
    // Years far beyond any record would only make the count long.
    if (!convertible || Year > 9999)
        return false;
    // Counts the days on a line common to both calendars; the offsets 78 and 88 differ by the ten
    // days between them in 1582. For 15 October 1582 Gregorian: 288 + 78 + 365 = 731.
    qint64 n = dayNumber + offsetBefore;
    for (int y = 1581; y < Year; ++y)
        n += DaysInYear(y);
    // The flag may flip only after the years above were summed by the old leap rule, since the
    // years below are taken off by the new one. This is how the gap grows past ten days at 1700.
    Gregorian = !Gregorian;
    n -= Gregorian ? 78 : 88;
    int year = 1581;
    // 731 - 88 = 643 less the 365 days of 1581 leaves day 278 of 1582, which is 5 October Julian.
    // A rest equal to the year's length stays as its last day.
    while (DaysInYear(year) < n) {
        n -= DaysInYear(year);
        ++year;
    }
    Year = year;
    DayNumber = int(n);
    DayOfYearToDate(Year, DayNumber, Month, Day);
    return true;
}
