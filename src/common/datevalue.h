#pragma once
// Numbers and words for genealogical dates: the date value (a fractional year with a kind),
// spans and range checks, the wording of a date with its qualifier for reports, the choice
// between a first date (birth, death) and a second date (baptism, burial), event texts with
// place and "ebd.", and reading a date out of a text line.
//
// Two fractional-year rules exist side by side: report arithmetic uses DateValue (day of year
// / 367, February with 29 days); list and statistics routines use DateFieldToYears (day of
// year / 366, February with 28 days). Nothing here throws.

#include <QString>

// A date as fractional year with its kind.
struct DateValue {
    // year + day of year / 367 (February with 29 days); 0 for an empty date.
    double Value = 0.0;
    // 0 empty; 1 no qualifier or an unlisted one; 4 "n"; 5 ">"; 6 "v"; 7 "<";
    // 8 "?", "c", "s", "u"; 9 "f", "g", "h", "l", "m", "p". FirstOrSecondDateValueFlags adds
    // 16 (day missing), 32 (month missing) and 64 (a qualifier is set).
    int Kind = 0;
    // 0 day and month given; 1 day missing (counted as day 1); 2 month missing (counted as 1).
    int Missing = 0;
};

// 31, 29 (February) or 30; months outside 1..12 are taken as the nearest month.
int DaysInMonthFeb29(int month);
// Day of year with a February of 29 days; the day is forced into the month.
int DayOfYearFeb29(int day, int month);

DateValue ParseDateValue(const QString& display, const QString& qualifier);
DateValue FirstOrSecondDateValue(const QString& firstDate, const QString& firstQualifier,
                                 const QString& secondDate, const QString& secondQualifier);
DateValue FirstOrSecondDateValueFlags(const QString& firstDate, const QString& firstQualifier,
                                      const QString& secondDate, const QString& secondQualifier);
// A free date text: Value = year + (month - 1) / 12 + day / 360; Kind 0 empty or outside
// 1000-2100, 1 exact, 2 day missing, 3 month missing, 4 after, 5 after with "=", 6 before,
// 7 before with "=", 8 approximate. Missing is unused (0).
DateValue ParseDateText(const QString& text);
// year + (day + days of the earlier months, February 28) / 366; 0 outside -999..2099.
double DateFieldToYears(const QString& field);
// DateFieldToYears, but 0 for a bare year and for a field that carries a qualifier mark.
double ExactDateFieldValue(const QString& field);
// later - earlier, one year less across the year 0 (there is none).
double YearSpanNoZero(double earlier, double later);
// True when the span from first to second lies within minimum..maximum years (always true when
// a value is 0; the texts are then left untouched). spanText := "years:months:days";
// hint := "Möglicherweise " when either date is qualified, else empty.
bool CheckYearSpan(const DateValue& first, const DateValue& second, double minimum,
                   double maximum, QString* spanText, QString* hint);
// Checks a range (lower and upper date) against a sure date of the same event; the message is
// empty when all is well, else the name, ":" and the findings.
QString CheckDateRange(const QString& name, const QString& lowerDate, const QString& upperDate,
                       const QString& sureDate, const QString& sureQualifier);

// The worded date: " vor 12.05.1850", " ca. 05.1850", " 1850 (?)", " ..." for none or "!".
QString FormatQualifiedDate(const QString& display, const QString& qualifier, bool withWords,
                            bool yearOnly, const QString& bcSuffix);
// The most characters FormatQualifiedDate writes for a whole date with any qualifier, trimmed:
// 14 for "26.10.1700 (u)" without words; with words the longest word counts, and a suffix for
// years before Christ adds its length. Columns that hold worded dates are this wide.
int widestQualifiedDateLength(bool withWords, const QString& bcSuffix);
// The prepared date directly followed by the qualifier character ("12.05.1850c").
QString FormatDateQualifierLetter(const QString& display, const QString& qualifier,
                                  bool withWords, bool yearOnly, const QString& bcSuffix);
// Words the first date or, when that is empty or withheld, the second one; which := 1, 2, or
// 3 when neither is there (the text is then " ...").
QString FirstOrSecondDateText(const QString& firstDate, const QString& firstQualifier,
                              const QString& secondDate, const QString& secondQualifier,
                              bool withWords, bool yearOnly, const QString& bcSuffix,
                              int* which = nullptr);
QString FirstOrSecondDateLetter(const QString& firstDate, const QString& firstQualifier,
                                const QString& secondDate, const QString& secondQualifier,
                                bool withWords, bool yearOnly, const QString& bcSuffix,
                                int* which = nullptr);
// The chosen date, untrimmed, its first character replaced by the qualifier when one is set.
QString FirstOrSecondDateMarked(const QString& firstDate, const QString& firstQualifier,
                                const QString& secondDate, const QString& secondQualifier,
                                int* which = nullptr);
// `blank` (the protected blank the options chose), the place (or "ebd." when it equals
// lastPlace), a blank and the worded date with protected blanks; without a place the worded
// date only. lastPlace is updated.
QString FormatEventDatePlace(const QString& display, const QString& qualifier,
                             const QString& place, QString& lastPlace, const QString& bcSuffix,
                             const QString& blank);
// Two events (such as birth and baptism) with their labels, joined by two blanks.
QString FormatTwoEvents(const QString& label1, const QString& date1, const QString& qualifier1,
                        const QString& place1, const QString& label2, const QString& date2,
                        const QString& qualifier2, const QString& place2, QString& lastPlace,
                        const QString& bcSuffix, const QString& blank);
// Reads a date written with points (12.05.1850, 5.1850, 1850) that follows the 1-based
// position of `line` into a field "dd.mm.yyyy" (zeros for missing parts; "00.00.0000" when
// nothing could be read). offset := the offset from the position of the character after the
// date (0 for an empty line).
QString ScanDateAt(const QString& line, int position, int* offset = nullptr);
