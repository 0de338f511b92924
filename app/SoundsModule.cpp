/*
 * Plays two shared sound effects asynchronously from relative paths under "suoni" and asks the
 * exit question. Only a Yes answer stops the shared music player and ends the program.
 */
#include "app/SoundsModule.h"

#include "app/MusicModule.h"
#include "audio/WaveSound.h"
#include "audio/clsPlayMidi.h"
#include "platform/MessageBox.h"
#include "platform/WindowServices.h"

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
    PlayExitSound();
    // No is the default button, so pressing Enter alone keeps the program running.
    const int answer = Platform::MsgBox(QStringLiteral("Vuoi veramente uscire ?"),
                                        Platform::vbYesNo | Platform::vbQuestion
                                            | Platform::vbDefaultButton2,
                                        QStringLiteral("Uscita"));
    if (answer == Platform::vbYes) {
        MusicModule::Player().mmStop();
        Platform::EndProgram();
    }
}

} // namespace SoundsModule
