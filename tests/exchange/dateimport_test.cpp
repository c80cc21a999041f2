// GEDCOM date values into stored and display dates with their qualifier; refusals name
// their column and reason.
#include "exchange/gedcom/dateimport.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using namespace exchange::gedcom;

struct DateCase {
    const char* value;
    const char* stored;   // year.month.day
    const char* display;  // day.month.year
    char qualifier;
    const char* refusal;  // the message of a refused value, else ""
};

class GedcomDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(GedcomDate, StoredAndDisplayForm) {
    const DateCase& c = GetParam();
    QStringList messages;
    const DateMessage collect = [&](int, const QString& m) { messages << m; };
    const ParsedDate stored = ParseGedcomDate(QString::fromUtf8(c.value), false, collect);
    const ParsedDate display = ParseGedcomDate(QString::fromUtf8(c.value), true);
    EXPECT_EQ(stored.date, QString::fromUtf8(c.stored)) << c.value;
    EXPECT_EQ(display.date, QString::fromUtf8(c.display)) << c.value;
    EXPECT_EQ(stored.qualifier, QChar(c.qualifier)) << c.value;
    if (*c.refusal) {
        ASSERT_EQ(messages.size(), 1) << c.value;
        EXPECT_EQ(messages[0], QString::fromUtf8(c.refusal)) << c.value;
    } else {
        EXPECT_TRUE(messages.isEmpty()) << c.value << ": " << messages.join(", ").toStdString();
    }
}

constexpr const char* kBlank = "          ";

INSTANTIATE_TEST_SUITE_P(
    Examples, GedcomDate,
    ::testing::Values(
        DateCase{"12 JAN 1850", "1850.01.12", "12.01.1850", ' ', ""},
        DateCase{"ABT 1850", "1850.  .  ", "  .  .1850", 'u', ""},
        DateCase{"BEF 1850", "1850.  .  ", "  .  .1850", 'v', ""},
        DateCase{"AFT 1850", "1850.  .  ", "  .  .1850", 'n', ""},
        DateCase{"CAL 1850", "1850.  .  ", "  .  .1850", 'e', ""},
        DateCase{"EST 1850", "1850.  .  ", "  .  .1850", 's', ""},
        DateCase{"um 1850", "1850.  .  ", "  .  .1850", 'u', ""},
        DateCase{"v 1850", "1850.  .  ", "  .  .1850", 'v', ""},
        DateCase{"ca. 3 Mär 1850", "1850.03.03", "03.03.1850", 'c', ""},
        DateCase{"12.05.1850", "1850.05.12", "12.05.1850", ' ', ""},
        DateCase{"5 1850", "1850.05.  ", "  .05.1850", ' ', ""},
        DateCase{"753 B.C.", "-753.  .  ", "  .  .-753", ' ', ""},
        // The era as other programs write it, and years before Christ shorter than three digits.
        DateCase{"ABT 560 BC", "-560.  .  ", "  .  .-560", 'u', ""},
        DateCase{"560 BCE", "-560.  .  ", "  .  .-560", ' ', ""},
        DateCase{"15 Sep 580 bc", "-580.09.15", "15.09.-580", ' ', ""},
        DateCase{"25 B.C.", "-025.  .  ", "  .  .-025", ' ', ""},
        DateCase{"ABT 8 BC", "-008.  .  ", "  .  .-008", 'u', ""},
        DateCase{"1917 BC", kBlank, kBlank, ' ', "Jahr vor Christus mit vier Stellen: 1917"},
        DateCase{"JAN 85", " 085.01.  ", "  .01. 085", ' ', ""},
        DateCase{"5", " 005.  .  ", "  .  . 005", ' ', ""},
        DateCase{"BET 1850 AND 1860", "1850.  .  ", "  .  .1850", 'n', ""},
        DateCase{"FROM 3 MAY 1850 TO 1860", "1850.05.03", "03.05.1850", 'n', ""},
        // Dual years name one year by the count from 1 January; they are no periods.
        DateCase{"1750/51", "1751.  .  ", "  .  .1751", ' ', ""},
        DateCase{"1699/00", "1700.  .  ", "  .  .1700", ' ', ""},
        DateCase{"8 JAN 1699/00", "1700.01.08", "08.01.1700", ' ', ""},
        DateCase{"ABT 11 FEB 1731/32", "1732.02.11", "11.02.1732", 'u', ""},
        DateCase{"1751/43", kBlank, kBlank, ' ', "Doppeljahr ungültig: 1751/43"},
        // Refusals.
        DateCase{"", kBlank, kBlank, ' ', ""},
        DateCase{"A.", kBlank, kBlank, ' ', "Datumslänge: 2"},
        DateCase{"ABOUT 1850", kBlank, kBlank, ' ', "Feldlänge"},
        DateCase{"1850 1851", kBlank, kBlank, ' ', "3- oder 4-stelliges Feld mehrfach"},
        DateCase{"JAN", kBlank, kBlank, ' ', "Datum ungültig"},
        DateCase{"12 JAN FEB 1850", kBlank, kBlank, ' ', "alphabet. Feld ungültig"},
        DateCase{"12 X 1850", kBlank, kBlank, ' ', "Feldlänge"},
        DateCase{"12 JAN 1850 UM", kBlank, kBlank, ' ', "Buchstabencode ungültig"},
        DateCase{"1000 B.C.", kBlank, kBlank, ' ', "Jahr vor Christus mit vier Stellen: 1000"}));

