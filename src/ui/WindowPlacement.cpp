/*
 * Clamps a window's designed top-left corner into the available area of the screen holding that
 * point, falling back to the primary screen. With no screen at all, the point is used as given.
 */
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void PlaceAsDesigned(QWidget& window, QPoint designed) {
    const QScreen* screen = QGuiApplication::screenAt(designed);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.move(designed);
        return;
    }
    const QRect area = screen->availableGeometry();
    // right() + 1 is the exclusive edge. For an area of 0..1919, a width of 300 and x 1800, the
    // result is min(1800, 1620) = 1620. The outer max keeps the left edge on screen when the
    // window is wider than the area.
    const int x = std::max(area.left(), std::min(designed.x(), area.right() + 1 - window.width()));
    const int y = std::max(area.top(), std::min(designed.y(), area.bottom() + 1 - window.height()));
    window.move(x, y);
}
