// The calendar window driven through its controls: showing dates, Easter and feasts, the
// Julian/Gregorian switch of 1582 and the conversion, the calculator, the day-number
// stepping, searches, the clipboard buttons, the input filter and its settings file.
#include "commonwin/kalend.h"

#include "commonwin/revkalend.h"
#include "commonwin/windowcontrols.h"
#include "windowtest.h"

#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace windowtest;
using testsupport::CallKind;

namespace {

// Drives a calendar window the way a user does, by typing into its fields and clicking its
// buttons, and then reads back fields, labels, colours and messages. The expected values come from
// fixed dates, from QDate or from a separate Easter calculation, so the window is not checked
// against itself. Window and test share the CalendarState, in which the window records the chosen
// calendar and day list. Its settings live in a temporary folder that outlasts the window, so a
// test can close it, open another and see what was kept. Typed text is generally not evaluated
// until a button or key takes it over.
class KalendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        open();
    }

    // Also called in the middle of a test to build another window on the same state and the same
    // settings folder, which is how the saved settings are checked.
    void open() {
        window.reset(new TKalend(state, nullptr, testsupport::sourceDataDir(), settingsDir(),
                                 tmp.filePath(QStringLiteral("userdata"))));
    }
    QString settingsDir() const { return tmp.filePath(QStringLiteral("config")); }

    // Types a date into the three fields and takes it over.
    void enterDate(int day, int month, int year) {
        retype(window->TagEdit, QString::number(day));
        retype(window->MonEdit, QString::number(month));
        retype(window->JahrEdit, QString::number(year));
        // The click evaluates the three fields: weekday, day number, leap year and feasts are
        // worked out from them here.
        window->WoTBtn->click();
    }
    // 0 is Gregorian and 1 Julian. 2 is no lasting choice: it opens the window of the
    // revolutionary calendar.
    void chooseCalendar(int index) { window->KalType->Button(index)->click(); }
    // Selects one of the day lists by index, among them 3 for the modern one and 4 for the Roman
    // calendar.
    void chooseList(int index) { window->GdTage->Button(index)->click(); }

    // Returns the texts as they stand, so "01" and "1" differ and an empty field stays an empty
    // string.
    QStringList dateFields() const {
        return {window->TagEdit->text(), window->MonEdit->text(), window->JahrEdit->text()};
    }
    // Reads the year field as the representative of the date fields. The colour tells the calendar
    // in use, or grey after a bad entry and while an operand is expected.
    QColor dateFieldColor() const { return window->JahrEdit->palette().color(QPalette::Base); }

    QTemporaryDir tmp;
    IniReaderScope iniReader;
    PlacesScope places{tmp.path()};
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    CalendarState state;
    // Declared last so that it is destroyed first: the window works on state and reports through
    // user, and both have to outlive it.
    WindowOwner<TKalend> window;
};

// QDate counts Monday as 1 and Sunday as 7, hence the minus one: a Friday is 5 and gives names[4].
// The date must be valid, since an invalid one has weekday 0 and would index before the array.
QString germanWeekday(const QDate& date) {
    static const char* const names[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag",  "Sonntag"};
    return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

// Gregorian Easter Sunday by the Meeus/Jones/Butcher rule, independent of the window's own.
QDate gregorianEaster(int y) {
    // For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, then f = 1, g = 6 and h = 214 % 30 = 4, then
    // i = 6, k = 0 and l = 40 % 7 = 5.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    // Either 0 or 1. It becomes 1 when l is 6 and h is 29, or h is 28 with a of at least 11, and
    // then pulls the date back a week: 26 April becomes 19 April.
    const int m = (a + 11 * h + 22 * l) / 451;
    // The sum starts at 114 for 22 March, the earliest Easter (114 / 31 = 3, 114 % 31 + 1 = 22).
    // For 2024 it is 4 + 5 + 114 = 123, which gives month 3 and day 31.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(y, month, day);
}

}  // namespace

TEST_F(KalendTest, StartsWithTodayAndItsCaptions) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalender"));
    EXPECT_EQ(window->objectName(), QStringLiteral("Kalend"));
    EXPECT_EQ(dateFields(), (QStringList{QString::number(today.day()), QString::number(today.month()),
                                         QString::number(today.year())}));
    EXPECT_EQ(window->TagnrEdit->text(), QString::number(today.dayOfYear()));
    EXPECT_EQ(window->WoTagLabel->text(), germanWeekday(today));
    // Default settings: Gregorian, modern day list; the memory holds the start fields.
    EXPECT_EQ(window->KalType->ItemIndex(), 0);
    EXPECT_EQ(window->GdTage->ItemIndex(), 3);
    // The memory holds four texts in the order weeks, day, month, year, so index 3 is the year.
    EXPECT_EQ(window->Memory().value(0), QStringLiteral("0"));
    EXPECT_EQ(window->Memory().value(3), QString::number(today.year()));
    // The button stays hidden in a window opened on its own and appears once ShowForDate() has
    // been given a date.
    EXPECT_FALSE(window->OkBtn->isVisibleTo(window.get()));
    EXPECT_EQ(window->WoTBtn->text(), QStringLiteral("&Übernahme"));
    EXPECT_EQ(window->ConvBtn->text(), QStringLiteral("Kon&version"));
    EXPECT_EQ(window->GdTage->title(), QStringLiteral("Gedenktage / "));
    EXPECT_EQ(window->GdTage->ItemText(4), QStringLiteral("römisch"));
    EXPECT_EQ(window->KalType->ItemText(2), QStringLiteral("frz. Revolution"));
    EXPECT_TRUE(user.calls().isEmpty());
}

