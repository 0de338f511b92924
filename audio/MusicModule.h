// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class clsPlayMidi;

// The one shared music player and the routine that starts its music afresh.
namespace MusicModule {

// Created at its first use and kept to the end of the program.
clsPlayMidi &Player();

// Stops whatever plays and starts Player's file from its beginning. Gives up
// silently on any error.
void RestartMusic();

} // namespace MusicModule