TEST(DatePeriod, SplitsPeriodsButNotDualYears) {
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{"1850/1860", "1850", "1860"},
                          Case{"FROM 1850 TO 1860", "1850", "1860"},
                          Case{"from 1850", "1850", ""},
                          Case{"TO 1860", "", "1860"},
                          Case{"BET JAN 1699/00 AND FEB 1699/00", "JAN 1699/00", "FEB 1699/00"},
                          Case{"1750/51", "1750/51", ""},
                          Case{"12 JAN 1850", "12 JAN 1850", ""}}) {
        const DatePeriod p = SplitDatePeriod(c.text);
        EXPECT_EQ(p.first, c.first) << c.text;
        EXPECT_EQ(p.second, c.second) << c.text;
    }
    DatePeriod p;
    EXPECT_EQ(FindDatePeriod("BET 1850 AND 1860", &p), 2);
    EXPECT_EQ(p.first, "1850");
    EXPECT_EQ(p.second, "1860");
    EXPECT_EQ(FindDatePeriod("FROM 1850 TO 1860", &p), 1);
    EXPECT_EQ(FindDatePeriod("12 JAN 1850"), 0);
}

TEST(DatePeriod, WordsThePeriod) {
    const PeriodDate bet = ImportDateWithPeriod("BET 1850 AND 1860", false, "Ehe", nullptr, "v.Chr.");
    EXPECT_EQ(bet.date.date, "1850.  .  ");
    EXPECT_EQ(bet.date.qualifier, u'n');
    EXPECT_EQ(bet.periodText, " zwischen 1850 und 1860");
    const PeriodDate from = ImportDateWithPeriod("FROM 12 JAN 1850 TO 1860", false, "", nullptr, "v.Chr.");
    EXPECT_EQ(from.date.date, "1850.01.12");
    EXPECT_EQ(from.periodText, " von 12.01.1850 bis 1860");
    const PeriodDate plain = ImportDateWithPeriod("12 JAN 1850", true, "", nullptr, "v.Chr.");
    EXPECT_EQ(plain.date.date, "12.01.1850");
    EXPECT_TRUE(plain.periodText.isEmpty());
}

TEST(DateCalendar, EscapesAndPhrases) {
    struct Case {
        const char* text;
        const char* date;
        const char* remark;
    };
    for (const Case& c : {Case{"@#DJULIAN@ 12 JAN 1700", "12 JAN 1700", "Julianischer Kalender"},
                          Case{"@#DGREGORIAN@ 1850", "1850", "Gregorianischer Kalender"},
                          Case{"@#DHEBREW@ 1 TSH 5000", "", "1 TSH 5000, Hebräischer Kalender"},
                          Case{"@#DFRENCH R@ 1 VEND 2", "", "1 VEND 2, Französischer Revolutionskalender"},
                          Case{"ABT 1850 (unsicher)", "ABT 1850", "(unsicher)"},
                          Case{"INT 1850 (laut Taufbuch)", "1850", "(laut Taufbuch)"},
                          Case{"@#DJULIAN@ 1700 (alt)", "1700", "(alt), Julianischer Kalender"}}) {
        QString text = QString::fromUtf8(c.text);
        const QString remark = PrepareDateCalendar(text);
        EXPECT_EQ(text, QString::fromUtf8(c.date)) << c.text;
        EXPECT_EQ(remark, QString::fromUtf8(c.remark)) << c.text;
    }
}

