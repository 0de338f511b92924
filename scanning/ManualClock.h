// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanClock.h"

#include <vector>

// A clock that moves only when told: counting and testing the scan without
// waiting for it.
class ManualClock : public ScanClock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    std::unique_ptr<Timer> NewTimer() override;

    // Moves the time on, firing each timer that falls due on the way, in
    // the order they fall due, at its own time.
    void Advance(Duration by);
    Duration Now() const { return now_; }

private:
    class ManualTimer;
    std::vector<ManualTimer *> timers_;
    Duration now_{0};
};
