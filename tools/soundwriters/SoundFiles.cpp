// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soundwriters/SoundFiles.h"

#include "tools/soundwriters/EffectSounds.h"
#include "tools/soundwriters/SeasonMusic.h"

// Builds every file to write, the four season tunes first and then six effect sounds, always in
// this fixed order.
std::vector<SoundFile> AllSoundFiles()
{
    std::vector<SoundFile> files;
    // Season index 0 becomes musica1.mid, so each file number is one more than the index
    // SeasonTune takes.
    for (int season = 0; season < 4; ++season)
        files.push_back({QStringLiteral("musica%1.mid").arg(season + 1), SeasonMusic::SeasonTune(season)});
    // Effect sounds go under suoni/ with their names exactly as written, case included.
    files.push_back({QStringLiteral("suoni/esci.wav"), EffectSounds::Exit()});
    files.push_back({QStringLiteral("suoni/FLOP.wav"), EffectSounds::Flop()});
    files.push_back({QStringLiteral("suoni/conferma.wav"), EffectSounds::Confirm()});
    files.push_back({QStringLiteral("suoni/passo.wav"), EffectSounds::Step()});
    files.push_back({QStringLiteral("suoni/avvio.wav"), EffectSounds::ScanStart()});
    files.push_back({QStringLiteral("suoni/fine.wav"), EffectSounds::ScanStop()});
    return files;
}