TEST(DateLine, PreparedBeforeTheHandlers) {
    const PreparedDateLine unmarried = PrepareDateLine("2 DATE NOT MARRIED", 2, 110);
    EXPECT_EQ(unmarried.line, "1 NOTE Unverheiratet");
    EXPECT_EQ(unmarried.level, 1);
    EXPECT_EQ(unmarried.keyword, 55);
    const PreparedDateLine period = PrepareDateLine("2 DATE FROM @#DJULIAN@ 1700 TO 1710 (ca.)", 2, 110);
    EXPECT_EQ(period.line, "2 DATE FROM 1700 TO 1710");
    EXPECT_EQ(period.remark, "1.Datum: Julianischer Kalender, 2.Datum: (ca.)");
    const PreparedDateLine plain = PrepareDateLine("2 DATE @#DJULIAN@ 12 JAN 1700", 2, 110);
    EXPECT_EQ(plain.line, "2 DATE 12 JAN 1700");
    EXPECT_EQ(plain.remark, "Julianischer Kalender");
}

// A value the date fields cannot hold is kept as a phrase; a phrase as a whole stays text,
// whatever period words or parentheses it holds, so that it reads back the same.
TEST(DateLine, UnreadableValuesBecomeWholePhrases) {
    struct Case {
        const char* value;
        bool unreadable;
        const char* phrase;  // DatePhraseOf
    };
    for (const Case& c : {Case{"1076 or 1088", true, "(1076 or 1088)"}, Case{"935/950", true, "(935/950)"},
                          Case{"1917 BC", true, "(1917 BC)"}, Case{"between 1014 &1020", true, "(between 1014 &1020)"},
                          Case{"BET 1850 AND 18600", true, "(BET 1850 AND 18600)"},
                          Case{"abt. 945 BC", false, "(abt. 945 BC)"}, Case{"(or 969)", false, "(or 969)"},
                          Case{"ABT 560 BC", false, "(ABT 560 BC)"}, Case{"12 JAN 1850", false, "(12 JAN 1850)"},
                          Case{"BET 1850 AND 1860", false, "(BET 1850 AND 1860)"}, Case{"", false, ""}}) {
        EXPECT_EQ(UnreadableDate(QString::fromUtf8(c.value)), c.unreadable) << c.value;
        EXPECT_EQ(DatePhraseOf(QString::fromUtf8(c.value)), QString::fromUtf8(c.phrase)) << c.value;
    }
    for (const char* phrase : {"(BET 1014 AND 1020 or so)", "(abt. 945 BC (or 969))", "(1850/1860)", "(by 1588 - 1567)"}) {
        const PreparedDateLine line = PrepareDateLine(QStringLiteral("2 DATE ") + QString::fromUtf8(phrase), 2, 110);
        EXPECT_EQ(line.line.mid(7).trimmed(), QString()) << phrase;
        EXPECT_EQ(line.remark, QString::fromUtf8(phrase));
    }
    // A phrase beside a date is still cut out of it.
    const PreparedDateLine beside = PrepareDateLine("2 DATE by 1490 (or '93)", 2, 110);
    EXPECT_EQ(beside.line, "2 DATE by 1490");
    EXPECT_EQ(beside.remark, "(or '93)");
}