// Weekday, day number and leap year of Gregorian dates, checked against QDate.
TEST_F(KalendTest, ShowsWeekdayDayNumberAndLeapYearOfGregorianDates) {
    // A step of 53 days is seven weeks and four days, so the weekday moves on by four each time
    // and all seven come up in turn. The range gives 174 dates.
    for (QDate date(1999, 12, 27); date <= QDate(2025, 3, 5); date = date.addDays(53)) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        enterDate(date.day(), date.month(), date.year());
        EXPECT_EQ(window->WoTagLabel->text(), germanWeekday(date));
        EXPECT_EQ(window->TagnrEdit->text(), QString::number(date.dayOfYear()));
        EXPECT_EQ(window->SJahrLabel->text(),
                  QDate::isLeapYear(date.year()) ? QStringLiteral("Schaltjahr") : QString());
        // The caption for plain date entry; the calculator replaces it by the operator and then by
        // "Ergebnis".
        EXPECT_EQ(window->Label5->text(), QStringLiteral("Datum"));
    }
    EXPECT_TRUE(user.calls().isEmpty());
}

struct FeastCase {
    int day, month, year;
    int list;  // GdTage index
    // The whole text expected in Edit1, not a part of it. An empty string means that the day has
    // no entry.
    const char* churchDay;
};

// The movable feasts follow from Easter on 31 March 2024: Faschingsdienstag is 47 days earlier, on
// 13 February, and Christi Himmelfahrt 39 days later, on 9 May. Whit Sunday is 19 May and Trinity
// 26 May, so the fifth Sunday after it is 30 June. List 0 adds the Latin names to the same feast.
TEST_F(KalendTest, ShowsFeastsOfTheChurchYear) {
    const FeastCase cases[] = {
        {31, 3, 2024, 3, "Ostersonntag"},
        {31, 3, 2024, 0, "Ostersonntag, pascha, pasca, resurrectio"},
        {9, 5, 2024, 3, "Christi Himmelfahrt"},
        {9, 5, 2024, 0, "Christi Himmelfahrt, ascensio domini"},
        {13, 2, 2024, 3, "Faschingsdienstag"},
        {1, 12, 2024, 3, "1. Advent"},
        {22, 12, 2024, 3, "4. Advent"},
        {30, 6, 2024, 3, "5. nach Trinitatis"},
        {14, 1, 2024, 3, "2. nach Epiphanias"},
        {15, 1, 2024, 3, ""},  // a Monday without a feast
    };
    for (const FeastCase& c : cases) {
        SCOPED_TRACE(c.churchDay);
        if (window->GdTage->ItemIndex() != c.list)
            chooseList(c.list);
        enterDate(c.day, c.month, c.year);
        EXPECT_EQ(window->Edit1->toPlainText(), QString::fromUtf8(c.churchDay));
        // The background follows the chosen list, not the feast, so it is also checked for the day
        // without one.
        EXPECT_EQ(window->Edit1->palette().color(QPalette::Base), TKalend::ListColor(c.list));
    }
    // The day list of the date: the modern list names Nikolaus on 6 December.
    chooseList(3);
    enterDate(6, 12, 2024);
    EXPECT_TRUE(window->Edit2->toPlainText().contains(QStringLiteral("Nikolaus")));
}

