// The French revolutionary calendar window driven through its controls, both ways.
#include "commonwin/revkalend.h"

#include "common/revolutioncalendar.h"
#include "windowtest.h"

#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QGuiApplication>

using namespace windowtest;

namespace {

// Fixture that drives the window as a user would: text goes into a field, then the field reports
// the end of editing, which starts the conversion. Members are destroyed in reverse order, so the
// window goes first, while the state it was given and the scripted user that receives its messages
// still exist.
class FrzKalTest : public ::testing::Test {
protected:
    void SetUp() override { window.reset(new TFrzKal(state)); }

    // Gregorian to revolutionary: the date typed into the field, then the field is left.
    void enterGregorian(const QString& digits) {
        // The digits come without dots, as ddMMyyyy; GregDateText() gives the date back with them.
        retype(window->GregDatEdit, digits);
        // Qt sends this signal on Return or loss of focus, not when a text is set from code, so it
        // is raised by hand.
        emit window->GregDatEdit->editingFinished();
    }
    // Revolutionary to Gregorian: year and month chosen, then the day typed and the field left.
    void enterRevolutionary(int day, int monthIndex, int year) {
        // Emptied first, so that no day from an earlier entry stands beside the new year and month
        // while they are being chosen.
        retype(window->TgEdit, QString());
        // Years count from 1 and the entries of the box from 0, so year 14 is entry 13. The month
        // is passed as an index already.
        window->JBox->setCurrentIndex(year - 1);
        window->MonBox->setCurrentIndex(monthIndex);
        retype(window->TgEdit, QString::number(day));
        emit window->TgEdit->editingFinished();
    }
    QStringList revolutionaryFields() const {
        return {window->TgEdit->text(), window->MonBox->currentText(), window->JBox->currentText()};
    }

    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    CalendarState state;
    WindowOwner<TFrzKal> window;
};

// One date in both calendars. Day and year count from 1, the month from 0. The complementary days
// after the twelfth month are written as days 31 to 36 of Fructidor, so 35 is the fifth of them.
struct BothWays {
    const char* gregorian;
    int day;
    int monthIndex;
    int year;
};

// Mostly the edges of months, years and the calendar itself. As an example from within a year,
// year 8 began on 23.09.1799, which makes 01.01.1800 its 101st day: three months of 30 days and 11
// more, hence day 11 of month index 3.
const BothWays kCases[] = {
    {"22.09.1792", 1, 0, 1},    // the first day
    {"21.10.1792", 30, 0, 1},
    {"21.09.1793", 35, 11, 1},  // the fifth complementary day
    {"22.09.1793", 1, 0, 2},
    {"22.09.1795", 36, 11, 3},  // the sixth complementary day of a leap year
    {"23.09.1795", 1, 0, 4},
    {"01.01.1800", 11, 3, 8},
    {"31.12.1805", 10, 3, 14},  // the last day
};

}  // namespace

TEST_F(FrzKalTest, CaptionsAndChoices) {
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Französischer Revolutionskalender  22.09.1792 - 31.12.1805"));
    EXPECT_EQ(window->RevPanel->title(), QStringLiteral("Revolutionskalender"));
    EXPECT_EQ(window->GregPanel->title(), QStringLiteral("Gregorianischer Kalender"));
    // Twelve entries only: the complementary days have no month of their own and are reached
    // through Fructidor.
    ASSERT_EQ(window->MonBox->count(), 12);
    EXPECT_EQ(window->MonBox->itemText(0), QStringLiteral("Vendémiaire"));
    EXPECT_EQ(window->MonBox->itemText(3), QStringLiteral("Nivôse"));
    EXPECT_EQ(window->MonBox->itemText(11), QStringLiteral("Fructidor"));
    ASSERT_EQ(window->JBox->count(), 14);
    EXPECT_EQ(window->JBox->itemText(0), QStringLiteral("I"));
    EXPECT_EQ(window->JBox->itemText(13), QStringLiteral("XIV"));
    // A new window starts empty.
    EXPECT_EQ(window->GregDateText(), TFrzKal::EmptyDateText());
    EXPECT_EQ(window->MonBox->currentIndex(), -1);
    EXPECT_EQ(window->JBox->currentIndex(), -1);
}

