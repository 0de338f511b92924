// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An audio output that pulls its sound from a render function, on a thread
// of its own, for as long as it runs.
namespace Platform {

class AudioDriver {
public:
    // Fills left and right with frames samples each, on the driver's thread.
    using Render = void (*)(void *data, int frames, float *left, float *right);

    virtual ~AudioDriver() = default;
    // Starts pulling; false when no output can be had (no sound server, no
    // device), and then nothing runs.
    virtual bool Start(Render render, void *data) = 0;
    // Returns once render is no longer called; nothing when not started.
    virtual void Stop() = 0;
    // False once the output has gone from under it (the sound server went
    // away): render is no longer called, and only a new start brings it back.
    virtual bool Running() const = 0;
};

} // namespace Platform
