// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanClock.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// The one switch, watched for the whole program: Space, Return or Enter
// without modifiers. Each press is held back until its release. A short
// one is a tap: outside scanning it goes on, as a press and its release,
// to where it was going, so that the key does what it always did; while
// scanning it selects. One held for the hold time starts or stops scanning
// and reaches no control; another key going down meanwhile makes it a tap
// (someone typing). While scanning, Escape stops it and + and - change its
// pace; outside scanning those keys go where they go.
//
// A key held down repeats. An X server sends each repeat as a release and a
// press with one time stamp, which Qt does not always recognise; so a
// release that comes after RepeatFloor is kept for up to RepeatGrace, and
// a press of the key with its time stamp makes the two a repeat.
class SwitchFilter : public QObject {
    Q_OBJECT

public:
    static constexpr ScanClock::Duration HoldTime{2000};
    // Shorter than any keyboard's delay before it repeats.
    static constexpr ScanClock::Duration RepeatFloor{100};
    static constexpr ScanClock::Duration RepeatGrace{100};

    // Watches the events of `watched` and of everything it delivers to:
    // the application, for the whole program.
    SwitchFilter(ScanClock &clock, QObject *watched, QObject *parent = nullptr);
    ~SwitchFilter() override;

    void SetScanning(bool scanning) { scanning_ = scanning; }
    bool IsScanning() const { return scanning_; }

signals:
    void Tapped();    // while scanning
    void Held();      // held for the hold time, scanning or not
    void StopAsked(); // Escape, while scanning
    void FasterAsked();
    void SlowerAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Press {
        int key;
        QPointer<QObject> target;
        std::unique_ptr<QKeyEvent> event;
    };

    bool OnSwitch(QObject *watched, QKeyEvent *key);
    bool OnOther(QKeyEvent *key);
    // A release of a key whose rest is swallowed: the key may be still down.
    bool SwallowRelease(const QKeyEvent *key);
    bool IsRepeatOfSwallowed(const QKeyEvent *key) const;
    // The key held is a tap after all: its release, when it has come.
    void EndAsTap();
    void Tap(std::unique_ptr<QKeyEvent> release);
    void HoldTimeOut();
    void Deliver(QObject *target, QKeyEvent *event);

    QPointer<QObject> watched_;
    std::unique_ptr<ScanClock::Timer> holdTimer_;
    std::unique_ptr<ScanClock::Timer> graceTimer_;
    std::optional<Press> held_;
    std::unique_ptr<QKeyEvent> release_; // the held key's, perhaps a repeat's
    bool holdDue_ = false;               // the hold time passed while release_ waited
    std::set<int> swallowed_;            // keys whose release must not go on
    struct {
        int key = 0;
        quint64 timestamp = 0;
    } lastSwallowed_; // the last release swallowed
    std::vector<const QEvent *> delivering_;
    bool scanning_ = false;
};
