/*
 * Stretches the drawn map over the whole widget and converts between widget and picture pixels.
 * Painting divides the band's picture pixels by the two scale factors, and mouse positions are
 * multiplied by them in toPicture before the callbacks get them, so both directions must keep
 * using the same factors.
 */
#include "maps/mapview.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace maps {

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Imag"));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent must cover the whole widget itself, even
    // without an image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double MapView::scale() const {
    if (!image || image->isNull() || width() <= 0)
        return 1;
    return double(image->width()) / double(width());
}

QPoint MapView::toPicture(QPoint p) const {
    const double s = scale();
    // The height gets its own factor because the stretching need not keep the proportions. With
    // 1000 picture columns on 500 widget columns, x 120 becomes 240.
    const double sy = (image && !image->isNull() && height() > 0) ? double(image->height()) / double(height()) : s;
    return {int(std::nearbyint(p.x() * s)), int(std::nearbyint(p.y() * sy))};
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!image || image->isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), *image);
    if (bandVisible && band.width() != 0 && band.height() != 0) {
        const double s = scale();
        const double sy = double(image->height()) / double(std::max(1, height()));
        const QRectF r(band.left() / s, band.top() / sy, band.width() / s, band.height() / sy);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.normalized());
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r.normalized());
    }
}

void MapView::mousePressEvent(QMouseEvent* e) {
    if (onPress)
        onPress(e->button(), e->buttons(), toPicture(e->position().toPoint()));
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
    if (onMove)
        onMove(e->buttons(), toPicture(e->position().toPoint()));
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
    if (onRelease)
        onRelease(e->button(), toPicture(e->position().toPoint()));
}

}  // namespace maps
