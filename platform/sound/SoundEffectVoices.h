// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudioDriver.h"
#include "platform/sound/WaveOutput.h"

// What the sound server module offers (SoundServerModule.h loads it): voices
// for the wave effects and the synthesizer's stream. Linked in, the sound
// server's client and the sound file libraries would be loaded before the
// main window could show.
extern "C" {

// A voice for a wave file; null when the file holds no sound that can be read.
Platform::WaveVoice *BrindoliaNewSoundEffectVoice(const QString &file);

// An output on the sound server, not yet started.
Platform::AudioDriver *BrindoliaNewSoundServerDriver();

} // extern "C"
