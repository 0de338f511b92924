// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudioDriver.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <vector>

// The synthesizer's stream on the desktop's sound server, part of the sound
// server module. Its one thread is the connection's own: it wakes once a
// period to render what the server asks for, and not at all once stopped.
namespace Platform {

class SoundServerDriver : public AudioDriver {
public:
    static constexpr int SampleRate = 44100;
    // How many frames are rendered and handed over at once: larger costs
    // fewer wake-ups; the first period is heard as soon as it is written.
    static constexpr int PeriodFrames = 2048;
    // How long a start waits for the server to take the stream. A healthy
    // local server answers within milliseconds; one that has stopped
    // answering must not hold the caller, the window's thread, for longer.
    static constexpr pa_usec_t StartTimeout = 500 * PA_USEC_PER_MSEC;

    SoundServerDriver() = default;
    ~SoundServerDriver() override;
    SoundServerDriver(const SoundServerDriver &) = delete;
    SoundServerDriver &operator=(const SoundServerDriver &) = delete;

    bool Start(Render render, void *data) override;
    void Stop() override;
    bool Running() const override;

private:
    static void ContextChanged(pa_context *context, void *self);
    static void StreamChanged(pa_stream *stream, void *self);
    static void Wanted(pa_stream *stream, size_t bytes, void *self);
    static void TimedOut(pa_mainloop_api *api, pa_time_event *event, const struct timeval *when, void *self);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    Render render_ = nullptr;
    void *data_ = nullptr;
    std::vector<float> left_, right_, frames_;
    std::atomic<bool> running_{false};
    bool timedOut_ = false; // under the loop's lock
};

} // namespace Platform
