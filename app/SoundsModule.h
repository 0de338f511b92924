#pragma once

// Sound effects used from several places, and the menu's exit question.
namespace SoundsModule {

void PlayExitSound(); // "suoni\esci.wav"
void PlayFlopSound(); // "suoni\FLOP.wav"

// The menu's exit: the exit sound and a question; Yes stops the music and
// ends the program.
void ConfirmExit();

} // namespace SoundsModule
