// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanClock.h"

#include <algorithm>
#include <vector>

// A clock that moves only when told: testing the scan without waiting for it.
class ManualClock : public ScanClock {
public:
    ManualClock() = default;
    ~ManualClock() override
    {
        // Timers may outlive the clock; they then never fire.
        for (ManualTimer *timer : timers_)
            timer->clock_ = nullptr;
    }
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    std::unique_ptr<Timer> NewTimer() override { return std::make_unique<ManualTimer>(this); }

    // Moves the time on, firing each timer that falls due on the way, in
    // the order they fall due, at its own time.
    void Advance(Duration by)
    {
        const Duration end = now_ + by;
        for (;;) {
            // A timer's callback may start, stop or delete timers: look again each time.
            ManualTimer *next = nullptr;
            for (ManualTimer *timer : timers_)
                if (timer->active_ && timer->due_ <= end && (!next || timer->due_ < next->due_))
                    next = timer;
            if (!next)
                break;
            now_ = std::max(now_, next->due_);
            next->active_ = false;
            if (next->timeout)
                next->timeout();
        }
        now_ = end;
    }
    Duration Now() const override { return now_; }

private:
    class ManualTimer : public ScanClock::Timer {
    public:
        explicit ManualTimer(ManualClock *clock) : clock_(clock) { clock_->timers_.push_back(this); }
        ~ManualTimer() override
        {
            if (clock_)
                std::erase(clock_->timers_, this);
        }

        void Start(Duration after) override
        {
            active_ = true;
            due_ = (clock_ ? clock_->now_ : Duration{0}) + after;
        }
        void Stop() override { active_ = false; }
        bool IsActive() const override { return active_; }

        ManualClock *clock_;
        bool active_ = false;
        Duration due_{0};
    };

    std::vector<ManualTimer *> timers_;
    Duration now_{0};
};
