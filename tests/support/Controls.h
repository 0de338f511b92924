// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRegion>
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

// The part of `control` that shows in `window`, in the window's
// coordinates: within every container, outside every sibling in front.
inline QRect ShownPart(const QWidget *control, const QWidget *window)
{
    QRegion shown(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
    for (const QWidget *w = control; w && w != window; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings[i]);
            if (sibling && sibling->isVisible() && !sibling->isWindow())
                shown -= QRect(sibling->mapTo(window, QPoint(0, 0)), sibling->size());
        }
    }
    return shown.boundingRect();
}

} // namespace Controls
