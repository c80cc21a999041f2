#include "maps/mapprint.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace maps {

QRect PrintedMapRect(QSize page, QSize shown) {
    if (shown.isEmpty() || page.width() <= 200 || page.height() <= 200)
        return {};
    const double s = std::min(double(page.height() - 200) / shown.height(), double(page.width() - 200) / shown.width());
    return QRect(100, 100, int(std::lround(shown.width() * s)), int(std::lround(shown.height() * s)));
}

bool PrintMap(QPrinter& printer, const QImage& picture) {
    if (picture.isNull())
        return false;
    // The shown image has the picture's proportions, and the rectangle depends on them only,
    // so the picture's own size stands for the window's.
    const QRect target = PrintedMapRect(QSize(printer.width(), printer.height()), picture.size());
    if (target.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    return painter.end();
}

}  // namespace maps
