// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/MusicModule.h"

#include "audio/clsPlayMidi.h"

namespace MusicModule {

clsPlayMidi &Player()
{
    static clsPlayMidi player;
    return player;
}

void RestartMusic()
{
    try {
        Player().mmStop();
        Player().mmPlay();
    } catch (...) {
        // Music is a nicety: the child never hears of its failures.
    }
}

} // namespace MusicModule
