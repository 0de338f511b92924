// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ReturnKeyFilter.h"

#include <QAbstractButton>
#include <QKeyEvent>

// The filter is parented to the button, so Qt deletes it together with the button.
void ReturnKeyFilter::Install(QAbstractButton *button)
{
    button->installEventFilter(new ReturnKeyFilter(button));
}

bool ReturnKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Keypad Enter carries the keypad modifier; masking it lets that key count as plain, while
    // Return with Shift, Ctrl or Alt passes on.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    // Holding the key down presses once.
    if (!key->isAutoRepeat())
        if (auto *button = qobject_cast<QAbstractButton *>(watched); button && button->isEnabled())
            button->click();
    // An auto-repeated key, or one on a disabled button, is still consumed, so it reaches no other
    // handler.
    return true;
}
