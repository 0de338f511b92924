#pragma once

// Sound effects used from several places, and the menu's exit question.
namespace SoundsModule {

void PlayExitSound(); // "suoni\esci.wav"
void PlayFlopSound(); // "suoni\FLOP.wav"

} // namespace SoundsModule
