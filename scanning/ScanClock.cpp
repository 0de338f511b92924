// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ScanClock.h"

#include <QTimer>

namespace {

class EventLoopTimer : public ScanClock::Timer {
public:
    EventLoopTimer()
    {
        timer_.setSingleShot(true);
        // A precise timer keeps the scan's steps close to their millisecond length.
        timer_.setTimerType(Qt::PreciseTimer);
        // The timer is the connection's context, so the connection ends when the timer is
        // destroyed. A timer with no timeout set fires silently.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (timeout)
                timeout();
        });
    }

    // Starting an active QTimer restarts it, as the Timer contract requires.
    void Start(ScanClock::Duration after) override { timer_.start(after); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class EventLoopClock : public ScanClock {
public:
    std::unique_ptr<Timer> NewTimer() override { return std::make_unique<EventLoopTimer>(); }
    Duration Now() const override
    {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }
};

} // namespace

ScanClock &ScanClock::System()
{
    // Made on first call and then shared by every caller.
    static EventLoopClock clock;
    return clock;
}
