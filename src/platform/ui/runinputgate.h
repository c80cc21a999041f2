#pragma once
// A run on the one GUI thread processes pending events between its steps, so that its
// windows repaint and its "Abbrechen" can be pressed. Meanwhile the gate keeps the user's
// other input from the windows (a click or key there would start a second piece of work in
// the middle of the first), and Esc anywhere asks the run to end.
//
// A box the run opens meanwhile (a question, an error, a file dialog) belongs to the user:
// while a modal window newer than the gate is up, the gate lets every event through; the
// box's own modality keeps the other windows out. Events to the window system's windows pass
// on to the widget they are meant for and are judged there, so a real click on "Abbrechen"
// arrives.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

class RunInputGate : public QObject {
public:
    // cancel: the control that stays usable (with its children); escape: what Esc asks for.
    RunInputGate(QWidget* cancel, std::function<void()> escape);
    ~RunInputGate() override;
    RunInputGate(const RunInputGate&) = delete;
    RunInputGate& operator=(const RunInputGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool reachesCancel(const QObject* watched) const;
    // The window of the cancel control or one it belongs to (the main window).
    bool isRunWindow(const QWidget* window) const;

    QPointer<QWidget> cancel_;
    QPointer<QWidget> modalAtStart_;
    std::function<void()> escape_;
};

}  // namespace ui
