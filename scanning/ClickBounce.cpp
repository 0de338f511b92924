// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ClickBounce.h"

#include "scanning/SwitchFilter.h"

#include <QCoreApplication>
#include <QMouseEvent>

ClickBounce::ClickBounce(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ClickBounce::~ClickBounce()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void ClickBounce::Acted()
{
    // Takes the release that the filter recorded before the control saw it, which is the release
    // of the click now acting.
    acted_ = lastUp_;
}

bool ClickBounce::Bounces(const QMouseEvent *press) const
{
    // Uses the events' own millisecond time stamps when both carry one. Otherwise it compares
    // arrival times on the steady clock, which a busy event loop can make look later.
    if (acted_->stamp != 0 && press->timestamp() != 0)
        return press->timestamp() < acted_->stamp + static_cast<quint64>(SwitchFilter::BounceTime.count());
    return Clock::now() - acted_->at < SwitchFilter::BounceTime;
}

bool ClickBounce::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseButtonRelease)
        return false;
    // Seen on its way to the window, then again to the control in it.
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonRelease) {
        if (swallowed_ & mouse->button()) {
            swallowed_ &= ~mouse->button();
            return true;
        }
        // Each release that goes through becomes the one that Acted may pick up next.
        lastUp_ = {mouse->timestamp(), Clock::now()};
        return false;
    }
    if (!acted_)
        return false;
    if (!Bounces(mouse)) {
        // The first press past the bounce time ends the guard, so later presses are not measured
        // against an old release.
        acted_.reset();
        return false;
    }
    // Remembers the button so that the release of this press is swallowed too.
    swallowed_ |= mouse->button();
    return true;
}
