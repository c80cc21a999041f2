#pragma once
// Calendar arithmetic on day, month and year integers in the Julian and the Gregorian
// calendar: leap years, day counts, day of the year, Easter Sunday, weekdays, the Sundays and
// feasts of the church year with their Latin texts, the saints or Roman calendar names of a
// day from list files, moving a date by an age, date minus date and the difference of two
// dates as text.
//
// One working state, CalendarState, is shared by the calendar windows and the main window's
// age input (Calendar() gives the program's instance; tests make their own). Input checks
// report through the interaction seam and their error outputs; nothing here throws.

#include <QList>
#include <QString>
#include <QStringList>

// Which day list is loaded.
enum class CalendarListType {
    LatinSaints = 0,
    SaintsBefore1969 = 1,
    SaintsAfter1969 = 2,
    ModernSaints = 3,
    RomanCalendar = 4
};

// One line of a day list: the key "TT.MM." and a name of at most 50 characters.
struct SaintsEntry {
    QString Key;
    QString Name;
};

// A feast at a fixed distance in days from Easter Sunday.
struct MovableFeast {
    int Distance = 0;
    QString Name;
    QString Latin;  // empty where there is none
};

struct AdventEntry {
    int DayOfYear = 0;
    QString Name;  // at most 50 characters
};

class CalendarState {
public:
    // ---- the state
    int Day = 0;    // 0 = missing
    int Month = 0;  // 0 = missing
    int Year = 0;   // negative before Christ
    int DayNumber = 0;        // day of year of the date, set by the operations computing it
    int EasterDayNumber = 0;  // day of year of Easter Sunday, set by the church-year operations
    bool Gregorian = true;
    CalendarListType ListType = CalendarListType::ModernSaints;
    int AgeYears = 0;
    int AgeMonths = 0;
    int AgeDays = 0;
    bool AgeMonthsMissing = false;
    bool AgeDaysMissing = false;
    // The folder holding "AF_Daten/" (with a trailing separator), base of the day lists.
    QString ProgramDir;
    // An optional folder with the user's own copies of the day lists, read before ProgramDir's.
    QString UserDataDir;

    QList<SaintsEntry> SaintsList;
    QList<MovableFeast> MovableFeastTable;
    QStringList EpiphanySundayLatin;  // index 1..5 (index 0 unused)
    QStringList TrinitySundayLatin;   // index 1..28 (index 0 unused)
    QList<AdventEntry> AdventTable;

    // ---- date arithmetic (leap rule and Easter by the Gregorian flag)
    bool IsLeapYear(int year) const;
    int DaysInYear(int year) const;
    // 31, 30, 29 or 28; 30 for a month outside 1..12.
    int DaysInMonth(int month, int year) const;
    // The day forced into the month, plus the lengths of the months before it.
    int DayOfYear(int day, int month, int year) const;
    // Month and day of a day number; both 0 when it lies outside the year.
    void DayOfYearToDate(int year, int dayOfYear, int& month, int& day) const;
    void EasterDate(int year, int& day, int& month, int& dayOfYear) const;
    // 0 Sunday .. 6 Saturday, counted from Easter Sunday of the date's year.
    int Weekday(int day, int month, int year) const;
    // "Sonntag" .. "Samstag"; empty when day or month is 0.
    QString WeekdayName(int day, int month, int year) const;
    static QString TwoDigitText(int value);

    // ---- input checks (each shows its own error box)
    // Not empty, first character a digit or "-", every further character a digit.
    static bool IsNumberText(const QString& text);
    // A year below 1582 switches to the Julian calendar; error 1 outside 520..2200.
    void CheckYear(const QString& yearText, int& year, int& error);
    // error: +1 month outside 0..12, +2 day beyond the month; month and day 0 on any error.
    void CheckDayMonth(const QString& dayText, const QString& monthText, int& error, int& month,
                       int& day);
    // Into the state; error = 4 * year error + day/month error. A Gregorian date before
    // 15 October 1582 switches to the Julian calendar.
    void ParseCalendarDate(const QString& dayText, const QString& monthText,
                           const QString& yearText, int& error);
    void CheckDayNumber(const QString& text, int year, int& error, int& dayOfYear);
    // Day, month and year from "TT.MM.JJJJ" (exactly ten characters), else all 0.
    void SetCalendarDate(const QString& text);
    // The state's date as "TT.MM.JJJJ" (two blanks for a missing day or month).
    QString FormatCalendarDate() const;
    // Reads "years[sep months[sep days]]" (separators , . : ;) into the age. False when the age
    // is 0 or a part is not a whole number (the age is then 0).
    bool ParseAgeText(const QString& text);
    // The operand of the calendar calculator; errors counts the parts that are no number.
    void ParseOperand(const QString& weeksText, const QString& daysText,
                      const QString& monthsText, const QString& yearsText, int& errors);

    // ---- age and date calculation
    // Moves the state's date by the age; the result as FormatCalendarDate, or "  :  :    "
    // after the invalid-age message.
    QString AddAgeToDate(bool add);
    // The state's date minus the date held in the age values (years, months, days).
    void SubtractCalendarDates();
    // Years, months and days from the first to the second date ("TT.MM.JJJJ"); " 50:2:14" or
    // with unit letters " 50 J 2 M 14 T" (zero parts left out). The state's date is kept.
    QString DateDifference(const QString& first, const QString& second, bool withUnits);
    void ShowInvalidAgeMessage() const;

    // ---- conversion between the Julian and the Gregorian calendar
    // Converts the state's date into the other calendar and flips the flag; false (nothing
    // changed) before the Gregorian calendar began (15 October 1582 / 5 October 1582 Julian).
    bool ConvertCalendarDate();

    // ---- church year and day lists
    void InitChurchYearTables();
    void BuildAdventSundays(int year);
    // The name of the state's date in the church year, or empty.
    QString ChurchDayName();
    // Searches the church-year days for a name or Latin text holding the text. stage says how
    // far the search got (0 to start; -1 when nothing more is found). True on a match.
    bool FindChurchDay(const QString& text, int& stage, int& day, int& month);
    // Fills SaintsList from the list file of ListType.
    void LoadSaintsList();
    // The names of the state's day, joined by ", ".
    QString SaintsOfDay() const;
    // Searches the day list from position on; position := the index after the match, or the
    // negative of the index reached. True on a match.
    bool FindSaintDay(const QString& text, int& position, int& day, int& month);

    // The list file of a list type, e.g. "HeiligeModern.lst".
    static QString ListFileName(CalendarListType type);
};

// The program's one calendar state.
CalendarState& Calendar();

// The difference of two dates through a calendar state (its date is kept).
QString DateDifference(CalendarState& calendar, const QString& first, const QString& second,
                       bool withUnits);
// The age from `birth` to `end` (display dates "TT.MM.JJJJ", parts may be blank) as
// DateDifference words it. Every age the program shows or prints goes through this one rule:
// a date that is no date (a day the month does not have, month 13, letters) or an end
// before the birth gives no age at all, never a made-up or negative one.
QString AgeBetween(CalendarState& calendar, const QString& birth, const QString& end, bool withUnits);
// The same over a Gregorian calendar state of its own, as reports, site pages and lists word
// an age: what the calendar windows show (their state is Calendar(), which one of them may
// have switched to the Julian calendar) never changes an output.
QString AgeBetween(const QString& birth, const QString& end, bool withUnits);
