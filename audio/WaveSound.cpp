#include "audio/WaveSound.h"

#include "platform/WaveOutput.h"

bool sndPlaySound(const char *soundName, unsigned flags)
{
    return Platform::CurrentWaveOutput().PlaySound(QByteArray(soundName), flags);
}
