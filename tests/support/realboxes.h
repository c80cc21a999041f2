#pragma once
// The user at the real boxes: installs the program's widget side of the interaction seam
// (real QMessageBox, QInputDialog and file dialogs) and answers each modal box that opens as a
// user does, in the order scripted: a mouse click on a button through the window system, a
// key pressed in the box, or the window's close button. A box that is still open a while
// after its answer (input that never reached it) is recorded as stuck and shut by force, so
// that a test of a box that cannot be answered fails instead of hanging.
//
//   testsupport::RealBoxes boxes;
//   boxes.click("Ja").press(Qt::Key_Return).closeWindow();
//   ... code under test ...
//   EXPECT_TRUE(boxes.stuck().isEmpty());
//   EXPECT_EQ(boxes.seen().value(0).text, "...");

#include "platform/interaction/interaction.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;
class QWidget;

namespace testsupport {

struct SeenBox {
    QString title;
    QString text;     // a message box's text; a dialog's label text where it has one
    QString answer;   // how the script answered it ("Klick auf Ja", "Taste 16777220", "Schließfeld")
    bool stuck = false;  // still open a while after the answer
};

class RealBoxes {
public:
    RealBoxes();
    ~RealBoxes();
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    // ---- the script, one answer per box, in order
    RealBoxes& click(const QString& buttonCaption);  // a left click on the button, through the window
    RealBoxes& press(int key);                        // a key pressed in the box (Return, Escape)
    RealBoxes& closeWindow();                         // the close button of the window's frame
    // The text into the box's line edit (an input box's value, a file dialog's name), then
    // Return.
    RealBoxes& enter(const QString& text);

    // ---- what happened
    const QList<SeenBox>& seen() const { return seen_; }
    QStringList texts() const;
    // The boxes that did not close on their answer, and those that came without an answer.
    QStringList stuck() const;
    QStringList unexpected() const { return unexpected_; }
    int pendingAnswers() const { return int(script_.size()); }

private:
    struct Step {
        enum Kind { Click, Key, Close, Enter } kind;
        QString caption;
        int key = 0;
    };
    void poll();
    void answer(QWidget* box, const Step& step);

    ui::Interaction* previous_ = nullptr;
    std::unique_ptr<ui::Interaction> widgets_;
    QTimer* timer_ = nullptr;
    QList<Step> script_;
    QList<SeenBox> seen_;
    QStringList unexpected_;
    QPointer<QWidget> current_;   // the box answered last, while it is open
    qint64 answeredAt_ = 0;
};

// Clicks a widget with the left mouse button through its window, as the window system
// delivers a user's click (application event filters see it as they would see the user's).
void clickThroughWindow(QWidget* widget);

}  // namespace testsupport