TEST_F(KalendTest, EasterButtonFindsEasterSunday) {
    // The years include the extremes, 22 March in 1818 and 25 April in 1943 and 2038, and the
    // century years 1700 and 2200, which are no leap years, next to 2000, which is one.
    for (int year : {1583, 1700, 1818, 1943, 2000, 2008, 2011, 2024, 2025, 2038, 2200}) {
        SCOPED_TRACE(year);
        // Just the year is typed. Day and month still hold the previous result, and the button has
        // to replace them.
        retype(window->JahrEdit, QString::number(year));
        window->OsterBtn->click();
        const QDate easter = gregorianEaster(year);
        EXPECT_EQ(dateFields(), (QStringList{QString::number(easter.day()),
                                             QString::number(easter.month()), QString::number(year)}));
        EXPECT_EQ(window->WoTagLabel->text(), QStringLiteral("Sonntag"));
        EXPECT_EQ(window->Edit1->toPlainText(), QStringLiteral("Ostersonntag"));
        EXPECT_EQ(window->KalType->ItemIndex(), 0);
    }
    // A year up to 1582 is Julian: Easter of 1000 fell on 31 March.
    retype(window->JahrEdit, QStringLiteral("1000"));
    window->OsterBtn->click();
    EXPECT_EQ(dateFields(), (QStringList{"31", "3", "1000"}));
    // The year alone switched the calendar; the loop before had left it on Gregorian.
    EXPECT_EQ(window->KalType->ItemIndex(), 1);
    EXPECT_EQ(dateFieldColor(), TKalend::OtherCalendarColor());
    // A year out of range: the check's message, "Eingabefehler" and grey fields.
    retype(window->JahrEdit, QStringLiteral("2201"));
    window->OsterBtn->click();
    // The list covers the whole test, so it also shows that none of the earlier years raised a
    // message.
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Jahr muss zwischen 520 und 2200 liegen!")});
    EXPECT_EQ(window->SJahrLabel->text(), QStringLiteral("Eingabefehler"));
    EXPECT_EQ(dateFieldColor(), TKalend::GreyColor());
}

TEST_F(KalendTest, DatesBeforeOctober1582AreJulian) {
    // The window starts on Gregorian. Taking over the last Julian day is enough to switch the
    // selection, the shared state and the colours.
    enterDate(4, 10, 1582);
    EXPECT_EQ(window->KalType->ItemIndex(), 1);
    EXPECT_FALSE(state.Gregorian);
    EXPECT_EQ(dateFieldColor(), TKalend::OtherCalendarColor());
    EXPECT_EQ(window->KalType->palette().color(QPalette::Window), TKalend::OtherCalendarColor());

    // The user types the first Gregorian day and asks for the Gregorian calendar again.
    retype(window->TagEdit, QStringLiteral("15"));
    // The 15 has not been taken over yet, so the calendar button must read the typed day itself.
    // If it used the old 4 October, the date would fall back to Julian.
    chooseCalendar(0);
    EXPECT_EQ(window->KalType->ItemIndex(), 0);
    EXPECT_TRUE(state.Gregorian);
    // The weekdays ran on through the reform: Thursday 4 October was followed by Friday 15
    // October.
    EXPECT_EQ(window->WoTagLabel->text(), QStringLiteral("Freitag"));
    EXPECT_EQ(dateFieldColor(), TKalend::GregorianColor());
    EXPECT_TRUE(user.calls().isEmpty());
}

struct ConversionCase {
    int calendar;  // 0 Gregorian, 1 Julian
    int day, month, year;
    QStringList expected;  // empty: refused
    // A successful conversion flips the selection to the other calendar. After a refusal it stands
    // on Julian, even if Gregorian had been chosen.
    int expectedCalendar;
};

