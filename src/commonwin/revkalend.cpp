#include "commonwin/revkalend.h"

#include "common/revolutioncalendar.h"
#include "common/textroutines.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<TFrzKal>& instance() {
    static QPointer<TFrzKal> window;
    return window;
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void errorBox(const QString& text) { ui::interaction().showMessage(int(ui::MessageKind::Error), text); }

// Day, month and year of "TT.MM.JJJJ" (0 where a part is no number).
void splitDate(const QString& text, int& day, int& month, int& year) {
    day = StrToIntOrZero(text.mid(0, 2));
    month = StrToIntOrZero(text.mid(3, 2));
    year = StrToIntOrZero(text.mid(6, 4));
}

}  // namespace

TFrzKal* FrzKal() { return instance().data(); }

TFrzKal& OpenFrzKal(CalendarState& state) {
    if (!instance())
        new TFrzKal(state);
    return *instance();
}

TFrzKal::TFrzKal(CalendarState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName(QStringLiteral("FrzKal"));
    setWindowTitle(QStringLiteral("Französischer Revolutionskalender  22.09.1792 - 31.12.1805"));
    setAttribute(Qt::WA_DeleteOnClose);
    instance() = this;

    RevPanel = named(new QGroupBox(QStringLiteral("Revolutionskalender"), this), "RevPanel");
    Label1 = named(new QLabel(QStringLiteral("Tag"), RevPanel), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Monat"), RevPanel), "Label2");
    Label3 = named(new QLabel(QStringLiteral("Jahr"), RevPanel), "Label3");
    TgEdit = named(new QLineEdit(RevPanel), "TgEdit");
    TgEdit->setMaxLength(2);
    TgEdit->setFixedWidth(40);
    MonBox = named(new QComboBox(RevPanel), "MonBox");
    MonBox->addItems(RevolutionMonthNames());
    JBox = named(new QComboBox(RevPanel), "JBox");
    for (int k = 1; k <= 14; ++k)
        JBox->addItem(RevolutionYearName(k));
    auto* rev = new QGridLayout(RevPanel);
    rev->addWidget(Label1, 0, 0);
    rev->addWidget(Label2, 0, 1);
    rev->addWidget(Label3, 0, 2);
    rev->addWidget(TgEdit, 1, 0);
    rev->addWidget(MonBox, 1, 1);
    rev->addWidget(JBox, 1, 2);

    GregPanel = named(new QGroupBox(QStringLiteral("Gregorianischer Kalender"), this), "GregPanel");
    GregDatEdit = named(new QLineEdit(GregPanel), "GregDatEdit");
    // Digits only, the points fixed, blanks where nothing is typed.
    GregDatEdit->setInputMask(QStringLiteral("99.99.9999; "));
    GregDatEdit->setFixedWidth(100);
    auto* greg = new QHBoxLayout(GregPanel);
    greg->addWidget(GregDatEdit);
    greg->addStretch();

    auto* outer = new QHBoxLayout(this);
    outer->addWidget(RevPanel);
    outer->addWidget(GregPanel);

    clearRevolutionFields();
    connect(MonBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_)
            MonBoxChange();
    });
    connect(JBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_)
            MonBoxChange();
    });
    // A day is converted while it is typed, but a day the calendar does not have is only
    // reported once the day is complete: "3" on the way to "36" is no error, nor is "36"
    // while the year that has six complementary days is still to be chosen.
    connect(TgEdit, &QLineEdit::textChanged, this, [this] {
        if (!showing_)
            convertRevolutionary(false);
    });
    connect(TgEdit, &QLineEdit::editingFinished, this, [this] {
        // Return, or leaving the field for anything but the month and year boxes, completes
        // the day; those boxes convert and report when they change.
        const QWidget* next = QApplication::focusWidget();
        if (unreported_ && next != MonBox && next != JBox)
            MonBoxChange();
    });
    connect(GregDatEdit, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field converts what the user typed there; passing through it does not.
        if (GregDatEdit->isModified())
            GregDatEditExit();
    });
}

