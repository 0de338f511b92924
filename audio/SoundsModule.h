// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Sound effects used from several places, and the menu's exit question.
namespace SoundsModule {

void PlayExitSound(); // "suoni\esci.wav"
void PlayFlopSound(); // "suoni\FLOP.wav"

// The menu's exit: the exit sound and a question; Yes stops the music and
// ends the program.
void ConfirmExit();

// The exit sound, then the exit question with the given wording. Yes stops
// the music and ends the program; returns whether the answer was Yes.
bool AskToExit(const QString &question);

} // namespace SoundsModule
