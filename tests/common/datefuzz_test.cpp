// Randomized run over the date readers and the age input: arbitrary texts (random characters,
// long texts, digits and points) must never crash or hang them, and their results must keep
// the forms their callers rely on.
#include "common/calendar.h"
#include "common/dates.h"
#include "common/datevalue.h"

#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

// Texts of the kinds a date field or an import can hand over.
class TextSource {
public:
    // QRandomGenerator gives the same sequence for the same seed, so a failing round can be
    // repeated. An extra draw anywhere shifts the texts of the rounds after it.
    explicit TextSource(quint32 seed) : rng_(seed) {}

    // Picks one of six kinds with equal chance. The limits given to bounded() are exclusive, so a
    // long text has at most 2999 characters and the first kind at most 15, the empty text
    // included.
    QString next() {
        switch (rng_.bounded(6)) {
        case 0: return randomChars(int(rng_.bounded(16)), u" .0123456789");
        case 1: return randomChars(int(rng_.bounded(14)), u" .0123456789-<>=!cnvuUKx?_:;,");
        case 2: return anyChars(int(rng_.bounded(24)));
        case 3: return anyChars(int(rng_.bounded(3000)));  // long texts
        case 4: return dateLike();
        // Points fill about as many places of this alphabet as digits do, which yields runs such
        // as "1..85." with empty parts.
        default: return randomChars(int(rng_.bounded(40)), u"0123456789..........   ");
        }
    }
    // One draw in five gives a null string; otherwise a single character, which may be a blank, an
    // upper-case letter or a mark with no wording of its own.
    QString qualifier() {
        static const QString letters = QStringLiteral(" icnv<>?efghlmprsuxUCK!=#");
        return rng_.bounded(5) == 0 ? QString() : QString(letters.at(int(rng_.bounded(letters.size()))));
    }
    // Draws from the same generator as the texts, so these calls are part of the repeatable
    // sequence. n must be positive.
    int bounded(int n) { return int(rng_.bounded(n)); }

private:
    // The alphabet is read up to its terminating null. A character that occurs twice in it is
    // drawn twice as often.
    QString randomChars(int length, const char16_t* alphabet) {
        const QString chars = QString::fromUtf16(alphabet);
        QString s;
        for (int i = 0; i < length; ++i)
            s.append(chars.at(int(rng_.bounded(chars.size()))));
        return s;
    }
    QString anyChars(int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s.append(QChar(char16_t(rng_.bounded(0x10000))));  // lone surrogates included
        return s;
    }
    // Builds "dd.mm.yyyy" without regard to the calendar, so 99.99.0000 can occur, and then
    // damages some of the results: a third lose a piece of their front and a fifth get a minus
    // sign somewhere.
    QString dateLike() {
        auto part = [this](int width) {
            // The power is the exclusive limit: width 2 gives 0 to 99, width 4 gives 0 to 9999.
            QString p = QString::number(rng_.bounded(qint64(std::pow(10, width))));
            if (rng_.bounded(4) == 0)
                p = QString(width, QLatin1Char(' '));
            // A 7 of width 2 becomes "07" or " 7". A blank part already has its full width and
            // stays as it is.
            return p.rightJustified(width, rng_.bounded(2) ? QLatin1Char('0') : QLatin1Char(' '));
        };
        QString s = part(2) + QLatin1Char('.') + part(2) + QLatin1Char('.') + part(4);
        // The cut starts before the last character at the latest, so at least one character
        // remains.
        if (rng_.bounded(3) == 0)
            s = s.mid(int(rng_.bounded(s.size())));
        // The added 1 lets the sign also land behind the last character; an uncut date then has
        // eleven characters.
        if (rng_.bounded(5) == 0)
            s.insert(int(rng_.bounded(s.size() + 1)), QLatin1Char('-'));
        return s;
    }
    QRandomGenerator rng_;
};

// For result sets with gaps, where a range check would let a wrong value through: ParseDateValue
// must not return 2 or 3, for instance.
bool oneOf(int value, std::initializer_list<int> allowed) {
    for (int a : allowed)
        if (a == value)
            return true;
    return false;
}

