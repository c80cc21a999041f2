#pragma once
// GEDCOM date values into the program's dates: "12 JAN 1850", "ABT 1850", "BET 1850 AND
// 1860", German forms such as "12.01.1850" or "um 1850", B.C. years, dual years "1750/51",
// calendar escapes and date phrases. A small token scanner turns one value into a date text
// of ten characters (stored form "yyyy.mm.dd" or display form "dd.mm.yyyy", blanks for
// missing parts) with its one-letter qualifier; values it cannot read are reported (pointer
// column and message) and give the blank date.

#include <QChar>
#include <QString>
#include <functional>

namespace db { class Table; }

namespace exchange::gedcom {

// Receives the refusals of the date import (pointer column, message); the import logs them
// with the current GEDCOM line.
using DateMessage = std::function<void(int pointer, const QString& message)>;

// The date-word table: 0 to 16 month names, 17 to 35 qualifier words.
inline constexpr int DateWordCount = 36;
QString DateWordText(int number);

struct ParsedDate {
    QString date = QString(10, u' ');  // ten characters, blanks for missing parts
    QChar qualifier = u' ';            // u about, c circa, e calculated, s estimated, v before, n after, i none
};

// One date value. `display`: day, month, year; otherwise year, month, day.
ParsedDate ParseGedcomDate(const QString& text, bool display, const DateMessage& message = {});

// Whether a later date of the same event (stored form) only makes the one kept more exact:
// it agrees on every part the kept date states and is itself sure, while the kept one lacks
// a part or is only about that time ("ABT 1850" then "3 JUN 1850"). A date before, after
// or apart from the kept one is no refinement.
bool RefinesDate(const QString& keptDate, const QString& keptQualifier, const ParsedDate& later);
// Whether a later date of the same event says nothing the kept one does not: the same date,
// or a coarser one that agrees on every part it states ("1543" or "ABT 1543" after
// "19 JUL 1543").
bool ImpliedByDate(const QString& keptDate, const QString& keptQualifier, const ParsedDate& later);

// The qualifier field of a word (the first qualifier word of the table occurring in it);
// for FROM and BET `rest` loses everything from "TO" or "AND" on. False when none matches.
bool DateWordToQualifier(const QString& word, QString& qualifierField, QString* rest = nullptr);
// The two-digit month of a word (the first month name occurring in it); false when none.
bool MonthToNumber(const QString& word, QString& monthField);
// A text without "." whose last word holds only digits, "-" and "." and stands alone or
// after a word of letters gets that word padded with leading zeros to three characters.
QString PadShortYear(const QString& text);

// The two dates of a period: "FROM a TO b", "BET a AND b", "a/b" (a period from a to b,
// unless it is a dual year "1750/51"); otherwise the whole text and an empty second.
struct DatePeriod {
    QString first;
    QString second;
};
DatePeriod SplitDatePeriod(const QString& text);
// 1 for FROM ... TO ..., 2 for BET ... AND ... (wins over 1), else 0; fills the period.
int FindDatePeriod(const QString& text, DatePeriod* period = nullptr);

// The date of a DATE value and, for a period, its wording: " von" + first + " bis" + second
// or " zwischen" + first + " und" + second, the dates worded with `bcSuffix` for years
// before Christ. With a table, its current row's memo gets memoPrefix + that wording as a
// new line. The stored date is that of the period's start.
struct PeriodDate {
    ParsedDate date;
    QString periodText;
};
PeriodDate ImportDateWithPeriod(const QString& value, bool display, const QString& memoPrefix, db::Table* table,
                                const QString& bcSuffix, const DateMessage& message = {});

// Calendar escapes and phrases of a date text: "@#DJULIAN@" is cut out and named
// ("Julianischer Kalender"), a phrase in parentheses is cut out and kept, "INT" removed;
// dates of the Hebrew, French revolutionary and Roman calendars are not converted (the
// text is emptied and its value goes into the remark). Returns the remark.
QString PrepareDateCalendar(QString& text);

// A span that other programs write with a hyphen ("1881 - 1885", "BET. 1881 - 1885",
// "7 Feb 1425-1426") as the period "BET ... AND ..."; any other value trimmed, unchanged.
QString HyphenSpanAsPeriod(const QString& value);

// Whether a DATE value is a date phrase as a whole: "(1076 or 1088)".
bool IsDatePhrase(const QString& value);
// The DATE value as the file wrote it, when the date fields cannot hold what it says: a date
// of a calendar the import does not convert ("@#DHEBREW@ 1 TSH 5600", whose prepared text is
// empty) or a period without its start ("TO 1855"). Empty for every other value.
QString wholeDateValueToKeep(const QString& raw, const QString& prepared);
// Whether a value kept behind a date lead of a memo goes back as the event's DATE: a date
// phrase, or a value wholeDateValueToKeep kept.
bool isKeptDateValue(const QString& value);
// The remark of a Julian date; the export writes such a date with its calendar escape.
inline const QString JulianCalendarRemark = QStringLiteral("Julianischer Kalender");
inline const QString JulianCalendarEscape = QStringLiteral("@#DJULIAN@");
// A GEDCOM date value with `escape` before each of its dates ("ABT @#DJULIAN@ 3 MAR 1700",
// "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710").
QString withCalendarEscape(const QString& value, const QString& escape);
// The memo line that keeps the date phrase of a union row's own date ("Notiz zum
// Ereignisdatum: (phrase)") and of a life phase's date: the export writes it back as the
// event's date text when the row has no date.
inline const QString UnionDatePhraseLead = QStringLiteral("Notiz zum Ereignisdatum: ");
inline const QString LifePhaseDatePhraseLead = QStringLiteral("Notiz zum Datum: ");
// The value as a date phrase: in parentheses unless it is one already.
QString DatePhraseOf(const QString& value);
// Whether the date fields cannot hold the value: the date import refuses it or a part of
// it ("1076 or 1088", "935/950", a B.C. year of four digits).
bool UnreadableDate(const QString& value);

// A DATE line before the level handlers see it. "NOT MARRIED" becomes the line
// "1 NOTE Unverheiratet" (level 1, keyword NOTE); otherwise calendars and phrases are cut
// out of the value (of each date of a period) and named in `remark`; a value that is a
// phrase as a whole ("(1076 or 1088)") becomes the remark and leaves an empty value.
struct PreparedDateLine {
    QString line;
    int level = 0;
    int keyword = 0;
    QString remark;
};
PreparedDateLine PrepareDateLine(const QString& line, int level, int keyword);

}  // namespace exchange::gedcom
