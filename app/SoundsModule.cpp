#include "app/SoundsModule.h"

#include "audio/WaveSound.h"

namespace SoundsModule {

void PlayExitSound()
{
    sndPlaySound("suoni\\esci.wav", SND_ASYNC);
}

void PlayFlopSound()
{
    sndPlaySound("suoni\\FLOP.wav", SND_ASYNC);
}

} // namespace SoundsModule
