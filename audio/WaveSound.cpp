// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/WaveSound.h"

#include "platform/sound/WaveOutput.h"

// Passes the name, as a QByteArray, and the flags to the current wave output.
bool sndPlaySound(const char *soundName, unsigned flags)
{
    return Platform::CurrentWaveOutput().PlaySound(QByteArray(soundName), flags);
}
