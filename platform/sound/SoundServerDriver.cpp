// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundServerDriver.h"

#include "platform/sound/SoundLog.h"

#include <pulse/rtclock.h>

#include <algorithm>

namespace Platform {
namespace {

// Two channels of native-endian floats at SampleRate, the same layout that Wanted builds in
// frames_ and writes to the stream.
constexpr pa_sample_spec Format{PA_SAMPLE_FLOAT32NE, SoundServerDriver::SampleRate, 2};
// One period in bytes: 2048 frames × 2 channels × 4 bytes = 16384.
constexpr uint32_t PeriodBytes = SoundServerDriver::PeriodFrames * 2 * sizeof(float);

} // namespace

SoundServerDriver::~SoundServerDriver()
{
    // Stopping here ends the loop's thread before the members go, so no callback can reach a
    // driver that is being destroyed.
    Stop();
}

bool SoundServerDriver::Running() const
{
    return running_.load();
}

bool SoundServerDriver::Start(Render render, void *data)
{
    // A second start first tears down the first one's connection, stream and thread.
    Stop();
    render_ = render;
    data_ = data;
    // Sized before the loop's thread starts, because Wanted fills them there and never resizes
    // them.
    left_.resize(PeriodFrames);
    right_.resize(PeriodFrames);
    frames_.resize(PeriodFrames * 2);
    loop_ = pa_threaded_mainloop_new();
    // The context is made only when the loop exists; either being null leads to the same failure,
    // and Stop frees whatever was made.
    context_ = loop_ == nullptr ? nullptr : pa_context_new(pa_threaded_mainloop_get_api(loop_), "Brindolia");
    if (context_ == nullptr) {
        qCWarning(SoundLog, "music output: the sound server's client could not be set up");
        Stop();
        return false;
    }
    // The callback signals the loop, which wakes the waits below so they check the state again.
    pa_context_set_state_callback(context_, &SoundServerDriver::ContextChanged, this);
    // Not yet running: no lock is needed until the loop starts.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        qCWarning(SoundLog, "music output: no sound server: %s", pa_strerror(pa_context_errno(context_)));
        Stop();
        return false;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        qCWarning(SoundLog, "music output: the sound server's client thread could not start");
        Stop();
        return false;
    }

    // The waits below release this lock while they sleep. The deadline sets timedOut_ after
    // StartTimeout (500 ms), so a server that never answers cannot hold the caller longer.
    pa_threaded_mainloop_lock(loop_);
    timedOut_ = false;
    pa_time_event *deadline = pa_context_rttime_new(context_, pa_rtclock_now() + StartTimeout,
                                                    &SoundServerDriver::TimedOut, this);
    pa_context_state_t state;
    // The wait ends on a ready context, a failed or ended one, or the deadline.
    while ((state = pa_context_get_state(context_)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) && !timedOut_)
        pa_threaded_mainloop_wait(loop_);
    if (state == PA_CONTEXT_READY && !timedOut_)
        stream_ = pa_stream_new(context_, "music", &Format, nullptr);
    // stream_ stays null when the context never became ready, and only the report below follows.
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, &SoundServerDriver::StreamChanged, this);
        pa_stream_set_write_callback(stream_, &SoundServerDriver::Wanted, this);
        // Three periods in the server, asked for one at a time; playing starts
        // with the first.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // Three periods are 49152 bytes, 6144 frames, about 139 ms at 44.1 kHz. Playing starts
        // once one period (prebuf) is in, and Wanted is asked for at least a period at a time
        // (minreq).
        attr.tlength = 3 * PeriodBytes;
        attr.prebuf = PeriodBytes;
        attr.minreq = PeriodBytes;
        attr.fragsize = static_cast<uint32_t>(-1);
        // PA_STREAM_ADJUST_LATENCY lets the server fit its latency to tlength.
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) == 0) {
            pa_stream_state_t streamState;
            while ((streamState = pa_stream_get_state(stream_)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(streamState)
                   && !timedOut_)
                pa_threaded_mainloop_wait(loop_);
            // Running only when the stream is ready and the context is still good; a context that
            // failed during this wait leaves it false.
            running_.store(streamState == PA_STREAM_READY
                           && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)));
        }
    }
    // The timeout is told first, since it also leaves the context or the stream short of ready.
    if (!running_.load()) {
        if (timedOut_)
            qCWarning(SoundLog, "music output: the sound server did not answer within %llu ms",
                      static_cast<unsigned long long>(StartTimeout / PA_USEC_PER_MSEC));
        else if (pa_context_get_state(context_) != PA_CONTEXT_READY)
            qCWarning(SoundLog, "music output: no sound server: %s", pa_strerror(pa_context_errno(context_)));
        else
            qCWarning(SoundLog, "music output: the sound server refused the music's stream: %s",
                      pa_strerror(pa_context_errno(context_)));
    }
    // Freed on every path, under the lock, so TimedOut cannot fire after Start has returned.
    if (deadline != nullptr)
        pa_threaded_mainloop_get_api(loop_)->time_free(deadline);
    pa_threaded_mainloop_unlock(loop_);
    // Stop takes the lock itself and then stops the loop's thread, which is not done from under
    // the lock.
    if (!running_.load()) {
        Stop();
        return false;
    }
    return true;
}

