// SPDX-License-Identifier: GPL-3.0-or-later
// How long a season press waits for its music, and what the synthesizer costs
// in memory.
//
//   bench_music                  the synthesizer rendering into memory
//   bench_music with a sound server running (PULSE_SERVER or the user's
//   own): the desktop device, as the program uses it
#include "ProcessStatus.h"
#include "audio/clsPlayMidi.h"
#include "audio/MusicModule.h"
#include "platform/midi/FluidMidiLayer.h"
#include "tools/soundwriters/SeasonMusic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using Platform::FluidMidiLayer;

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString SeasonFile(int season)
{
    const QString path = Folder().filePath(QStringLiteral("musica%1.mid").arg(season + 1));
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(SeasonMusic::SeasonTune(season));
    }
    return path;
}

FluidMidiLayer::Options Mode(bool desktop)
{
    FluidMidiLayer::Options options;
    options.renderToMemory = !desktop;
    return options;
}

// The first RestartMusic of a run: the synthesizer and its SoundFont load.
void FirstRestartMusic(benchmark::State &state)
{
    const bool desktop = state.range(0) != 0;
    const QString file = SeasonFile(0);
    bool opened = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = std::make_unique<FluidMidiLayer>(Mode(desktop));
        Platform::SetMidiCommandLayer(layer.get());
        MusicModule::Player().SetFileName(file);
        state.ResumeTiming();

        MusicModule::RestartMusic();

        state.PauseTiming();
        opened = MusicModule::Player().mmOpen();
        MusicModule::Player().mmStop();
        Platform::SetMidiCommandLayer(nullptr);
        layer.reset();
        state.ResumeTiming();
    }
    state.counters["opened"] = opened;
}

// Every later RestartMusic: stop, close, open a season's file and play it.
void LaterRestartMusic(benchmark::State &state)
{
    const bool desktop = state.range(0) != 0;
    FluidMidiLayer layer(Mode(desktop));
    Platform::SetMidiCommandLayer(&layer);
    MusicModule::Player().SetFileName(SeasonFile(3));
    MusicModule::RestartMusic(); // loads the synthesizer
    int season = 0;
    for (auto _ : state) {
        MusicModule::Player().SetFileName(SeasonFile(season));
        MusicModule::RestartMusic();
        season = (season + 1) % 4;
    }
    state.counters["opened"] = MusicModule::Player().mmOpen();
    MusicModule::Player().mmStop();
    Platform::SetMidiCommandLayer(nullptr);
}

// The first season press of the program, whose synthesizer has been warming
// up since the window appeared (here: for half a second).
void FirstPressAfterWarmUp(benchmark::State &state)
{
    const QString file = SeasonFile(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = std::make_unique<FluidMidiLayer>(Mode(true));
        Platform::SetMidiCommandLayer(layer.get());
        layer->WarmUp();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        MusicModule::Player().SetFileName(file);
        state.ResumeTiming();

        MusicModule::RestartMusic();

        state.PauseTiming();
        state.counters["opened"] = MusicModule::Player().mmOpen();
        MusicModule::Player().mmStop();
        Platform::SetMidiCommandLayer(nullptr);
        layer.reset();
        state.ResumeTiming();
    }
}

// The two Debian General MIDI fonts, loaded by a first open, and the memory
// the synthesizer adds with each (first in the run, so that no earlier load
// has left the heap grown): 0 TimGM6mb
// (timgm6mb-soundfont), 1 FluidR3_GM (fluid-soundfont-gm).
void SoundFontLoad(benchmark::State &state)
{
    const QString font = state.range(0) == 0 ? QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")
                                             : QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    if (!QFile::exists(font)) {
        state.SkipWithError("SoundFont not installed");
        return;
    }
    const QByteArray open = "open \"" + QFile::encodeName(SeasonFile(0)) + "\" type sequencer alias M";
    long addedKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FluidMidiLayer::Options options = Mode(false);
        options.soundFonts = {font};
        auto layer = std::make_unique<FluidMidiLayer>(options);
        const long before = StatusKb("VmRSS");
        state.ResumeTiming();

        if (layer->SendString(open.constData(), nullptr, 0) != 0)
            state.SkipWithError("open failed");

        state.PauseTiming();
        addedKb = std::max(addedKb, StatusKb("VmRSS") - before);
        layer.reset();
        state.ResumeTiming();
    }
    state.counters["synth_MB"] = static_cast<double>(addedKb) / 1024.0;
}

// A tune of exactly the size the player takes, all notes, a note every few
// ticks: its open (on the window's thread) and its first rendering, in which
// FluidSynth turns the file into its events while it holds the
// synthesizer; and the memory that adds. With at_limit 0, that tune grown
// to 200 MB instead, which the open refuses.
void TuneAtTheLimit(benchmark::State &state)
{
    const bool refused = state.range(0) == 0;
    const QString file = Folder().filePath(refused ? QStringLiteral("grown.mid") : QStringLiteral("limit.mid"));
    if (!QFile::exists(file)) {
        QByteArray tune("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\0", 22);
        const char note[] = {10, '\x90', 60, 100, 10, '\x80', 60, 0};
        while (tune.size() + qsizetype{sizeof note} + 4 <= FluidMidiLayer::MaxMidiBytes)
            tune.append(note, sizeof note);
        tune.append("\0\xff\x2f\0", 4);
        const auto length = static_cast<quint32>(tune.size() - 22);
        for (int i = 0; i < 4; ++i)
            tune[18 + i] = static_cast<char>(length >> (24 - 8 * i));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(tune) != tune.size()
            || (refused && !f.resize(qint64{200} << 20))) {
            state.SkipWithError("cannot write the tune");
            return;
        }
    }
    const QByteArray open = "open \"" + QFile::encodeName(file) + "\" type sequencer alias M";
    FluidMidiLayer layer(Mode(false));
    layer.WarmUp();
    layer.Render(1); // the synthesizer is loaded
    long addedKb = 0;
    unsigned result = 0;
    for (auto _ : state) {
        const long before = StatusKb("VmRSS");
        result = layer.SendString(open.constData(), nullptr, 0);
        if (result == 0) {
            layer.SendString("play M", nullptr, 0);
            layer.Render(512);
        }
        state.PauseTiming();
        addedKb = std::max(addedKb, StatusKb("VmRSS") - before);
        layer.SendString("close M", nullptr, 0);
        state.ResumeTiming();
    }
    state.counters["opened"] = result == 0;
    state.counters["added_MB"] = static_cast<double>(addedKb) / 1024.0;
}

} // namespace

BENCHMARK(TuneAtTheLimit)->ArgName("at_limit")->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SoundFontLoad)->ArgName("font")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRestartMusic)->ArgName("desktop")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(LaterRestartMusic)->ArgName("desktop")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPressAfterWarmUp)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
