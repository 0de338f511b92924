// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WaveOutput.h"

// The voices that play through Qt Multimedia's sound effects, built as a
// module of their own beside the program and loaded with the first voice:
// linked in, Qt Multimedia and the sound server, network and codec libraries
// it needs would be loaded before the main window could show.
extern "C" {

// Whether Qt finds an audio output to play to.
bool BrindoliaHaveAudioOutput();

// A voice for a wave file; generation > 0 loads it under a fresh name.
Platform::WaveVoice *BrindoliaNewSoundEffectVoice(const QString &file, int generation);

} // extern "C"
