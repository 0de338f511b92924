// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class Canvas;

// The canvas to assistive technology: a canvas whose description says
// where the cursor is, with three actions: Press fills under the cursor,
// NextArea and PreviousArea jump.
class AccessibleCanvas : public QAccessibleWidget {
public:
    static const QString NextAreaAction;
    static const QString PreviousAreaAction;

    explicit AccessibleCanvas(Canvas *canvas);

    // Makes Qt use this interface for every canvas; once is enough.
    // What assistive technology is given for a canvas, for the application
    // to install.
    static QAccessibleInterface *Factory(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QStringList actionNames() const override;
    QString localizedActionName(const QString &name) const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &name) const override;

private:
    Canvas *TheCanvas() const;
};
