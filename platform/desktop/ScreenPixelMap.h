// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

class QWindow;

// Between the toolkit's units and the screen's pixels across one window.
// At a display scale other than 1 the toolkit measures in units that
// stand for several pixels each, while assistive technology (a magnifier,
// a switch device's pointer) works in the screen's pixels, the ones the
// X server's root window counts.
class ScreenPixelMap {
public:
    // One unit per pixel, anywhere.
    ScreenPixelMap() = default;
    // A window whose top-left corner lies at `logicalOrigin` in units and
    // at `screenOrigin` in pixels, `ratio` pixels to the unit.
    ScreenPixelMap(QPoint logicalOrigin, QPoint screenOrigin, qreal ratio);

    // The window's, as the screen shows it now.
    static ScreenPixelMap OfWindow(const QWindow *window);

    // The pixels a rectangle of the window covers, given in units on the
    // desktop; an empty rectangle at the same place, a null one as it is.
    QRect ToScreen(const QRect &rect) const;
    QPoint ToScreen(QPoint point) const;
    // The unit whose pixels hold this one.
    QPoint ToLogical(QPoint pixel) const;

    qreal Ratio() const { return ratio_; }

private:
    int X(int x) const;
    int Y(int y) const;

    QPoint logicalOrigin_;
    QPoint screenOrigin_;
    qreal ratio_ = 1.0;
};