// Spans that other programs write with a hyphen: each gives both its years as a period,
// where the import read no date at all before.
TEST(DateLine, HyphenSpansArePeriods) {
    struct Span {
        const char* value;
        const char* prepared;
    };
    const Span cases[] = {
        {"BET. 1881 - 1885", "BET 1881 AND 1885"},
        {"7 Feb 1425-1426", "BET 7 Feb 1425 AND 1426"},
        {"1881 - 1885", "BET 1881 AND 1885"},
        {"BET. 1881 AND 1885", "BET 1881 AND 1885"},
        // No span: a day and month with hyphens, qualified dates, plain dates stay.
        {"1900-01-02", "1900-01-02"},
        {"ABT 1900-1910", "ABT 1900-1910"},
        {"12 MAY 1900", "12 MAY 1900"},
        {"1380/1381", "1380/1381"},
    };
    for (const Span& c : cases) {
        EXPECT_EQ(HyphenSpanAsPeriod(QString::fromUtf8(c.value)), QString::fromUtf8(c.prepared)) << c.value;
        EXPECT_EQ(PrepareDateLine(QStringLiteral("2 DATE ") + QString::fromUtf8(c.value), 2, 110).line,
                  QStringLiteral("2 DATE ") + QString::fromUtf8(c.prepared))
            << c.value;
    }
}

// A later date of the same event against the one kept: a refinement replaces it, an implied
// one is dropped, anything else is a date of its own (the import puts it in the memo).
TEST(LaterDate, RefinesOrIsImpliedByTheKeptDate) {
    struct Case {
        const char* kept;
        const char* qualifier;
        const char* later;
        bool refines;
        bool implied;
    } cases[] = {
        {"1850.  .  ", "u", "3 JUN 1850", true, false},   // about a year, then the day
        {"1850.  .  ", "", "3 JUN 1850", true, false},    // the year, then the day
        {"1850.06.  ", "", "3 JUN 1850", true, false},    // the month, then the day
        {"1850.  .  ", "u", "1850", true, false},         // about, then sure
        {"1850.06.03", "", "1850", false, true},          // coarser: nothing new
        {"1850.06.03", "", "ABT JUN 1850", false, true},  // about the kept month
        {"1850.06.03", "", "3 JUN 1850", false, true},    // the same again
        {"1499.  .  ", "u", "1504", false, false},        // another year
        {"1850.06.03", "", "4 JUN 1850", false, false},   // another day
        {"1850.  .  ", "v", "3 JUN 1849", false, false},  // "before" is no date to refine
        {"1850.  .  ", "v", "BEF 1850", false, true},
        {"1850.  .  ", "", "AFT 1850", false, false},
        {"1850.  .  ", "", "ABT 1851", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kept << " " << c.qualifier << " / " << c.later);
        const ParsedDate later = ParseGedcomDate(QString::fromUtf8(c.later), false);
        EXPECT_EQ(RefinesDate(QString::fromUtf8(c.kept), QString::fromUtf8(c.qualifier), later), c.refines);
        EXPECT_EQ(ImpliedByDate(QString::fromUtf8(c.kept), QString::fromUtf8(c.qualifier), later), c.implied);
    }
}

// A year of one or two digits after a month or qualifier word becomes three digits; the
// words come back joined by single blanks whenever the last two fit, and otherwise the
// value stays exactly as it was.
TEST(DateValue, ShortYearIsPaddedAndBlanksAreNormalised) {
    const struct {
        const char* value;
        const char* padded;
    } cases[] = {
        {"JAN 85", "JAN 085"},
        {"  JAN   85 ", "JAN 085"},
        {"ABT 5", "ABT 005"},
        {"Mär 7", "Mär 007"},
        {"5", "005"},
        {"12 JAN 1850", "12 JAN 1850"},
        {"JAN  1850", "JAN 1850"},
        {" 1850", "1850"},
        {"1850 ", "1850"},
        {"JAN  8-9", "JAN 8-9"},
        {"12 5", "12 5"},          // a number before the year: no word
        {"JAN x5", "JAN x5"},      // no year at the end
        {"12.5.85", "12.5.85"},    // dotted dates are left alone
        {"", ""},
        {"   ", "   "},
        {"A B C D E F G H I 5", "A B C D E F G H I 5"},  // more than nine words
        {"B C D E F G H I 5", "B C D E F G H I 005"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadShortYear(QString::fromUtf8(c.value)), QString::fromUtf8(c.padded)) << c.value;
}

}  // namespace
