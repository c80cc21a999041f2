/*
 * Enlarges or shrinks windows by the height of the screen and carries the window font over to
 * menus and tooltips. The short form of ScaleFormToScreen finds the screen's size and resolution
 * and passes them to the long form, which does the work and marks the window as done.
 */
#include "mainwindow/scaling.h"

#include "familydb/programcontext.h"

#include <QApplication>
#include <QFont>
#include <QToolTip>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

int screenDpi(const QWidget* window) {
    const QScreen* s = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
}

void ScaleFormToScreen(QWidget* window) {
    const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QSize size = s->size();
    ScaleFormToScreen(window, size.width(), size.height(), screenDpi(window));
}

void ScaleFormToScreen(QWidget* window, int w, int h, int dpi) {
    if (!Program().ScalingOn || window->property("vlnScaled").toBool())
        return;
    // Set before the 880 x 660 test, so a window that needs no change also counts as handled and
    // later calls return at once.
    window->setProperty("vlnScaled", true);
    if (w == 880 && h == 660)
        return;
    // Only the height decides. At 1920 x 1080, 1080 / 660 is about 1.64 and is capped at 1.25, so
    // an 880 x 660 window becomes 1100 x 825.
    const double f = std::min(static_cast<double>(h) / 660.0, 1.25);
    const double by = std::trunc(f * 660.0) / 660.0;
    window->resize(static_cast<int>(window->width() * by), static_cast<int>(window->height() * by));
    QFont font = window->font();
    font.setPixelSize(dpi <= 96 ? 14 : 12);
    window->setFont(font);
    const int qtMax = QWIDGETSIZE_MAX;
    // A window without a maximum of its own gets 23/24 of the screen: 1035 of 1080 pixels in
    // height.
    const int maxH = window->maximumHeight() != qtMax ? static_cast<int>(std::trunc(f * window->maximumHeight()))
                                                     : h * 23 / 24;
    const int maxW = window->maximumWidth() != qtMax ? static_cast<int>(std::trunc(f * window->maximumWidth()))
                                                    : w * 23 / 24;
    const int minH = static_cast<int>(std::trunc(f * window->minimumHeight()));
    const int minW = static_cast<int>(std::trunc(f * window->minimumWidth()));
    window->setMinimumSize(minW, minH);
    window->setMaximumSize(maxW, maxH);
}

void ApplyWindowFontToMenus(const QWidget* window) {
    const QFont source = window->font();
    auto sized = [&source](QFont font) {
        // A QFont holds its size either in pixels or in points and reports -1 for the other, so
        // the unit in use has to be found first.
        if (source.pixelSize() > 0)
            font.setPixelSize(source.pixelSize());
        else if (source.pointSizeF() > 0)
            font.setPointSizeF(source.pointSizeF());
        return font;
    };
    for (const char* kind : {"QMenu", "QMenuBar"})
        QApplication::setFont(sized(QApplication::font(kind)), kind);
    QToolTip::setFont(sized(QToolTip::font()));
}
