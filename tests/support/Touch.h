// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>

// A finger on a touch screen: touch events through the window system, as a
// touch screen's driver delivers them, in the coordinates of `window`.
namespace Touch {

inline QPointingDevice *Screen()
{
    static QPointingDevice *const device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// Down at the first point, sliding through the others, up at the last.
inline void Stroke(QWidget *window, const QList<QPoint> &path)
{
    if (path.isEmpty())
        return;
    QTest::touchEvent(window, Screen()).press(0, path.first());
    for (qsizetype i = 1; i < path.size(); ++i)
        QTest::touchEvent(window, Screen()).move(0, path[i]);
    QTest::touchEvent(window, Screen()).release(0, path.last());
}

inline void Tap(QWidget *window, QPoint at)
{
    Stroke(window, {at});
}

} // namespace Touch
