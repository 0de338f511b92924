// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/Announcer.h"

#include <QAccessibleWidget>

namespace {

// Describes both the announcer, as a status bar, and its notice widget, as a notification. Only
// the notification has a name.
class AccessibleNotice : public QAccessibleWidget {
public:
    AccessibleNotice(QWidget *widget, QAccessible::Role role, const Announcer *announcer)
        : QAccessibleWidget(widget, role), announcer_(announcer)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The name is read from the announcer each time it is asked for. Announce stores the
        // sentence before raising its events, so the screen reader finds the new text.
        if (t == QAccessible::Name && role() == QAccessible::Notification)
            return announcer_->Sentence();
        // Other names and descriptions stay empty, so the status bar and any empty notice add no
        // words of their own.
        if (t == QAccessible::Name || t == QAccessible::Description)
            return QString();
        return QAccessibleWidget::text(t);
    }

private:
    const Announcer *announcer_;
};

} // namespace

QAccessibleInterface *Announcer::AccessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Matched by class name: the announcer itself.
    if (className == QLatin1String("Announcer"))
        return new AccessibleNotice(widget, QAccessible::StatusBar, static_cast<Announcer *>(widget));
    // Any widget whose parent is an announcer, such as notice_, is described as its notification.
    if (auto *announcer = qobject_cast<Announcer *>(object->parent()))
        return new AccessibleNotice(widget, QAccessible::Notification, announcer);
    return nullptr;
}

// notice_ is made as the announcer's child, so the factory's parent check finds it.
Announcer::Announcer(QWidget *window) : QWidget(window), notice_(new QWidget(this))
{
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It stays hidden and takes neither focus nor clicks. Only its accessibility events reach the
    // screen reader.
    hide();
}

void Announcer::Announce(const QString &sentence)
{
    sentence_ = sentence;
    emit Announced(sentence);
    // The name first, for a client that keeps names; then the showing,
    // which is what the screen reader speaks. Of two showings waiting, it
    // speaks the later: one sentence for each key.
    QAccessibleEvent named(notice_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
