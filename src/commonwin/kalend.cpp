/*
 * Runs the calendar window as a round trip: the text fields are parsed into a CalendarState, the
 * state does the calendar arithmetic, and ShowCalendarState writes the date and its church day and
 * saints back into the controls. WoTBtnClick is the common step that takes over typed input, and
 * several other commands call it first or last. Calculations keep a pending operator between
 * clicks and use the edited marks of the fields to tell a typed operand from a shown result.
 * Closing the window saves the two choices and puts the state's date on the clipboard.
 */
#include "commonwin/kalend.h"

#include "commonwin/revkalend.h"
#include "common/textroutines.h"
#include "commonwin/windowcontrols.h"
#include "common/windowsettings.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The guarded pointer turns null by itself when the window is destroyed, so a later OpenKalend
// creates a new one.
QPointer<TKalend>& instance() {
    static QPointer<TKalend> window;
    return window;
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void setBase(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
}

// Child widgets normally let the parent's background show through; without the auto fill the new
// colour would not be painted.
void setWindowColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void errorBox(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Error), text); }

// Gives a folder that a file name can be appended to: "data" becomes "data/". When both arguments
// are empty the result stays empty, because a lone "/" would mean the root folder.
QString folderOr(const QString& folder, const QString& fallback) {
    QString f = folder.isEmpty() ? fallback : folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// At most `count` characters from the 1-based position `start` (the positions the calendar
// texts are described by); a start before the text counts from its beginning.
QString copyText(const QString& text, qsizetype start, qsizetype count) {
    if (start < 1)
        start = 1;
    // A count of zero or less is a normal case: InsBtnClick passes -1 when the text has no dot and
    // expects an empty string.
    if (count <= 0 || start > text.size())
        return QString();
    return text.mid(start - 1, count);
}

// These are positions in the radio groups KalType and OpType, so they must follow the order in
// which buildControls lists the choices.
constexpr int kKalGregorian = 0;
constexpr int kKalJulian = 1;
constexpr int kKalRevolution = 2;
constexpr int kOperandPeriod = 0;
constexpr int kOperandDate = 1;

}  // namespace

TKalend* Kalend() { return instance().data(); }

// The constructor enters the new window in instance(), which is why the result of new is not kept
// here. The window is created hidden; showing it is left to the caller.
TKalend& OpenKalend() {
    if (!instance())
        new TKalend();
    return *instance();
}

// The case numbers are those of the GdTage choices, which are also cast to CalendarListType.
QColor TKalend::ListColor(int listType) {
    switch (listType) {
    case 0: return QColor(248, 199, 254);
    case 1: return QColor(170, 251, 255);
    case 2: return QColor(202, 255, 205);
    case 3: return QColor(251, 255, 198);
    case 4: return QColor(255, 202, 166);
    default: return QColor(Qt::white);
    }
}

// ---- creation -----------------------------------------------------------------------------

