// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <functional>

// What a window repaints while an action runs and the events settle.
inline QRegion Repainted(QWidget *window, const std::function<void()> &action)
{
    // Records the region of every paint event and returns false, so the window still paints as
    // usual.
    struct Spy : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } spy;
    // Paints already pending are delivered before listening, so only what the action causes is
    // counted.
    QCoreApplication::processEvents();
    window->installEventFilter(&spy);
    action();
    // Delivers the repaints the action queued while the filter is still installed.
    QCoreApplication::processEvents();
    window->removeEventFilter(&spy);
    return spy.painted;
}
