// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

// The time scanning runs on: the steps of the highlight and the holding of
// the switch. The program's runs on the event loop's timers; tests move
// theirs by hand.
class ScanClock {
public:
    using Duration = std::chrono::milliseconds;

    // A one-shot timer of the clock.
    class Timer {
    public:
        virtual ~Timer() = default;
        // Calls `timeout` once `after` has passed; starting again restarts it.
        virtual void Start(Duration after) = 0;
        virtual void Stop() = 0;
        virtual bool IsActive() const = 0;

        std::function<void()> timeout;
    };

    virtual ~ScanClock() = default;
    virtual std::unique_ptr<Timer> NewTimer() = 0;
    // The time now, from any fixed start: for measuring how long apart
    // two events came.
    virtual Duration Now() const = 0;

    // The event loop's clock, shared by the whole program.
    static ScanClock &System();
};
