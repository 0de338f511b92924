// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/MusicModule.h"

#include "audio/clsPlayMidi.h"

namespace MusicModule {

clsPlayMidi &Player()
{
    static clsPlayMidi player;
    return player;
}

void RestartMusic()
{
    // Music is a nicety: the player's failures are results it keeps
    // (mmOpen), never errors to stop for.
    Player().mmStop();
    Player().mmPlay();
}

} // namespace MusicModule
