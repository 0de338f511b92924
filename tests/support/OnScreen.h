// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Where the screen shows a rectangle of the window given in units: the
// window's corner scaled about the screen's, each edge rounded.
inline QRect OnScreen(const QWidget &window, const QRect &rect)
{
    if (rect.isNull())
        return rect;
    const qreal ratio = window.windowHandle()->devicePixelRatio();
    const QPoint corner = window.screen()->geometry().topLeft();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const auto pixel = [&](int unit, int o, int c) {
        return c + qRound((o - c) * ratio) + qRound((unit - o) * ratio);
    };
    const int left = pixel(rect.left(), origin.x(), corner.x());
    const int top = pixel(rect.top(), origin.y(), corner.y());
    return QRect(left, top, pixel(rect.left() + rect.width(), origin.x(), corner.x()) - left,
                 pixel(rect.top() + rect.height(), origin.y(), corner.y()) - top);
}
