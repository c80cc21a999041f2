/*
 * Keeps windows inside the usable area of their screen and notes whether a size differs from the
 * one the program gave. keepOnScreen first limits the size, then moves the window by its outer
 * frame, using the other helpers for both steps.
 */
#include "commonwin/windowplace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace windowplace {

namespace {

const QScreen* screenOf(const QWidget& window) {
    if (const QScreen* s = window.screen())
        return s;
    return QGuiApplication::primaryScreen();
}

}  // namespace

QPoint PlaceOnScreen(QSize frame, QPoint wanted, const QScreen* screen) {
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 1919, a frame
    // 400 wide wanted at 1700 lands at 1520. The outer max wins for a frame wider than the area,
    // which then starts at the left edge.
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

QSize frameExtra(const QWidget& window) {
    const QSize measured = window.frameGeometry().size() - window.geometry().size();
    if (window.isVisible() && (measured.width() > 0 || measured.height() > 0))
        return measured;
    // A title bar and a thin border of the usual window managers.
    return {8, 32};
}

QSize sizeOnScreen(const QWidget& window, QSize wanted) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return wanted.expandedTo(window.minimumSize());
    const QSize room = screen->availableGeometry().size() - frameExtra(window);
    // The minimum size is applied last, so it wins even where the screen has less room.
    return wanted.boundedTo(room).expandedTo(window.minimumSize());
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QSize size = sizeOnScreen(window, window.size());
    if (size != window.size())
        window.resize(size);
    // Computed from the new size, since the frame geometry may not yet reflect the resize.
    const QSize frame = size + frameExtra(window);
    const QPoint corner = window.frameGeometry().topLeft();
    const QPoint place = PlaceOnScreen(frame, corner, screen);
    if (place != corner)
        window.move(place);
}

UserSizeWatch::UserSizeWatch(QWidget& window) : QObject(&window), window_(window), given_(window.size()) {}

// Call this after each resize by the program, or chosen() takes that size for the user's.
void UserSizeWatch::programSized() { given_ = window_.size(); }

bool UserSizeWatch::chosen() const { return chosen_ || window_.size() != given_; }

}  // namespace windowplace