TEST_F(KalendTest, ConversionBetweenJulianAndGregorian) {
    const QString refused = QStringLiteral(
        "Keine Datumsumrechnung möglich!\r\n\r\nDer gregorianische Kalender beginnt erst am 05.10.1582");
    // The gap between the calendars grows with time: ten days in 1582 (4 October becomes 14
    // October) and thirteen in June 1900 (1 June becomes 14 June). The pairs for 1900 and 2000 run
    // in both directions and must return to the start. Julian 4 October is the first day that
    // converts; 3 October is refused.
    const ConversionCase cases[] = {
        {1, 4, 10, 1582, {"14", "10", "1582"}, 0},
        {1, 5, 10, 1582, {"15", "10", "1582"}, 0},
        {1, 1, 6, 1900, {"14", "6", "1900"}, 0},
        {0, 14, 6, 1900, {"1", "6", "1900"}, 1},
        {0, 1, 1, 2000, {"19", "12", "1999"}, 1},
        {1, 19, 12, 1999, {"1", "1", "2000"}, 0},
        {0, 10, 10, 1582, {}, 1},
        {1, 3, 10, 1582, {}, 1},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2.%3").arg(c.day).arg(c.month).arg(c.year).toStdString());
        user.clearCalls();
        chooseCalendar(c.calendar);
        // Typed and converted at once: "Kon&version" takes the fields over itself.
        retype(window->TagEdit, QString::number(c.day));
        retype(window->MonEdit, QString::number(c.month));
        retype(window->JahrEdit, QString::number(c.year));
        // Taken before the click, so that a refusal can be shown to leave the typed date
        // untouched.
        const QStringList before = dateFields();
        window->ConvBtn->click();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(user.messages(), QStringList{refused});
            EXPECT_EQ(dateFields(), before);
        } else {
            EXPECT_TRUE(user.messages().isEmpty());
            EXPECT_EQ(dateFields(), c.expected);
        }
        EXPECT_EQ(window->KalType->ItemIndex(), c.expectedCalendar);
    }
}

struct CalcCase {
    const char* name;
    int day, month, year;
    bool add;
    int operand;  // 0 period, 1 date
    // The operand in the order of the fields. It has four entries in each case; for a date the
    // weeks are hidden and stay "0".
    QStringList weeksDayMonthYear;
    // Empty where a message is expected instead. For date minus date these are the days, months
    // and years between the two, not a calendar date.
    QStringList expected;  // the date fields afterwards
    const char* message;   // beginning of the message shown, or nullptr
};

TEST_F(KalendTest, CalculatorAddsAndSubtracts) {
    // The order of the steps matters. 10 January minus a month is 10 December, and fifteen days
    // less give 25 November; days first would end on 26 November. 31 January plus ten days is 10
    // February, and a month more gives 10 March, whereas a month alone would lead to 31 February
    // and is refused. From 20.1.2000 to 15.3.2001 it is one year, one month and 23 days.
    const CalcCase cases[] = {
        {"plus one day over February", 28, 2, 2001, true, 0, {"0", "1", "0", "0"}, {"1", "3", "2001"}, nullptr},
        {"plus two weeks", 1, 1, 2000, true, 0, {"2", "0", "0", "0"}, {"15", "1", "2000"}, nullptr},
        {"minus a period across the year", 10, 1, 2001, false, 0, {"0", "15", "1", "0"}, {"25", "11", "2000"}, nullptr},
        {"plus a month that has no 31st", 31, 1, 2001, true, 0, {"0", "0", "1", "0"}, {}, "Die Altersangabe ist ungültig!"},
        {"plus a month and ten days", 31, 1, 2001, true, 0, {"0", "10", "1", "0"}, {"10", "3", "2001"}, nullptr},
        {"date minus date", 15, 3, 2001, false, 1, {"0", "20", "1", "2000"}, {"23", "1", "1"}, nullptr},
        {"date plus date", 15, 3, 2001, true, 1, {"0", "20", "1", "2000"}, {}, "Datumsangaben können nicht addiert werden!"},
    };
    for (const CalcCase& c : cases) {
        SCOPED_TRACE(c.name);
        user.clearCalls();
        enterDate(c.day, c.month, c.year);
        (c.add ? window->PlusBtn : window->MinBtn)->click();
        EXPECT_EQ(window->Label5->text(), c.add ? QStringLiteral("+") : QStringLiteral("-"));
        EXPECT_EQ(dateFieldColor(), TKalend::GreyColor());
        // While an operand is awaited, the choice between period and date takes the stage and the
        // day number is hidden; "=" brings the day number back.
        EXPECT_TRUE(window->OpType->isVisibleTo(window.get()));
        EXPECT_FALSE(window->TagnrEdit->isVisibleTo(window.get()));
        // Chosen before the operand is typed, since the choice decides whether the weeks field is
        // shown.
        window->OpType->Button(c.operand)->click();
        EXPECT_EQ(window->WoEdit->isVisibleTo(window.get()), c.operand == 0);
        retype(window->WoEdit, c.weeksDayMonthYear.at(0));
        retype(window->TagEdit, c.weeksDayMonthYear.at(1));
        retype(window->MonEdit, c.weeksDayMonthYear.at(2));
        retype(window->JahrEdit, c.weeksDayMonthYear.at(3));
        window->EquBtn->click();
        EXPECT_EQ(window->Label5->text(), QStringLiteral("Ergebnis"));
        EXPECT_TRUE(window->TagnrEdit->isVisibleTo(window.get()));
        if (c.message) {
            // An ASSERT, because first() must not be called on an empty list.
            ASSERT_EQ(user.messages().size(), 1);
            EXPECT_TRUE(user.messages().first().startsWith(QString::fromUtf8(c.message)))
                << user.messages().first().toStdString();
        } else {
            EXPECT_TRUE(user.messages().isEmpty());
            EXPECT_EQ(dateFields(), c.expected);
        }
    }
}

