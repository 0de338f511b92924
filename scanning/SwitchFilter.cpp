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

} // namespace

SwitchFilter::SwitchFilter(ScanClock &clock, QObject *watched, QObject *parent)
    : QObject(parent), watched_(watched), holdTimer_(clock.NewTimer())
{
    holdTimer_->timeout = [this] { HoldTimeOut(); };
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
    return OnKey(watched, static_cast<QKeyEvent *>(event));
}

bool SwitchFilter::OnKey(QObject *watched, QKeyEvent *key)
{
    const bool press = key->type() == QEvent::KeyPress;
    const int code = key->key();

    if (IsSwitch(key)) {
        const bool ours = (held_ && held_->key == code) || swallowed_.count(code) != 0;
        if (key->isAutoRepeat()) {
            // A key held down repeats; the press counts once.
            if (!ours)
                return false;
            key->accept();
            return true;
        }
        if (press) {
            // Another switch key while one is held: the first was a tap.
            if (held_) {
                swallowed_.insert(held_->key);
                Tap(nullptr);
            }
            swallowed_.erase(code);
            held_ = Press{code, watched, std::unique_ptr<QKeyEvent>(key->clone())};
            holdTimer_->Start(HoldTime);
            key->accept();
            return true;
        }
        if (held_ && held_->key == code) {
            Tap(std::unique_ptr<QKeyEvent>(key->clone()));
            key->accept();
            return true;
        }
        if (swallowed_.erase(code) != 0) {
            key->accept();
            return true;
        }
        return false; // a release whose press went elsewhere
    }

    // Another key going down while the switch is held is typing, not a
    // hold: the switch was a tap, and goes on first, in the order typed.
    if (press && !key->isAutoRepeat() && held_ && !scanning_) {
        swallowed_.insert(held_->key);
        Tap(nullptr);
    }

    // The rest of a key that stopped the scan or changed its pace.
    if (swallowed_.count(code) != 0) {
        if (key->isAutoRepeat() || !press) {
            if (!press && !key->isAutoRepeat())
                swallowed_.erase(code);
            key->accept();
            return true;
        }
        swallowed_.erase(code); // its release went elsewhere
    }
    if (!scanning_ || !press)
        return false;
    if (code == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (!key->isAutoRepeat()) {
            swallowed_.insert(code);
            emit StopAsked();
        }
        key->accept();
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
        key->accept();
        return true;
    }
    return false;
}

void SwitchFilter::Tap(std::unique_ptr<QKeyEvent> release)
{
    holdTimer_->Stop();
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

void SwitchFilter::HoldTimeOut()
{
    if (!held_)
        return;
    swallowed_.insert(held_->key);
    held_.reset();
    emit Held();
}
