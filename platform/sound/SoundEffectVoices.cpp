// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundEffectVoices.h"

#include "platform/files/RegularFile.h"
#include "platform/sound/SoundLog.h"
#include "platform/sound/SoundServerDriver.h"

#include <pulse/simple.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// An effect lasts a second or two. A file or a sound far larger is not one:
// read whole, it would swell the program for nothing.
constexpr std::int64_t MaxFileBytes = 16 * Platform::RegularFile::MiB;
constexpr std::int64_t MaxSamples = std::int64_t{4} << 20; // 16 MiB decoded, 47 s of stereo at 44.1 kHz

// A sound, read whole when its voice is made.
struct Sound {
    QByteArray name; // for diagnostic lines
    std::vector<float> samples; // interleaved
    pa_sample_spec format{};

    size_t FrameBytes() const { return pa_frame_size(&format); }
    size_t Bytes(int ms) const { return pa_usec_to_bytes(static_cast<pa_usec_t>(ms) * 1000, &format); }
};

// A damaged effect is read again at each press, in case it was mended
// meanwhile; what is wrong with it is written once for each cause, not at
// every press.
void TellOnce(const QByteArray &file, const QString &problem)
{
    static std::mutex mutex;
    static auto *told = new std::map<QByteArray, QString>;
    const std::lock_guard<std::mutex> lock(mutex);
    if (problem.isEmpty()) {
        told->erase(file);
        return;
    }
    if (!SoundLog().isWarningEnabled())
        return;
    QString &last = (*told)[file];
    if (last == problem)
        return;
    last = problem;
    qCWarning(SoundLog, "sound effect \"%s\" %s", file.constData(), qUtf8Printable(problem));
}

std::shared_ptr<const Sound> ReadSound(const QString &file, QString &problem)
{
    const QByteArray name = file.toUtf8();
    Platform::RegularFile checked(file, MaxFileBytes);
    if (!checked.IsOpen()) {
        problem = QStringLiteral("refused: ") + checked.Error();
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE *in = sf_open_fd(checked.Descriptor(), SFM_READ, &info, SF_FALSE);
    if (in == nullptr) {
        problem = QStringLiteral("cannot be read: ") + QString::fromUtf8(sf_strerror(nullptr));
        return nullptr;
    }
    auto sound = std::make_shared<Sound>();
    sound->name = name;
    sound->format = {PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(info.samplerate), static_cast<uint8_t>(info.channels)};
    bool usable = info.frames > 0 && info.channels > 0 && info.channels <= static_cast<int>(PA_CHANNELS_MAX)
                  && pa_sample_spec_valid(&sound->format) != 0;
    if (!usable)
        problem = QStringLiteral("holds no sound that can be played (%1 frames, %2 channels, %3 Hz)")
                      .arg(static_cast<long long>(info.frames))
                      .arg(info.channels)
                      .arg(info.samplerate);
    // Counted before anything is decoded: a compressed file may stand for
    // far more than its size.
    if (usable && info.frames > MaxSamples / info.channels) {
        problem = QStringLiteral("refused: %1 samples once decoded, more than the %2 allowed")
                      .arg(static_cast<long long>(info.frames) * info.channels)
                      .arg(static_cast<long long>(MaxSamples));
        usable = false;
    }
    if (usable) {
        sound->samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        const sf_count_t read = sf_readf_float(in, sound->samples.data(), info.frames);
        sound->samples.resize(static_cast<size_t>(std::max<sf_count_t>(read, 0)) * static_cast<size_t>(info.channels));
        if (sound->samples.empty())
            problem = QStringLiteral("cannot be read: no sound data (%1)").arg(QString::fromUtf8(sf_strerror(in)));
    }
    sf_close(in);
    if (sound->samples.empty())
        return nullptr;
    return sound;
}

using Clock = std::chrono::steady_clock;

// A server that has not taken a connection within this time is not
// answering: further playings of the voice are not started while it waits,
// so a hung server does not gather a waiting thread for every press.
constexpr auto Unanswered = std::chrono::milliseconds(250);
// A sound that would start later than this after its press is no longer an
// answer to it, and is not played.
constexpr auto TooLate = std::chrono::seconds(1);

// One playing of a sound, on a thread of its own with its own connection to
// the sound server: nothing is held while nothing sounds, and a server that
// went away and came back is simply found again by the next playing.
struct Playing {
    const Clock::time_point started = Clock::now();
    std::atomic<bool> stop{false};
    std::atomic<bool> connecting{true};
    std::atomic<bool> done{false};
    std::thread thread;

    explicit Playing(std::shared_ptr<const Sound> sound)
        : thread([this, sound = std::move(sound)] {
              Run(*sound);
              done.store(true);
          })
    {
    }

    bool Unanswering() const { return connecting.load() && Clock::now() - started > Unanswered; }

    void Run(const Sound &sound)
    {
        // A short buffer, written a little at a time, so that a stop is
        // heard at once.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(sound.Bytes(40));
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        int error = 0;
        pa_simple *stream = pa_simple_new(nullptr, "Brindolia", PA_STREAM_PLAYBACK, nullptr, "effect",
                                          &sound.format, nullptr, &attr, &error);
        connecting.store(false);
        if (stream == nullptr) {
            // No sound server: not heard, nothing waits.
            qCWarning(SoundLog, "sound effect \"%s\" not heard: no sound server: %s", sound.name.constData(),
                      pa_strerror(error));
            return;
        }
        if (Clock::now() - started > TooLate) {
            qCWarning(SoundLog, "sound effect \"%s\" dropped: the sound server took more than %lld ms to answer",
                      sound.name.constData(),
                      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(TooLate).count()));
            pa_simple_free(stream);
            return;
        }
        const auto *bytes = reinterpret_cast<const char *>(sound.samples.data());
        const size_t total = sound.samples.size() * sizeof(float);
        const size_t chunk = std::max(sound.Bytes(10) / sound.FrameBytes(), size_t{1}) * sound.FrameBytes();
        bool failed = false;
        for (size_t at = 0; at < total && !stop.load() && !failed; at += chunk)
            failed = pa_simple_write(stream, bytes + at, std::min(chunk, total - at), &error) < 0;
        if (failed)
            qCWarning(SoundLog, "sound effect \"%s\" cut short: %s", sound.name.constData(), pa_strerror(error));
        if (stop.load())
            pa_simple_flush(stream, &error);
        else if (!failed)
            pa_simple_drain(stream, &error);
        pa_simple_free(stream);
    }
};

