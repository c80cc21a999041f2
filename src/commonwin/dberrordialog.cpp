/*
 * Builds one modal error box by hand, without a layout, and reuses it for every database error.
 * Each showing runs in a fixed order: reset the controls, fill the labels, size the window to the
 * widest text and the number of lines, then show it and wait. ShowDatabaseError picks the route by
 * the type of the exception and hands anything that is not a database error to the ordinary
 * message box. Since labels and sizes persist between showings, the reset has to come first.
 */
#include "commonwin/dberrordialog.h"

#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kLineHeight = 13;
constexpr int kLineSpacing = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kDesignedPanelHeight = 72;

// Hands the widget back with its own type, so creating, naming and assigning fit in one
// expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

TDBError::TDBError(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DBErrorDialog"));
    // The customize hint drops the default window buttons and only the title is asked for again,
    // so the dialog is left through its own button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setWindowTitle(QStringLiteral("Datenbank-Fehler"));

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(8, 8, 300, kDesignedPanelHeight);
    // Addresses of the members, so the loop can fill the pointers themselves. The order must agree
    // with line().
    QLabel** lines[4] = {&Error1, &Error2, &Error3, &Error4};
    const char* lineNames[4] = {"Error1", "Error2", "Error3", "Error4"};
    for (int i = 0; i < 4; ++i) {
        *lines[i] = named(new QLabel(Panel1), lineNames[i]);
        (*lines[i])->move(8, 8 + kLineSpacing * i);
        (*lines[i])->hide();
    }

    DoneBtn = named(new QPushButton(QStringLiteral("&Schließen"), this), "DoneBtn");
    DoneBtn->setDefault(true);
    NatBtn = named(new QPushButton(QStringLiteral("&Details"), this), "NatBtn");
    connect(DoneBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(NatBtn, &QPushButton::clicked, this, [this] { NatBtnClick(); });

    Panel2 = named(new QFrame(this), "Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    NativeCode = named(new QLabel(Panel2), "NativeCode");
    NativeCode->move(8, 8);
    Panel2->hide();

    // Gives buttons and panel a valid geometry before the first error arrives.
    SizeErrorDialog(300, 4);
}

// Gives nullptr outside 0 to 3; the callers use the result unchecked and so must stay within that
// range.
QLabel* TDBError::line(int index) const {
    switch (index) {
    case 0: return Error1;
    case 1: return Error2;
    case 2: return Error3;
    case 3: return Error4;
    }
    return nullptr;
}

bool TDBError::IsEngineError(const db::DbError& error) {
    // These come from the layer's bookkeeping over a table, not from the stored data; the
    // form shows them as one line.
    switch (error.kind()) {
    case db::ErrorKind::FieldNotFound:
    case db::ErrorKind::IndexNotFound:
    case db::ErrorKind::InvalidState:
    case db::ErrorKind::RequiredField:
        return false;
    default:
        return true;
    }
}

void TDBError::ShowDatabaseError(const std::exception& error) {
    // Tested first, so that an Abort can reach none of the boxes below.
    if (dynamic_cast<const db::Abort*>(&error))
        return;
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error)) {
        if (IsEngineError(*dbError))
            DBErrorDialog().ShowEngineError(*dbError);
        else
            DBErrorDialog().ShowShortError(*dbError);
        return;
    }
    ui::interaction().showMessage(int(ui::MessageKind::Error), QString::fromLocal8Bit(error.what()));
}

void TDBError::ShowShortError(const db::DbError& error) {
    ResetErrorDialog(QStringLiteral("Datenbank-Fehler"));
    Error1->setText(error.message() + QLatin1Char('.'));
    Error1->adjustSize();
    // Measured with the dialog's font, the one the label inherits.
    SizeErrorDialog(QFontMetrics(font()).horizontalAdvance(Error1->text()), 1);
    ShowErrorDialog(1, false, false);
}

