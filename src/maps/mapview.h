#pragma once
// The image of the map window: shows the drawn map stretched to its size, the rubber band
// of the selection over it, and hands mouse events on in picture pixels.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace maps {

class MapView : public QWidget {
public:
    explicit MapView(QWidget* parent = nullptr);

    // The drawn map (not owned; repainted on update()).
    const QImage* image = nullptr;
    // The rubber band in picture pixels; drawn while visible.
    QRect band;
    bool bandVisible = false;

    // Picture pixel of a widget position.
    QPoint toPicture(QPoint widgetPos) const;
    double scale() const;  // picture width / image width

    std::function<void(Qt::MouseButton, Qt::MouseButtons, QPoint)> onPress;
    std::function<void(Qt::MouseButtons, QPoint)> onMove;
    std::function<void(Qt::MouseButton, QPoint)> onRelease;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace maps
