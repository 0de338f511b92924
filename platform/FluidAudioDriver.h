#pragma once

#include "platform/AudioDriver.h"

#include <QByteArrayList>

#include <fluidsynth.h>

// FluidSynth's own audio drivers (the sound server, ALSA), tried in order.
namespace Platform {

class FluidSynthLibrary;

class FluidAudioDriver : public AudioDriver {
public:
    // The period is how many frames are rendered and handed over at once:
    // larger costs fewer wake-ups, smaller reaches the speakers sooner.
    static constexpr int PeriodFrames = 4096;

    // settings are the synthesizer's, with its sample rate.
    FluidAudioDriver(const FluidSynthLibrary &fluid, fluid_settings_t *settings, QByteArrayList drivers);
    ~FluidAudioDriver() override;
    FluidAudioDriver(const FluidAudioDriver &) = delete;
    FluidAudioDriver &operator=(const FluidAudioDriver &) = delete;

    bool Start(Render render, void *data) override;
    void Stop() override;

private:
    static int Pull(void *self, int len, int nfx, float *fx[], int nout, float *out[]);

    const FluidSynthLibrary &fluid_;
    fluid_settings_t *settings_;
    QByteArrayList drivers_;
    fluid_audio_driver_t *driver_ = nullptr;
    Render render_ = nullptr;
    void *data_ = nullptr;
};

} // namespace Platform