// Calls whose result is dropped are here only to be run through; the assertions hold the lengths
// and number ranges that apply whatever the text says.
TEST(DateFuzz, TextFormsAndValuesKeepTheirShape) {
    TextSource source(0x5EED1);
    for (int i = 0; i < 20000; ++i) {
        const QString a = source.next();
        const QString b = source.next();
        const QString q = source.qualifier();
        SCOPED_TRACE(a.left(40).toStdString());

        const QString display = DateKeyToDisplay(a);
        // A text of up to four characters without a point is read as a bare year and may come out
        // shorter: "850" becomes "  .  .850", nine characters.
        ASSERT_TRUE(display.size() == 10 || (a.size() <= 4 && !a.contains(QLatin1Char('.'))));
        const QString stored = DisplayToDateKey(a);
        ASSERT_TRUE(stored.isEmpty() || stored.size() == 10 || a.size() <= 4);
        NormaliseDisplayDate(a);
        NormaliseDateInput(a);
        PadMissingDay(a);
        PadMissingYear(a);
        IsStoredDateText(a);
        // The length matters because shorter valid forms do not come back unchanged: ".05.1850" is
        // valid but returns as "  .05.1850".
        if (IsValidDateText(a) && a.size() == 10) {
            ASSERT_EQ(DateKeyToDisplay(DisplayToDateKey(a)), a);
        }
        // The day is passed in so that the fallback for texts that are no date does not depend on
        // the system clock.
        ASSERT_EQ(ExpandDateCentury(a, QDate(2024, 1, 2)).size() <= 10, true);
        ASSERT_EQ(DateTextToField10(a).size(), 10);
        PutQualifierInDateField(a, q);
        const int fieldKind = DateFieldKind(a);
        ASSERT_TRUE(fieldKind >= 0 && fieldKind <= 9);

        const DateField field = MakeDateField(a, q, b);
        ASSERT_EQ(field.DateText.size(), 10);
        // One more than the limit for DateFieldKind, since 10 stands for a date with a range, and
        // b is handed over as the range here.
        ASSERT_TRUE(field.Kind >= 0 && field.Kind <= 10);
        const DateField chosen = FirstOrSecondDateField(a, q, b, b, q);
        ASSERT_EQ(chosen.DateText.size(), 10);

        const DateValue v = ParseDateValue(a, q);
        ASSERT_TRUE(std::isfinite(v.Value));
        ASSERT_TRUE(oneOf(v.Kind, {0, 1, 4, 5, 6, 7, 8, 9}));
        ASSERT_TRUE(v.Missing >= 0 && v.Missing <= 2);
        const DateValue flags = FirstOrSecondDateValueFlags(a, q, b, q);
        // The kind, at most 9, carries added flags of 16, 32 and 64. With all of them set it is
        // 121, still below 128.
        ASSERT_TRUE(flags.Kind >= 0 && flags.Kind < 128);
        const DateValue t = ParseDateText(a);
        ASSERT_TRUE(t.Kind >= 0 && t.Kind <= 8);
        // The last year counted is 2100, and its last day already passes 2101: 2100 + 11 / 12 + 31
        // / 360 is about 2101.003. Hence the limit of 2102.
        ASSERT_TRUE(t.Value == 0.0 || (t.Value >= 1000 && t.Value < 2102));
        ASSERT_TRUE(std::isfinite(DateFieldToYears(a)));
        ASSERT_TRUE(std::isfinite(ExactDateFieldValue(a)));
        QString span, hint;
        CheckYearSpan(v, ParseDateValue(b, q), 0, 120, &span, &hint);
        CheckDateRange(QStringLiteral("Tod"), a, b, a, q);

        ASSERT_TRUE(FormatQualifiedDate(a, q, true, false, QStringLiteral("v.Chr.")).startsWith(QLatin1Char(' ')));
        ASSERT_TRUE(FormatQualifiedDate(a, q, false, true, QString()).startsWith(QLatin1Char(' ')));
        FormatDateQualifierLetter(a, q, true, false, QStringLiteral("v.Chr."));
        int which = 0;
        FirstOrSecondDateText(a, q, b, q, true, false, QString(), &which);
        // 1 and 2 name the date that was taken, 3 says that neither could be shown.
        ASSERT_TRUE(which >= 1 && which <= 3);
        FirstOrSecondDateLetter(a, q, b, q, true, true, QString(), &which);
        FirstOrSecondDateMarked(a, q, b, q, &which);
        QString last;
        FormatTwoEvents(QStringLiteral("*"), a, q, b, QStringLiteral("~"), b, q, a, last, QString(), QStringLiteral("\\~"));

        const QString line = a + b;
        int offset = -1;
        // The position runs from -1 to the length plus 1, so the scanner is also started off both
        // ends of the line.
        const QString scanned = ScanDateAt(line, source.bounded(int(line.size()) + 3) - 1, &offset);
        ASSERT_EQ(scanned.size(), 10);
        ASSERT_TRUE(offset >= 0 && offset <= 11);
    }
}

