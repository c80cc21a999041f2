// Date values, spans, range checks, the wording of qualified dates and the date scanner.
#include "common/datevalue.h"

#include "common/textroutines.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// File-local names of this source stay its own inside a unity batch.
namespace unit_datevalue_test {

namespace {

// Reads the literals as UTF-8, which the umlauts in the expected texts need. An empty literal
// gives an empty string that is not null; tests that want a null one pass QString().
QString u(const char* s) { return QString::fromUtf8(s); }

// February has 29 days whatever the year, so a day has the same number in each year: 1 March is 31
// + 29 + 1 = 61. The last two lines fix the treatment of days outside their month, which are moved
// to its nearest end.
TEST(DateValue, MonthLengthsWithA29DayFebruary) {
    const int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(DaysInMonthFeb29(m), lengths[m - 1]) << m;
    EXPECT_EQ(DayOfYearFeb29(1, 1), 1);
    EXPECT_EQ(DayOfYearFeb29(1, 3), 61);
    EXPECT_EQ(DayOfYearFeb29(31, 12), 366);
    EXPECT_EQ(DayOfYearFeb29(31, 2), 60);  // forced to the last day of February
    EXPECT_EQ(DayOfYearFeb29(0, 5), 122);  // a day below 1 counts as 1
}

// The value is the year plus the day of the year divided by 367. Since the day number ends at 366,
// 31 December stays below the next year. 12 May is 31 + 29 + 31 + 30 + 12 = 133.
TEST(DateValue, ParseValuesKindsAndMissingParts) {
    struct Case {
        const char* date;
        const char* qualifier;
        double value;
        int kind;
        // 2 if the month is missing or outside 1 to 12, 1 if only the day is missing, otherwise 0.
        // The missing part itself counts as 1 in the value.
        int missing;
    };
    // The qualifier changes the kind and never the value. One without a kind of its own, such as
    // "!" or "U", gives 1. In the year -500 the fraction is still added, so later days of a year
    // before Christ have larger values, too. Month 13 is read as January with the day kept: 12 /
    // 367.
    const Case cases[] = {
        {"01.03.1850", " ", 1850 + 61 / 367.0, 1, 0},
        {"01.03.1850", "", 1850 + 61 / 367.0, 1, 0},
        {"  .  .1850", "", 1850 + 1 / 367.0, 1, 2},
        {"  .05.1850", "", 1850 + 122 / 367.0, 1, 1},
        {".05.1850", "", 1850 + 122 / 367.0, 1, 1},
        {"31.02.1850", "", 1850 + 60 / 367.0, 1, 0},
        {"31.12.1850", "", 1850 + 366 / 367.0, 1, 0},
        {"12.13.1850", "", 1850 + 12 / 367.0, 1, 2},
        {"01.01.-500", "", -500 + 1 / 367.0, 1, 0},
        {"12.05.1850", "n", 1850 + 133 / 367.0, 4, 0},
        {"12.05.1850", ">", 1850 + 133 / 367.0, 5, 0},
        {"12.05.1850", "v", 1850 + 133 / 367.0, 6, 0},
        {"12.05.1850", "<", 1850 + 133 / 367.0, 7, 0},
        {"12.05.1850", "?", 1850 + 133 / 367.0, 8, 0},
        {"12.05.1850", "c", 1850 + 133 / 367.0, 8, 0},
        {"12.05.1850", "s", 1850 + 133 / 367.0, 8, 0},
        {"12.05.1850", "u", 1850 + 133 / 367.0, 8, 0},
        {"12.05.1850", "f", 1850 + 133 / 367.0, 9, 0},
        {"12.05.1850", "g", 1850 + 133 / 367.0, 9, 0},
        {"12.05.1850", "h", 1850 + 133 / 367.0, 9, 0},
        {"12.05.1850", "l", 1850 + 133 / 367.0, 9, 0},
        {"12.05.1850", "m", 1850 + 133 / 367.0, 9, 0},
        {"12.05.1850", "p", 1850 + 133 / 367.0, 9, 0},
        {"12.05.1850", "e", 1850 + 133 / 367.0, 1, 0},
        {"12.05.1850", "i", 1850 + 133 / 367.0, 1, 0},
        {"12.05.1850", "r", 1850 + 133 / 367.0, 1, 0},
        {"12.05.1850", "x", 1850 + 133 / 367.0, 1, 0},
        {"12.05.1850", "!", 1850 + 133 / 367.0, 1, 0},
        {"12.05.1850", "U", 1850 + 133 / 367.0, 1, 0},
        {"  .  .    ", "c", 0.0, 0, 0},  // empty: kind 0 whatever the qualifier
        {"1850", "", 0.0, 0, 0},
        {"", "v", 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        // The kind has to be tested along with the value, since a text that is not read gives 0.0
        // and kind 0 whatever its qualifier.
        const DateValue v = ParseDateValue(u(c.date), u(c.qualifier));
        EXPECT_DOUBLE_EQ(v.Value, c.value) << c.date << " '" << c.qualifier << "'";
        EXPECT_EQ(v.Kind, c.kind) << c.date << " '" << c.qualifier << "'";
        EXPECT_EQ(v.Missing, c.missing) << c.date << " '" << c.qualifier << "'";
    }
}

TEST(DateValue, OrderingAcrossQualifiersAndMissingParts) {
    // Listed in ascending order of their values; a missing day or month sorts at the start of
    // its month or year, and the qualifier never moves a date.
    const std::pair<const char*, const char*> ascending[] = {
        {"01.01.-500", ""}, {"31.12.0850", "v"}, {"31.12.1849", ""}, {"  .  .1850", "c"},
        {"02.01.1850", ">"}, {"  .02.1850", "u"}, {"29.02.1850", ""}, {"01.03.1850", "<"},
        {"12.05.1850", "?"}, {"13.05.1850", ""}, {"31.12.1850", "n"}, {"  .  .1851", ""},
    };
    std::vector<double> values;
    for (const auto& [date, q] : ascending)
        values.push_back(ParseDateValue(u(date), u(q)).Value);
    // Strict comparison of neighbours is enough to prove the order of the whole list. The closest
    // pair, 29 February and 1 March, lies just 1 / 367 apart.
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LT(values[i - 1], values[i]) << ascending[i - 1].first << " < " << ascending[i].first;
    // Same day, different qualifiers, same value; a bare year equals its 1 January.
    EXPECT_DOUBLE_EQ(ParseDateValue(u("12.05.1850"), u("v")).Value, ParseDateValue(u("12.05.1850"), u("n")).Value);
    EXPECT_DOUBLE_EQ(ParseDateValue(u("  .  .1850"), u("")).Value, ParseDateValue(u("01.01.1850"), u("")).Value);
}

// Both functions choose between two dates, but by different rules. The plain one keeps a qualified
// first date unless its qualifier withholds it; the flagged one passes on to the second date as
// soon as the first is qualified.
TEST(DateValue, FirstOrSecondChoice) {
    struct Case {
        const char* first;
        const char* q1;
        const char* second;
        const char* q2;
        double value;
        int kind;
        // The kind with flags added. In these rows 16 goes with a missing day, a further 32 with a
        // missing month, and 64 with a qualified date.
        int flaggedKind;
    };
    // Row five takes the second date, since the first is empty: kind 8 for "c", 16 for the missing
    // day and 64 for the qualifier, 88 in all. The bare year in row six gives 1 + 16 + 32 = 49.
    const Case cases[] = {
        {"12.05.1850", "", "14.05.1850", "", 1850 + 133 / 367.0, 1, 1},
        {"12.05.1850", "c", "14.05.1850", "", 1850 + 133 / 367.0, 8, 1},  // flags: first only unqualified
        {"12.05.1850", "!", "14.05.1850", "v", 1850 + 135 / 367.0, 6, 6 + 64},
        {"12.05.1850", "K", "14.05.1850", "", 1850 + 135 / 367.0, 1, 1},
        {"  .  .    ", "", "  .05.1850", "c", 1850 + 122 / 367.0, 8, 8 + 16 + 64},
        {"", "", "  .  .1850", "", 1850 + 1 / 367.0, 1, 1 + 16 + 32},
        {".  .", "", "", "", 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        const DateValue v = FirstOrSecondDateValue(u(c.first), u(c.q1), u(c.second), u(c.q2));
        EXPECT_DOUBLE_EQ(v.Value, c.value) << c.first << " " << c.q1;
        EXPECT_EQ(v.Kind, c.kind) << c.first << " " << c.q1;
        // Only the kind is compared here; the value column belongs to FirstOrSecondDateValue.
        const DateValue f = FirstOrSecondDateValueFlags(u(c.first), u(c.q1), u(c.second), u(c.q2));
        EXPECT_EQ(f.Kind, c.flaggedKind) << c.first << " " << c.q1;
    }
}

// This reader has another scale than ParseDateValue: months count as twelfths and days as 1 / 360.
// 12.05.1850 is about 1850.3667 here and about 1850.3624 there, so values of the two must not be
// compared with each other.
TEST(DateValue, ParseFreeDateText) {
    struct Case {
        const char* text;
        double value;
        // The numbers differ from those of ParseDateValue, too: a date without its day has kind 2
        // here, while there it keeps kind 1 and reports the gap in Missing.
        int kind;
    };
    // The words or marks before the year decide the kind, and a missing day or month counts as 1.
    // Years outside 1000 to 2100 give value 0 and kind 0, even if the date is complete.
    const Case cases[] = {
        {"12.05.1850", 1850 + 4 / 12.0 + 12 / 360.0, 1},
        {"  .05.1850", 1850 + 4 / 12.0 + 1 / 360.0, 2},
        {"1850", 0.0, 0},  // fewer than five characters
        {"ca. 1850", 1850 + 1 / 360.0, 8},
        {"um  1850", 1850 + 1 / 360.0, 8},
        {"> 1850", 1850 + 1 / 360.0, 4},
        {">=1850", 1850 + 1 / 360.0, 5},
        {"< 1850", 1850 + 1 / 360.0, 6},
        {"<=1850", 1850 + 1 / 360.0, 7},
        {"12.05.0999", 0.0, 0},
        {"01.01.1000", 1000 + 1 / 360.0, 1},  // the first year counted
        {"31.12.0999", 0.0, 0},
        {"12.05.2101", 0.0, 0},
        {"01.01.2100", 2100 + 1 / 360.0, 1},
    };
    for (const Case& c : cases) {
        const DateValue v = ParseDateText(u(c.text));
        EXPECT_DOUBLE_EQ(v.Value, c.value) << c.text;
        EXPECT_EQ(v.Kind, c.kind) << c.text;
    }
}

// February has 28 days and the divisor is 366, so 12 May is 31 + 28 + 31 + 30 + 12 = 132. This is
// a third scale beside those of ParseDateValue and ParseDateText.
TEST(DateValue, FieldYearsWithA28DayFebruary) {
    struct Case {
        const char* field;
        double years;
        // The result of ExactDateFieldValue: the same value as years, or 0.0 if the field is a
        // bare year or carries a qualifier that makes it inexact. An "i" in the day place does
        // not, so both columns agree there.
        double exact;
    };
    // A bare year gives the whole number, without the fraction of its first day. A letter in the
    // day place counts as day 1: 31 + 28 + 31 + 30 + 1 = 121. A year that cannot be read counts as
    // 0 and leaves the fraction alone, while blanks inside it are passed over.
    const Case cases[] = {
        {"12.05.1850", 1850 + 132 / 366.0, 1850 + 132 / 366.0},
        {"  .  .1850", 1850.0, 0.0},  // a bare year is no exact date
        {"  .05.1850", 1850 + 121 / 366.0, 1850 + 121 / 366.0},
        {"c .05.1850", 1850 + 121 / 366.0, 0.0},  // qualified
        {"v .05.1850", 1850 + 121 / 366.0, 0.0},
        {"i .05.1850", 1850 + 121 / 366.0, 1850 + 121 / 366.0},
        {"01.03.1850", 1850 + 60 / 366.0, 1850 + 60 / 366.0},
        {"  .  .2099", 2099.0, 0.0},
        {"12.05.2100", 0.0, 0.0},
        {"  .  .-999", -999.0, 0.0},
        {"  .  .    ", 0.0, 0.0},
        // Years of odd shape: blanks inside, other white space around, a sign, a letter, cut short.
        {"01.05.18 5", 185 + 121 / 366.0, 185 + 121 / 366.0},
        {"01.05.\t850", 850 + 121 / 366.0, 850 + 121 / 366.0},
        {"01.05.+850", 850 + 121 / 366.0, 850 + 121 / 366.0},
        {"01.05.1a50", 121 / 366.0, 121 / 366.0},
        {"01.05.18", 18 + 121 / 366.0, 18 + 121 / 366.0},
        {"01.05", 121 / 366.0, 121 / 366.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DateFieldToYears(u(c.field)), c.years) << c.field;
        EXPECT_DOUBLE_EQ(ExactDateFieldValue(u(c.field)), c.exact) << c.field;
    }
}

// The year 1 BC is followed directly by AD 1, so a span across that point is one less than the
// plain difference: from -5 to 5 it is 10 - 1 = 9. With both years on the same side nothing is
// taken off.
TEST(DateValue, SpansWithoutAYearZero) {
    EXPECT_DOUBLE_EQ(YearSpanNoZero(-5, 5), 9.0);
    EXPECT_DOUBLE_EQ(YearSpanNoZero(1850, 1900), 50.0);
    EXPECT_DOUBLE_EQ(YearSpanNoZero(-10, -5), 5.0);
}

TEST(CheckYearSpan, InsideOutsideAndTexts) {
    struct Case {
        // The braces in the table fill Value, Kind and Missing in this order.
        DateValue first;
        DateValue second;
        double minimum;
        double maximum;
        bool inside;
        // Years, months and days, with twelve months to the year and thirty days to the month:
        // 9.95 years are 9 years, 11.4 months and so 12 days over, written "9:11:12".
        const char* span;
        const char* hint;
    };
    // The minimum is lowered only if the two dates lack different parts. With a missing day, 10
    // becomes 10 - 1 / 12, about 9.917, so 9.95 passes and 9.9 does not. If both dates lack their
    // month, 9.5 fails against the full 10. Kind 8 on one side brings the hint that the result is
    // uncertain.
    const Case cases[] = {
        {{1850.0, 1, 0}, {1860.75, 1, 0}, 0, 100, true, "10:9:0", ""},
        {{1850.0, 1, 0}, {1850.0 + 1.0 / 24, 1, 0}, 0, 1, true, "0:0:15", ""},
        {{-5.0, 1, 0}, {5.0, 1, 0}, 9, 9, true, "9:0:0", ""},  // no year 0
        {{1850.0, 1, 0}, {1870.0, 1, 0}, 0, 15, false, "20:0:0", ""},
        {{1850.0, 8, 0}, {1855.0, 1, 0}, 10, 60, false, "5:0:0", "Möglicherweise "},
        // A missing month on one side lowers the minimum by a year, a missing day by a month.
        {{1850.0, 1, 2}, {1859.5, 1, 0}, 10, 60, true, "9:6:0", ""},
        {{1850.0, 1, 1}, {1859.95, 1, 0}, 10, 60, true, "9:11:12", ""},
        {{1850.0, 1, 1}, {1859.9, 1, 0}, 10, 60, false, "9:10:24", ""},
        {{1850.0, 1, 2}, {1859.5, 1, 2}, 10, 60, false, "9:6:0", ""},  // same missing parts
    };
    for (const Case& c : cases) {
        // Both texts start with a filler to show that the function overwrites them, the hint with
        // an empty text where there is nothing to say. This holds for spans inside the limits as
        // well as outside.
        QString span = u("unchanged");
        QString hint = u("unchanged");
        EXPECT_EQ(CheckYearSpan(c.first, c.second, c.minimum, c.maximum, &span, &hint), c.inside)
            << c.first.Value << " -> " << c.second.Value;
        EXPECT_EQ(span, u(c.span)) << c.first.Value << " -> " << c.second.Value;
        EXPECT_EQ(hint, u(c.hint)) << c.first.Value << " -> " << c.second.Value;
    }
    // A zero value is no objection and leaves the texts alone.
    QString span = u("before");
    QString hint = u("before");
    EXPECT_TRUE(CheckYearSpan(DateValue{}, DateValue{1850.0, 1, 0}, 10, 20, &span, &hint));
    EXPECT_EQ(span, u("before"));
    EXPECT_EQ(hint, u("before"));
}

// An empty message means no objection. Otherwise the name comes first, once, and the complaints
// follow it separated by blanks, so a single call can report a missing lower date and a sure date
// that lies too early.
TEST(CheckDateRange, Messages) {
    struct Case {
        const char* name;
        const char* lower;
        const char* upper;
        const char* sure;
        // The sure date counts only if this is empty or a blank; with "c" the same date raises no
        // complaint.
        const char* sureQualifier;
        const char* message;
    };
    // The name selects the wording: "Geburt" speaks of the baptism, "Tod" of the burial. A missing
    // upper date is accepted, a missing lower one beside an upper date is not. The sure date is
    // measured against the upper date, so 02.01.1851 after 31.12.1850 is in order.
    const Case cases[] = {
        {"Geburt", "01.01.1850", "  .  .    ", "", "", ""},
        {"Geburt", "01.01.1850", "31.12.1850", "", "", ""},
        {"Geburt", "", "31.12.1850", "", "", "Geburt: Unteres Datum fehlt"},
        {"Geburt", "01.06.1850", "01.01.1850", "", "", "Geburt: Oberes Datum liegt vor unterem Datum"},
        {"Geburt", "01.06.1850", "01.06.1850", "", "", "Geburt: Oberes und unteres Datum gleich"},
        {"Geburt", "01.01.1850", "31.12.1850", "01.06.1850", "",
         "Geburt: Sicheres Taufdatum liegt vor oberem Datum"},
        {"Tod", "01.01.1850", "31.12.1850", "01.06.1850", " ",
         "Tod: Sicheres Bestattungsdatum liegt vor oberem Datum"},
        {"Geburt", "01.01.1850", "31.12.1850", "01.06.1850", "c", ""},  // the sure date is qualified
        {"Geburt", "01.01.1850", "31.12.1850", "02.01.1851", "", ""},
        {"Geburt", "", "31.12.1850", "01.06.1850", "",
         "Geburt: Unteres Datum fehlt Sicheres Taufdatum liegt vor oberem Datum"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDateRange(u(c.name), u(c.lower), u(c.upper), u(c.sure), u(c.sureQualifier)),
                  u(c.message))
            << c.lower << " - " << c.upper;
}

TEST(FormatQualifiedDate, EveryQualifierWithWords) {
    // Most words stand before the date, but "?" and "g" put theirs behind it. "U" and "X" are
    // worded like their small letters, "!" hides the date, and a character without a wording is
    // shown in parentheses. The leading blank belongs to the result in each row.
    const std::pair<const char*, const char*> cases[] = {
        {" ", " 12.05.1850"},         {"", " 12.05.1850"},          {"i", " 12.05.1850"},
        {"<", " vor 12.05.1850"},     {"v", " vor 12.05.1850"},     {">", " nach 12.05.1850"},
        {"n", " nach 12.05.1850"},    {"?", " 12.05.1850 (?)"},     {"c", " ca. 12.05.1850"},
        {"e", " (err) 12.05.1850"},   {"f", " frühestens 12.05.1850"}, {"g", " 12.05.1850 gen."},
        {"h", " höchstens 12.05.1850"}, {"l", " Lebte noch 12.05.1850"}, {"m", " mindestens 12.05.1850"},
        {"p", " spätestens 12.05.1850"}, {"r", " Vermisst 12.05.1850"}, {"s", " (s) 12.05.1850"},
        {"u", " um 12.05.1850"},      {"x", " Gefallen 12.05.1850"}, {"U", " um 12.05.1850"},
        {"X", " Gefallen 12.05.1850"}, {"!", " ..."},               {"=", " (=) 12.05.1850"},
        {"k", " (k) 12.05.1850"},
    };
    for (const auto& [q, worded] : cases)
        EXPECT_EQ(FormatQualifiedDate(u("12.05.1850"), u(q), true, false, QString()), u(worded)) << q;
}

TEST(FormatQualifiedDate, PreparationOfTheDate) {
    struct Case {
        const char* date;
        const char* qualifier;
        // Without words the qualifier follows the date as a letter in parentheses, " 12.05.1850
        // (c)"; "i" is left out in this form as well.
        bool words;
        bool yearOnly;
        // Replaces the minus sign of a year before Christ. If it is empty, the sign is kept, as
        // otherwise the year would read as one after Christ.
        const char* bc;
        const char* result;
    };
    // Blank parts vanish together with their points, and so does a leading zero of the year. In
    // the last row the order of the steps shows: trimming comes before the cut to ten characters,
    // since cutting first would leave "12.05.18".
    const Case cases[] = {
        {"  .05.1850", "c", true, false, "", " ca. 05.1850"},
        {"  .  .1850", "", true, false, "", " 1850"},
        {"12.05.0850", "", true, false, "", " 12.05.850"},
        {"  .  .-500", "", true, false, "v.Chr.", " 500 v.Chr."},
        {"  .  .-500", "", true, false, "", " -500"},  // no suffix: the sign stays
        {"12.05.1850", "", true, true, "", " 1850"},
        {"12.05.0850", "v", true, true, "", " vor 850"},
        {"12.05.1850", "c", false, false, "", " 12.05.1850 (c)"},
        {"12.05.1850", "i", false, false, "", " 12.05.1850"},
        {"12.05.1850", "!", false, false, "", " ..."},
        {"  .  .    ", "", true, false, "", " ..."},
        {".  .", "v", true, false, "", " ..."},
        {"", "", true, false, "", " ..."},
        {"  12.05.1850xx", "", true, false, "", " 12.05.1850"},  // trimmed and cut to ten
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatQualifiedDate(u(c.date), u(c.qualifier), c.words, c.yearOnly, u(c.bc)), u(c.result))
            << c.date << " '" << c.qualifier << "'";
}

// Here the letter directly follows the date, with a blank in its place if there is none, and no
// blank comes first. An upper-case letter withholds the date, though FormatQualifiedDate words "U"
// like "u". The letter goes before the suffix: "500v v.Chr.".
TEST(FormatQualifiedDate, QualifierLetterForm) {
    EXPECT_EQ(FormatDateQualifierLetter(u("12.05.1850"), u("c"), true, false, QString()), u("12.05.1850c"));
    EXPECT_EQ(FormatDateQualifierLetter(u("12.05.1850"), u(""), true, false, QString()), u("12.05.1850 "));
    EXPECT_EQ(FormatDateQualifierLetter(u("12.05.1850"), u("C"), true, false, QString()), u(" ..."));
    EXPECT_EQ(FormatDateQualifierLetter(u("12.05.1850"), u("!"), true, false, QString()), u(" ..."));
    EXPECT_EQ(FormatDateQualifierLetter(u("  .  .-500"), u("v"), true, false, u("v.Chr.")), u("500v v.Chr."));
}

TEST(FormatQualifiedDate, FirstOrSecondDate) {
    struct Case {
        const char* first;
        const char* q1;
        const char* second;
        const char* q2;
        const char* text;
        const char* letter;
        // FirstOrSecondDateMarked writes the qualifier over the first character of the date, so
        // "v" turns 14.05.1850 into "v4.05.1850". If neither date can be shown, the result is
        // empty and not " ...".
        const char* marked;
        // 1 for the first date, 2 for the second, 3 for neither. The three functions must agree on
        // it, even where their texts differ: with "U" on the second date the letter form gives "
        // ..." but still reports 2.
        int which;
    };
    const Case cases[] = {
        {"12.05.1850", "", "14.05.1850", "", " 12.05.1850", "12.05.1850 ", "12.05.1850", 1},
        {"12.05.1850", "c", "14.05.1850", "", " ca. 12.05.1850", "12.05.1850c", "c2.05.1850", 1},
        {"12.05.1850", "!", "", "", " ...", " ...", "", 3},
        {"12.05.1850", "!", "14.05.1850", "v", " vor 14.05.1850", "14.05.1850v", "v4.05.1850", 2},
        {"12.05.1850", "K", "14.05.1850", "", " 14.05.1850", "14.05.1850 ", "14.05.1850", 2},
        // The second qualifier is not tested: an upper-case one is worded like its lower case.
        {"  .  .    ", "", "14.05.1850", "U", " um 14.05.1850", " ...", "U4.05.1850", 2},
        {".  .", "", "  .  .    ", "", " ...", " ...", "", 3},
    };
    for (const Case& c : cases) {
        int which = 0;
        EXPECT_EQ(FirstOrSecondDateText(u(c.first), u(c.q1), u(c.second), u(c.q2), true, false, QString(), &which),
                  u(c.text)) << c.first << " " << c.q1;
        EXPECT_EQ(which, c.which) << c.first << " " << c.q1;
        // Set back before each call; otherwise the number left by the previous function would pass
        // the check even if this one wrote nothing.
        which = 0;
        EXPECT_EQ(FirstOrSecondDateLetter(u(c.first), u(c.q1), u(c.second), u(c.q2), true, false, QString(), &which),
                  u(c.letter)) << c.first << " " << c.q1;
        EXPECT_EQ(which, c.which);
        which = 0;
        EXPECT_EQ(FirstOrSecondDateMarked(u(c.first), u(c.q1), u(c.second), u(c.q2), &which), u(c.marked))
            << c.first << " " << c.q1;
        EXPECT_EQ(which, c.which);
    }
}

// The calls build on each other through last, which holds the latest place named. The same place
// again is written as "ebd.", another one replaces it, and an event without a place leaves it
// alone. Changing the order of the calls changes the expected texts.
TEST(EventTexts, PlaceRepeatsAsEbd) {
    QString blank = u(" ");
    QString last;
    EXPECT_EQ(FormatEventDatePlace(u("12.05.1850"), u(""), u("Berlin"), last, QString(), blank), u(" Berlin 12.05.1850"));
    EXPECT_EQ(last, u("Berlin"));
    EXPECT_EQ(FormatEventDatePlace(u("14.05.1850"), u("c"), u("Berlin"), last, QString(), blank), u(" ebd. ca. 14.05.1850"));
    EXPECT_EQ(FormatEventDatePlace(u("14.05.1850"), u(""), u("Potsdam"), last, QString(), blank), u(" Potsdam 14.05.1850"));
    EXPECT_EQ(last, u("Potsdam"));
    EXPECT_EQ(FormatEventDatePlace(u("14.05.1850"), u("v"), QString(), last, QString(), blank), u(" vor 14.05.1850"));
    EXPECT_EQ(last, u("Potsdam"));

    // The given blank text is used at the start and between a qualifier word and its date, but the
    // gap between the place and what follows stays an ordinary space.
    blank = u("\\~");
    last.clear();
    EXPECT_EQ(FormatEventDatePlace(u("12.05.1850"), u("c"), u("Bad Tölz"), last, QString(), blank),
              u("\\~Bad Tölz ca.\\~12.05.1850"));
    EXPECT_EQ(FormatEventDatePlace(u("12.05.1850"), u("u"), QString(), last, QString(), blank), u("\\~um\\~12.05.1850"));
}

// Two blanks separate the events if both are shown. The second event knows the place of the first,
// so Berlin after Berlin becomes "ebd.".
TEST(EventTexts, TwoEvents) {
    QString blank = u(" ");
    struct Case {
        const char* date1;
        const char* q1;
        const char* place1;
        const char* date2;
        const char* q2;
        const char* place2;
        const char* result;
    };
    // A label is dropped if the qualifier's words already name the event, as with "x", "l" and
    // "r". The three blanks in the last row are the separator and the leading blank of "
    // Vermisst". A withheld or empty date drops its event, unless a place is given; then the place
    // stands with "...".
    const Case cases[] = {
        {"12.05.1850", "", "Berlin", "14.05.1850", "", "Berlin", "* Berlin 12.05.1850  ~ ebd. 14.05.1850"},
        {"12.05.1916", "x", "", "", "", "", " Gefallen 12.05.1916"},  // no label before "Gefallen"
        {"12.05.1850", "!", "", "14.05.1850", "", "", "~ 14.05.1850"},
        {"12.05.1850", "!", "Berlin", "", "", "", "* Berlin ..."},
        {"", "", "", "", "", "", ""},
        {"12.05.1850", "", "", "  .  .    ", "", "Potsdam", "* 12.05.1850  ~ Potsdam ..."},
        {"12.05.1850", "l", "", "14.05.1850", "r", "", " Lebte noch 12.05.1850   Vermisst 14.05.1850"},
    };
    for (const Case& c : cases) {
        // Starts empty for each row, so a place from the previous row cannot turn into "ebd.".
        QString last;
        EXPECT_EQ(FormatTwoEvents(u("*"), u(c.date1), u(c.q1), u(c.place1), u("~"), u(c.date2), u(c.q2),
                                  u(c.place2), last, QString(), blank),
                  u(c.result))
            << c.date1 << " " << c.q1;
    }
}

// The parts are assigned from the year backwards: one number before the year is the month, two are
// day and month. Missing parts become "00", so the field has ten characters even if nothing was
// found.
TEST(ScanDateAt, ReadsDatesWithPoints) {
    struct Case {
        const char* line;
        int position;
        const char* field;
        // Position plus offset minus 1 is the zero-based index just behind the date: for "Text
        // *1850" that is 5 + 6 - 1 = 10, the length of the line.
        int offset;
    };
    // With " 5.18" the offset counts the four places of the year although only two are there, so
    // it points past the end of the line while the field is all zeros. An offset above 0 is
    // therefore no proof that a date was read.
    const Case cases[] = {
        {" 5.1850", 1, "00.05.1850", 7},
        {" 1850", 1, "00.00.1850", 5},
        {" 12.5.1850", 1, "12.05.1850", 10},
        {"*12.05.1850 in Berlin", 1, "12.05.1850", 11},
        {"x 1.2.1850. weiter", 2, "01.02.1850", 9},  // a third point ends the year
        {"Text *1850", 5, "00.00.1850", 6},
        {" abc", 1, "00.00.0000", 0},
        {" 5.18", 1, "00.00.0000", 7},  // the year is cut short
        {"", 1, "00.00.0000", 0},
    };
    for (const Case& c : cases) {
        // Starts at a value the scanner does not return, which shows that it sets the offset even
        // for an empty line.
        int offset = -1;
        EXPECT_EQ(ScanDateAt(u(c.line), c.position, &offset), u(c.field)) << c.line;
        EXPECT_EQ(offset, c.offset) << c.line;
    }
}

}  // namespace

}  // namespace unit_datevalue_test
