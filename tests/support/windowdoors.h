#pragma once
// Finding a window's doors as a user sees them: a menu item by the captions of its path
// ("Dienste/Filter/Setzen"), a button by its caption (the "&" of an accelerator ignored),
// and pressing a key in a control. The table-driven window tests walk their rows with it.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace testsupport {

inline QString plainCaption(QString text) { return text.remove(QLatin1Char('&')); }

// The item at the end of the path through the window's menu bars; null when there is none.
// A caption may itself hold "/" ("online-Lexika/-Fachportale").
inline QAction* findMenuItemIn(const QList<QAction*>& level, const QString& path) {
    for (QAction* a : level) {
        const QString caption = plainCaption(a->text());
        if (caption.isEmpty())
            continue;
        if (path == caption)
            return a;
        if (a->menu() && path.startsWith(caption + QLatin1Char('/')))
            if (QAction* found = findMenuItemIn(a->menu()->actions(), path.mid(caption.size() + 1)))
                return found;
    }
    return nullptr;
}

inline QAction* findMenuItem(const QWidget& window, const QString& path) {
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        if (QAction* found = findMenuItemIn(bar->actions(), path))
            return found;
    return nullptr;
}

// The button with this caption; null when there is none.
inline QPushButton* findButton(const QWidget& window, const QString& caption) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (plainCaption(b->text()) == caption)
            return b;
    return nullptr;
}

// Sends a key press (and its release) to a control, as the user's keyboard does.
inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

}  // namespace testsupport
