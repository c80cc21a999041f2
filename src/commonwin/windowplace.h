#pragma once
// Where and how large a window may stand: wholly on its screen. A look-up window opened under
// a field near the right or lower edge would otherwise reach past the edge, and a window sized
// for a large screen would hide its buttons below a small one.

#include <QObject>
#include <QPoint>
#include <QSize>

class QScreen;
class QWidget;

namespace windowplace {

// The top-left corner nearest to `wanted` at which a window of outer size `frame` lies inside
// the available area of `screen` (the primary screen when null). A window larger than the
// area keeps its top-left corner in the area.
QPoint PlaceOnScreen(QSize frame, QPoint wanted, const QScreen* screen);

// What the window manager's frame adds to a window: measured once the window is shown inside
// one, else a usual title bar and border, so that a window sized before it is shown fits too.
QSize frameExtra(const QWidget& window);
// `wanted` (without the frame) held within the free area of the window's screen, frame
// included, and not below the window's minimum size.
QSize sizeOnScreen(const QWidget& window, QSize wanted);
// A window whose frame reaches past the free area of its screen is made smaller (not below its
// minimum) and moved wholly onto it.
void keepOnScreen(QWidget& window);

// Tells whether the user chose a window's size: the size chosen when the window opened (read
// from its settings), or a size other than the one the program gave the window last (the user
// dragged its frame since).
class UserSizeWatch : public QObject {
public:
    explicit UserSizeWatch(QWidget& window);
    // The program sized the window just now: that size is not the user's choice.
    void programSized();
    bool chosen() const;
    void setChosen(bool chosen) { chosen_ = chosen; }

private:
    QWidget& window_;
    QSize given_;
    bool chosen_ = false;
};

}  // namespace windowplace
