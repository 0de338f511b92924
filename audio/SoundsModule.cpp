// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SoundsModule.h"

#include "platform/sound/WaveSound.h"
#include "audio/clsPlayMidi.h"
#include "audio/MusicModule.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/WindowServices.h"

namespace SoundsModule {

void PlayExitSound()
{
    sndPlaySound("suoni\\esci.wav", SND_ASYNC);
}

void PlayFlopSound()
{
    sndPlaySound("suoni\\FLOP.wav", SND_ASYNC);
}

void ConfirmExit()
{
    // Uses the menu's fixed wording and ignores the result.
    AskToExit(QStringLiteral("Vuoi veramente uscire ?"));
}

bool AskToExit(const QString &question)
{
    // The sound plays asynchronously, so it goes on while the question waits.
    PlayExitSound();
    // No is the default button, so pressing Enter alone does not exit.
    const int answer = Platform::MsgBox(question,
                                        Platform::vbYesNo | Platform::vbQuestion
                                            | Platform::vbDefaultButton2,
                                        QStringLiteral("Uscita"));
    // Any answer other than Yes returns false and stops nothing.
    if (answer != Platform::vbYes)
        return false;
    // The music stops before the program is asked to end.
    MusicModule::Player().mmStop();
    Platform::EndProgram();
    return true;
}

} // namespace SoundsModule
