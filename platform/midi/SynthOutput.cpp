// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/SynthOutput.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Below this a sample is silence (about -80 dB): the end of a reverb tail.
constexpr float Silence = 1e-4f;

} // namespace

SynthOutput::SynthOutput(std::unique_ptr<AudioDriver> driver, Source source, Timing timing)
    : driver_(std::move(driver)), source_(std::move(source)), timing_(timing)
{
}

SynthOutput::~SynthOutput()
{
    Close();
}

bool SynthOutput::Open()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_ && driver_->Running()) {
            // The music about to start must not find it closed by the watcher.
            quietFrames_.store(0);
            return true;
        }
    }
    Close();
    quietFrames_.store(0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!driver_->Start(&SynthOutput::Render, this))
            return false;
        open_ = true;
        closing_ = false;
    }
    watcher_ = std::thread(&SynthOutput::Watch, this);
    return true;
}

void SynthOutput::Close()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_)
        driver_->Stop();
    open_ = false;
}

bool SynthOutput::IsOpen() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

void SynthOutput::Render(void *self, int frames, float *left, float *right)
{
    auto *output = static_cast<SynthOutput *>(self);
    const bool playing = output->source_(frames, left, right);
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (playing || peak > Silence)
        output->quietFrames_.store(0);
    else
        output->quietFrames_.fetch_add(frames);
}

void SynthOutput::Watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!closing_) {
        wake_.wait_for(lock, timing_.poll);
        if (closing_)
            break;
        if (quietFrames_.load() >= timing_.quietFrames || !driver_->Running()) {
            // Render never takes the lock, so the driver's thread can end.
            driver_->Stop();
            open_ = false;
            return;
        }
    }
}

} // namespace Platform
