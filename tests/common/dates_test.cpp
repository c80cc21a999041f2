// Date text forms: stored and display conversions, typed input, validity, date fields.
#include "common/dates.h"

#include "support/scriptedinteraction.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

// File-local names of this source stay its own inside a unity batch.
namespace unit_dates_test {

namespace {

using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(DateForms, StoredToDisplay) {
    const std::pair<const char*, const char*> cases[] = {
        {"1850.05.12", "12.05.1850"},
        {"1850.05.", "  .05.1850"},  // eight characters: the day was cut
        {"1850.  .  ", "  .  .1850"},
        {"1850", "  .  .1850"},  // a bare year
        {"850", "  .  .850"},
        {"-500.03.01", "01.03.-500"},
        {"1850.0", "  .  .    "},  // 6 characters
        {"1850.05.1", "  .  .    "},  // 9 characters
        {"1850.05.123", "  .  .    "},
        {"", "  .  ."},  // read as a bare year
        {"    .  .", "  .  .    "},  // the empty stored date
    };
    for (const auto& [stored, display] : cases)
        EXPECT_EQ(DateKeyToDisplay(u(stored)), u(display)) << stored;
}

// Every empty form a door may write becomes the one empty stored date; dates stay as they are.
TEST(DateForms, OneStoredFormOfTheEmptyDate) {
    for (const char* empty : {"", "    .  .", ".  .  ", "    .  .  ", ".  .", "  .  .    ", " "})
        EXPECT_EQ(StoredDateValue(u(empty)), EmptyStoredDate) << '"' << empty << '"';
    for (const char* date : {"1850.05.12", "1850.05.", "1850", "1850.  .  ", " 850.01.02", "-500.03.01"})
        EXPECT_EQ(StoredDateValue(u(date)), u(date)) << date;
}

// What a grid or a list shows, from either form; the empty forms show nothing.
TEST(DateForms, ShownDateFromStoredAndDisplayForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"1998.04.12", "12.04.1998"}, {"12.04.1998", "12.04.1998"},
        {"1816.05.", "05.1816"},      {"  .05.1816", "05.1816"},     {".05.1816", "05.1816"},
        {"1816", "1816"},             {"1816.  .  ", "1816"},        {"  .  .1816", "1816"},
        {".  .1816", "1816"},         {" 850.01.02", "02.01.850"},   {"-500.03.01", "01.03.-500"},
        {"", ""},                     {"    .  .", ""},              {".  .  ", ""},
        {"  .  .    ", ""},           {".  .", ""},                  {"ca. 1850", "ca. 1850"},
        {"12.  .1850", "12.  .1850"},
    };
    for (const auto& [date, shown] : cases)
        EXPECT_EQ(ShownDate(u(date)), u(shown)) << '"' << date << '"';
}

TEST(DateForms, DisplayToStored) {
    const std::pair<const char*, const char*> cases[] = {
        {"12.05.1850", "1850.05.12"},
        {".05.1850", "1850.05.  "},  // eight characters: day cut
        {"  .05.1850", "1850.05.  "},
        {"  .  .1850", "1850.  .  "},
        {"1850", "1850.  .  "},
        {"5.1850", ""},  // 7 characters
        {"1.05.1850", ""},  // 9 characters
        {"", ".  .  "},  // read as a bare year
        {"12.05.1850 n", ""},  // 12 characters
        {"12", "12.  .  "},
    };
    for (const auto& [display, stored] : cases) {
        EXPECT_EQ(DisplayToDateKey(u(display)), u(stored)) << display;
        // Plain ASCII read straight from a file gives the same key, an empty one as null.
        const QString fromBytes = DisplayToDateKey(QLatin1StringView(display));
        EXPECT_EQ(fromBytes, u(stored)) << display;
        EXPECT_EQ(fromBytes.isNull(), DisplayToDateKey(u(display)).isNull()) << display;
    }
    EXPECT_TRUE(DisplayToDateKey(QStringLiteral("5.1850")).isNull());
}

