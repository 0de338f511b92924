// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanClock.h"
#include "scanning/ScanItem.h"

#include <QObject>
#include <memory>
#include <vector>

// Automatic scanning over a tree of items: a highlight steps on its own
// through the items of a level, round and round, and the switch selects the
// one highlighted. A group selected is entered, its first item highlighted
// at once; an item selected does what its click does, and after one step
// without a highlight the scan begins again at the top of whatever the top
// is by then. A group left two rounds without a selection is left for the
// level above, with the group highlighted again.
//
// Steps are counted as the highlights shown on the way to an item: the
// first of each level is one, the next two, and so on.
class ScanEngine : public QObject {
    Q_OBJECT

public:
    using Duration = ScanClock::Duration;
    static constexpr Duration DefaultStep{1500};
    static constexpr Duration FastestStep{1000};
    static constexpr Duration SlowestStep{3000};
    static constexpr Duration StepChange{250};
    // Rounds of a group without a selection before the level above.
    static constexpr int RoundsInGroup = 2;

    // `top` gives the top level's items each time the scan begins there.
    ScanEngine(ScanClock &clock, std::function<ScanItems()> top, QObject *parent = nullptr);
    ~ScanEngine() override;

    // Begins at the top, its first item highlighted at once.
    void Start();
    void Stop();
    bool IsRunning() const { return running_; }

    // The switch went down: the highlight stays where it is, whatever the
    // time, until Select or Unfreeze.
    void Freeze();
    void Unfreeze();
    bool IsFrozen() const { return frozen_; }
    // The switch: selects the item highlighted; the scan goes on.
    void Select();
    // Begins again at the top now, as when the top has changed.
    void Restart();

    // The step time, kept between the fastest and the slowest; false when
    // it was at that end already.
    Duration Step() const { return step_; }
    bool SetStep(Duration step);
    bool Faster() { return SetStep(step_ - StepChange); }
    bool Slower() { return SetStep(step_ + StepChange); }

    // The item highlighted, null when none is; its place, the index at
    // each level from the top.
    const ScanItem *Current() const;
    std::vector<int> CurrentPath() const;

    // The steps to each item under `items`, as the engine shows them,
    // depth first, with the path to it; groups are entered as the engine
    // enters them.
    struct Reach {
        std::vector<QString> path; // names from the top
        int key = -1;
        int steps = 0;
    };
    static std::vector<Reach> StepsToItems(const ScanItems &items);

signals:
    // A new highlight, or none (between a selection and the top again).
    void Highlighted(const ScanItem &item);
    void Cleared();
    // An item is about to do what it does; the highlight is gone already.
    void Selecting(const ScanItem &item);

private:
    struct Level {
        ScanItems items;
        size_t index = 0;
        size_t shown = 0; // highlights since the level was entered
    };

    void Tick();
    void BeginAtTop();
    void Show();
    void Clear();
    void Arm();

    std::unique_ptr<ScanClock::Timer> timer_;
    std::function<ScanItems()> top_;
    std::vector<Level> levels_;
    Duration step_ = DefaultStep;
    bool running_ = false;
    bool highlighted_ = false;
    bool frozen_ = false;
};
