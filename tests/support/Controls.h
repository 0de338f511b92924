// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Reaching a window's controls as a user does: by name, and with real clicks.
namespace Controls {

// A control of a window by its object name (null when there is none).
template <typename T = QWidget>
T *Named(const QObject *window, const QString &name)
{
    return window->findChild<T *>(name);
}

// A press and release through the window system at a point of the window's
// client area, so that it lands on whatever control lies in front there.
inline void ClickAt(QWidget *window, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(window->windowHandle(), button, {}, pos);
}

// A click in the middle of a control, through the window system.
inline void Click(QWidget *control, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *window = control->window();
    ClickAt(window, control->mapTo(window, control->rect().center()), button);
}

} // namespace Controls