void TDBError::ShowEngineError(const db::DbError& error) {
    ResetErrorDialog(QStringLiteral("Datenbank-Fehler"));
    QString native = QStringLiteral("Fehlerursache: Code(s) ");
    bool nativeSeen = false;
    int width = 0;
    const QList<db::ErrorEntry>& entries = error.entries();
    // There are four labels, so further entries are not written out, though the full number is
    // still passed on below.
    const int shown = int(qMin<qsizetype>(entries.size(), 4));
    const QFontMetrics metrics(font());
    for (int i = 0; i < shown; ++i) {
        const db::ErrorEntry& entry = entries.at(i);
        // The multi-argument form fills all places at once, so a "%" in a message stays.
        const QString text = (i == 0 ? QStringLiteral("Eintrag: %1, Fehlernummer: %2,  %3")
                                     : QStringLiteral("Eintrag: %1,  Fehlernummer: %2,  %3"))
                                 .arg(QString::number(i), QString::number(entry.errorCode), entry.message);
        QLabel* label = line(i);
        label->setText(text);
        label->adjustSize();
        // The widest line decides the width of the window.
        width = qMax(width, metrics.horizontalAdvance(text));
        // A native code of zero counts as none. If all shown entries have zero, nativeSeen stays
        // false and "&Details" is visible but disabled.
        if (entry.nativeCode != 0) {
            native += (i < 2 ? QStringLiteral("  %1, %2") : QStringLiteral("  %1,  %2"))
                          .arg(QString::number(entry.nativeCode), entry.message);
            nativeSeen = true;
        }
    }
    NativeCode->setText(native);
    // With more than four entries no height in the size table applies, and the panel keeps the 72
    // set by the reset.
    SizeErrorDialog(width, int(entries.size()));
    ShowErrorDialog(int(entries.size()), nativeSeen, true);
}

// All positions follow from the two arguments. One line of 200 pixels gives a panel of 216 by 30
// and a window of 230 by 93; the buttons then stand at y 40, left of and right of the middle at
// 115, four pixels away on either side. Four lines give a panel height of 72 and a window height
// of 135.
void TDBError::SizeErrorDialog(int textWidth, int lineCount) {
    // Zero width keeps the native codes out of sight until NatBtnClick() gives the label its
    // width.
    NativeCode->resize(0, NativeCode->height());
    Panel1->resize(textWidth + 16, Panel1->height());
    int windowHeight = height();
    static const int panelHeights[4] = {30, 44, 58, 72};
    if (lineCount >= 1 && lineCount <= 4)
        Panel1->resize(Panel1->width(), panelHeights[lineCount - 1]);
    windowHeight = Panel1->height() + 63;
    // Sets the full size, which also takes back the growth left by an earlier click on "&Details".
    resize(textWidth + 30, windowHeight);
    const int buttonTop = windowHeight - 53;
    const int middle = width() / 2;
    DoneBtn->setGeometry(middle - kButtonWidth - 4, buttonTop, kButtonWidth, kButtonHeight);
    NatBtn->setGeometry(middle + 4, buttonTop, kButtonWidth, kButtonHeight);
}

void TDBError::ResetErrorDialog(const QString& caption) {
    for (int i = 0; i < 4; ++i) {
        QLabel* label = line(i);
        label->hide();
        label->setText(QString());
        // Undoes the fixed height that ShowErrorDialog() puts on the labels, so that adjustSize()
        // can measure the new text freely.
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        label->setMinimumHeight(0);
        label->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    NativeCode->clear();
    Panel2->hide();
    // Back to the designed height, which an error with more than four entries keeps.
    Panel1->resize(Panel1->width(), kDesignedPanelHeight);
    NatBtn->setEnabled(false);
    setWindowTitle(caption);
}

int TDBError::ShowErrorDialog(int lineCount, bool detailsEnabled, bool detailsVisible) {
    for (int i = 0; i < 4; ++i) {
        QLabel* label = line(i);
        // Comes after the texts were set and measured; the next reset lifts it again.
        label->setFixedHeight(kLineHeight);
        label->setVisible(i < lineCount);
    }
    NatBtn->setEnabled(detailsEnabled);
    NatBtn->setVisible(detailsVisible);
    // Waits until the dialog is closed and passes on its result.
    return ui::interaction().execDialog(*this);
}

void TDBError::NatBtnClick() {
    // Disabled at once, because every further click would make the window another 43 pixels
    // taller.
    NatBtn->setEnabled(false);
    // The buttons are 25 high, so the panel starts 6 pixels below them. With four lines the
    // buttons stand at 82, the panel runs from 113 to 143 and the window grows from 135 to 178.
    Panel2->setGeometry(Panel1->x(), DoneBtn->y() + 31, Panel1->width(), 30);
    resize(width(), height() + 43);
    NativeCode->resize(Panel2->width() - 15, kLineHeight);
    Panel2->show();
}

TDBError& DBErrorDialog() {
    // Never deleted on purpose: a static object would be destroyed after main() ends, when the
    // application object a widget needs may be gone.
    static TDBError* dialog = new TDBError;  // lives until the program ends
    return *dialog;
}
