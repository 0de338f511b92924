#pragma once

#include "platform/AudioDriver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The synthesizer's way to the speakers, open only while there is something
// to hear: opened when music starts, closed once it has been silent for a
// moment (the tune ended, was stopped or paused), and replaced when its
// thread has stopped (the sound server went away). While closed, nothing of
// it runs.
namespace Platform {

class SynthOutput {
public:
    // Renders frames samples into left and right, on the output's thread;
    // answers whether music is still being played, silent notes included.
    using Source = std::function<bool(int frames, float *left, float *right)>;

    struct Timing {
        std::chrono::milliseconds poll{250};    // how often an open output is looked at
        std::chrono::milliseconds quiet{1000};  // silence after the music before it closes
        std::chrono::milliseconds stalled{1000}; // no rendering for this long: its thread has stopped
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
    using Clock = std::chrono::steady_clock;

    static void Render(void *self, int frames, float *left, float *right);
    static std::int64_t Now();
    void Watch();

    std::unique_ptr<AudioDriver> driver_;
    Source source_;
    Timing timing_;

    mutable std::mutex mutex_; // guards open_ and closing_; held while the driver starts and stops
    std::condition_variable wake_;
    bool open_ = false;
    bool closing_ = false;
    std::thread watcher_; // runs while the output is open

    // Steady-clock nanoseconds, written by the output's thread.
    std::atomic<std::int64_t> lastHeard_{0};
    std::atomic<std::int64_t> lastRendered_{0};
};

} // namespace Platform