TEST_F(KalendTest, OperatorRightAfterTypingTakesTheTypedDate) {
    enterDate(1, 1, 1990);
    // The user types another date and presses "+" without taking it over first.
    retype(window->TagEdit, QStringLiteral("28"));
    retype(window->MonEdit, QStringLiteral("2"));
    retype(window->JahrEdit, QStringLiteral("2004"));
    // The operator has to take over the typed date itself. With the old 1 January 1990 the result
    // would be 2 January 1990; with 28 February 2004 it is the 29th, as 2004 is a leap year.
    window->PlusBtn->click();
    retype(window->TagEdit, QStringLiteral("1"));
    retype(window->MonEdit, QStringLiteral("0"));
    retype(window->JahrEdit, QStringLiteral("0"));
    window->EquBtn->click();
    EXPECT_EQ(dateFields(), (QStringList{"29", "2", "2004"}));
}

TEST_F(KalendTest, DateOperandIgnoresTheHiddenWeeks) {
    enterDate(15, 3, 2001);
    window->MinBtn->click();
    retype(window->WoEdit, QStringLiteral("3"));  // typed while the operand was a period
    // Switching to a date hides the weeks field with its 3 still inside. The result must equal the
    // one without weeks: 23 days, one month, one year.
    window->OpType->Button(1)->click();
    EXPECT_FALSE(window->WoEdit->isVisibleTo(window.get()));
    retype(window->TagEdit, QStringLiteral("20"));
    retype(window->MonEdit, QStringLiteral("1"));
    retype(window->JahrEdit, QStringLiteral("2000"));
    window->EquBtn->click();
    EXPECT_EQ(dateFields(), (QStringList{"23", "1", "1"}));
}

