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
// without modifiers. Each press is held back until its release. One that
// lasts less than the hold time, counted from the key going down, is a tap:
// outside scanning it goes on, as a press and its release, to where it was
// going, so that the key does what it always did; while scanning it selects
// what was highlighted when it went down (Pressed asks the scan to stand
// still). One that lasts the hold time starts or stops scanning and
// reaches no control; another key going down meanwhile makes it a tap
// (someone typing). While scanning, Escape stops it and + and - change its
// pace; outside scanning those keys go where they go.
//
// How long a press lasted is read from the events' time stamps where they
// have them (an X server's), so that a busy program does not move the line
// between a tap and a hold; the clock stands in where they do not.
//
// A switch bounces as it comes up, and a child often presses twice: a
// press of a switch key less than BounceTime after the last one came up is
// dropped, with its release.
//
// A key held down repeats. An X server sends each repeat as a release and a
// press with one time stamp, which Qt does not always recognise; so a
// release that comes after RepeatFloor is kept for up to RepeatGrace, and
// a press of the key with its time stamp makes the two a repeat. Under a
// screen reader, keys arrive as copies without time stamps: there a press
// of the key within RepeatGrace of its release is the repeat.
class SwitchFilter : public QObject {
    Q_OBJECT

public:
    static constexpr ScanClock::Duration HoldTime{2000};
    // The hold time has passed and no release has come: it may be on its
    // way still, a little behind the switch. A repeat of the key after the
    // hold time tells at once that it is still down.
    static constexpr ScanClock::Duration HoldSettle{100};
    // Shorter than any keyboard's delay before it repeats.
    static constexpr ScanClock::Duration RepeatFloor{100};
    static constexpr ScanClock::Duration RepeatGrace{100};
    // Longer than a switch's bounce and most double presses; half the
    // fastest step of the scan, so that a group's first item, highlighted
    // at once, can still be chosen in its first step.
    static constexpr ScanClock::Duration BounceTime{500};

    // Watches the events of `watched` and of everything it delivers to:
    // the application, for the whole program.
    SwitchFilter(ScanClock &clock, QObject *watched, QObject *parent = nullptr);
    ~SwitchFilter() override;

    void SetScanning(bool scanning) { scanning_ = scanning; }
    bool IsScanning() const { return scanning_; }

signals:
    void Pressed();   // while scanning: the switch went down, a tap or a hold to come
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
        ScanClock::Duration at; // on the clock, as it came
    };
    struct Release {
        std::unique_ptr<QKeyEvent> event;
        ScanClock::Duration at;
    };

    bool OnSwitch(QObject *watched, QKeyEvent *key);
    bool OnOther(QKeyEvent *key);
    // A release of a key whose rest is swallowed: the key may be still down.
    bool SwallowRelease(const QKeyEvent *key);
    bool IsRepeatOfSwallowed(const QKeyEvent *key) const;
    // How long the key held had been down at this event of it.
    ScanClock::Duration DownFor(const QKeyEvent *key, ScanClock::Duration at) const;
    bool Bounces(const QKeyEvent *press) const;
    void NoteUp(const QKeyEvent *release, ScanClock::Duration at);
    // The key held has come up: a tap or a hold, by how long it was down.
    void Finish(Release release);
    // A repeat of the key held: a hold once the hold time has passed.
    void OnRepeat(const QKeyEvent *key);
    // Ends the press of the key held now: by its release if it has come,
    // else as a tap whose release is yet to come (another key went down).
    void EndNow();
    void Tap(std::unique_ptr<QKeyEvent> release);
    void Hold();
    void HoldTimeOut();
    void Deliver(QObject *target, QKeyEvent *event);

    ScanClock &clock_;
    QPointer<QObject> watched_;
    std::unique_ptr<ScanClock::Timer> holdTimer_;
    std::unique_ptr<ScanClock::Timer> graceTimer_;
    std::optional<Press> held_;
    std::optional<Release> release_; // the held key's, perhaps a repeat's
    bool holdDue_ = false;           // the hold timer ran out while release_ waited
    std::set<int> swallowed_;        // keys whose release must not go on
    struct {
        int key = 0;
        quint64 timestamp = 0;
    } lastSwallowed_; // the last release swallowed
    std::optional<std::pair<quint64, ScanClock::Duration>> lastUp_; // the switch's last release
    std::vector<const QEvent *> delivering_;
    bool scanning_ = false;
};