TEST(DateForms, RoundTripOfFullDates) {
    for (const char* stored : {"1850.05.12", "0850.01.31", "2024.12.01", "1850.05.  ", "1850.  .  "}) {
        const QString s = u(stored);
        EXPECT_EQ(DisplayToDateKey(DateKeyToDisplay(s)), s) << stored;
    }
}

TEST(DateForms, NormaliseDisplayDate) {
    const std::pair<const char*, const char*> cases[] = {
        {"12.5.1850", "1850.05.12"}, {"5.1850", "1850.05.  "},  {"1850", "1850.  .  "},
        {"1.2.850", "0850.02.01"},   {"..1850", "1850.  .  "},  {"", "..."},
        {"...", "..."},              {"3.4.-50", "-050.04.03"}, {"01.01.", "0000.01.01"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormaliseDisplayDate(u(in)), u(out)) << in;
}

TEST(DateForms, NormaliseMaskedInput) {
    const std::pair<const char*, const char*> cases[] = {
        {"5_.6_.850_", "05.06.0850"},  // each part typed at the left of its place
        {"12.05.1850", "12.05.1850"},
        {"__.__.____", "  .  .    "},
        {"", "  .  .    "},
        {".05.1850", "  .05.1850"},
        {"_7.__.1850", "07.  .1850"},
        {"12.3", "12.03"},  // shorter texts are padded where their places exist
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormaliseDateInput(u(in)), u(out)) << in;
}

TEST(DateForms, PaddingAndStoredTest) {
    EXPECT_EQ(PadMissingDay(QString()), u("  .  ."));
    EXPECT_EQ(PadMissingDay(u(".05.1850")), u("  .05.1850"));
    EXPECT_EQ(PadMissingDay(u("12.05.1850")), u("12.05.1850"));
    EXPECT_EQ(PadMissingYear(QString()), u("    .  ."));
    EXPECT_EQ(PadMissingYear(u(".05.12")), u("    .05.12"));
    EXPECT_EQ(PadMissingYear(u("1850.05.12")), u("1850.05.12"));

    for (const char* yes : {"1850.05.12", "1850.", "0850.01"})
        EXPECT_TRUE(IsStoredDateText(u(yes))) << yes;
    for (const char* no : {"12.05.1850", "185.05.12", "-500.01.01", "18a0.05.12", "", "1850"})
        EXPECT_FALSE(IsStoredDateText(u(no))) << no;
}

TEST(DateValidity, TableOfCases) {
    const std::pair<const char*, bool> cases[] = {
        {"12.05.1850", true},
        {"29.02.1851", false},  // no 29 February in a common year
        {"29.02.1852", true},
        {"29.02.1900", true},  // a Julian leap year: records in the old style name this day
        {"28.02.1851", true},
        {"30.02.1852", false},
        {"31.04.1850", false},
        {"31.06.1850", false},
        {"31.09.1850", false},
        {"31.11.1850", false},
        {"30.04.1850", true},
        {"30.06.1850", true},
        {"30.09.1850", true},
        {"30.11.1850", true},
        {"31.05.1850", true},
        {"31.07.1850", true},
        {"31.08.1850", true},
        {"31.10.1850", true},
        {"31.12.1850", true},
        {"32.01.1850", false},
        {"12.  .1850", false},  // a day without a month
        {" 5.05.1850", false},  // a one-digit day must be zero-padded
        {"1 .05.1850", false},
        {"05.1 .1850", false},
        {"05. 1.1850", false},
        {"  .05.1850", true},
        {"  .  .1850", true},
        {".05.1850", true},
        {"  .13.1850", false},
        {"  .  .    ", true},
        {"  .  .", true},
        {".  .", true},
        {"", true},
        {"  .  .850 ", true},  // three-digit year
        {"  .  .-999", true},
        {"  .  .1000", true},
        {"  .  .2099", true},
        {"  .  .2100", false},
        {"  .  .18a0", false},  // letters are no empty date
        {"ab.cd.    ", false},
        {"12,05,1850", false},  // the points belong in their places
        {"x .05.1850", false},
        {"  .05.    ", false},  // month without year
        {"12.05.185", false},  // nine characters
        {"12.05.18500", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidDateText(u(text)), valid) << text;
}

TEST(DateValidity, LimitsOfTheYear) {
    // -1000 has five characters and cannot be written in the four year places.
    EXPECT_FALSE(IsValidDateText(u("  .  .-1000")));
    EXPECT_TRUE(IsValidDateText(u("01.01.-999")));
    EXPECT_TRUE(IsValidDateText(u("29.02.-001")));  // 1 BC is a leap year
    EXPECT_FALSE(IsValidDateText(u("29.02.-002")));
}

TEST(DateValidity, CheckDateTextShowsTheInvalidDate) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    EXPECT_TRUE(CheckDateText(u("12.05.1850")));
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_FALSE(CheckDateText(u("31.04.1850")));
    EXPECT_EQ(user.messages(), QStringList{u("ungültiges Datum: 31.04.1850")});
}

TEST(ExpandDateCentury, CenturyWindowAndClock) {
    const QDate today(2024, 3, 17);
    const std::pair<const char*, const char*> cases[] = {
        {"01.02.29", "01.02.2029"},
        {"01.02.30", "01.02.1930"},
        {"31.12.99", "31.12.1999"},
        {"01.01.00", "01.01.2000"},
        {"12.05.1850", "12.05.1850"},
        {"1.2.1850", "1.2.1850"},  // eight characters, but a four-digit year
        {"1.2.29", "1.2.2029"},
        {" 05.06.07 ", "05.06.2007"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ExpandDateCentury(u(in), today), u(out)) << in;
    // A text that is no date gives today's date from the clock, never a fixed day.
    for (const char* bad : {"", "kein Datum", "31.02.1850", "1.2", "12.05.18500"})
        EXPECT_EQ(ExpandDateCentury(u(bad), today), u("17.03.2024")) << bad;
    EXPECT_EQ(ExpandDateCentury(u("??"), QDate(2031, 1, 2)), u("02.01.2031"));
    // The system clock is the default.
    EXPECT_EQ(ExpandDateCentury(u("x")), QDate::currentDate().toString(u("dd.MM.yyyy")));
}

TEST(DateFields, Field10AndQualifier) {
    EXPECT_EQ(DateTextToField10(u("12.05")), u("12.05.    "));
    EXPECT_EQ(DateTextToField10(u("12.05.1850xyz")), u("12.05.1850"));
    EXPECT_EQ(DateTextToField10(QString()), u("  .  .    "));

    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"12.05.1850", "C", "c .05.1850"},  // an upper-case qualifier is written lower-cased
        {"12.05.1850", "v", "v .05.1850"},
        {"12.05.1850", "", "12.05.1850"},
        {"12.05.1850", " ", "12.05.1850"},
        {"12.05.1850", "<=", "< .05.1850"},
    };
    for (const auto& [field, q, out] : cases)
        EXPECT_EQ(PutQualifierInDateField(u(field), u(q)), u(out)) << field << " " << q;
}