TEST_F(KalendTest, MemoryAndClearFeedTheCalculator) {
    enterDate(10, 5, 2010);
    window->PlusBtn->click();
    retype(window->WoEdit, QStringLiteral("1"));
    retype(window->TagEdit, QStringLiteral("2"));
    retype(window->MonEdit, QStringLiteral("0"));
    retype(window->JahrEdit, QStringLiteral("0"));
    window->MemIn->click();
    EXPECT_EQ(window->Memory(), (QStringList{"1", "2", "0", "0"}));
    // Clears the four operand fields to "0" and empties the day number, but leaves the memory and
    // the first date of the calculation alone.
    window->ClrBtn->click();
    EXPECT_EQ(dateFields(), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(window->WoEdit->text(), QStringLiteral("0"));
    EXPECT_TRUE(window->TagnrEdit->text().isEmpty());
    // Fields set by "clr" count as not typed: "=" leaves the date alone ...
    window->EquBtn->click();
    EXPECT_EQ(dateFields(), (QStringList{"0", "0", "0"}));
    // ... while "MR" marks the recalled operand as typed, so it is computed.
    window->PlusBtn->click();
    window->MemRd->click();
    window->EquBtn->click();
    // 10 May plus the recalled week and two days. The start date survived both "clr" and the "="
    // without effect; the zeros in the fields were not taken for a new date.
    EXPECT_EQ(dateFields(), (QStringList{"19", "5", "2010"}));
}

TEST_F(KalendTest, StepsTheDayNumberAcrossYears) {
    struct Step {
        int day, month, year;
        bool up;
        QStringList expected;
        const char* dayNumber;
    };
    // The steps cross the turn of the year both ways and the end of February. Going back from 1
    // January 2001 gives day 366, because 2000 is a leap year; 28 February 2001 is 31 + 28 = 59.
    const Step steps[] = {
        {31, 12, 2001, true, {"1", "1", "2002"}, "1"},
        {1, 1, 2002, false, {"31", "12", "2001"}, "365"},
        {31, 12, 2000, true, {"1", "1", "2001"}, "1"},
        {1, 1, 2001, false, {"31", "12", "2000"}, "366"},
        {28, 2, 2000, true, {"29", "2", "2000"}, "60"},
        {1, 3, 2001, false, {"28", "2", "2001"}, "59"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("%1.%2.%3").arg(s.day).arg(s.month).arg(s.year).toStdString());
        enterDate(s.day, s.month, s.year);
        if (s.up)
            window->TagNrCtr->stepUp();
        else
            window->TagNrCtr->stepDown();
        EXPECT_EQ(dateFields(), s.expected);
        EXPECT_EQ(window->TagnrEdit->text(), QString::fromLatin1(s.dayNumber));
        // The stepper keeps a position of its own, which must follow the date, or the next step
        // would start from a stale number.
        EXPECT_EQ(window->TagNrCtr->Position(), QString::fromLatin1(s.dayNumber).toInt());
    }
    // A typed day number and F12.
    enterDate(1, 1, 2000);
    retype(window->TagnrEdit, QStringLiteral("60"));
    pressKey(window->TagnrEdit, Qt::Key_F12);
    EXPECT_EQ(dateFields(), (QStringList{"29", "2", "2000"}));
    // One more than even a leap year has, so the number is refused rather than carried into the
    // next year.
    retype(window->TagnrEdit, QStringLiteral("367"));
    pressKey(window->TagnrEdit, Qt::Key_F12);
    EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Eingabefehler in TagNrFeld")});
    EXPECT_EQ(window->SJahrLabel->text(), QStringLiteral("Eingabefehler"));
}

TEST_F(KalendTest, ShowForDateKeepsTheCalendarAndRefusesYearsOutOfRange) {
    chooseCalendar(1);
    EXPECT_TRUE(window->ShowForDate(QStringLiteral("01.06.1900")));
    EXPECT_EQ(dateFields(), (QStringList{"1", "6", "1900"}));
    // 1900 would also be valid as a Gregorian date, so the Julian selection made before must be
    // what decides; the date is neither converted nor switched.
    EXPECT_EQ(window->KalType->ItemIndex(), 1);
    EXPECT_TRUE(window->OkBtn->isVisibleTo(window.get()));
    EXPECT_TRUE(user.messages().isEmpty());

    // Year 0 and a blank date mask return false without a message. A real year outside the limits
    // returns false too, but is reported; 519 and 2201 lie directly beside the allowed 520 to
    // 2200.
    EXPECT_FALSE(window->ShowForDate(QStringLiteral("05.05.0000")));
    EXPECT_FALSE(window->ShowForDate(QStringLiteral("  .  .    ")));
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_FALSE(window->ShowForDate(QStringLiteral("01.01.2201")));
    EXPECT_FALSE(window->ShowForDate(QStringLiteral("01.01.0519")));
    const QString range = QStringLiteral("Zum Nachschlagen muss das Jahr zwischen 520 und 2200 liegen!");
    EXPECT_EQ(user.messages(), (QStringList{range, range}));
}

TEST_F(KalendTest, NumberFieldsDropWhatIsNoNumber) {
    struct Typing {
        // A pointer to member, so that one loop can serve the five fields; it is applied to the
        // window below.
        QLineEdit* TKalend::*field;
        const char* typed;
        const char* kept;
    };
    const Typing cases[] = {
        {&TKalend::JahrEdit, "199a", "199"},
        {&TKalend::TagEdit, "x", ""},
        {&TKalend::MonEdit, "1.", "1"},
        {&TKalend::WoEdit, "-3", "-3"},
        {&TKalend::TagnrEdit, "12 ", "12"},
    };
    for (const Typing& c : cases) {
        QLineEdit* edit = window.get()->*c.field;
        SCOPED_TRACE(edit->objectName().toStdString());
        // Starts from an empty field, so the text afterwards comes from the keystrokes alone.
        retype(edit, QString());
        typeText(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        // QLineEdit::setText() clears the modified flag, so a filter that rewrites the text has to
        // keep the field marked as typed.
        EXPECT_TRUE(edit->isModified());
    }
}

TEST_F(KalendTest, SearchesFeastsAndSaintsByName) {
    enterDate(1, 1, 2024);
    // Selects the text already shown, so that the search word replaces it instead of being
    // inserted into it.
    window->Edit1->selectAll();
    typeText(window->Edit1, QStringLiteral("Pfingst"));
    pressKey(window->Edit1, Qt::Key_F12);
    // Whit Sunday is 49 days after Easter: 31 March leads to 19 May. A hit moves the date fields
    // to the day found and shows its full name.
    EXPECT_EQ(dateFields(), (QStringList{"19", "5", "2024"}));
    EXPECT_EQ(window->Edit1->toPlainText(), QStringLiteral("Pfingstsonntag"));
    // Searching on: no further group holds the text.
    pressKey(window->Edit1, Qt::Key_F12);
    EXPECT_EQ(window->Edit1->toPlainText(), QStringLiteral("Ende Suche"));
    // The closing text is left selected, so the next search word typed overwrites it.
    EXPECT_EQ(window->Edit1->textCursor().selectedText(), QStringLiteral("Ende Suche"));

    window->Edit2->selectAll();
    typeText(window->Edit2, QStringLiteral("Nikolaus"));
    pressKey(window->Edit2, Qt::Key_F12);
    // The list has two days for this name, in September and in December. Each F12 goes on from the
    // last hit, and the third finds no more in the year.
    EXPECT_EQ(dateFields(), (QStringList{"25", "9", "2024"}));
    pressKey(window->Edit2, Qt::Key_F12);
    EXPECT_EQ(dateFields(), (QStringList{"6", "12", "2024"}));
    pressKey(window->Edit2, Qt::Key_F12);
    EXPECT_EQ(window->Edit2->toPlainText(), QStringLiteral("Ende Suche"));
    EXPECT_TRUE(user.calls().isEmpty());
}

TEST_F(KalendTest, CopyAndInsertGoThroughTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    retype(window->TagEdit, QStringLiteral("5"));
    retype(window->MonEdit, QStringLiteral("3"));
    retype(window->JahrEdit, QStringLiteral("812"));
    // Copies the typed fields without a prior take-over and pads them to two, two and four digits:
    // 5, 3, 812 becomes 05.03.0812.
    window->CopyBtn->click();
    EXPECT_EQ(clipboard->text(), QStringLiteral("05.03.0812"));

    // The fields take the pasted pieces as they stand.
    const struct {
        const char* clip;
        QStringList fields;
    } inserts[] = {
        {"24.12.1999", {"24", "12", "1999"}},
        {"7.1999", {"7", "", "1999"}},
        {"01.02.2003 und mehr", {"01", "02", "2003"}},
    };
    for (const auto& c : inserts) {
        clipboard->setText(QString::fromLatin1(c.clip));
        window->InsBtn->click();
        EXPECT_EQ(dateFields(), c.fields) << c.clip;
    }
}

TEST_F(KalendTest, OkAndClosingPutTheDateOnTheClipboard) {
    EXPECT_TRUE(window->ShowForDate(QStringLiteral("03.04.1950")));
    // Typed but not taken over; the OK button must still use the 9 and not the 3 that was shown.
    retype(window->TagEdit, QStringLiteral("9"));
    window->OkBtn->click();
    // The closed window is deleted later through the event loop. Without this the two checks for
    // null would still find it.
    flushDeletes();
    EXPECT_EQ(window.get(), nullptr);
    EXPECT_EQ(Kalend(), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("09.04.1950"));
}

TEST_F(KalendTest, ClosesOnLosingFocusUnlessTheRevolutionaryCalendarIsOpen) {
    chooseCalendar(2);  // "frz. Revolution" opens the other window
    ASSERT_NE(FrzKal(), nullptr);
    // Takes ownership of the window the calendar opened, so that the test decides when it goes
    // away.
    WindowOwner<TFrzKal> revolution(FrzKal());
    EXPECT_TRUE(state.Gregorian);
    // The selection springs back, because the date shown here remains a Gregorian one.
    EXPECT_EQ(window->KalType->ItemIndex(), 0);
    // Called directly, so the test does not depend on the platform moving the focus.
    window->FormDeactivate();
    flushDeletes();
    EXPECT_NE(window.get(), nullptr);

    // Destroys the other window, which is what kept this one open; the same call then closes it.
    revolution.reset(nullptr);
    ASSERT_EQ(FrzKal(), nullptr);
    window->FormDeactivate();
    flushDeletes();
    EXPECT_EQ(window.get(), nullptr);
}

TEST_F(KalendTest, KeepsCalendarTypeAndDayListInItsSettingsFile) {
    chooseList(4);
    chooseCalendar(1);
    // Closing is what writes the settings, so the file can be read from here on.
    window->close();
    flushDeletes();
    const QString path = settingsDir() + QStringLiteral("/VLNKalend.ini");
    settings::IniFile ini(path);
    ASSERT_TRUE(ini.existedOnDisk());
    // The default of -9 is no index the window would write, so a missing key cannot pass for a
    // saved value.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Param"), QStringLiteral("Kal"), -9), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Param"), QStringLiteral("GdTg"), -9), 4);

    open();
    EXPECT_EQ(window->GdTage->ItemIndex(), 4);
    EXPECT_EQ(window->KalType->ItemIndex(), 1);
    EXPECT_FALSE(state.Gregorian);
    EXPECT_EQ(state.ListType, CalendarListType::RomanCalendar);
    EXPECT_EQ(window->Edit2->palette().color(QPalette::Base), TKalend::ListColor(4));

    // Indexes below 0 count as 0.
    ini.writeInteger(QStringLiteral("Param"), QStringLiteral("Kal"), -2);
    ini.writeInteger(QStringLiteral("Param"), QStringLiteral("GdTg"), -1);
    // The window from the last open() is deliberately not closed before: closing would write its
    // own 1 and 4 over these values.
    ASSERT_TRUE(ini.trySave());
    open();
    EXPECT_EQ(window->KalType->ItemIndex(), 0);
    EXPECT_EQ(window->GdTage->ItemIndex(), 0);
}

TEST_F(KalendTest, ReportsASettingsFileThatCannotBeWritten) {
    // The fixture's window goes first, so that the one built below on the blocked folder is the
    // only calendar.
    window.reset(nullptr);
    // The settings folder is taken by a file, so nothing can be written into it.
    QFile blocker(tmp.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    window.reset(new TKalend(state, nullptr, testsupport::sourceDataDir(), blocker.fileName()));
    // The folder path names a plain file, so the save fails. The window turns that into one
    // warning naming the settings file.
    window->close();
    EXPECT_EQ(user.messages(int(ui::MessageKind::Warning)),
              QStringList{QStringLiteral("Ini-Datei VLNKalend.ini kann nicht geschrieben werden!")});
}

// Stands outside the fixture, whose IniReaderScope is not wanted here. An empty opener is
// installed instead, and closing the window must then leave no file behind.
TEST(KalendSettingsWithoutReader, WritesNothing) {
    QTemporaryDir tmp;
    PlacesScope places(tmp.path());
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    const WindowSettingsOpener previous = SetWindowSettingsOpener({});
    CalendarState state;
    {
        // The inner block ends the window's life before the previous opener is put back, so
        // nothing it does can reach the settings after all.
        WindowOwner<TKalend> window(new TKalend(state, nullptr, testsupport::sourceDataDir(),
                                                tmp.filePath(QStringLiteral("config"))));
        window->close();
    }
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("config/VLNKalend.ini"))));
    SetWindowSettingsOpener(previous);
}
