/*
 * Routes mouse wheel turns to the widget that has the keyboard focus, whichever widget the event
 * was sent to. An application-wide event filter moves a grid's table by one record, a memo's caret
 * by a block of text or a list's current row by one, and swallows the event; other wheel events
 * pass through.
 */
#include "mainwindow/editkeys.h"

#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWheelEvent>
#include <algorithm>

namespace editkeys {

MemoWheelStep MemoWheel(int textLength, int caret, int selectionLength, bool forward) {
    MemoWheelStep s;
    // With length 250 and caret 200, a backward turn gives 300, clamped to 250; the selection end
    // is capped there too, so nothing is selected.
    s.caret = std::clamp(caret + (forward ? -100 : 100), 0, std::max(0, textLength));
    s.selectionEnd = std::min(textLength, s.caret + std::max(10, selectionLength));
    return s;
}

int ListWheel(int count, int row, bool forward) {
    // An empty list must leave here, since std::clamp needs an upper bound not below the lower
    // one.
    if (count <= 0)
        return -1;
    return std::clamp(row + (forward ? -1 : 1), 0, count - 1);
}

namespace {

class WheelHook : public QObject {
public:
    explicit WheelHook(QObject* owner) : QObject(owner) {
        setObjectName(QStringLiteral("WheelHook"));
        qApp->installEventFilter(this);
    }
    ~WheelHook() override {
        // qApp is null if the owner outlives the application object.
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        const bool forward = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0;
        QWidget* active = QApplication::focusWidget();
        if (!active)
            return false;
        if (auto* grid = qobject_cast<ui::DBGrid*>(active)) {
            db::Table* t = grid->dataSource() ? grid->dataSource()->table() : nullptr;
            if (!t || !t->isActive())
                return false;
            if (forward)
                t->prior();
            else
                t->next();
            return true;
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(active)) {
            QTextCursor c = memo->textCursor();
            // Qt counts the final paragraph separator as a character, but the caret cannot go past
            // it.
            const int length = memo->document()->characterCount() - 1;
            const MemoWheelStep s = MemoWheel(length, c.position(), c.selectionEnd() - c.selectionStart(), forward);
            c.setPosition(s.caret);
            c.setPosition(s.selectionEnd, QTextCursor::KeepAnchor);
            memo->setTextCursor(c);
            return true;
        }
        if (auto* list = qobject_cast<QListWidget*>(active)) {
            const int row = ListWheel(list->count(), list->currentRow(), forward);
            if (row >= 0)
                list->setCurrentRow(row);
            return true;
        }
        return false;
    }
};

}  // namespace

void InstallWheelHook(QObject* owner) {
    // The object name marks an owner already served, so repeated calls don't move two steps per
    // turn.
    if (!owner->findChild<QObject*>(QStringLiteral("WheelHook"), Qt::FindDirectChildrenOnly))
        new WheelHook(owner);
}

}  // namespace editkeys
