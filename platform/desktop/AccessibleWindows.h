// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What assistive technology sees of a window made of a plain widget (the
// colouring window): a window, titled as shown, whose frames are panels
// of it rather than windows or borders of their own.
class QAccessibleInterface;
class QObject;
class QString;

namespace Platform {

// The factory of those descriptions, for the application to install.
QAccessibleInterface *AccessibleWindowsFactory(const QString &className, QObject *object);

} // namespace Platform