// A plain calendar for display dates "dd.mm.yyyy" made of two-character day and month parts
// (two digits or two blanks) and a four-character year part: the empty date, or a year of
// three or four characters from -999 to 2099 (no year 0), a month up to 12, and a day only
// with a month and within it. February has 29 days in the Julian leap years, every fourth
// year, 1 BC, 5 BC ... included.
bool calendarValid(int day, int month, const QString& yearPart) {
    const QString yearText = yearPart.trimmed();
    const int year = yearText.isEmpty() ? 0 : yearText.toInt();
    // Zero stands for blanks as well as for written zeros, so "00.00.0000" counts as the empty
    // date too.
    if (day == 0 && month == 0 && year == 0)
        return true;
    // The length is tested apart from the value: "  50" has two characters and fails, while "0050"
    // is the same year and passes.
    if (yearText.size() < 3 || year == 0 || year < -999 || year > 2099)
        return false;
    if (month > 12)
        return false;
    if (day == 0)
        return true;
    if (month == 0)
        return false;
    // -5 becomes -4 and is a leap year; -2 becomes -1, whose remainder by 4 is -1 and not 0.
    const int counted = year < 0 ? year + 1 : year;  // 1 BC is year 0 of the count
    const int february = counted % 4 == 0 ? 29 : 28;
    const int lengths[12] = {31, february, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The returns above leave a month from 1 to 12 here, so the index stays inside the table.
    return day <= lengths[month - 1];
}

TEST(DateFuzz, ValidityFollowsTheCalendarAndValidDatesReadBack) {
    QRandomGenerator rng(0xCA1E);
    int valid = 0;
    for (int i = 0; i < 50000; ++i) {
        // Zero gets an extra share because it stands for a missing part. The other draws reach 35,
        // and 14 for the month, to pass the limits of the calendar.
        const int day = rng.bounded(5) == 0 ? 0 : int(rng.bounded(36));
        const int month = rng.bounded(5) == 0 ? 0 : int(rng.bounded(15));
        auto part = [&](int value) {
            return value == 0 && rng.bounded(2) ? QStringLiteral("  ") : QString::number(value).rightJustified(2, u'0');
        };
        QString yearPart;
        switch (rng.bounded(6)) {
        case 0: yearPart = QStringLiteral("    "); break;
        case 1: yearPart = QString::number(int(rng.bounded(1100)) - 1100).rightJustified(4, u' '); break;  // before Christ
        case 2: yearPart = QString::number(rng.bounded(1000)).rightJustified(4, rng.bounded(2) ? u'0' : u' '); break;
        // Reaches 2199, so years beyond the last valid one, 2099, are drawn as well.
        default: yearPart = QString::number(1000 + rng.bounded(1200)); break;
        }
        if (yearPart.size() != 4)
            continue;  // -1000 and below do not fit the four places
        const QString text = part(day) + u'.' + part(month) + u'.' + yearPart;
        SCOPED_TRACE(text.toStdString());
        const bool expected = calendarValid(day, month, yearPart);
        ASSERT_EQ(IsValidDateText(text), expected);
        if (!expected)
            continue;
        ++valid;
        // A valid date goes to the stored form and back unchanged.
        ASSERT_EQ(DateKeyToDisplay(DisplayToDateKey(text)), text);
        // The free-text reader gives its value by the formula year + (month - 1) / 12 + day / 360
        // for a full date of the years it counts.
        const int year = yearPart.trimmed().toInt();
        if (day > 0 && month > 0 && year >= 1000 && year <= 2100) {
            const DateValue v = ParseDateText(text);
            ASSERT_EQ(v.Kind, 1);
            ASSERT_DOUBLE_EQ(v.Value, year + (month - 1) / 12.0 + day / 360.0);
            // Holds for full dates only: MakeDateField writes a blank day as "00", so "  .05.1850"
            // would not come back unchanged.
            ASSERT_EQ(MakeDateField(text, QStringLiteral(" "), QString()).DateText, text);
        }
    }
    EXPECT_GT(valid, 5000);  // the run reached the valid dates, not only the invalid ones
}

TEST(DateFuzz, AgesAndDifferencesTerminate) {
    ScriptedInteraction user;  // collects the input-error boxes
    // Declared after user and so destroyed before it: the guard never refers to an object that is
    // already gone.
    InteractionGuard guard(user);
    TextSource source(0xA6E5);
    for (int i = 0; i < 20000; ++i) {
        const QString a = source.next();
        const QString b = source.next();
        SCOPED_TRACE(a.left(40).toStdString());
        CalendarState s;
        s.Gregorian = source.bounded(2) == 0;
        const bool read = s.ParseAgeText(a);
        // The first term is widened, which makes the whole sum 64 bits wide, so large parts cannot
        // overflow it.
        ASSERT_EQ(read, qint64(s.AgeYears) + s.AgeMonths + s.AgeDays != 0);
        // Brings the text to exactly ten characters: "5.1850" becomes "00005.1850", a date text
        // that need not make sense.
        s.SetCalendarDate(b.left(10).rightJustified(10, QLatin1Char('0')));
        const QString moved = s.AddAgeToDate(source.bounded(2) == 0);
        ASSERT_FALSE(moved.isEmpty());
        s.SubtractCalendarDates();
        const QString diff = s.DateDifference(a.left(10), b.left(10), source.bounded(2) == 0);
        ASSERT_TRUE(diff.isEmpty() || diff.startsWith(QLatin1Char(' ')));
        int errors = 0;
        s.ParseOperand(source.next().left(8), a.left(8), b.left(8), source.next().left(8), errors);
        ASSERT_TRUE(errors >= 0 && errors <= 3);
        s.AddAgeToDate(true);
        s.AddAgeToDate(false);
        // Keeps the collected calls from piling up over the 20000 rounds.
        if (i % 97 == 0)
            user.clearCalls();
    }
}

TEST(DateFuzz, ExtremeAgesStayBounded) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    // The most negative entry is one above the smallest int, so its negation still fits. 146097 is
    // the number of days in 400 Gregorian years.
    const int extremes[] = {0, 1, -1, 29, 366, 146097, 99999999, -99999999, 2147483647, -2147483647};
    for (int years : extremes) {
        for (int months : extremes) {
            for (int days : extremes) {
                for (bool add : {true, false}) {
                    CalendarState s;
                    // The last day of a year, so that even a single added day has to carry into
                    // the month and the year.
                    s.SetCalendarDate(QStringLiteral("31.12.1999"));
                    // The parts are set directly, which tests the date arithmetic apart from what
                    // ParseAgeText accepts.
                    s.AgeYears = years;
                    s.AgeMonths = months;
                    s.AgeDays = days;
                    ASSERT_FALSE(s.AddAgeToDate(add).isEmpty()) << years << " " << months << " " << days;
                    s.SubtractCalendarDates();
                }
            }
        }
    }
}

}  // namespace
