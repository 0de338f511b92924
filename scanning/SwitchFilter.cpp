// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/SwitchFilter.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

bool IsSwitch(const QKeyEvent *key)
{
    const int k = key->key();
    return (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// + and - as typed: Shift is part of + on many keyboards.
bool IsPace(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)
           && (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

std::unique_ptr<QKeyEvent> ReleaseOf(const QKeyEvent &press)
{
    return std::make_unique<QKeyEvent>(QEvent::KeyRelease, press.key(), press.modifiers(), press.nativeScanCode(),
                                       press.nativeVirtualKey(), press.nativeModifiers(), press.text(), false,
                                       press.count(), press.device());
}

std::unique_ptr<QKeyEvent> Copy(const QKeyEvent *key)
{
    return std::unique_ptr<QKeyEvent>(key->clone());
}

} // namespace

SwitchFilter::SwitchFilter(ScanClock &clock, QObject *watched, QObject *parent)
    : QObject(parent), clock_(clock), watched_(watched), holdTimer_(clock.NewTimer()),
      graceTimer_(clock.NewTimer())
{
    holdTimer_->timeout = [this] { HoldTimeOut(); };
    graceTimer_->timeout = [this] {
        if (held_ && release_)
            EndNow();
    };
    if (watched_)
        watched_->installEventFilter(this);
}

SwitchFilter::~SwitchFilter()
{
    if (watched_)
        watched_->removeEventFilter(this);
}

bool SwitchFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // A tap on its way on, from the window to the control.
    if (std::find(delivering_.begin(), delivering_.end(), event) != delivering_.end())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool taken = IsSwitch(key) ? OnSwitch(watched, key) : OnOther(key);
    if (taken)
        key->accept();
    return taken;
}

bool SwitchFilter::OnSwitch(QObject *watched, QKeyEvent *key)
{
    const int code = key->key();
    const bool mine = held_ && held_->key == code;
    const ScanClock::Duration now = clock_.Now();
    if (key->isAutoRepeat()) {
        if (mine && key->type() == QEvent::KeyPress)
            OnRepeat(key);
        return mine || swallowed_.count(code) != 0;
    }

    if (key->type() == QEvent::KeyPress) {
        if (mine) {
            if (!release_) {
                OnRepeat(key); // down again without coming up: a repeat
                return true;
            }
            // One time stamp for both, or none for either: a screen
            // reader's bridge hands keys on as copies without their stamps,
            // and then a press within the grace after the release is the
            // repeat it almost surely is.
            if (key->timestamp() == release_->event->timestamp()) {
                // The release and this press are one repeat of a key still down.
                release_.reset();
                graceTimer_->Stop();
                const bool due = std::exchange(holdDue_, false);
                OnRepeat(key);
                if (due && held_) {
                    // Still down after the hold timer ran out.
                    swallowed_.insert(code);
                    Hold();
                }
                return true;
            }
        }
        if (held_)
            EndNow();
        if (IsRepeatOfSwallowed(key) || Bounces(key)) {
            swallowed_.insert(code);
            return true;
        }
        swallowed_.erase(code);
        held_ = Press{code, watched, Copy(key), now};
        holdTimer_->Start(HoldTime + HoldSettle);
        if (scanning_)
            emit Pressed();
        return true;
    }

    if (mine && !release_) {
        if (DownFor(key, now) >= RepeatFloor) {
            release_ = Release{Copy(key), now};
            graceTimer_->Start(RepeatGrace);
        } else {
            Finish(Release{Copy(key), now});
        }
        return true;
    }
    // The rest of a hold, of a bounce, or of a tap already dealt with.
    if (!SwallowRelease(key))
        return false;
    NoteUp(key, now);
    return true;
}

bool SwitchFilter::SwallowRelease(const QKeyEvent *key)
{
    if (swallowed_.erase(key->key()) == 0)
        return false;
    lastSwallowed_ = {key->key(), key->timestamp()};
    return true;
}

bool SwitchFilter::IsRepeatOfSwallowed(const QKeyEvent *key) const
{
    return key->timestamp() != 0 && lastSwallowed_.key == key->key() && lastSwallowed_.timestamp == key->timestamp();
}

ScanClock::Duration SwitchFilter::DownFor(const QKeyEvent *key, ScanClock::Duration at) const
{
    const quint64 down = held_->event->timestamp(), stamp = key->timestamp();
    if (down != 0 && stamp != 0)
        return ScanClock::Duration(stamp > down ? static_cast<ScanClock::Duration::rep>(stamp - down) : 0);
    return at - held_->at;
}

bool SwitchFilter::Bounces(const QKeyEvent *press) const
{
    if (!lastUp_)
        return false;
    const auto [stamp, at] = *lastUp_;
    if (stamp != 0 && press->timestamp() != 0)
        return press->timestamp() < stamp + static_cast<quint64>(BounceTime.count());
    return clock_.Now() - at < BounceTime;
}

void SwitchFilter::NoteUp(const QKeyEvent *release, ScanClock::Duration at)
{
    lastUp_ = std::make_pair(release->timestamp(), at);
}

bool SwitchFilter::OnOther(QKeyEvent *key)
{
    const bool press = key->type() == QEvent::KeyPress;
    const int code = key->key();

    // Another key going down while the switch is held is typing, not a
    // hold: the switch was a tap, and goes on first, in the order typed.
    if (press && !key->isAutoRepeat() && held_ && !scanning_)
        EndNow();

    // The rest of a key that stopped the scan or changed its pace.
    if (press && !key->isAutoRepeat() && IsRepeatOfSwallowed(key)) {
        swallowed_.insert(code);
        return true;
    }
    if (swallowed_.count(code) != 0) {
        if (key->isAutoRepeat())
            return true;
        if (!press)
            return SwallowRelease(key);
        swallowed_.erase(code); // its release went elsewhere
    }
    if (!scanning_ || !press)
        return false;
    if (code == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (!key->isAutoRepeat()) {
            swallowed_.insert(code);
            emit StopAsked();
        }
        return true;
    }
    if (IsPace(key)) {
        if (!key->isAutoRepeat()) {
            swallowed_.insert(code);
            if (code == Qt::Key_Plus)
                emit FasterAsked();
            else
                emit SlowerAsked();
        }
        return true;
    }
    return false;
}

void SwitchFilter::OnRepeat(const QKeyEvent *key)
{
    // Still down at the hold time: a hold, without waiting for the timer.
    if (held_ && DownFor(key, clock_.Now()) >= HoldTime) {
        swallowed_.insert(held_->key);
        Hold();
    }
}

void SwitchFilter::EndNow()
{
    if (release_) {
        Release release = std::move(*release_);
        release_.reset();
        Finish(std::move(release));
        return;
    }
    // Still down: a tap, whose release is yet to come and goes nowhere.
    swallowed_.insert(held_->key);
    Tap(nullptr);
}

void SwitchFilter::Finish(Release release)
{
    NoteUp(release.event.get(), release.at);
    if (DownFor(release.event.get(), release.at) >= HoldTime)
        Hold();
    else
        Tap(std::move(release.event));
}

void SwitchFilter::Tap(std::unique_ptr<QKeyEvent> release)
{
    holdTimer_->Stop();
    graceTimer_->Stop();
    holdDue_ = false;
    release_.reset();
    Press tap = std::move(*held_);
    held_.reset();
    // Everything is settled before the tap acts: what it does may wait in
    // a loop of its own (a question), where the switch goes on working.
    if (scanning_) {
        emit Tapped();
        return;
    }
    if (!release)
        release = ReleaseOf(*tap.event);
    const QPointer<QObject> target = tap.target;
    Deliver(target, tap.event.get());
    Deliver(target, release.get());
}

void SwitchFilter::Deliver(QObject *target, QKeyEvent *event)
{
    if (!target)
        return;
    delivering_.push_back(event);
    QCoreApplication::sendEvent(target, event);
    delivering_.erase(std::find(delivering_.begin(), delivering_.end(), event));
}

void SwitchFilter::Hold()
{
    holdTimer_->Stop();
    graceTimer_->Stop();
    holdDue_ = false;
    release_.reset();
    held_.reset();
    emit Held();
}

void SwitchFilter::HoldTimeOut()
{
    if (!held_)
        return;
    // Up just before, or a repeat: the press to come or the grace tells.
    if (release_) {
        holdDue_ = true;
        return;
    }
    swallowed_.insert(held_->key);
    Hold();
}
