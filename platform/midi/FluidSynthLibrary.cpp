// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/FluidSynthLibrary.h"

#include "platform/sound/SoundLog.h"

#include <QFile>
#include <QRegularExpression>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// The headers must be those of the library loaded: its file name changed
// with the 2.2 series.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2 && FLUIDSYNTH_VERSION_MINOR >= 2,
              "the FluidSynth headers do not match " BRINDOLIA_FLUIDSYNTH_LIBRARY);

namespace Platform {
namespace {

// FluidSynth may repeat a message for every note, on the output's thread (a
// tune that wants more voices than the synthesizer has): a few lines of one
// kind, told apart by their words without the numbers, are written in a
// while, and then how many more were left out.
class Throttle {
public:
    // Whether the message may be written now; left is set to how many of
    // its kind were left out before it.
    bool Take(const char *message, int &left)
    {
        QByteArray kind(message);
        kind.removeIf([](char c) { return c >= '0' && c <= '9'; });
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        Count &count = counts_[kind.toStdString()];
        left = 0;
        if (now - count.since >= Period) {
            count.since = now;
            count.written = 0;
            left = std::exchange(count.skipped, 0);
        }
        if (count.written >= Lines) {
            ++count.skipped;
            return false;
        }
        ++count.written;
        return true;
    }

private:
    struct Count {
        std::chrono::steady_clock::time_point since{};
        int written = 0;
        int skipped = 0;
    };
    static constexpr int Lines = 5;
    static constexpr auto Period = std::chrono::seconds(10);
    std::mutex mutex_;
    std::map<std::string, Count> counts_;
};

thread_local QStringList *kept = nullptr;

// The library knows a file by the name it was handed, the descriptor's
// ("/proc/self/fd/10"); a person knows it by its path.
QString WithPaths(const char *message)
{
    static const QRegularExpression descriptor(QStringLiteral("/proc/self/fd/[0-9]+"));
    QString text = QString::fromUtf8(message);
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = descriptor.match(text, from)).hasMatch()) {
        char *real = realpath(match.captured().toUtf8().constData(), nullptr);
        const QString path = real != nullptr ? QFile::decodeName(real) : match.captured();
        std::free(real);
        text.replace(match.capturedStart(), match.capturedLength(), path);
        from = match.capturedStart() + path.size();
    }
    return text;
}

void LibraryLog(int level, const char *message, void *)
{
    // Its information and debugging lines ("Division=480", "tempo=...")
    // describe a healthy run, and would only be read as faults.
    if (level > FLUID_WARN)
        return;
    if (kept != nullptr) {
        kept->append(WithPaths(message));
        return;
    }
    if (!SoundLog().isWarningEnabled())
        return;
    static Throttle *const throttle = new Throttle; // the output's thread may log at exit
    int left = 0;
    if (!throttle->Take(message, left))
        return;
    if (left > 0)
        qCWarning(SoundLog, "FluidSynth: %d more messages like the next left out", left);
    qCWarning(SoundLog, "FluidSynth: %s", qUtf8Printable(WithPaths(message)));
}

// FluidSynth's reader of DLS files (libinstpatch) writes through GLib, by
// itself, whatever the rules: a damaged SoundFont gave a CRITICAL line of
// its own, about libinstpatch's insides. While a thread keeps FluidSynth's
// messages, whose words say what is wrong with the file, GLib's from that
// thread are dropped; any other goes where it went before.
using GLibLogFunction = void (*)(const char *domain, int level, const char *message, void *data);
GLibLogFunction glibBefore = nullptr;

void GLibLog(const char *domain, int level, const char *message, void *)
{
    if (kept != nullptr)
        return;
    if (glibBefore != nullptr)
        glibBefore(domain, level, message, nullptr);
}

void TakeGLibMessages()
{
    void *glib = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (glib == nullptr)
        return;
    using SetHandler = GLibLogFunction (*)(GLibLogFunction function, void *data);
    const auto setHandler = reinterpret_cast<SetHandler>(dlsym(glib, "g_log_set_default_handler"));
    const auto defaultHandler = reinterpret_cast<GLibLogFunction>(dlsym(glib, "g_log_default_handler"));
    if (setHandler != nullptr) {
        glibBefore = setHandler(&GLibLog, nullptr);
        if (glibBefore == nullptr)
            glibBefore = defaultHandler;
    }
    // GLib stays loaded with FluidSynth, for good.
    dlclose(glib);
}

} // namespace

const FluidSynthLibrary *FluidSynthLibrary::Load(const char *file)
{
    static std::mutex mutex;
    // Never unloaded: an audio output thread may still be playing at exit.
    static auto *loaded = new std::map<std::string, const FluidSynthLibrary *>;
    std::lock_guard<std::mutex> lock(mutex);
    const auto [it, first] = loaded->try_emplace(file, nullptr);
    if (!first)
        return it->second;

    // Everything bound now, on the loading thread, rather than on first call
    // from the audio thread.
    void *handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        qCWarning(SoundLog, "music: FluidSynth cannot be loaded: %s; no music", dlerror());
        return nullptr;
    }
    std::unique_ptr<FluidSynthLibrary> library(new FluidSynthLibrary);
    const char *missing = nullptr;
#define BRINDOLIA_FLUIDSYNTH_RESOLVE(name)                                                         \
    library->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                     \
    if (library->name == nullptr && missing == nullptr)                                            \
        missing = #name;
    BRINDOLIA_FLUIDSYNTH_FUNCTIONS(BRINDOLIA_FLUIDSYNTH_RESOLVE)
#undef BRINDOLIA_FLUIDSYNTH_RESOLVE
    if (missing != nullptr) {
        qCWarning(SoundLog, "music: %s is not FluidSynth 2: it has no %s; no music", file, missing);
        dlclose(handle);
        return nullptr;
    }
    // Its messages, which it would print itself, go where the program's
    // own diagnostics go, and are as silent by default.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        library->fluid_set_log_function(level, &LibraryLog, nullptr);
    static const bool glibTaken = (TakeGLibMessages(), true);
    (void)glibTaken;
    it->second = library.release();
    return it->second;
}

void FluidSynthLibrary::KeepMessages(QStringList *into)
{
    kept = into;
}

} // namespace Platform