TEST_F(FrzKalTest, GregorianToRevolutionary) {
    for (const BothWays& c : kCases) {
        SCOPED_TRACE(c.gregorian);
        enterGregorian(QString::fromLatin1(c.gregorian).remove(QLatin1Char('.')));
        EXPECT_EQ(window->GregDateText(), QString::fromLatin1(c.gregorian));
        EXPECT_EQ(revolutionaryFields(), (QStringList{QString::number(c.day),
                                                      RevolutionMonthNames().at(c.monthIndex),
                                                      RevolutionYearName(c.year)}));
    }
    // Dates within the range convert without any message.
    EXPECT_TRUE(user.calls().isEmpty());
}

TEST_F(FrzKalTest, RevolutionaryToGregorian) {
    for (const BothWays& c : kCases) {
        SCOPED_TRACE(c.gregorian);
        // Set to false in every round, so that the check below shows that this very conversion set
        // it to true.
        state.Gregorian = false;
        enterRevolutionary(c.day, c.monthIndex, c.year);
        EXPECT_EQ(window->GregDateText(), QString::fromLatin1(c.gregorian));
        EXPECT_TRUE(state.Gregorian);
    }
    // A complementary day chosen under another month belongs to Fructidor.
    enterRevolutionary(33, 4, 2);
    EXPECT_EQ(window->MonBox->currentText(), QStringLiteral("Fructidor"));
    EXPECT_EQ(window->GregDateText(), QStringLiteral("19.09.1794"));
    EXPECT_TRUE(user.calls().isEmpty());
}

// The window at every turn of a year: 1 Vendémiaire and the last complementary day before
// it, both ways. (The routine itself is walked day by day in the calendar's own tests.)
TEST_F(FrzKalTest, EveryTurnOfTheYearConvertsBothWays) {
    const char* newYears[14] = {"22.09.1792", "22.09.1793", "22.09.1794", "23.09.1795", "22.09.1796",
                                "22.09.1797", "22.09.1798", "23.09.1799", "23.09.1800", "23.09.1801",
                                "23.09.1802", "24.09.1803", "23.09.1804", "23.09.1805"};
    // Length of the last month in years 1 to 13, with 36 in years 3, 7 and 11. Year 14 has no
    // entry because the calendar stops before it ends.
    const int lastDayOfYear[13] = {35, 35, 36, 35, 35, 35, 36, 35, 35, 35, 36, 35, 35};
    for (int year = 1; year <= 14; ++year) {
        SCOPED_TRACE(year);
        const QDate first = QDate::fromString(QString::fromLatin1(newYears[year - 1]), QStringLiteral("dd.MM.yyyy"));
        enterGregorian(first.toString(QStringLiteral("ddMMyyyy")));
        EXPECT_EQ(revolutionaryFields(), (QStringList{"1", "Vendémiaire", RevolutionYearName(year)}));
        // Without this the date typed a moment ago would still stand in the field, and the check
        // would pass even if nothing was converted back.
        window->GregDatEdit->clear();
        enterRevolutionary(1, 0, year);
        EXPECT_EQ(window->GregDateText(), QString::fromLatin1(newYears[year - 1]));
        // The eve of year 1 lies before the calendar begins and has no revolutionary date.
        if (year == 1)
            continue;
        const QString eve = first.addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
        // The eve belongs to the year before, and the table starts at 0, hence minus 2: for year 4
        // this reads entry 2, the 36 days of year 3.
        const int last = lastDayOfYear[year - 2];
        enterGregorian(QString(eve).remove(QLatin1Char('.')));
        EXPECT_EQ(revolutionaryFields(),
                  (QStringList{QString::number(last), "Fructidor", RevolutionYearName(year - 1)}));
        window->GregDatEdit->clear();
        enterRevolutionary(last, 11, year - 1);
        EXPECT_EQ(window->GregDateText(), eve);
    }
    EXPECT_TRUE(user.calls().isEmpty());
}

