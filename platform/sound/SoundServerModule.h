// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudioDriver.h"
#include "platform/sound/WaveOutput.h"

#include <QString>

// The sound server module beside the program (brindolia_soundeffects): the
// sound server's client and the sound file library live there, out of the
// program's start. Loaded by the first that needs it, from any thread, and
// kept to the end: the voices and drivers it makes are its objects.
namespace Platform {

struct SoundServerModule {
    WaveVoice *(*newVoice)(const QString &file) = nullptr; // null for a file with no readable sound
    AudioDriver *(*newDriver)() = nullptr;

    // The module in file; null when it is missing or not the module.
    static const SoundServerModule *Load(const QString &file);
    // The module beside the program.
    static QString DefaultFile();
};

} // namespace Platform
