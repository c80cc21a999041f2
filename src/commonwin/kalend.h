#pragma once
// TKalend ("Kalender"): looking up and computing dates. For a date it shows the weekday, the
// day of the year, the leap year, the day's name in the church year and the names of the
// chosen day list; it finds Easter Sunday, converts between the Julian and the Gregorian
// calendar, finds a feast or saint by name and computes like a pocket calculator (date plus
// or minus a period, date minus date). All computation is done on a CalendarState (the
// program's one, Calendar(), unless a caller passes another). The chosen date goes to the
// clipboard when the window closes.
//
// The window keeps its calendar type and day list in "VLNKalend.ini" (section "Param") in
// the user's settings folder.

#include "common/calendar.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RadioGroup;
class UpDownButton;

class TKalend : public QWidget {
    Q_OBJECT
public:
    // programDir holds AF_Daten/ (the day lists); settingsDir receives "VLNKalend.ini";
    // userDataDir may hold the user's own copies of the day lists. Empty folders take those
    // of commonWindowPlaces(). The window registers itself as the program's calendar window.
    explicit TKalend(CalendarState& state = Calendar(), QWidget* parent = nullptr,
                     const QString& programDir = QString(), const QString& settingsDir = QString(),
                     const QString& userDataDir = QString());
    ~TKalend() override;

    static QString SettingsFileName() { return QStringLiteral("VLNKalend.ini"); }

    // ---- the controls, named as the form names them (objectName too)
    QLabel* Label1 = nullptr;  // "Tag"
    QLabel* Label2 = nullptr;  // "Monat"
    QLabel* Label3 = nullptr;  // "Jahr"
    QLineEdit* TagEdit = nullptr;
    QLineEdit* MonEdit = nullptr;
    QLineEdit* JahrEdit = nullptr;
    QLineEdit* WoEdit = nullptr;
    QLabel* Label8 = nullptr;  // "Wochen"
    QLineEdit* TagnrEdit = nullptr;
    UpDownButton* TagNrCtr = nullptr;
    QLabel* Label4 = nullptr;  // "TagNr."
    QLabel* WoTagLabel = nullptr;
    QLabel* SJahrLabel = nullptr;
    QLabel* Label5 = nullptr;  // "Datum", "+", "-", "Ergebnis"
    QLabel* Label6 = nullptr;  // "Bewegl. Tag"
    QLabel* Label7 = nullptr;  // "Fester Tag"
    QPlainTextEdit* Edit1 = nullptr;
    QPlainTextEdit* Edit2 = nullptr;
    RadioGroup* KalType = nullptr;
    RadioGroup* GdTage = nullptr;
    RadioGroup* OpType = nullptr;
    QPushButton* WoTBtn = nullptr;
    QPushButton* OsterBtn = nullptr;
    QPushButton* ConvBtn = nullptr;
    QPushButton* CopyBtn = nullptr;
    QPushButton* InsBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QGroupBox* RechenPanel = nullptr;  // "Rechenfunktionen"
    QPushButton* PlusBtn = nullptr;
    QPushButton* MinBtn = nullptr;
    QPushButton* EquBtn = nullptr;
    QPushButton* ClrBtn = nullptr;
    QPushButton* MemIn = nullptr;
    QPushButton* MemRd = nullptr;

    CalendarState& State() { return state_; }

    // Shows the date "TT.MM.JJJJ" when its year lies from 520 to 2200 (true); the range error
    // for any other year but 0 (false). The calendar flag stays as it is.
    bool ShowForDate(const QString& text);
    // The state in the controls; with an error only "Eingabefehler" and grey date fields.
    void ShowCalendarState(int error);

    void LoadKalendSettings();
    void SaveKalendSettings();

    // ---- handlers
    void WoTBtnClick();     // "&Übernahme"
    void TagnrEditExit();   // day number into date (also F12 in TagnrEdit)
    void TagNrCtrClick(int position);
    void OsterBtnClick();   // "&Ostertag"
    void KalTypeClick();
    void GdTageClick();
    void ConvBtnClick();    // "Kon&version"
    void PlusBtnClick();
    void MinBtnClick();
    void EquBtnClick();
    void ClrBtnClick();
    void Calculate();
    void OpTypeClick();
    void MemInClick();
    void MemRdClick();
    void Edit1Suche();
    void Edit2Suche();
    void EditChange(QLineEdit* edit);
    void CopyBtnClick();    // "Ko&pieren"
    void InsBtnClick();     // "&Einfügen"
    void OkBtnClick();      // "O&K"
    // Closes the window when it lost the focus, unless the revolutionary calendar is open.
    void FormDeactivate();

    enum class Operator { None, Add, Subtract };
    Operator PendingOperator() const { return pending_; }
    const QStringList& Memory() const { return memory_; }

    // The colours of the window.
    static QColor GreyColor() { return QColor(212, 212, 212); }
    static QColor GregorianColor() { return QColor(255, 255, 11); }
    static QColor OtherCalendarColor() { return QColor(86, 254, 90); }
    static QColor ListColor(int listType);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setDateFieldsColor(const QColor& color);
    void setCalendarColors();
    void setListColors();
    void showDayNumberFields(bool show);
    void clearInformation();
    void clearEditedMarks();
    bool operandEdited() const;
    void startOperator(Operator op);
    void applyLoadedListType();

    CalendarState& state_;
    QString programDir_;
    QString settingsDir_;
    QString userDataDir_;
    Operator pending_ = Operator::None;
    QStringList memory_;
    QString searchText_;
    int churchStage_ = 0;
    int saintPosition_ = 0;
    bool filtering_ = false;
};

// The program's calendar window while it exists, else nullptr.
TKalend* Kalend();
// The calendar window, created (over Calendar() and commonWindowPlaces()) when needed.
TKalend& OpenKalend();