void SoundServerDriver::Stop()
{
    // Cleared first, so the callbacks' exchange finds it false and does not report a loss that
    // this stop caused.
    running_.store(false);
    // With no loop there is nothing to free, so calling Stop twice, or before any start, does
    // nothing.
    if (loop_ == nullptr)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
        // The callbacks are cleared before disconnecting, so the state changes that the disconnect
        // causes do not call back into the driver.
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    // Stopped after unlocking; once the loop is freed, no callback can run.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void SoundServerDriver::ContextChanged(pa_context *context, void *self)
{
    // Only the call that turns running_ from true to false writes the line; a start that is
    // failing has not set it yet, so it stays silent here.
    auto *driver = static_cast<SoundServerDriver *>(self);
    // Told once, when a running output loses its server; a failing start
    // tells its own reason.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && driver->running_.exchange(false))
        qCWarning(SoundLog, "music output: the sound server went away: %s", pa_strerror(pa_context_errno(context)));
    // Wakes Start's wait so it looks at the new state.
    pa_threaded_mainloop_signal(driver->loop_, 0);
}

void SoundServerDriver::StreamChanged(pa_stream *stream, void *self)
{
    auto *driver = static_cast<SoundServerDriver *>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && driver->running_.exchange(false))
        qCWarning(SoundLog, "music output: the sound server ended the music's stream: %s",
                  pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
    pa_threaded_mainloop_signal(driver->loop_, 0);
}

void SoundServerDriver::TimedOut(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
{
    auto *driver = static_cast<SoundServerDriver *>(self);
    // Set on the loop's thread, which holds the loop's lock while it runs callbacks, the same lock
    // that Start reads it under.
    driver->timedOut_ = true;
    pa_threaded_mainloop_signal(driver->loop_, 0);
}

void SoundServerDriver::Wanted(pa_stream *stream, size_t bytes, void *self)
{
    auto *driver = static_cast<SoundServerDriver *>(self);
    // Eight bytes per stereo frame: a request of 16384 bytes is 2048 frames.
    size_t frames = bytes / (2 * sizeof(float));
    while (frames > 0) {
        // Capped at PeriodFrames so the buffers sized in Start are enough: 5000 frames are
        // rendered as 2048, 2048 and 904.
        const int n = static_cast<int>(std::min<size_t>(frames, PeriodFrames));
        driver->render_(driver->data_, n, driver->left_.data(), driver->right_.data());
        // Interleaved as left, right, left, right, as Format describes.
        for (int i = 0; i < n; ++i) {
            driver->frames_[2 * static_cast<size_t>(i)] = driver->left_[static_cast<size_t>(i)];
            driver->frames_[2 * static_cast<size_t>(i) + 1] = driver->right_[static_cast<size_t>(i)];
        }
        // A failed write ends this request; the frames still owed are not rendered.
        if (pa_stream_write(stream, driver->frames_.data(), static_cast<size_t>(n) * 2 * sizeof(float), nullptr, 0,
                            PA_SEEK_RELATIVE)
            < 0)
            return;
        frames -= static_cast<size_t>(n);
    }
}

} // namespace Platform
