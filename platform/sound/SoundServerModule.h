// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudioDriver.h"
#include "platform/sound/WaveOutput.h"

#include <QString>
#include <cstdint>

// The sound server module beside the program (brindolia_soundeffects): the
// sound server's client and the sound file library live there, out of the
// program's start. Loaded by the first that needs it, from any thread, and
// kept to the end: the voices and drivers it makes are its objects.
namespace Platform {

struct SoundServerModule {
    WaveVoice *(*newVoice)(const QString &file) = nullptr; // null for a file with no readable sound
    AudioDriver *(*newDriver)() = nullptr;

    // The module is a few hundred kilobytes; a file far larger is not it.
    static constexpr std::int64_t MaxBytes = std::int64_t{64} << 20;

    // The module in file; null when it is missing, refused (not a regular
    // file, or larger than MaxBytes) or not the module.
    static const SoundServerModule *Load(const QString &file);
    // The module beside the program.
    static QString DefaultFile();
};

} // namespace Platform
