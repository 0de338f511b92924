// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/AccessibleCanvas.h"

#include "canvas/Canvas.h"
#include "page/PageWords.h"

const QString AccessibleCanvas::NextAreaAction = QStringLiteral("NextArea");
const QString AccessibleCanvas::PreviousAreaAction = QStringLiteral("PreviousArea");

AccessibleCanvas::AccessibleCanvas(Canvas *canvas) : QAccessibleWidget(canvas, QAccessible::Canvas) {}

// Builds an interface only for a widget whose class name is "Canvas"; for anything else it returns
// nullptr, so Qt falls back to the other factories or its default interface.
QAccessibleInterface *AccessibleCanvas::Factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Canvas") && object && object->isWidgetType())
        return new AccessibleCanvas(static_cast<Canvas *>(object));
    return nullptr;
}

Canvas *AccessibleCanvas::TheCanvas() const
{
    // The cast holds because Factory builds this interface only for a Canvas widget.
    return static_cast<Canvas *>(widget());
}

QString AccessibleCanvas::text(QAccessible::Text t) const
{
    // The description is Canvas::Description, which words what lies under the keyboard cursor;
    // every other text comes from the base class.
    if (t == QAccessible::Description)
        return TheCanvas()->Description();
    return QAccessibleWidget::text(t);
}

QRect AccessibleCanvas::rect() const
{
    // Only the part between the bars shows; the rest lies under them.
    const Canvas *canvas = TheCanvas();
    // VisibleRect is in canvas coordinates, so only its top-left is mapped to global and its size
    // kept.
    return QRect(canvas->mapToGlobal(Canvas::VisibleRect.topLeft()), Canvas::VisibleRect.size());
}

QStringList AccessibleCanvas::actionNames() const
{
    // Press comes first, then the two jumps, then whatever the base class offers.
    return QStringList{pressAction(), NextAreaAction, PreviousAreaAction} + QAccessibleWidget::actionNames();
}

QString AccessibleCanvas::localizedActionName(const QString &name) const
{
    if (name == pressAction())
        return PageWords::PressActionName();
    if (name == NextAreaAction)
        return PageWords::NextAreaName();
    if (name == PreviousAreaAction)
        return PageWords::PreviousAreaName();
    return QAccessibleWidget::localizedActionName(name);
}

QString AccessibleCanvas::localizedActionDescription(const QString &name) const
{
    if (name == pressAction())
        return PageWords::PressActionDescription();
    if (name == NextAreaAction)
        return PageWords::NextAreaDescription();
    if (name == PreviousAreaAction)
        return PageWords::PreviousAreaDescription();
    return QAccessibleWidget::localizedActionDescription(name);
}

void AccessibleCanvas::doAction(const QString &name)
{
    // The same calls the keyboard makes: PressAtCursor fills at the cursor, and JumpToArea takes 1
    // forward and -1 back, as Page Down and Page Up do.
    if (name == pressAction())
        TheCanvas()->PressAtCursor();
    else if (name == NextAreaAction)
        TheCanvas()->JumpToArea(1);
    else if (name == PreviousAreaAction)
        TheCanvas()->JumpToArea(-1);
    else
        QAccessibleWidget::doAction(name);
}

QStringList AccessibleCanvas::keyBindingsForAction(const QString &name) const
{
    // These match the keys keyPressEvent handles without modifiers.
    if (name == pressAction())
        return {QStringLiteral("Space"), QStringLiteral("Return")};
    if (name == NextAreaAction)
        return {QStringLiteral("Page_Down")};
    if (name == PreviousAreaAction)
        return {QStringLiteral("Page_Up")};
    return QAccessibleWidget::keyBindingsForAction(name);
}
