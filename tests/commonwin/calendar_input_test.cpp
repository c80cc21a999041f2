// Typing into the calendar windows: a revolutionary day is judged once it is complete, not
// at each keystroke, and the calendar's date fields stay in place when the weeks field comes
// and goes.
#include "commonwin/kalend.h"
#include "commonwin/revkalend.h"
#include "commonwin/windowcontrols.h"
#include "windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace windowtest;

namespace {

class RevolutionaryDayInput : public ::testing::Test {
protected:
    void SetUp() override { window.reset(new TFrzKal(state)); }

    void choose(int monthIndex, int year) {
        window->JBox->setCurrentIndex(year - 1);
        window->MonBox->setCurrentIndex(monthIndex);
    }
    QStringList errors() const { return user.messages(int(ui::MessageKind::Error)); }

    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    CalendarState state;
    WindowOwner<TFrzKal> window;
};

constexpr int kFructidor = 11;

TEST_F(RevolutionaryDayInput, ASixthComplementaryDayWaitsForTheYear) {
    choose(kFructidor, 1);  // year I has five complementary days
    typeText(window->TgEdit, QStringLiteral("36"));
    EXPECT_EQ(errors(), QStringList()) << "no error while the year may still change";
    // Year III has six: the typed day is converted without any error.
    window->JBox->setCurrentIndex(2);
    EXPECT_EQ(window->GregDateText(), QStringLiteral("22.09.1795"));
    EXPECT_EQ(user.calls().size(), 0);
}

TEST_F(RevolutionaryDayInput, ADayIsJudgedWhenComplete) {
    const struct {
        const char* typed;
        int monthIndex, year;
        const char* shownWhileTyping;  // the Gregorian field after the keystrokes: the last day
                                       // the calendar has, or the date outside its time
        const char* error;             // reported once the day is complete
    } cases[] = {
        {"36", kFructidor, 4, "20.08.1796", "Dieses Jahr hat nur 5 Ergänzungstage!"},
        {"37", kFructidor, 3, "20.08.1795", "Fehlerhafte Tag-Eingabe"},
        {"35", kFructidor, 4, "21.09.1796", nullptr},
        {"20", 3, 14, "10.01.1806", "Das Datum liegt ausserhalb des Gültigkeitsbereichs des Revolutionskalenders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(window->TgEdit, QString());
        choose(c.monthIndex, c.year);
        user.clearCalls();
        // The first keystroke is a valid day of its own and is converted at once.
        typeText(window->TgEdit, QString::fromLatin1(c.typed));
        EXPECT_EQ(errors(), QStringList());
        EXPECT_EQ(window->GregDateText(), QString::fromLatin1(c.shownWhileTyping));
        pressKey(window->TgEdit, Qt::Key_Return);
        EXPECT_EQ(errors(), c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
        // Choosing the year again reports the same day anew, once.
        window->JBox->setCurrentIndex(c.year == 2 ? 0 : 1);
        user.clearCalls();
        window->JBox->setCurrentIndex(c.year - 1);
        EXPECT_EQ(errors().size(), c.error ? 1 : 0);
    }
}

TEST_F(RevolutionaryDayInput, LeavingTheDayForTheYearBoxLeavesTheChoiceOpen) {
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    choose(kFructidor, 4);
    // The window closes itself when it loses the focus; without a window system that
    // activates it there is no focus to move.
    if (window.get())
        window->TgEdit->setFocus();
    QApplication::processEvents();
    if (!window.get() || QApplication::focusWidget() != window->TgEdit)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    typeText(window->TgEdit, QStringLiteral("36"));
    window->JBox->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(errors(), QStringList());
    window->JBox->setCurrentIndex(6);  // year VII has six complementary days
    EXPECT_EQ(window->GregDateText(), QStringLiteral("22.09.1799"));
    EXPECT_EQ(errors(), QStringList());
    // Leaving the day for anything else completes it.
    window->JBox->setCurrentIndex(3);
    user.clearCalls();
    window->TgEdit->setFocus();
    retype(window->TgEdit, QStringLiteral("36"));
    window->GregDatEdit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Dieses Jahr hat nur 5 Ergänzungstage!")});
}

class CalendarLayout : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    IniReaderScope iniReader;
    PlacesScope places{tmp.path()};
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard{user};
    CalendarState state;
    WindowOwner<TKalend> window{new TKalend(state, nullptr, testsupport::sourceDataDir(), tmp.filePath(QStringLiteral("config")),
                                            tmp.filePath(QStringLiteral("userdata")))};
};

TEST_F(CalendarLayout, DateFieldsKeepTheirPlaceWhenTheWeeksFieldAppears) {
    window->show();
    QApplication::processEvents();
    ASSERT_NE(window.get(), nullptr);
    const QList<QWidget*> fields = {window->TagEdit, window->MonEdit, window->JahrEdit, window->Label1,
                                    window->Label2, window->Label3};
    auto places = [&] {
        QList<QRect> r;
        for (QWidget* w : fields)
            r << QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        return r;
    };
    // An operation waits for a date as its operand: no weeks field.
    window->PlusBtn->click();
    window->OpType->Button(1)->click();
    QApplication::processEvents();
    ASSERT_FALSE(window->WoEdit->isVisibleTo(window.get()));
    const QList<QRect> before = places();
    window->OpType->Button(0)->click();  // a period: weeks, days, months, years
    QApplication::processEvents();
    ASSERT_TRUE(window->WoEdit->isVisibleTo(window.get()));
    EXPECT_EQ(places(), before);
    // The weeks field sits beside the year, not over it.
    EXPECT_GE(window->WoEdit->mapTo(window.get(), QPoint(0, 0)).x(),
              before[2].right());
    window->OpType->Button(1)->click();  // a date: no weeks
    QApplication::processEvents();
    ASSERT_FALSE(window->WoEdit->isVisibleTo(window.get()));
    EXPECT_EQ(places(), before);
}

}  // namespace
