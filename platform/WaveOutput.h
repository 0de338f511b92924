#pragma once

#include <QByteArray>

// Wave playing: starts a named wave file in the background and returns at
// once. A new sound cuts the one playing; a missing file is never reported.
namespace Platform {

class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    // soundName as the program writes it ("suoni\FLOP.wav"); flags as given.
    virtual bool PlaySound(const QByteArray &soundName, unsigned flags) = 0;
};

// The output wave playing goes to: the desktop's sound server, unless a test
// has installed its own (null restores the real one).
WaveOutput &CurrentWaveOutput();
void SetWaveOutput(WaveOutput *output);

} // namespace Platform