TEST(DateFields, KindOfAField) {
    const std::pair<const char*, int> cases[] = {
        {"12.05.1850", 1}, {"00.05.1850", 2}, {"  .05.1850", 2}, {"00.00.1850", 3},
        {"  .  .1850", 3}, {"n .05.1850", 4}, {"> .05.1850", 4}, {"v .05.1850", 6},
        {"<=.05.1850", 7}, {">=.05.1850", 5}, {"c .05.1850", 8}, {"u .05.1850", 8},
        {"? .05.1850", 8}, {"  .  .    ", 0}, {"1850", 0},       {"", 0},
        {"12.13.1850", 3},  // month outside 1-12
    };
    for (const auto& [field, kind] : cases)
        EXPECT_EQ(DateFieldKind(u(field)), kind) << field;
}

TEST(DateFields, MakeDateFieldKinds) {
    struct Case {
        const char* date;
        const char* qualifier;
        const char* range;
        const char* text;
        int kind;
    };
    const Case cases[] = {
        {"12.05.1850", "", "", "12.05.1850", 1},
        {"12.05.1850", "e", "", "12.05.1850", 1},
        {"12.05.1850", "i", "", "12.05.1850", 1},
        {"12.05.1850", "r", "", "12.05.1850", 1},
        {"12.05.1850", "x", "", "12.05.1850", 1},
        {"12.05.1850", "n", "", "12.05.1850", 4},
        {"12.05.1850", ">", "", "12.05.1850", 5},
        {"12.05.1850", "v", "", "12.05.1850", 6},
        {"12.05.1850", "<", "", "12.05.1850", 7},
        {"12.05.1850", "s", "", "12.05.1850", 8},
        {"12.05.1850", "g", "", "12.05.1850", 9},
        {"12.05.1850", "p", "", "12.05.1850", 9},
        {"12.05.1850", "", "20.05.1850", "12.05.1850", 10},
        {"12.05.1850", "", "  .  .    ", "12.05.1850", 1},  // a blank range field is no range
        {".05.1850", "", "", "00.05.1850", 1},
        {"  .  .1850", "", "", "00.  .1850", 1},
        {"  .  .    ", "c", "20.05.1850", "  .  .    ", 0},  // empty date: kind 0 even with range
        {"1850", "", "", "  .  .    ", 0},
    };
    for (const Case& c : cases) {
        const DateField f = MakeDateField(u(c.date), u(c.qualifier), u(c.range));
        EXPECT_EQ(f.DateText, u(c.text)) << c.date << " " << c.qualifier;
        EXPECT_EQ(f.Kind, c.kind) << c.date << " " << c.qualifier;
    }
}

