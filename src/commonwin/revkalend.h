#pragma once
// TFrzKal: converts dates between the French revolutionary calendar and the Gregorian
// calendar for the years in which the revolutionary calendar was in force (22.09.1792 to
// 31.12.1805). Typing a Gregorian date and leaving the field shows the revolutionary date;
// choosing a month or year or typing a day shows the Gregorian date. The complementary days
// at the end of a revolutionary year are shown as days 31 to 36 of "Fructidor". Closing
// the window puts the Gregorian date on the clipboard.

#include "common/calendar.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TFrzKal : public QWidget {
    Q_OBJECT
public:
    // The window registers itself as the program's revolutionary calendar window.
    explicit TFrzKal(CalendarState& state = Calendar(), QWidget* parent = nullptr);
    ~TFrzKal() override;

    // ---- the controls, named as the form names them (objectName too)
    QGroupBox* RevPanel = nullptr;   // "Revolutionskalender"
    QLabel* Label1 = nullptr;        // "Tag"
    QLabel* Label2 = nullptr;        // "Monat"
    QLabel* Label3 = nullptr;        // "Jahr"
    QLineEdit* TgEdit = nullptr;
    QComboBox* MonBox = nullptr;
    QComboBox* JBox = nullptr;
    QGroupBox* GregPanel = nullptr;  // "Gregorianischer Kalender"
    QLineEdit* GregDatEdit = nullptr;

    // The Gregorian field as shown: "TT.MM.JJJJ", "  .  .    " when empty.
    QString GregDateText() const;
    static QString EmptyDateText() { return QStringLiteral("  .  .    "); }

    // True when the date "TT.MM.JJJJ" lies from 22.09.1792 to 31.12.1805; otherwise the error
    // box and false.
    static bool CheckRevolutionRange(const QString& dateText);

    void GregDatEditExit();  // Gregorian to revolutionary
    // Revolutionary to Gregorian (month or year chosen, or the typed day complete); a day
    // the calendar does not have is reported.
    void MonBoxChange();
    // Closes the window when it lost the focus.
    void FormDeactivate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void clearRevolutionFields();
    // Revolutionary to Gregorian; with report false a day the calendar does not have (or a
    // date outside its time) is kept for the report when the day is complete.
    void convertRevolutionary(bool report);

    CalendarState& state_;
    bool showing_ = false;  // set while the window fills its own fields
    bool unreported_ = false;  // the typed day gave an error not reported yet
};

// The program's revolutionary calendar window while it exists, else nullptr.
TFrzKal* FrzKal();
// The window, created over the given calendar state when needed.
TFrzKal& OpenFrzKal(CalendarState& state = Calendar());
