// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/FluidMidiLayer.h"

#include "platform/files/RegularFile.h"
#include "platform/midi/FluidSynthLibrary.h"
#include "platform/midi/SynthOutput.h"
#include "platform/sound/SoundLog.h"
#include "platform/sound/SoundServerModule.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <vector>

namespace Platform {

struct FluidMidiLayer::Engine {
    const FluidSynthLibrary *fluid = nullptr;
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    bool soundFontLoaded = false;
    // The SoundFont's file, open while the synthesizer may read it: the
    // synthesizer was given this very file by the descriptor's name.
    RegularFile soundFont;
    std::unique_ptr<SynthOutput> output; // none when rendering into memory

    // The sequencers run inside the rendering, on the output's thread: the
    // lock is held while the synthesizer renders and while a sequencer is
    // made, started, stopped or deleted.
    std::mutex render;
    std::vector<fluid_player_t *> players; // every sequencer, under the lock

    Engine() = default;
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;
    ~Engine()
    {
        // The output goes first: it calls into the synthesizer from its own thread.
        output.reset();
        if (synth != nullptr)
            fluid->delete_fluid_synth(synth);
        if (settings != nullptr)
            fluid->delete_fluid_settings(settings);
    }

    // Renders into left and right; whether any sequencer is still playing.
    bool Render(int frames, float *left, float *right)
    {
        std::lock_guard<std::mutex> lock(render);
        fluid->fluid_synth_write_float(synth, frames, left, 0, 1, right, 0, 1);
        return std::any_of(players.begin(), players.end(), [this](fluid_player_t *player) {
            return fluid->fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
        });
    }
};

struct FluidMidiLayer::Device {
    enum class Mode { Stopped, Playing, Paused };

    QByteArray data; // the whole file, read once at open
    Engine *engine = nullptr;
    fluid_player_t *player = nullptr;
    Mode mode = Mode::Stopped;
    bool atEnd = false;

    Device() = default;
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    ~Device() { Release(); }

    const FluidSynthLibrary &Fluid() const { return *engine->fluid; }

    void Release()
    {
        if (player == nullptr)
            return;
        std::lock_guard<std::mutex> lock(engine->render);
        auto &players = engine->players;
        players.erase(std::remove(players.begin(), players.end(), player), players.end());
        Fluid().fluid_player_stop(player);
        Fluid().delete_fluid_player(player);
        player = nullptr;
        Fluid().fluid_synth_all_sounds_off(engine->synth, -1);
    }

    bool Load()
    {
        Release();
        std::lock_guard<std::mutex> lock(engine->render);
        player = Fluid().new_fluid_player(engine->synth);
        if (player == nullptr)
            return false;
        engine->players.push_back(player);
        return Fluid().fluid_player_add_mem(player, data.constData(), static_cast<size_t>(data.size()))
               == FLUID_OK;
    }

    bool Play()
    {
        std::lock_guard<std::mutex> lock(engine->render);
        return Fluid().fluid_player_play(player) == FLUID_OK;
    }

