#include "platform/ui/runinputgate.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace ui {

RunInputGate::RunInputGate(QWidget* cancel, std::function<void()> escape)
    : cancel_(cancel), modalAtStart_(QApplication::activeModalWidget()), escape_(std::move(escape)) {
    qApp->installEventFilter(this);
}

RunInputGate::~RunInputGate() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool RunInputGate::reachesCancel(const QObject* watched) const {
    for (const QObject* o = watched; o && cancel_; o = o->parent())
        if (o == cancel_)
            return true;
    return false;
}

bool RunInputGate::isRunWindow(const QWidget* window) const {
    for (const QWidget* w = cancel_ ? cancel_->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == window)
            return true;
    return false;
}

bool RunInputGate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    // A box opened during the run is the user's to answer by mouse, keys and close button.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != modalAtStart_)
        return false;
    // A shortcut goes to its action, not to a widget: only the cancel control's own passes.
    if (event->type() == QEvent::Shortcut)
        return !reachesCancel(watched);
    // The window system's window hands the event on to its widget, where it is judged.
    if (!watched->isWidgetType())
        return false;
    if (reachesCancel(watched))
        return false;
    // The run's window and the windows it belongs to stay open while it runs; other windows
    // may close (the program closes a window that no longer fits what the run shows).
    if (event->type() == QEvent::Close) {
        if (!isRunWindow(static_cast<QWidget*>(watched)))
            return false;
        // A close refused, not merely unseen: a close event nobody answered counts as accepted.
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (escape_)
            escape_();
        return true;
    }
    return true;
}

}  // namespace ui
