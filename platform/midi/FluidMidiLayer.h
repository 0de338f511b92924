// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudioDriver.h"
#include "platform/midi/MidiCommandLayer.h"

#include <QByteArrayList>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The sequencer device on FluidSynth. The synthesizer and its SoundFont are
// loaded once and kept; files are opened, played and closed on top of them.
namespace Platform {

class FluidMidiLayer : public MidiCommandLayer {
public:
    struct Options {
        // Renders only when asked (Render), with no audio output: a test
        // hears exactly what was played, faster than real time.
        bool renderToMemory = false;
        QStringList soundFonts = DefaultSoundFonts(); // the first that loads is used
        // The way to the speakers, opened while music plays; null for none.
        std::function<std::unique_ptr<AudioDriver>()> output = DesktopOutput;
        QByteArray library; // the FluidSynth library file; empty for the installed one
    };

    explicit FluidMidiLayer(Options options);
    ~FluidMidiLayer() override;
    FluidMidiLayer(const FluidMidiLayer &) = delete;
    FluidMidiLayer &operator=(const FluidMidiLayer &) = delete;

    // The program's own device, created on first use and kept to the end.
    static FluidMidiLayer &Desktop();
    static QStringList DefaultSoundFonts();
    // The desktop's sound server, through the module beside the program.
    static std::unique_ptr<AudioDriver> DesktopOutput();

    // Starts loading the synthesizer in the background, so that the first
    // open does not hold up the window; an open waits for the load to end.
    void WarmUp();

    unsigned SendString(const char *command, char *returnBuffer, unsigned returnLength) override;

    // Render mode: advances the music by frames samples and returns the
    // loudest sample level met (0 is silence).
    float Render(int frames);

    // How many times the synthesizer has been loaded (0 or 1).
    int EngineLoads() const;

    static constexpr int SampleRate = 44100;
    // Files far larger than any real one of their kind are refused rather
    // than read. A tune takes kilobytes. FluidSynth turns a file into its
    // events on the output's thread while it holds the synthesizer, at 10 to
    // 20 MB a second and 13 bytes of memory a byte: a 16 MB tune would hold
    // it for a second or two and take 200 MB; a megabyte, a hundred times
    // the program's longest tune, takes a few hundredths of a second (see
    // bench_music). The largest General MIDI SoundFonts take a few hundred
    // megabytes, all of it held in memory.
    static constexpr std::int64_t MaxMidiBytes = std::int64_t{1} << 20;
    static constexpr std::int64_t MaxSoundFontBytes = std::int64_t{512} << 20;

    struct Engine; // the synthesizer, its SoundFont and its output

private:
    struct Device;

    Engine *ReadyEngine();
    unsigned Open(const QList<QByteArray> &words);
    Device *Find(const QByteArray &alias);
    void Rewind(Device &device);
    void RefreshMode(Device &device);

    Options options_;
    struct Loader;
    std::unique_ptr<Loader> loader_;
    std::map<std::string, std::unique_ptr<Device>> devices_;
};

} // namespace Platform
