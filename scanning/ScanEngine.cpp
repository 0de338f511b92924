// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ScanEngine.h"

#include <algorithm>
#include <utility>

ScanEngine::ScanEngine(ScanClock &clock, std::function<ScanItems()> top, QObject *parent)
    : QObject(parent), timer_(clock.NewTimer()), top_(std::move(top))
{
    timer_->timeout = [this] { Tick(); };
}

ScanEngine::~ScanEngine() = default;

void ScanEngine::Start()
{
    running_ = true;
    BeginAtTop();
}

void ScanEngine::Stop()
{
    running_ = false;
    frozen_ = false;
    timer_->Stop();
    Clear();
}

void ScanEngine::Restart()
{
    if (running_)
        BeginAtTop();
}

void ScanEngine::BeginAtTop()
{
    ScanItems items = top_ ? top_() : ScanItems();
    if (items.empty()) {
        // Nothing to scan here yet (a window still opening): look again
        // after a step.
        Clear();
        Arm();
        return;
    }
    levels_.clear();
    levels_.push_back(Level{std::move(items), 0, 1});
    Show();
    Arm();
}

void ScanEngine::Tick()
{
    if (!running_)
        return;
    if (levels_.empty()) {
        BeginAtTop();
        return;
    }
    Level &level = levels_.back();
    if (levels_.size() > 1 && level.shown >= RoundsInGroup * level.items.size()) {
        levels_.pop_back();
        levels_.back().shown = 1;
    } else {
        level.index = (level.index + 1) % level.items.size();
        ++level.shown;
    }
    Show();
    Arm();
}

void ScanEngine::Freeze()
{
    if (!running_)
        return;
    frozen_ = true;
    timer_->Stop();
}

void ScanEngine::Unfreeze()
{
    if (!std::exchange(frozen_, false) || !running_)
        return;
    // The highlight on show gets a whole step again.
    Arm();
}

void ScanEngine::Select()
{
    if (!running_ || levels_.empty()) {
        Unfreeze(); // between a selection and the top: nothing to select
        return;
    }
    frozen_ = false;
    const ScanItem item = levels_.back().items[levels_.back().index];
    if (item.IsGroup()) {
        ScanItems children = item.children();
        if (!children.empty())
            levels_.push_back(Level{std::move(children), 0, 1});
        Show();
        Arm();
        return;
    }
    // The highlight goes before the item acts, so that nothing it takes
    // a picture of (the printed page) shows it. The item may run a loop of
    // its own (a question that waits for its answer) in which the scan goes
    // on at the top of the question: everything is set before it acts.
    Clear();
    Arm();
    emit Selecting(item);
    if (item.select)
        item.select();
}

bool ScanEngine::SetStep(Duration step)
{
    const Duration kept = std::clamp(step, FastestStep, SlowestStep);
    if (kept == step_)
        return false;
    step_ = kept;
    // The new pace counts from now.
    if (running_ && timer_->IsActive())
        Arm();
    return true;
}

const ScanItem *ScanEngine::Current() const
{
    if (levels_.empty())
        return nullptr;
    const Level &level = levels_.back();
    return &level.items[level.index];
}

std::vector<int> ScanEngine::CurrentPath() const
{
    std::vector<int> path;
    for (const Level &level : levels_)
        path.push_back(static_cast<int>(level.index));
    return path;
}

void ScanEngine::Show()
{
    highlighted_ = true;
    // A copy: whoever is told may begin the scan again, and the levels
    // with it.
    const ScanItem item = *Current();
    emit Highlighted(item);
}

void ScanEngine::Clear()
{
    levels_.clear();
    if (!highlighted_)
        return;
    highlighted_ = false;
    emit Cleared();
}

void ScanEngine::Arm()
{
    if (frozen_)
        return; // stepping again once the switch is up
    timer_->Start(step_);
}

namespace {

void CollectSteps(const ScanItems &items, std::vector<QString> &path, int before,
                  std::vector<ScanEngine::Reach> &out)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const ScanItem &item = items[i];
        const int steps = before + static_cast<int>(i) + 1;
        path.push_back(item.name);
        if (item.IsGroup())
            CollectSteps(item.children(), path, steps, out);
        else
            out.push_back(ScanEngine::Reach{path, item.key, steps});
        path.pop_back();
    }
}

} // namespace

std::vector<ScanEngine::Reach> ScanEngine::StepsToItems(const ScanItems &items)
{
    std::vector<QString> path;
    std::vector<Reach> out;
    CollectSteps(items, path, 0, out);
    return out;
}
