#include "platform/WaveOutput.h"

namespace Platform {
namespace {

// Until the desktop output is wired in, sounds go nowhere: playing still
// returns at once and never reports a missing file.
class SilentOutput : public WaveOutput {
public:
    bool PlaySound(const QByteArray &, unsigned) override { return false; }
};

WaveOutput *installed = nullptr;

} // namespace

WaveOutput &CurrentWaveOutput()
{
    static SilentOutput silent;
    return installed != nullptr ? *installed : silent;
}

void SetWaveOutput(WaveOutput *output)
{
    installed = output;
}

} // namespace Platform