    void Pause()
    {
        std::lock_guard<std::mutex> lock(engine->render);
        Fluid().fluid_player_stop(player); // holds the position
        Fluid().fluid_synth_all_notes_off(engine->synth, -1);
    }
};

struct FluidMidiLayer::Loader {
    std::mutex mutex;
    std::shared_future<std::shared_ptr<Engine>> engine;
    std::atomic<int> loads{0};
};

namespace {

// A Standard MIDI File: a header chunk of at least six bytes with a known
// format, at least one track and a time division, followed by a track chunk
// that lies inside the file.
bool IsStandardMidiFile(const QByteArray &d)
{
    if (d.size() < 22 || !d.startsWith("MThd"))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(d.constData());
    const quint32 headerLength = qFromBigEndian<quint32>(p + 4);
    if (headerLength < 6 || headerLength > static_cast<quint32>(d.size()) - 8)
        return false;
    const quint16 format = qFromBigEndian<quint16>(p + 8);
    const quint16 tracks = qFromBigEndian<quint16>(p + 10);
    const quint16 division = qFromBigEndian<quint16>(p + 12);
    if (format > 2 || tracks == 0 || division == 0)
        return false;
    const qsizetype track = 8 + static_cast<qsizetype>(headerLength);
    if (d.size() < track + 8 || d.mid(track, 4) != "MTrk")
        return false;
    const quint32 trackLength = qFromBigEndian<quint32>(p + track + 4);
    return trackLength <= static_cast<quint64>(d.size() - track - 8);
}

QByteArray Lower(QByteArray s)
{
    return s.toLower();
}

} // namespace

FluidMidiLayer::FluidMidiLayer(Options options)
    : options_(std::move(options)), loader_(std::make_unique<Loader>())
{
}

FluidMidiLayer::~FluidMidiLayer()
{
    devices_.clear();
    if (loader_->engine.valid())
        loader_->engine.wait();
}

FluidMidiLayer &FluidMidiLayer::Desktop()
{
    // Never destroyed: the audio output thread must not meet a synthesizer
    // torn down by static destruction.
    static FluidMidiLayer *layer = new FluidMidiLayer(Options{});
    return *layer;
}

QStringList FluidMidiLayer::DefaultSoundFonts()
{
    // The small General MIDI font loads in a fraction of the time and memory
    // of the large one; the system default is the fall-back.
    return {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
            QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
            QStringLiteral("/usr/share/sounds/sf3/default-GM.sf3")};
}

std::unique_ptr<AudioDriver> FluidMidiLayer::DesktopOutput()
{
    const SoundServerModule *module = SoundServerModule::Load(SoundServerModule::DefaultFile());
    return module == nullptr ? nullptr : std::unique_ptr<AudioDriver>(module->newDriver());
}

namespace {

QString Megabytes(std::int64_t bytes)
{
    return QStringLiteral("%1 MB").arg((bytes + 500'000) / 1'000'000);
}

// The first of the fonts that FluidSynth loads, in one line when any was
// passed over: each refused and why, and the one used in their place with
// its size, since a fall-back may take many times the memory of the font
// the program prefers.
bool LoadSoundFont(FluidMidiLayer::Engine &engine, const QStringList &fonts)
{
    const FluidSynthLibrary &fluid = *engine.fluid;
    QStringList refused;
    QStringList seen; // a link to a font already tried is not tried again
    for (const QString &font : fonts) {
        RegularFile file(font, FluidMidiLayer::MaxSoundFontBytes);
        if (!file.RealPath().isEmpty() && seen.contains(file.RealPath()))
            continue;
        seen << file.RealPath();
        const QString name = file.Shown().isEmpty() ? font : file.Shown();
        if (!file.IsOpen()) {
            refused << QStringLiteral("SoundFont \"%1\" refused: %2").arg(name, file.Error());
            continue;
        }
        QStringList messages;
        FluidSynthLibrary::KeepMessages(&messages);
        const bool loaded = fluid.fluid_synth_sfload(engine.synth, file.ProcPath().constData(), 1) != FLUID_FAILED;
        FluidSynthLibrary::KeepMessages(nullptr);
        if (!loaded) {
            // Its last words only repeat that it failed, naming the descriptor.
            messages.removeIf([](const QString &m) { return m.startsWith(QLatin1String("Failed to load SoundFont")); });
            const QString why = messages.isEmpty() ? QString()
                                                   : QStringLiteral(" (%1)").arg(messages.join(QStringLiteral("; ")));
            refused << QStringLiteral("SoundFont \"%1\" refused: FluidSynth cannot load it%2").arg(name, why);
            continue;
        }
        if (!refused.isEmpty()) {
            const QString leads = file.RealPath() != name && !file.RealPath().isEmpty()
                                      ? QStringLiteral("leads to \"%1\", ").arg(file.RealPath())
                                      : QString();
            qCWarning(SoundLog, "music: %s; using \"%s\" (%s%s) instead",
                      qUtf8Printable(refused.join(QStringLiteral("; "))), qUtf8Printable(name), qUtf8Printable(leads),
                      qUtf8Printable(Megabytes(file.Size())));
        }
        engine.soundFontLoaded = true;
        engine.soundFont = std::move(file);
        return true;
    }
    if (refused.isEmpty())
        refused << QStringLiteral("no SoundFont named");
    qCWarning(SoundLog, "music: %s; no other SoundFont: no music", qUtf8Printable(refused.join(QStringLiteral("; "))));
    return false;
}

std::shared_ptr<FluidMidiLayer::Engine> LoadEngine(const FluidMidiLayer::Options &options)
{
    auto engine = std::make_shared<FluidMidiLayer::Engine>();
    // Without the library the engine stays empty, as without a SoundFont.
    engine->fluid = FluidSynthLibrary::Load(options.library.isEmpty() ? FluidSynthLibrary::DefaultFile
                                                                      : options.library.constData());
    if (engine->fluid == nullptr)
        return engine;
    const FluidSynthLibrary &fluid = *engine->fluid;
    engine->settings = fluid.new_fluid_settings();
    if (engine->settings == nullptr) {
        qCWarning(SoundLog, "music: FluidSynth could not make its settings");
        return engine;
    }
    fluid.fluid_settings_setnum(engine->settings, "synth.sample-rate", FluidMidiLayer::SampleRate);
    fluid.fluid_settings_setnum(engine->settings, "synth.gain", 0.6);
    fluid.fluid_settings_setint(engine->settings, "synth.polyphony", 96);
    fluid.fluid_settings_setint(engine->settings, "synth.cpu-cores", 1);
    // The sequencer runs inside the rendering, timed by the samples it
    // writes: no timer thread of its own wakes up while the music plays.
    fluid.fluid_settings_setstr(engine->settings, "player.timing-source", "sample");
    engine->synth = fluid.new_fluid_synth(engine->settings);
    if (engine->synth == nullptr) {
        qCWarning(SoundLog, "music: FluidSynth could not make its synthesizer");
        return engine;
    }
    if (!LoadSoundFont(*engine, options.soundFonts))
        return engine;
    // Without the sound module, whose own line says so, there is no output.
    std::unique_ptr<AudioDriver> driver;
    if (!options.renderToMemory && options.output)
        driver = options.output();
    if (driver != nullptr) {
        FluidMidiLayer::Engine *raw = engine.get();
        engine->output = std::make_unique<SynthOutput>(
            std::move(driver),
            [raw](int frames, float *left, float *right) { return raw->Render(frames, left, right); },
            SynthOutput::Timing{std::chrono::milliseconds(250), FluidMidiLayer::SampleRate});
    }
    return engine;
}

} // namespace

void FluidMidiLayer::WarmUp()
{
    std::lock_guard<std::mutex> lock(loader_->mutex);
    if (loader_->engine.valid())
        return;
    Options options = options_;
    Loader *loader = loader_.get();
    loader_->engine = std::async(std::launch::async, [options, loader] {
                          loader->loads.fetch_add(1);
                          return LoadEngine(options);
                      }).share();
}

int FluidMidiLayer::EngineLoads() const
{
    return loader_->loads.load();
}

FluidMidiLayer::Engine *FluidMidiLayer::ReadyEngine()
{
    WarmUp();
    Engine *engine = loader_->engine.get().get();
    if (engine == nullptr || engine->synth == nullptr || !engine->soundFontLoaded)
        return nullptr;
    return engine;
}

FluidMidiLayer::Device *FluidMidiLayer::Find(const QByteArray &alias)
{
    const auto it = devices_.find(Lower(alias).toStdString());
    return it == devices_.end() ? nullptr : it->second.get();
}

void FluidMidiLayer::Rewind(Device &device)
{
    device.Load();
    device.atEnd = false;
}

void FluidMidiLayer::RefreshMode(Device &device)
{
    if (device.mode == Device::Mode::Playing
        && (device.player == nullptr || device.Fluid().fluid_player_get_status(device.player) == FLUID_PLAYER_DONE)) {
        device.mode = Device::Mode::Stopped;
        device.atEnd = true;
    }
}

unsigned FluidMidiLayer::Open(const QList<QByteArray> &words)
{
    if (words.size() < 2)
        return MciErrMissingParameter;
    const QByteArray path = words[1];
    QByteArray alias = path;
    for (qsizetype i = 2; i < words.size(); i += 2) {
        if (i + 1 >= words.size())
            return MciErrMissingParameter;
        const QByteArray key = Lower(words[i]);
        if (key == "type") {
            if (Lower(words[i + 1]) != "sequencer")
                return MciErrUnsupportedDevice;
        } else if (key == "alias") {
            alias = words[i + 1];
        } else {
            return MciErrUnrecognizedKeyword;
        }
    }
    if (path.isEmpty() || alias.isEmpty())
        return MciErrMissingParameter;
    if (Find(alias) != nullptr)
        return MciErrDeviceOpen;

    // Read on the caller's thread, the window's: so it is never waited on
    // (no FIFO is opened for reading) and never long (a file far larger
    // than any tune is not read). The player names its tune through a
    // descriptor it holds ("/proc/self/fd/7"); the lines name the file a
    // person knows.
    RegularFile file(QFile::decodeName(path), MaxMidiBytes);
    const QString shown = file.Shown();
    if (!file.IsOpen()) {
        qCWarning(SoundLog, "music file \"%s\" refused: %s", qUtf8Printable(shown), qUtf8Printable(file.Error()));
        return file.Refused() == RegularFile::Refusal::TooLarge ? MciErrInvalidFile : MciErrFileNotFound;
    }
    auto device = std::make_unique<Device>();
    device->data = file.ReadAll();
    if (!file.IsOpen()) {
        qCWarning(SoundLog, "music file \"%s\" cannot be read: %s", qUtf8Printable(shown),
                  qUtf8Printable(file.Error()));
        return MciErrInvalidFile;
    }
    if (!IsStandardMidiFile(device->data)) {
        qCWarning(SoundLog, "music file \"%s\" is not a Standard MIDI File", qUtf8Printable(shown));
        return MciErrInvalidFile;
    }

    // Without FluidSynth or a SoundFont, whose own line tells it once, no
    // tune is played.
    Engine *engine = ReadyEngine();
    if (engine == nullptr)
        return MciErrHardware;
    device->engine = engine;
    if (!device->Load()) {
        qCWarning(SoundLog, "music file \"%s\" refused by FluidSynth", qUtf8Printable(shown));
        return MciErrInvalidFile;
    }
    devices_[Lower(alias).toStdString()] = std::move(device);
    return MciOk;
}

unsigned FluidMidiLayer::SendString(const char *command, char *returnBuffer, unsigned returnLength)
{
    QList<QByteArray> words;
    if (command == nullptr || !SplitCommand(QByteArray(command), words) || words.isEmpty())
        return MciErrUnrecognizedCommand;
    const QByteArray verb = Lower(words[0]);
    if (verb == "open")
        return Open(words);

    if (verb != "play" && verb != "stop" && verb != "pause" && verb != "close" && verb != "status")
        return MciErrUnrecognizedCommand;
    if (words.size() < 2)
        return MciErrMissingParameter;
    Device *device = Find(words[1]);
    if (device == nullptr)
        return MciErrInvalidDeviceName;

    if (verb == "status") {
        if (words.size() != 3)
            return words.size() < 3 ? MciErrMissingParameter : MciErrUnrecognizedKeyword;
        if (Lower(words[2]) != "mode")
            return MciErrUnrecognizedKeyword;
        RefreshMode(*device);
        const char *reply = device->player == nullptr              ? "not ready"
                            : device->mode == Device::Mode::Playing ? "playing"
                            : device->mode == Device::Mode::Paused  ? "paused"
                                                                    : "stopped";
        CopyReply(reply, returnBuffer, returnLength);
        return MciOk;
    }
    if (words.size() != 2)
        return MciErrUnrecognizedKeyword;

    if (verb == "close") {
        devices_.erase(Lower(words[1]).toStdString());
        return MciOk;
    }
    RefreshMode(*device);
    if (verb == "play") {
        if (device->mode == Device::Mode::Playing)
            return MciOk;
        // The end of the music is the end: playing again starts afresh.
        if (device->atEnd || device->player == nullptr)
            Rewind(*device);
        if (device->player == nullptr || !device->Play())
            return MciErrHardware;
        // The way to the speakers opens with the music, which has started
        // first so that its beginning is in the first sound sent; without a
        // way, the music does not start.
        SynthOutput *output = device->engine->output.get();
        if (!options_.renderToMemory && (output == nullptr || !output->Open())) {
            Rewind(*device);
            return MciErrHardware;
        }
        device->mode = Device::Mode::Playing;
        return MciOk;
    }
    if (verb == "pause") {
        if (device->mode == Device::Mode::Playing) {
            device->Pause();
            device->mode = Device::Mode::Paused;
        }
        return MciOk;
    }
    // stop: back to the beginning, silent. The library's own stop only
    // pauses, so the file is loaded afresh into a new sequencer.
    Rewind(*device);
    device->mode = Device::Mode::Stopped;
    return MciOk;
}

float FluidMidiLayer::Render(int frames)
{
    if (!options_.renderToMemory)
        return 0.0f;
    Engine *engine = ReadyEngine();
    if (engine == nullptr)
        return 0.0f;
    std::vector<float> left(512), right(512);
    float peak = 0.0f;
    while (frames > 0) {
        const int n = std::min(frames, 512);
        engine->Render(n, left.data(), right.data());
        for (int i = 0; i < n; ++i)
            peak = std::max({peak, std::fabs(left[static_cast<size_t>(i)]),
                             std::fabs(right[static_cast<size_t>(i)])});
        frames -= n;
    }
    return peak;
}

} // namespace Platform
