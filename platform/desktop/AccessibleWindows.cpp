// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/AccessibleWindows.h"

#include <QAccessibleWidget>
#include <QFrame>

namespace Platform {
namespace {

// A window of the program's own made straight of QWidget, rather than of a
// main window or dialog class Qt already describes. Qt's own classes made
// straight of QWidget, such as the popup menu, keep their descriptions.
bool PlainWindow(const QObject *object)
{
    if (!object || !object->isWidgetType() || !static_cast<const QWidget *>(object)->isWindow())
        return false;
    const QMetaObject *meta = object->metaObject();
    return meta->superClass() == &QWidget::staticMetaObject && meta->className()[0] != 'Q';
}

} // namespace

QAccessibleInterface *AccessibleWindowsFactory(const QString &className, QObject *object)
{
    if (PlainWindow(object))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("QFrame") && PlainWindow(object->parent()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace Platform
