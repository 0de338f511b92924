// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudioDriver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The synthesizer's way to the speakers, open only while there is something
// to hear: opened when music starts, closed once it has been silent for a
// moment (the tune ended, was stopped or paused) or its output has gone (the
// sound server went away), opened afresh by the next music. While closed,
// nothing of it runs.
namespace Platform {

class SynthOutput {
public:
    // Renders frames samples into left and right, on the output's thread;
    // answers whether music is still being played, silent notes included.
    using Source = std::function<bool(int frames, float *left, float *right)>;

    struct Timing {
        std::chrono::milliseconds poll{250}; // how often an open output is looked at
        // How much silence, in frames rendered, after the music before it
        // closes. Counted in what was rendered, not in time: a sound server
        // may ask for nothing for a while, and that is no silence.
        std::int64_t quietFrames = 44100;
    };

    SynthOutput(std::unique_ptr<AudioDriver> driver, Source source, Timing timing);
    ~SynthOutput();
    SynthOutput(const SynthOutput &) = delete;
    SynthOutput &operator=(const SynthOutput &) = delete;

    // Opens the output unless it is open and running; false when none can
    // be had. An open output is kept for at least the quiet time from now.
    bool Open();
    void Close();
    bool IsOpen() const;

private:
    static void Render(void *self, int frames, float *left, float *right);
    void Watch();

    std::unique_ptr<AudioDriver> driver_;
    Source source_;
    Timing timing_;

    mutable std::mutex mutex_; // guards open_ and closing_; held while the driver starts and stops
    std::condition_variable wake_;
    bool open_ = false;
    bool closing_ = false;
    std::thread watcher_; // runs while the output is open

    // Silent frames rendered since the music or the last sound, written by
    // the output's thread.
    std::atomic<std::int64_t> quietFrames_{0};
};

} // namespace Platform
