/*
 * Plays the synthesizer through FluidSynth's own audio drivers, reached through the
 * FluidSynthLibrary wrapper. The constructor sets the period on the shared settings. Start tries
 * each named driver in turn until one opens. That driver's thread then calls Pull, which hands the
 * left and right buffers to the render callback. Start and the destructor call Stop first, so only
 * one driver is open at a time.
 */
#include "platform/FluidAudioDriver.h"

#include "platform/FluidSynthLibrary.h"

namespace Platform {

FluidAudioDriver::FluidAudioDriver(const FluidSynthLibrary &fluid, fluid_settings_t *settings,
                                   QByteArrayList drivers)
    : fluid_(fluid), settings_(settings), drivers_(std::move(drivers))
{
    fluid_.fluid_settings_setint(settings_, "audio.period-size", PeriodFrames);
    // Where the device keeps several periods (ALSA), two are enough.
    fluid_.fluid_settings_setint(settings_, "audio.periods", 2);
}

FluidAudioDriver::~FluidAudioDriver()
{
    Stop();
}

bool FluidAudioDriver::Start(Render render, void *data)
{
    Stop();
    // The callback is stored before any driver exists, since an opened driver may call Pull at
    // once.
    render_ = render;
    data_ = data;
    for (const QByteArray &name : drivers_) {
        fluid_.fluid_settings_setstr(settings_, "audio.driver", name.constData());
        driver_ = fluid_.new_fluid_audio_driver2(settings_, &FluidAudioDriver::Pull, this);
        if (driver_ != nullptr)
            return true;
    }
    // No name opened, or the list was empty: driver_ stays null.
    return false;
}

void FluidAudioDriver::Stop()
{
    if (driver_ != nullptr)
        fluid_.delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
}

int FluidAudioDriver::Pull(void *self, int len, int, float *[], int nout, float *out[])
{
    // Only two outputs are used, as left and right. With fewer, the driver is told the callback
    // failed.
    if (nout < 2)
        return FLUID_FAILED;
    const auto *driver = static_cast<FluidAudioDriver *>(self);
    driver->render_(driver->data_, len, out[0], out[1]);
    return FLUID_OK;
}

} // namespace Platform
