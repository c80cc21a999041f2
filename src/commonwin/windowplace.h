#pragma once
// Where a window that appears beside a control may stand: wholly on the screen that shows
// the control. A look-up window opened under a field near the right or lower edge would
// otherwise reach past the edge, with its buttons out of the user's sight.

#include <QPoint>
#include <QSize>

class QScreen;

namespace windowplace {

// The top-left corner nearest to `wanted` at which a window of outer size `frame` lies inside
// the available area of `screen` (the primary screen when null). A window larger than the
// area keeps its top-left corner in the area.
QPoint PlaceOnScreen(QSize frame, QPoint wanted, const QScreen* screen);

}  // namespace windowplace
