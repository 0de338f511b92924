// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/WaveSound.h"

#include "platform/sound/WaveOutput.h"

bool sndPlaySound(const char *soundName, unsigned flags)
{
    // Passes the name as a QByteArray, with the flags, to the current wave output and returns its
    // result.
    return Platform::CurrentWaveOutput().PlaySound(QByteArray(soundName), flags);
}
