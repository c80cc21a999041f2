#pragma once
// Printing the drawn map: the picture stretched onto one page, keeping its proportions, with
// a margin of 100 printer pixels on the left and the top and at least as much on the other
// two sides.

#include <QRect>
#include <QSize>

class QImage;
class QPrinter;

namespace maps {

// Where the map lands on a page of `page` printer pixels: at (100, 100), the shown picture
// (`shown` pixels) scaled by the smaller of (page height - 200) / shown height and
// (page width - 200) / shown width. Empty when either size is empty or the page too small.
QRect PrintedMapRect(QSize page, QSize shown);

// Prints the picture on one page of the printer. False when the printer could not be started
// (no page was printed).
bool PrintMap(QPrinter& printer, const QImage& picture);

}  // namespace maps