TEST(DateFields, FirstOrSecondChoice) {
    struct Case {
        const char* first;
        const char* q1;
        const char* range;
        const char* second;
        const char* q2;
        const char* text;
        int kind;
    };
    const Case cases[] = {
        {"12.05.1850", "", "", "14.05.1850", "", "12.05.1850", 1},
        {"12.05.1850", "!", "", "14.05.1850", "", "14.05.1850", 1},  // withheld
        {"12.05.1850", "K", "", "14.05.1850", "c", "14.05.1850", 8},  // upper case withholds
        {"  .  .    ", "", "", "14.05.1850", "v", "14.05.1850", 6},
        {".  .", "", "", "14.05.1850", "", "14.05.1850", 1},
        {"12.05.1850", "c", "20.05.1850", "14.05.1850", "", "12.05.1850", 10},
        {"12.05.1850", "!", "20.05.1850", "14.05.1850", "", "14.05.1850", 1},  // no range for the second
        {"", "", "", "", "", "  .  .    ", 0},
    };
    for (const Case& c : cases) {
        const DateField f = FirstOrSecondDateField(u(c.first), u(c.q1), u(c.range), u(c.second), u(c.q2));
        EXPECT_EQ(f.DateText, u(c.text)) << c.first << " " << c.q1;
        EXPECT_EQ(f.Kind, c.kind) << c.first << " " << c.q1;
    }
}

TEST(DateFields, YearWithPlace) {
    EXPECT_EQ(YearWithPlace(u("1850.05.12"), u("Berlin"), u("1850.05.14"), u("Potsdam")), u("1850 Berlin"));
    EXPECT_EQ(YearWithPlace(u("    .  ."), u("Berlin"), u("1850.05.14"), u("Potsdam")), u("1850 Potsdam"));
    EXPECT_EQ(YearWithPlace(QString(), u("Berlin"), u("1850.05.14"), QString()), u("1850"));
    EXPECT_EQ(YearWithPlace(QString(), u("Berlin"), u("    .  ."), u("Potsdam")), QString());
}

TEST(DateFields, DigitValue) {
    EXPECT_EQ(DigitValue(QLatin1Char('0')), 0);
    EXPECT_EQ(DigitValue(QLatin1Char('7')), 7);
    EXPECT_EQ(DigitValue(QLatin1Char(' ')), 0);
    EXPECT_EQ(DigitValue(QChar(0x0667)), 0);  // an Arabic-Indic seven is no digit here
    EXPECT_EQ(CharToDigit(QLatin1Char('9')), 9);
}

}  // namespace

}  // namespace unit_dates_test