TFrzKal::~TFrzKal() {
    if (instance() == this)
        instance() = nullptr;
    // The children outlive this destructor by a moment: a field losing its focus while they
    // are torn down would still call the handlers above on a window that is already gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

QString TFrzKal::GregDateText() const { return GregDatEdit->displayText(); }

bool TFrzKal::CheckRevolutionRange(const QString& dateText) {
    int day = 0;
    int month = 0;
    int year = 0;
    splitDate(dateText, day, month, year);
    if (IsInRevolutionRange(day, month, year))
        return true;
    errorBox(QStringLiteral("Das Datum liegt ausserhalb des Gültigkeitsbereichs des Revolutionskalenders"));
    return false;
}

void TFrzKal::clearRevolutionFields() {
    showing_ = true;
    MonBox->setCurrentIndex(-1);
    JBox->setCurrentIndex(-1);
    TgEdit->clear();
    showing_ = false;
}

void TFrzKal::GregDatEditExit() {
    GregDatEdit->setModified(false);
    const QString text = GregDateText();
    int errors = 0;
    state_.ParseOperand(QStringLiteral("0"), text.mid(0, 2), text.mid(3, 2), text.mid(6, 4), errors);
    if (errors > 0)
        return;
    const int day = state_.AgeDays;
    const int month = state_.AgeMonths;
    const int year = state_.AgeYears;
    if (!CheckRevolutionRange(text)) {
        clearRevolutionFields();
        return;
    }
    RevolutionDate date;
    if (!GregorianToRevolution(day, month, year, date)) {
        // A day the month does not have (31.09., 00.10.).
        errorBox(QStringLiteral("Eingabefehler"));
        clearRevolutionFields();
        return;
    }
    showing_ = true;
    JBox->setCurrentIndex(date.Year - 1);
    MonBox->setCurrentIndex(date.MonthIndex);
    TgEdit->setText(QString::number(date.Day));
    showing_ = false;
}

void TFrzKal::MonBoxChange() { convertRevolutionary(true); }

void TFrzKal::convertRevolutionary(bool report) {
    unreported_ = false;
    const QString dayText = TgEdit->text().trimmed();
    if (!CalendarState::IsNumberText(dayText) || MonBox->currentIndex() < 0 || JBox->currentIndex() < 0)
        return;
    state_.Gregorian = true;
    RevolutionDate date;
    date.Day = StrToIntOrZero(dayText);
    date.Year = JBox->currentIndex() + 1;
    date.MonthIndex = MonBox->currentIndex();
    if (date.Day >= 31 && date.Day <= 36 && date.MonthIndex != 11) {
        showing_ = true;
        MonBox->setCurrentIndex(11);
        showing_ = false;
    }
    int day = 0;
    int month = 0;
    int year = 0;
    const RevolutionError error = RevolutionToGregorian(date, day, month, year);
    if (error != RevolutionError::None) {
        if (report)
            errorBox(RevolutionErrorText(error, date.Year));
        else
            unreported_ = true;
        return;
    }
    const QString text = CalendarState::TwoDigitText(day) + QLatin1Char('.') +
                         CalendarState::TwoDigitText(month) + QLatin1Char('.') +
                         QString::number(year);
    GregDatEdit->setText(text);
    GregDatEdit->setModified(false);
    if (report)
        CheckRevolutionRange(text);
    else
        unreported_ = !IsInRevolutionRange(day, month, year);
}

void TFrzKal::FormDeactivate() {
    if (QApplication::activeModalWidget())
        return;
    close();
}

void TFrzKal::closeEvent(QCloseEvent* event) {
    const QString text = GregDateText();
    if (text != EmptyDateText())
        QGuiApplication::clipboard()->setText(text);
    event->accept();
}

void TFrzKal::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        FormDeactivate();
}
