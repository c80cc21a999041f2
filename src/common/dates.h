#pragma once
// The genealogical date as text. A date has two text forms:
//  - the stored (key) form of the person table: "yyyy.mm.dd", "yyyy.mm." or a bare year,
//    blanks for missing parts, "-" first for a year before Christ; empty: "" or "    .  .";
//  - the display form of screens, reports and the other tables: "dd.mm.yyyy" in ten
//    characters with blanks for missing parts; empty: "  .  .    " (trimmed ".  .").
// The qualifier (before, after, about, ...) is a separate one-character text beside it.
// Nothing here throws: bad input gives the empty or blank form, false or kind 0.

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>

#include <algorithm>

// Today's date in display form (dd.mm.yyyy), read from the clock on each call (a run that
// passes midnight dates what it writes after it with the new day), or the day a FixedToday
// holds.
QString TodayText();

// While it lives, TodayText answers this day (tests and benchmarks whose files must not
// change with the calendar); at its end the day before it (or the clock) answers again.
class FixedToday {
public:
    explicit FixedToday(const QString& displayDate);
    ~FixedToday();
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

private:
    QString previous_;
};

// The empty display date and the empty stored date.
inline const QString EmptyDisplayDate = QStringLiteral("  .  .    ");
inline const QString EmptyStoredDate = QStringLiteral("    .  .");

// A ten-character display date (possibly with the qualifier letter over the day) and its kind.
// Kinds: 0 empty, 1 exact or unqualified, 2 month and year, 3 year only, 4 and 5 after,
// 6 and 7 before, 8 approximate, 9 bounded, 10 a range date given.
struct DateField {
    QString DateText = EmptyDisplayDate;
    int Kind = 0;
};

// Stored form -> display form. A text of up to four characters without a point is a bare
// year ("" gives "  .  ."); a dated text of another length than 8 or 10 gives the empty
// display date.
QString DateKeyToDisplay(const QString& stored);
// The same, built in place (the display form has at most ten characters): for writers that
// turn every stored date of a run into its display form without a text of its own each.
template <qsizetype N>
struct InPlaceText {
    char16_t text[N];
    qsizetype size = 0;
    QStringView view() const { return QStringView(text, size); }
    void append(QStringView part) {
        Q_ASSERT(size + part.size() <= N);
        std::copy(part.utf16(), part.utf16() + part.size(), text + size);
        size += part.size();
    }
};
using DisplayDateText = InPlaceText<10>;
DisplayDateText DateKeyToDisplayText(QStringView stored);
// Display form -> stored form. A bare year of up to four characters gets ".  .  " ("" gives
// ".  .  "); a dated text of another length than 8 or 10 gives the empty text.
QString DisplayToDateKey(const QString& display);
QString DisplayToDateKey(QLatin1StringView display);
// "d.m.yyyy" with one- or two-digit parts -> stored form with zero-padded parts; "" and
// "..." give "...".
QString NormaliseDisplayDate(const QString& text);
// The text of a masked date edit (empty places "_") -> display date with zero-padded parts.
QString NormaliseDateInput(const QString& text);
QString PadMissingDay(const QString& display);
QString PadMissingYear(const QString& stored);
// True when the first point stands at position 5 and positions 1-4 are digits.
bool IsStoredDateText(const QString& text);
// Validity of a typed display date (empty is valid; 29 February only in a leap year).
bool IsValidDateText(const QString& display);
// IsValidDateText; shows "ungültiges Datum: " with the text when invalid.
bool CheckDateText(const QString& display);
// "dd.mm.yy" or "dd.mm.yyyy" -> "dd.mm.yyyy" ("20" for 2000 to 2029, else "19"). A text that
// is no date gives today's date (from the clock passed in, normally the system clock).
QString ExpandDateCentury(const QString& text, const QDate& today = QDate::currentDate());
// A ten-character field preset to "  .  .    " with the first characters of the text over it.
QString DateTextToField10(const QString& text);
// The lower-cased qualifier letter and a blank over the day; a blank qualifier changes nothing.
QString PutQualifierInDateField(const QString& field, const QString& qualifier);
// Kind of a field that may carry a qualifier letter or marks such as "<=".
int DateFieldKind(const QString& field);
DateField MakeDateField(const QString& display, const QString& qualifier, const QString& rangeDate);
// The first date (birth, death) unless it is empty or withheld ("!" or an upper-case
// qualifier), else the second date (baptism, burial) without a range.
DateField FirstOrSecondDateField(const QString& firstDate, const QString& firstQualifier,
                                 const QString& firstRangeDate, const QString& secondDate,
                                 const QString& secondQualifier);
// Year and place of the first stored date, else of the second; empty when neither.
QString YearWithPlace(const QString& firstStored, const QString& firstPlace,
                      const QString& secondStored, const QString& secondPlace);
// 0-9 for a digit, 0 for any other character.
int DigitValue(QChar c);
// The same rule under the name the calendar arithmetic uses.
inline int CharToDigit(QChar c) { return DigitValue(c); }

// True when a trimmed date text means "no date" (empty, ".  .").
bool IsEmptyDateText(const QString& text);
// A person's date as it is written into Ahnen.db: every empty form a door may hand in (the
// empty text, "    .  .", ".  .  ", "    .  .  ", ".  .") becomes the one empty stored date
// EmptyStoredDate; any other text is returned unchanged.
QString StoredDateValue(const QString& stored);
// A date as a user reads it in a grid or a list, from the stored form ("1850.05.12",
// "1850.05.", "1850") or the display form ("12.05.1850", "  .05.1850", "  .  .1850"):
// "12.05.1850", "05.1850" or "1850"; every empty form gives the empty text. A text that is
// neither form (a date typed as free text) is returned trimmed.
QString ShownDate(const QString& date);
// True when a qualifier withholds its date: "!" or an upper-case letter A-Z.
bool IsWithholdingQualifier(QChar q);
// First character of a qualifier text, blank when empty.
QChar QualifierChar(const QString& qualifier);
// The kind a qualifier character gives (blank and unlisted characters 1; see DateField).
int DateKindOfQualifier(QChar q);