TKalend::TKalend(CalendarState& state, QWidget* parent, const QString& programDir,
                 const QString& settingsDir, const QString& userDataDir)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      programDir_(folderOr(programDir, commonWindowPlaces().programDir)),
      settingsDir_(folderOr(settingsDir, commonWindowPlaces().settingsDir)),
      userDataDir_(folderOr(userDataDir, commonWindowPlaces().userDataDir)) {
    setObjectName(QStringLiteral("Kalend"));
    setWindowTitle(QStringLiteral("Kalender"));
    // Closing deletes the window, so a plain pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    instance() = this;
    // The controls must exist before the settings are loaded, because LoadKalendSettings writes
    // straight into the radio groups.
    buildControls();

    // 1. Program folder, settings, calendar and list.
    state_.ProgramDir = programDir_;
    state_.UserDataDir = userDataDir_;
    LoadKalendSettings();
    // Only the Julian choice makes today a Julian date; the revolutionary calendar converts
    // to and from the Gregorian one.
    state_.Gregorian = KalType->ItemIndex() != kKalJulian;
    // With no choice selected the index would be -1; the bound keeps the cast within the five
    // lists.
    state_.ListType = CalendarListType(qBound(0, GdTage->ItemIndex(), 4));
    // 2. The church year and the day list.
    state_.InitChurchYearTables();
    state_.LoadSaintsList();
    // 3. Today.
    const QDate today = QDate::currentDate();
    int error = 0;
    // The calendar was chosen above because these digits are read in the state's calendar.
    state_.ParseCalendarDate(QString::number(today.day()), QString::number(today.month()),
                             QString::number(today.year()), error);
    // 4. Shown, remembered, ready for input.
    ShowCalendarState(error);
    TagEdit->setFocus();
    WoEdit->setText(QStringLiteral("0"));
    // Fills the memory with the date just shown, so MR already has something to recall before Min
    // is first pressed.
    MemInClick();
    clearEditedMarks();
    showDayNumberFields(true);
    setListColors();
    // The button appears once ShowForDate has accepted a date.
    OkBtn->hide();
    // Centred on the screen; ShowForDate keeps that place.
    adjustSize();
    // Needs the final size from adjustSize. For a window of 600 x 400 the rect's centre is (299,
    // 199), so a screen centre of (960, 540) places the corner at (661, 341).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Clears the entry only if it is still this window; a window created later has put itself there
// and must stay findable.
TKalend::~TKalend() {
    if (instance() == this)
        instance() = nullptr;
}

// Creates the controls, lays them out and connects the handlers in that order. Because the
// connections come last, the first texts and the preset operand choice set off no handler.
void TKalend::buildControls() {
    auto numberEdit = [this](const char* name, int maxLength) {
        auto* edit = named(new QLineEdit(this), name);
        edit->setMaxLength(maxLength);
        // The width grows with the number of digits: 36 pixels for two, 46 for three, 56 for four.
        edit->setFixedWidth(16 + 10 * maxLength);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    Label1 = named(new QLabel(QStringLiteral("Tag"), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Monat"), this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("Jahr"), this), "Label3");
    TagEdit = numberEdit("TagEdit", 3);
    MonEdit = numberEdit("MonEdit", 2);
    JahrEdit = numberEdit("JahrEdit", 4);
    WoEdit = numberEdit("WoEdit", 3);
    Label8 = named(new QLabel(QStringLiteral("Wochen"), this), "Label8");
    TagnrEdit = numberEdit("TagnrEdit", 3);
    TagNrCtr = named(new UpDownButton(this), "TagNrCtr");
    // A starting range; ShowCalendarState adapts the upper end to the length of the year shown.
    TagNrCtr->setRange(0, 366);
    Label4 = named(new QLabel(QStringLiteral("TagNr."), this), "Label4");
    WoTagLabel = named(new QLabel(this), "WoTagLabel");
    SJahrLabel = named(new QLabel(this), "SJahrLabel");
    Label5 = named(new QLabel(QStringLiteral("Datum"), this), "Label5");
    Label6 = named(new QLabel(QStringLiteral("Bewegl. Tag"), this), "Label6");
    Label7 = named(new QLabel(QStringLiteral("Fester Tag"), this), "Label7");
    Edit1 = named(new QPlainTextEdit(this), "Edit1");
    Edit2 = named(new QPlainTextEdit(this), "Edit2");
    for (QPlainTextEdit* memo : {Edit1, Edit2}) {
        memo->setFixedHeight(52);
        memo->setToolTip(QStringLiteral("Namen eingeben und F12 drücken, um ihn zu suchen"));
    }
    // The order of the choices is fixed by the kKal constants and by the index stored in the
    // settings.
    KalType = named(new RadioGroup(QStringLiteral("Kalendertyp"),
                                   {QStringLiteral("gregorianisch"), QStringLiteral("julianisch"),
                                    QStringLiteral("frz. Revolution")},
                                   this),
                    "KalType");
    // The index of a choice becomes the state's ListType and picks the colour in ListColor; it is
    // also stored in the settings. Reordering the texts would change the meaning of all three.
    GdTage = named(new RadioGroup(QStringLiteral("Gedenktage / "),
                                  {QStringLiteral("lateinisch"), QStringLiteral("vor 1969"),
                                   QStringLiteral("nach 1969"), QStringLiteral("modern"),
                                   QStringLiteral("römisch")},
                                  this),
                   "GdTage");
    OpType = named(new RadioGroup(QStringLiteral("Operand"),
                                  {QStringLiteral("Zeitraum"), QStringLiteral("Datum")}, this),
                   "OpType");
    OpType->SetItemIndex(kOperandPeriod);
    WoTBtn = named(new QPushButton(QStringLiteral("&Übernahme"), this), "WoTBtn");
    OsterBtn = named(new QPushButton(QStringLiteral("&Ostertag"), this), "OsterBtn");
    ConvBtn = named(new QPushButton(QStringLiteral("Kon&version"), this), "ConvBtn");
    CopyBtn = named(new QPushButton(QStringLiteral("Ko&pieren"), this), "CopyBtn");
    InsBtn = named(new QPushButton(QStringLiteral("&Einfügen"), this), "InsBtn");
    OkBtn = named(new QPushButton(QStringLiteral("O&K"), this), "OkBtn");
    RechenPanel = named(new QGroupBox(QStringLiteral("Rechenfunktionen"), this), "RechenPanel");
    PlusBtn = named(new QPushButton(QStringLiteral("+"), RechenPanel), "PlusBtn");
    MinBtn = named(new QPushButton(QStringLiteral("-"), RechenPanel), "MinBtn");
    EquBtn = named(new QPushButton(QStringLiteral("="), RechenPanel), "EquBtn");
    ClrBtn = named(new QPushButton(QStringLiteral("clr"), RechenPanel), "ClrBtn");
    MemIn = named(new QPushButton(QStringLiteral("Min"), RechenPanel), "MemIn");
    MemRd = named(new QPushButton(QStringLiteral("MR"), RechenPanel), "MemRd");
    for (QPushButton* b : {PlusBtn, MinBtn, EquBtn, ClrBtn, MemIn, MemRd})
        b->setFixedWidth(40);

    // Layout: the date row on top, the information below it, the choices on the right.
    auto* dateGrid = new QGridLayout;
    dateGrid->addWidget(Label1, 0, 1);
    dateGrid->addWidget(Label2, 0, 2);
    dateGrid->addWidget(Label3, 0, 3);
    dateGrid->addWidget(Label8, 0, 4);
    dateGrid->addWidget(Label5, 1, 0);
    dateGrid->addWidget(TagEdit, 1, 1);
    dateGrid->addWidget(MonEdit, 1, 2);
    dateGrid->addWidget(JahrEdit, 1, 3);
    dateGrid->addWidget(WoEdit, 1, 4);
    // The weeks field comes and goes with the operand; its place stays reserved so that
    // the date fields keep their positions.
    for (QWidget* w : {static_cast<QWidget*>(WoEdit), static_cast<QWidget*>(Label8)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    dateGrid->setColumnStretch(5, 1);
    auto* dayNumber = new QHBoxLayout;
    dayNumber->addWidget(Label4);
    dayNumber->addWidget(TagnrEdit);
    dayNumber->addWidget(TagNrCtr);
    dayNumber->addStretch();
    dateGrid->addLayout(dayNumber, 2, 0, 1, 4);
    dateGrid->addWidget(WoTagLabel, 3, 0, 1, 2);
    dateGrid->addWidget(SJahrLabel, 3, 2, 1, 3);

    auto* left = new QVBoxLayout;
    left->addLayout(dateGrid);
    left->addWidget(OpType);
    left->addWidget(Label6);
    left->addWidget(Edit1);
    left->addWidget(Label7);
    left->addWidget(Edit2);
    left->addStretch();

    auto* calc = new QGridLayout(RechenPanel);
    calc->addWidget(PlusBtn, 0, 0);
    calc->addWidget(MinBtn, 0, 1);
    calc->addWidget(EquBtn, 0, 2);
    calc->addWidget(ClrBtn, 1, 0);
    calc->addWidget(MemIn, 1, 1);
    calc->addWidget(MemRd, 1, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(KalType);
    right->addWidget(GdTage);
    right->addWidget(RechenPanel);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {WoTBtn, OsterBtn, ConvBtn, CopyBtn, InsBtn, OkBtn})
        buttons->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);

    // Handlers.
    connect(WoTBtn, &QPushButton::clicked, this, [this] { WoTBtnClick(); });
    connect(OsterBtn, &QPushButton::clicked, this, [this] { OsterBtnClick(); });
    connect(ConvBtn, &QPushButton::clicked, this, [this] { ConvBtnClick(); });
    connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
    connect(InsBtn, &QPushButton::clicked, this, [this] { InsBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(PlusBtn, &QPushButton::clicked, this, [this] { PlusBtnClick(); });
    connect(MinBtn, &QPushButton::clicked, this, [this] { MinBtnClick(); });
    connect(EquBtn, &QPushButton::clicked, this, [this] { EquBtnClick(); });
    connect(ClrBtn, &QPushButton::clicked, this, [this] { ClrBtnClick(); });
    connect(MemIn, &QPushButton::clicked, this, [this] { MemInClick(); });
    connect(MemRd, &QPushButton::clicked, this, [this] { MemRdClick(); });
    connect(KalType, &RadioGroup::Click, this, [this] { KalTypeClick(); });
    connect(GdTage, &RadioGroup::Click, this, [this] { GdTageClick(); });
    connect(OpType, &RadioGroup::Click, this, [this] { OpTypeClick(); });
    connect(TagNrCtr, &UpDownButton::Click, this, [this](int position) { TagNrCtrClick(position); });
    connect(TagnrEdit, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field converts what the user typed; a field left unchanged stays quiet.
        if (TagnrEdit->isModified())
            TagnrEditExit();
    });
    // textChanged also fires for texts set by the program, so pasted and recalled values pass
    // through EditChange like typed ones.
    for (QLineEdit* edit : {TagEdit, MonEdit, JahrEdit, WoEdit, TagnrEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChange(edit); });
    TagnrEdit->installEventFilter(this);
    for (QPlainTextEdit* memo : {Edit1, Edit2}) {
        memo->installEventFilter(this);
        // In a QPlainTextEdit the mouse events arrive at the viewport and the keys at the editor
        // itself, so eventFilter has to watch both.
        memo->viewport()->installEventFilter(this);
    }
}

// ---- settings -----------------------------------------------------------------------------

void TKalend::LoadKalendSettings() {
    // These values hold when there are no settings to read; they equal the defaults given for
    // missing keys below.
    int kal = 0;
    int list = 3;
    if (auto file = ReadWindowSettings(settingsDir_, SettingsFileName())) {
        kal = file->readInteger(QStringLiteral("Param"), QStringLiteral("Kal"), 0);
        list = file->readInteger(QStringLiteral("Param"), QStringLiteral("GdTg"), 3);
    }
    // An index below 0 becomes 0; one beyond the choices (an edited file) the last choice.
    KalType->SetItemIndex(qBound(0, kal, KalType->Count() - 1));
    GdTage->SetItemIndex(qBound(0, list, GdTage->Count() - 1));
}

void TKalend::SaveKalendSettings() {
    // The existing settings are read first so that the other entries are written back with the two
    // changed here. If nothing can be read, nothing is saved.
    auto file = ReadWindowSettings(settingsDir_, SettingsFileName());
    if (!file)
        return;
    file->writeInteger(QStringLiteral("Param"), QStringLiteral("Kal"), qMax(0, KalType->ItemIndex()));
    file->writeInteger(QStringLiteral("Param"), QStringLiteral("GdTg"), qMax(0, GdTage->ItemIndex()));
    WriteWindowSettings(*file, settingsDir_, SettingsFileName());
}

// ---- showing ------------------------------------------------------------------------------

bool TKalend::ShowForDate(const QString& text) {
    // The date is parsed into the state before the year is checked. A year of 0 is turned down
    // silently, while any other year outside the range gets the message: 519 is refused, 520 is
    // shown.
    state_.SetCalendarDate(text);
    if (state_.Year >= 520 && state_.Year <= 2200) {
        ShowCalendarState(0);
        OkBtn->show();
        show();
        raise();
        activateWindow();
        TagEdit->setFocus();
        return true;
    }
    if (state_.Year != 0)
        errorBox(QStringLiteral("Zum Nachschlagen muss das Jahr zwischen 520 und 2200 liegen!"));
    return false;
}

// Writes the state into the controls and thereby counts the date as taken over. On an error the
// typed texts stay for correction and the date fields turn grey.
void TKalend::ShowCalendarState(int error) {
    if (error != 0) {
        SJahrLabel->setText(QStringLiteral("Eingabefehler"));
        setDateFieldsColor(GreyColor());
        return;
    }
    TagEdit->setText(QString::number(state_.Day));
    MonEdit->setText(QString::number(state_.Month));
    JahrEdit->setText(QString::number(state_.Year));
    WoTagLabel->setText(state_.WeekdayName(state_.Day, state_.Month, state_.Year));
    // Derived again from the date, so a day number left by an earlier step is replaced here.
    state_.DayNumber = state_.DayOfYear(state_.Day, state_.Month, state_.Year);
    TagnrEdit->setText(QString::number(state_.DayNumber));
    const bool leap = state_.IsLeapYear(state_.Year);
    // One beyond the last day: reaching it steps into the next year.
    TagNrCtr->SetMax(leap ? 367 : 366);
    TagNrCtr->SetPosition(state_.DayNumber);
    SJahrLabel->setText(leap ? QStringLiteral("Schaltjahr") : QString());
    Edit1->setPlainText(state_.ChurchDayName());
    Edit2->setPlainText(state_.SaintsOfDay());
    // A modified memo means a name typed by the user; Edit1Suche and Edit2Suche start a new search
    // on that sign. Text shown by the program must not look like one.
    Edit1->document()->setModified(false);
    Edit2->document()->setModified(false);
    Label5->setText(QStringLiteral("Datum"));
    // The state knows just Gregorian or not, so after the choice of the revolutionary calendar the
    // group goes back to the Gregorian entry.
    KalType->SetItemIndex(state_.Gregorian ? kKalGregorian : kKalJulian);
    // Also takes away the grey left by an input error or a calculation.
    setCalendarColors();
    clearEditedMarks();
}

void TKalend::setDateFieldsColor(const QColor& color) {
    for (QLineEdit* edit : {TagEdit, MonEdit, JahrEdit})
        setBase(edit, color);
}

void TKalend::setCalendarColors() {
    const QColor color = state_.Gregorian ? GregorianColor() : OtherCalendarColor();
    setDateFieldsColor(color);
    setWindowColor(KalType, color);
}

void TKalend::setListColors() {
    const QColor color = ListColor(int(state_.ListType));
    setBase(Edit1, color);
    setBase(Edit2, color);
    setWindowColor(GdTage, color);
}

// The day number and the operand choice take turns: outside a calculation the first is visible,
// while an operator waits for its operand the second.
void TKalend::showDayNumberFields(bool show) {
    TagnrEdit->setVisible(show);
    TagNrCtr->setVisible(show);
    Label4->setVisible(show);
    OpType->setVisible(!show);
}

void TKalend::clearInformation() {
    WoTagLabel->clear();
    SJahrLabel->clear();
    Edit1->clear();
    Edit2->clear();
    Edit1->document()->setModified(false);
    Edit2->document()->setModified(false);
}

void TKalend::clearEditedMarks() {
    for (QLineEdit* edit : {WoEdit, TagEdit, MonEdit, JahrEdit})
        edit->setModified(false);
}

// Relies on the modified flag of QLineEdit: typing sets it and setText clears it. Results written
// by the program therefore do not count as input, and MemRdClick has to set the flag by hand.
bool TKalend::operandEdited() const {
    for (QLineEdit* edit : {WoEdit, TagEdit, MonEdit, JahrEdit})
        if (edit->isModified())
            return true;
    return false;
}

// ---- commands -----------------------------------------------------------------------------

void TKalend::WoTBtnClick() {
    WoEdit->hide();
    Label8->hide();
    showDayNumberFields(true);
    // Taking over a date ends a calculation in progress; the waiting operator is dropped without
    // being applied.
    pending_ = Operator::None;
    int error = 0;
    state_.ParseCalendarDate(TagEdit->text().trimmed(), MonEdit->text().trimmed(),
                             JahrEdit->text().trimmed(), error);
    ShowCalendarState(error);
}

// Turns the year and day number in the fields into a date. The conversion runs only when both
// checks passed; otherwise ShowCalendarState reports the error.
void TKalend::TagnrEditExit() {
    int yearError = 0;
    state_.CheckYear(JahrEdit->text(), state_.Year, yearError);
    int dayError = 0;
    state_.CheckDayNumber(TagnrEdit->text().trimmed(), state_.Year, dayError, state_.DayNumber);
    // Within 1582 the day number decides the calendar: 287 switches to Julian, 288 leaves the
    // choice as it is. This has to happen before the number is converted to a date.
    if (state_.Gregorian && dayError == 0 && state_.Year == 1582 && state_.DayNumber < 288)
        state_.Gregorian = false;
    if (yearError == 0 && dayError == 0)
        state_.DayOfYearToDate(state_.Year, state_.DayNumber, state_.Month, state_.Day);
    ShowCalendarState(yearError + dayError);
}

// The two ends of the range lie one step outside the year. From day 365 of 2023 a step up reaches
// the maximum 366 and gives day 1 of 2024; from day 1 of 2023 a step down reaches 0 and gives day
// 365 of 2022.
void TKalend::TagNrCtrClick(int position) {
    int year = StrToIntOrZero(JahrEdit->text());
    if (position >= TagNrCtr->maximum()) {
        TagnrEdit->setText(QStringLiteral("1"));
        ++year;
    } else if (position <= 0) {
        // The year goes down first because the length of the previous year is needed.
        --year;
        TagnrEdit->setText(QString::number(state_.DaysInYear(year)));
    } else {
        TagnrEdit->setText(QString::number(position));
    }
    JahrEdit->setText(QString::number(year));
    TagnrEditExit();
}

void TKalend::OsterBtnClick() {
    int error = 0;
    state_.CheckYear(JahrEdit->text(), state_.Year, error);
    // Years up to and including 1582 are switched to Julian before Easter is computed; from 1583
    // on the chosen calendar stays.
    if (state_.Year <= 1582)
        state_.Gregorian = false;
    if (error == 0)
        state_.EasterDate(state_.Year, state_.Day, state_.Month, state_.DayNumber);
    else
        state_.DayNumber = 0;
    ShowCalendarState(error);
}

void TKalend::KalTypeClick() {
    const int index = KalType->ItemIndex();
    if (index == kKalRevolution) {
        // The second window works on the same state object, so both see the same date.
        TFrzKal& revolution = OpenFrzKal(state_);
        revolution.show();
        revolution.raise();
    }
    state_.Gregorian = index != kKalJulian;
    // The digits in the fields stay and are read again in the newly chosen calendar. Converting a
    // date from one calendar to the other is the task of ConvBtnClick.
    WoTBtnClick();
}

void TKalend::GdTageClick() {
    // The list type comes first, since the tables and the saints list are then set up anew for it.
    // The final WoTBtnClick refreshes the texts shown for the date.
    state_.ListType = CalendarListType(qBound(0, GdTage->ItemIndex(), 4));
    setListColors();
    state_.InitChurchYearTables();
    state_.LoadSaintsList();
    WoTBtnClick();
}

void TKalend::ConvBtnClick() {
    const bool gregorianBefore = state_.Gregorian;
    WoTBtnClick();
    // Taking over the fields can itself change the calendar of the state. In that case the message
    // appears and, through the short circuit, ConvertCalendarDate is not called.
    if (state_.Gregorian != gregorianBefore || !state_.ConvertCalendarDate()) {
        errorBox(QStringLiteral("Keine Datumsumrechnung möglich!\r\n\r\n"
                                "Der gregorianische Kalender beginnt erst am 05.10.1582"));
        return;
    }
    ShowCalendarState(0);
}

// The state holds the left operand while the fields take the right one. A second operator first
// settles the waiting one, so a chain such as date + 5 days - 2 days is worked out from left to
// right.
void TKalend::startOperator(Operator op) {
    setDateFieldsColor(GreyColor());
    if (pending_ == Operator::None) {
        // A date typed in and not yet taken over is the date to compute with, not an operand.
        if (operandEdited()) {
            WoTBtnClick();
            // WoTBtnClick has put the calendar colour back, so the grey of a running calculation
            // is set again.
            setDateFieldsColor(GreyColor());
        }
    } else {
        Calculate();
    }
    // Set after the branches above: WoTBtnClick would reset it, and Calculate still needs the
    // previous operator. OpTypeClick below reads the new value.
    pending_ = op;
    showDayNumberFields(false);
    OpTypeClick();
    Label5->setText(op == Operator::Add ? QStringLiteral("+") : QStringLiteral("-"));
}

void TKalend::PlusBtnClick() { startOperator(Operator::Add); }

void TKalend::MinBtnClick() { startOperator(Operator::Subtract); }

void TKalend::EquBtnClick() {
    // Must run before pending_ is cleared, because without an operator Calculate does nothing.
    Calculate();
    pending_ = Operator::None;
    Label5->setText(QStringLiteral("Ergebnis"));
    // After a calculation the weekday and the two memos are empty; pressing this button reads the
    // result as a date and fills them.
    WoTBtn->setFocus();
    WoEdit->hide();
    Label8->hide();
    showDayNumberFields(true);
}

// Zeros set here are not marked as edited, so they do not count as an operand. The waiting
// operator and the date in the state are left alone, so a new operand can be typed right away.
void TKalend::ClrBtnClick() {
    setDateFieldsColor(GreyColor());
    for (QLineEdit* edit : {WoEdit, TagEdit, MonEdit, JahrEdit})
        edit->setText(QStringLiteral("0"));
    TagnrEdit->clear();
    clearInformation();
}

// Applies the waiting operator to the state and the typed operand. With nothing typed it returns
// at once, so pressing + and then - merely replaces the operator.
void TKalend::Calculate() {
    if (!operandEdited() || pending_ == Operator::None)
        return;
    const bool period = OpType->ItemIndex() != kOperandDate;
    // The weeks field belongs to a period; a date operand never counts its hidden weeks.
    const QString weeks = period ? WoEdit->text() : QStringLiteral("0");
    int errors = 0;
    state_.ParseOperand(weeks, TagEdit->text(), MonEdit->text(), JahrEdit->text(), errors);
    if (period) {
        // True adds the period to the date, false takes it away.
        state_.AddAgeToDate(pending_ == Operator::Add);
    } else if (pending_ == Operator::Add) {
        // The state's date is not computed with here; the lines below write it back over the
        // refused operand.
        errorBox(QStringLiteral("Datumsangaben können nicht addiert werden!"));
    } else {
        state_.SubtractCalendarDates();
    }
    // Writing the result also clears the edited marks, so a following operator does not take the
    // result for a new operand.
    TagEdit->setText(QString::number(state_.Day));
    MonEdit->setText(QString::number(state_.Month));
    JahrEdit->setText(QString::number(state_.Year));
    clearInformation();
}

void TKalend::OpTypeClick() {
    // Weeks make sense for a period only, and outside a calculation there is no operand to enter.
    const bool weeks = pending_ != Operator::None && OpType->ItemIndex() == kOperandPeriod;
    WoEdit->setVisible(weeks);
    Label8->setVisible(weeks);
}

void TKalend::MemInClick() {
    // The order weeks, day, month, year is the one in which MemRdClick reads the entries back.
    memory_ = {WoEdit->text().trimmed(), TagEdit->text().trimmed(), MonEdit->text().trimmed(),
               JahrEdit->text().trimmed()};
}

void TKalend::MemRdClick() {
    const QList<QLineEdit*> fields = {WoEdit, TagEdit, MonEdit, JahrEdit};
    for (int i = 0; i < fields.size(); ++i) {
        fields.at(i)->setText(memory_.value(i));
        // setText has just cleared the mark; without setting it again Calculate would ignore a
        // recalled operand.
        fields.at(i)->setModified(true);
    }
    TagnrEdit->clear();
    clearInformation();
}

// A typed name starts a search from stage 0; F12 on an unchanged text goes on from the stage
// reached. The name is kept in searchText_ because a hit replaces the memo's text with the name of
// the day found.
void TKalend::Edit1Suche() {
    if (Edit1->document()->isModified()) {
        searchText_ = Edit1->toPlainText();
        churchStage_ = 0;
    }
    int day = state_.Day;
    int month = state_.Month;
    state_.FindChurchDay(searchText_, churchStage_, day, month);
    state_.Day = day;
    state_.Month = month;
    // A stage below 1 means no further hit. The message is marked as unmodified so that the next
    // F12 repeats the kept name and does not search for the message itself.
    if (churchStage_ < 1) {
        Edit1->setPlainText(QStringLiteral("Ende Suche"));
        Edit1->selectAll();
        Edit1->document()->setModified(false);
    } else {
        ShowCalendarState(0);
    }
}

// Works like Edit1Suche with its own position in the saints list; the name searched for is held in
// the same searchText_.
void TKalend::Edit2Suche() {
    if (Edit2->document()->isModified()) {
        searchText_ = Edit2->toPlainText();
        saintPosition_ = 0;
    }
    int day = state_.Day;
    int month = state_.Month;
    state_.FindSaintDay(searchText_, saintPosition_, day, month);
    state_.Day = day;
    state_.Month = month;
    if (saintPosition_ < 1) {
        Edit2->setPlainText(QStringLiteral("Ende Suche"));
        Edit2->selectAll();
        Edit2->document()->setModified(false);
    } else {
        ShowCalendarState(0);
    }
}

// Holds the number fields to digits by cutting from the end. "12x" becomes "12"; with a letter in
// the middle, "1x2" goes through "1x" to "1".
void TKalend::EditChange(QLineEdit* edit) {
    const QString text = edit->text();
    if (text.isEmpty() || CalendarState::IsNumberText(text))
        return;
    // The last character goes; a change made this way re-enters here until a number (or
    // nothing) is left. The field keeps its edited mark and the caret its place.
    const int caret = edit->cursorPosition();
    const bool modified = edit->isModified();
    edit->setText(text.left(text.size() - 1));
    // The inner calls see a cleared mark after setText, but this outermost call restores the value
    // it read first.
    edit->setModified(modified);
    edit->setCursorPosition(qMin<int>(caret, int(edit->text().size())));
}

// Takes the texts of the fields as they stand, without parsing them, and pads with zeros: 5, 3 and
// 800 give "05.03.0800".
void TKalend::CopyBtnClick() {
    const QString text = TagEdit->text().trimmed().rightJustified(2, QLatin1Char('0')) +
                         QLatin1Char('.') +
                         MonEdit->text().trimmed().rightJustified(2, QLatin1Char('0')) +
                         QLatin1Char('.') +
                         JahrEdit->text().trimmed().rightJustified(4, QLatin1Char('0'));
    QGuiApplication::clipboard()->setText(text);
}

void TKalend::InsBtnClick() {
    // For "24.12.1999" the first dot is at 3, giving "24" and the rest "12.1999"; there the second
    // dot is at 3 as well, giving "12" and "1999". Without any dot the day and month become empty
    // and the first four characters go to the year.
    QString text = QGuiApplication::clipboard()->text();
    const qsizetype first = text.indexOf(QLatin1Char('.')) + 1;  // 1-based, 0 when none
    TagEdit->setText(copyText(text, 1, first - 1));
    text = copyText(text, first + 1, text.size());
    const qsizetype second = text.indexOf(QLatin1Char('.')) + 1;
    MonEdit->setText(copyText(text, 1, second - 1));
    JahrEdit->setText(copyText(text, second + 1, 4));
}

void TKalend::OkBtnClick() {
    // Typed digits must reach the state first, because the clipboard text is made from the state
    // and not from the fields.
    WoTBtnClick();
    QGuiApplication::clipboard()->setText(state_.FormatCalendarDate());
    close();
}

// Closes the window when the user turns to another one. It stays open while the window of the
// revolutionary calendar exists, since the two are used side by side.
void TKalend::FormDeactivate() {
    if (FrzKal())
        return;
    // A message box of this window takes the focus for a moment; that is no leaving.
    if (QApplication::activeModalWidget())
        return;
    close();
}

// ---- events -------------------------------------------------------------------------------

void TKalend::closeEvent(QCloseEvent* event) {
    // Runs for each accepted close, by OK, by losing the focus or by the title bar. The clipboard
    // gets the date last held by the state, so digits typed but not taken over are not part of it.
    SaveKalendSettings();
    QGuiApplication::clipboard()->setText(state_.FormatCalendarDate());
    event->accept();
}

void TKalend::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event reports both gaining and losing activation; just the loss on a visible window
    // counts as leaving.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        FormDeactivate();
}

// F12 starts the action of the field it is pressed in, and returning true keeps the key from the
// field itself.
bool TKalend::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        if (watched == TagnrEdit) {
            TagnrEditExit();
            return true;
        }
        if (watched == Edit1) {
            Edit1Suche();
            return true;
        }
        if (watched == Edit2) {
            Edit2Suche();
            return true;
        }
    }
    // A click selects the whole text so that typing a name replaces it. The event is still passed
    // on for the memo's normal handling.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Edit1->viewport())
            Edit1->selectAll();
        else if (watched == Edit2->viewport())
            Edit2->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}