class ServerVoice : public Platform::WaveVoice {
public:
    explicit ServerVoice(std::shared_ptr<const Sound> sound) : sound_(std::move(sound)) {}

    ~ServerVoice() override
    {
        for (Playing &p : playings_)
            p.stop.store(true);
        for (Playing &p : playings_)
            p.thread.join();
    }

    void Play() override
    {
        Stop();
        // Playings that have ended are let go; one being stopped ends by itself.
        playings_.remove_if([](Playing &p) {
            if (!p.done.load())
                return false;
            p.thread.join();
            return true;
        });
        if (std::any_of(playings_.begin(), playings_.end(), [](const Playing &p) { return p.Unanswering(); })) {
            // Not heard, like a sound with no server.
            qCWarning(SoundLog, "sound effect \"%s\" not heard: the sound server is not answering",
                      sound_->name.constData());
            return;
        }
        current_ = &playings_.emplace_back(sound_);
    }

    void Stop() override
    {
        if (current_ != nullptr)
            current_->stop.store(true);
        current_ = nullptr;
    }

private:
    std::shared_ptr<const Sound> sound_;
    std::list<Playing> playings_;
    Playing *current_ = nullptr;
};

} // namespace

extern "C" {

Platform::WaveVoice *BrindoliaNewSoundEffectVoice(const QString &file)
{
    QString problem;
    std::shared_ptr<const Sound> sound = ReadSound(file, problem);
    TellOnce(file.toUtf8(), problem);
    if (sound == nullptr)
        return nullptr;
    return new ServerVoice(std::move(sound));
}

Platform::AudioDriver *BrindoliaNewSoundServerDriver()
{
    return new Platform::SoundServerDriver;
}

} // extern "C"
