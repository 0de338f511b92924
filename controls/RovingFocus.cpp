// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/RovingFocus.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

RovingFocus::RovingFocus(std::vector<QWidget *> column, QObject *parent) : QObject(parent)
{
    for (QWidget *control : column) {
        // QPointer turns a deleted control into null, so later passes skip it rather than use it.
        column_.emplace_back(control);
        control->installEventFilter(this);
    }
    // Tests the parameter; column_ holds the same controls.
    if (!column.empty())
        SetCurrent(column.front());
}

void RovingFocus::SetCurrent(QWidget *control)
{
    // A null control or one outside the column changes nothing, neither current_ nor any focus
    // policy.
    if (!control || std::find(column_.begin(), column_.end(), control) == column_.end())
        return;
    current_ = control;
    // Only the current control takes Tab focus and the others take none, so Tab stops on the
    // column once.
    for (const QPointer<QWidget> &c : column_)
        if (c)
            c->setFocusPolicy(c == control ? Qt::TabFocus : Qt::NoFocus);
}

bool RovingFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // With Shift, Ctrl or Alt held the key passes on; keypad arrows count as plain.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const auto here = std::find(column_.begin(), column_.end(), watched);
    if (here == column_.end())
        return false;
    const auto last = static_cast<std::ptrdiff_t>(column_.size()) - 1;
    // With 14 controls, Down at index 13 stays at 13 and Up at index 0 stays at 0; the key is
    // consumed all the same.
    std::ptrdiff_t to = here - column_.begin();
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        to = std::max<std::ptrdiff_t>(to - 1, 0);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        to = std::min(to + 1, last);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = last;
        break;
    default:
        return false;
    }
    // A deleted control at the target leaves the focus where it is, but the key is still consumed.
    if (QWidget *next = column_[static_cast<size_t>(to)]) {
        // The focus moves before the old control stops taking it.
        next->setFocusPolicy(Qt::TabFocus);
        next->setFocus(Qt::OtherFocusReason);
        SetCurrent(next);
    }
    return true;
}