// Day 36 exists only in leap years, so year 4 refuses it with a message of its own. Days 0 and 37
// exist in no year; 37 is tried in year 3, which does have a 36th day. A refused day must leave
// the Gregorian date as it was.
TEST_F(FrzKalTest, RefusesDaysTheCalendarDoesNotHave) {
    const struct {
        int day, monthIndex, year;
        const char* message;
    } cases[] = {
        {36, 11, 4, "Dieses Jahr hat nur 5 Ergänzungstage!"},
        {0, 0, 1, "Fehlerhafte Tag-Eingabe"},
        {37, 11, 3, "Fehlerhafte Tag-Eingabe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A valid first day puts a date into the Gregorian field, so that the comparison with
        // before has something to protect.
        enterRevolutionary(1, c.monthIndex, c.year);
        const QString before = window->GregDateText();
        user.clearCalls();
        window->TgEdit->setText(QString::number(c.day));  // pasted at once
        emit window->TgEdit->editingFinished();
        EXPECT_EQ(user.messages(int(ui::MessageKind::Error)), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(window->GregDateText(), before);
    }
}

TEST_F(FrzKalTest, DatesOutsideTheCalendarsTime) {
    const QString outside =
        QStringLiteral("Das Datum liegt ausserhalb des Gültigkeitsbereichs des Revolutionskalenders");
    // The day before the first and the day after the last day of the calendar.
    for (const char* digits : {"21091792", "01011806"}) {
        SCOPED_TRACE(digits);
        // Fills the revolutionary fields, so that finding them empty afterwards shows that the
        // refused date cleared them.
        enterRevolutionary(1, 0, 5);  // something shown before
        user.clearCalls();
        enterGregorian(QString::fromLatin1(digits));
        EXPECT_EQ(user.messages(), QStringList{outside});
        EXPECT_EQ(window->MonBox->currentIndex(), -1);
        EXPECT_EQ(window->JBox->currentIndex(), -1);
        EXPECT_TRUE(window->TgEdit->text().isEmpty());
    }
    // A revolutionary date after the calendar's end is shown and reported.
    user.clearCalls();
    // 10 Nivôse of year 14 is 31.12.1805, so day 20 falls on 10.01.1806. Unlike in the other
    // direction the result stays visible beside the message.
    enterRevolutionary(20, 3, 14);
    EXPECT_EQ(window->GregDateText(), QStringLiteral("10.01.1806"));
    EXPECT_EQ(user.messages(), QStringList{outside});
}

TEST_F(FrzKalTest, IncompleteOrImpossibleGregorianDates) {
    // In turn a date without a year, a 31st of September and a day 0; all three get the same
    // message.
    for (const char* digits : {"0109", "31091800", "00101800"}) {
        SCOPED_TRACE(digits);
        user.clearCalls();
        enterGregorian(QString::fromLatin1(digits));
        EXPECT_EQ(user.messages(), QStringList{QStringLiteral("Eingabefehler")});
    }
    // Passing through the field again without typing converts nothing.
    enterGregorian(QStringLiteral("22091792"));
    user.clearCalls();
    // The day is emptied by hand after a valid conversion. If leaving the unchanged Gregorian
    // field converted again, the day would come back.
    retype(window->TgEdit, QString());
    emit window->GregDatEdit->editingFinished();
    EXPECT_TRUE(user.calls().isEmpty());
    EXPECT_TRUE(window->TgEdit->text().isEmpty());
}

TEST_F(FrzKalTest, ClosingPutsTheGregorianDateOnTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text, so that an untouched clipboard can be told from one that was overwritten.
    clipboard->setText(QStringLiteral("vorher"));
    window->close();
    // The closed window is destroyed only when the pending deletions run; after that FrzKal() must
    // no longer point to it.
    flushDeletes();
    EXPECT_EQ(FrzKal(), nullptr);
    EXPECT_EQ(clipboard->text(), QStringLiteral("vorher"));  // an empty field is not copied

    window.reset(new TFrzKal(state));
    // Day 14 of month index 10 is the 314th day of year 2, which began on 22.09.1793, and so
    // 01.08.1794. The date reaches the clipboard although it was computed and not typed.
    enterRevolutionary(14, 10, 2);
    window->close();
    flushDeletes();
    EXPECT_EQ(clipboard->text(), QStringLiteral("01.08.1794"));
}
