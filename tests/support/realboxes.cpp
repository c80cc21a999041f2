/*
 * Answers real modal boxes from a script while the code under test is blocked inside them. click,
 * press, enter and closeWindow queue steps beforehand; a timer, which keeps firing in a box's own
 * event loop, runs poll(). That takes one step per box, records the box in seen_ and lets answer()
 * send the input. Until the answered box disappears or counts as stuck, no other box is served.
 * texts() and stuck() report afterwards what was seen.
 */
#include "support/realboxes.h"

#include "platform/ui/widgetinteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// How long a box may stay open after its answer before it counts as stuck: far above what a
// box needs to close, far below a test's time limit.
constexpr qint64 kStuckAfterMs = 3000;

// Starts on first use and is shared by all instances, so the times poll() compares come from one
// monotonic clock.
QElapsedTimer& clock() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

QString boxText(const QWidget& box) {
    if (auto* message = qobject_cast<const QMessageBox*>(&box))
        return message->text();
    if (auto* input = qobject_cast<const QInputDialog*>(&box))
        return input->labelText();
    return QString();
}

// Shut without a close event, which whatever kept the box open might swallow as well.
void forceShut(QWidget* box) {
    // The result is set before hide(), because hiding ends the dialog's exec(), which then returns
    // that result.
    if (auto* dialog = qobject_cast<QDialog*>(box))
        dialog->setResult(QDialog::Rejected);
    box->hide();
}

}  // namespace

// Sends the click to the native window rather than to the widget, so Qt itself decides which
// widget lies under the point, as with a real mouse. A button of 80 x 24 at (100, 60) in its
// window has its centre at (39, 11) and is clicked at (139, 71).
void clickThroughWindow(QWidget* widget) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window) {
        ADD_FAILURE() << "no window to click in: " << widget->objectName().toStdString();
        return;
    }
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, widget->rect().center()));
}

RealBoxes::RealBoxes() : widgets_(ui::makeWidgetInteraction()) {
    previous_ = ui::setInteraction(widgets_.get());
    timer_ = new QTimer;
    timer_->setInterval(20);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { poll(); });
    timer_->start();
}

// The timer goes first so that no poll() runs during the teardown, and the previous interaction is
// put back while widgets_ still exists. Steps left in the script fail the test.
RealBoxes::~RealBoxes() {
    delete timer_;
    ui::setInteraction(previous_);
    EXPECT_TRUE(script_.isEmpty()) << script_.size() << " answer(s) left: a box the test expected did not open";
}

RealBoxes& RealBoxes::click(const QString& buttonCaption) {
    script_.append({Step::Click, buttonCaption, 0});
    return *this;
}

RealBoxes& RealBoxes::press(int key) {
    script_.append({Step::Key, QString(), key});
    return *this;
}

RealBoxes& RealBoxes::closeWindow() {
    script_.append({Step::Close, QString(), 0});
    return *this;
}

RealBoxes& RealBoxes::enter(const QString& text) {
    script_.append({Step::Enter, text, 0});
    return *this;
}

QStringList RealBoxes::texts() const {
    QStringList t;
    for (const SeenBox& b : seen_)
        t << b.text;
    return t;
}

// Joins boxes that stayed open after their answer with boxes that had no step; an empty list means
// neither happened.
QStringList RealBoxes::stuck() const {
    QStringList t;
    for (const SeenBox& b : seen_)
        if (b.stuck)
            t << b.title + QStringLiteral(": ") + b.text + QStringLiteral(" (") + b.answer + QLatin1Char(')');
    return t + unexpected_;
}

void RealBoxes::poll() {
    // Sending input through QTest can process events and so fire the timer inside a running
    // poll(). The inner call returns at once; Done clears the flag on every way out.
    static bool polling = false;
    if (polling)
        return;
    polling = true;
    struct Done {
        ~Done() { polling = false; }
    } done;

    const qint64 now = clock().elapsed();
    if (current_) {
        if (!current_->isVisible()) {
            current_ = nullptr;
        } else {
            // With an answer at 5000 ms, the box counts as stuck from the first poll after 8000
            // ms. It is then shut by force so that the test can go on with the next box.
            if (now - answeredAt_ > kStuckAfterMs) {
                seen_.last().stuck = true;
                QWidget* box = current_;
                current_ = nullptr;
                forceShut(box);
            }
            return;
        }
    }
    // A box that is not yet exposed on screen is left for a later tick, before any step is taken
    // from the script.
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
        return;
    SeenBox seen{box->windowTitle(), boxText(*box), QString(), false};
    // An unplanned box is shut right away, since nobody would answer it and the test would hang.
    // It appears in texts() as well as in stuck().
    if (script_.isEmpty()) {
        unexpected_ << seen.title + QStringLiteral(": ") + seen.text + QStringLiteral(" (keine Antwort vorgesehen)");
        seen.answer = QStringLiteral("keine");
        seen_.append(seen);
        forceShut(box);
        return;
    }
    const Step step = script_.takeFirst();
    // Appended before answer() runs, because answer() writes its description into seen_.last().
    seen_.append(seen);
    current_ = box;
    answeredAt_ = now;
    answer(box, step);
}

void RealBoxes::answer(QWidget* box, const Step& step) {
    SeenBox& seen = seen_.last();
    switch (step.kind) {
    case Step::Click: {
        seen.answer = QStringLiteral("Klick auf ") + step.caption;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
            // The mnemonic sign is removed before comparing, so a button "&Ja" is found by the
            // caption "Ja". Hidden buttons are passed over.
            if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == step.caption) {
                clickThroughWindow(b);
                return;
            }
        }
        ADD_FAILURE() << "no button \"" << step.caption.toStdString() << "\" in the box \"" << seen.text.toStdString()
                      << "\"";
        return;
    }
    case Step::Key:
        seen.answer = QStringLiteral("Taste ") + QString::number(step.key);
        QTest::keyClick(box->windowHandle(), Qt::Key(step.key));
        return;
    case Step::Enter: {
        seen.answer = QStringLiteral("Eingabe ") + step.caption;
        // The field with the focus comes first, then one named fileNameEdit, then whichever line
        // edit is found. setText replaces what the field held, and Return goes to the window to
        // confirm it.
        auto* edit = qobject_cast<QLineEdit*>(box->focusWidget());
        if (!edit)
            edit = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            edit = box->findChild<QLineEdit*>();
        if (!edit) {
            ADD_FAILURE() << "no field to type into in the box \"" << seen.title.toStdString() << "\"";
            return;
        }
        edit->setFocus();
        edit->setText(step.caption);
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        return;
    }
    case Step::Close:
        seen.answer = QStringLiteral("Schließfeld");
        // The frame's close button: the window system asks the window to close.
        box->windowHandle()->close();
        return;
    }
}

}  // namespace testsupport
