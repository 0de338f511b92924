// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/FluidMidiLayer.h"
#include "support/Fifo.h"
#include "support/LogCapture.h"
#include "tools/soundwriters/MidiWriter.h"
#include "tools/soundwriters/SeasonMusic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Platform::FluidMidiLayer;

namespace {

FluidMidiLayer::Options RenderOptions()
{
    FluidMidiLayer::Options options;
    // Sound is rendered into memory so that the tests can measure it through Render. The tests
    // treat a level above 0.01 as sound and one below 0.001 as silence.
    options.renderToMemory = true;
    return options;
}

bool HaveSoundFont()
{
    // True when any of the default candidates is a regular file; initTestCase skips the whole
    // class otherwise.
    for (const QString &font : FluidMidiLayer::DefaultSoundFonts())
        if (QFileInfo(font).isFile())
            return true;
    return false;
}

void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A note on an instrument of a bank no General MIDI SoundFont has: the
// synthesizer says so while it plays, and plays another.
QByteArray TuneOfAMissingBank()
{
    MidiWriter writer;
    const int track = writer.AddTrack();
    writer.Tempo(track, 0, 120);
    // Controller 0 on channel 0 is set to 100. The log test later looks for that number in the
    // library's own warning.
    writer.Controller(track, 0, 0, 0, 100); // bank select
    writer.Program(track, 0, 0, 0);
    writer.Note(track, 0, 480, 0, 60, 100);
    return writer.Bytes();
}

// The first General MIDI SoundFont installed.
QString InstalledSoundFont()
{
    // Returns the canonical path, so that links are resolved and it can be compared with the
    // target a log line names. It is empty when no candidate exists.
    for (const QString &font : FluidMidiLayer::DefaultSoundFonts())
        if (QFileInfo(font).isFile())
            return QFileInfo(font).canonicalFilePath();
    return {};
}

// bytes, then zeros up to size, the zeros taking no room on the disk.
void WritePadded(const QString &path, const QByteArray &bytes, qint64 size)
{
    Write(path, bytes);
    QFile f(path);
    // Resizing a file beyond its end extends it with zero bytes, so the file keeps the real tune
    // at its start.
    QVERIFY(f.resize(size));
}

} // namespace

class TestFluidMidiLayer : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Collects the log messages; libraryMessagesGoToTheSoundCategory and the refusal tests read
    // and clear it.
    LogCapture log_;

    // The path is encoded for the file system, so it can be spliced into a command string as
    // bytes.
    QByteArray Path(const char *name) const { return QFile::encodeName(dir_.filePath(QString::fromUtf8(name))); }

    unsigned Send(FluidMidiLayer &layer, const QByteArray &command, QByteArray *reply = nullptr,
                  unsigned length = 64)
    {
        char buffer[64];
        // Prefilled with 'x', so bytes the layer never wrote show up in the reply. With no reply
        // wanted, a null buffer and a length of 0 are passed. The reply is read up to the first
        // NUL or 64 bytes, so a reply that was never written comes back as x's.
        std::memset(buffer, 'x', sizeof buffer);
        const unsigned result = layer.SendString(command.constData(), reply ? buffer : nullptr,
                                                 reply ? length : 0);
        if (reply != nullptr)
            *reply = QByteArray(buffer, static_cast<qsizetype>(qstrnlen(buffer, sizeof buffer)));
        return result;
    }

    QByteArray Mode(FluidMidiLayer &layer)
    {
        QByteArray reply;
        Send(layer, "status PlayMidi mode", &reply);
        return reply;
    }

    QByteArray OpenTune(const char *alias = "PlayMidi")
    {
        // The path is quoted, so that folders with blanks in the temporary path do not split it
        // into words.
        return "open \"" + Path("tune.mid") + "\" type sequencer alias " + alias;
    }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips every test of the class.
        if (!HaveSoundFont())
            QSKIP("no General MIDI SoundFont installed");
        QVERIFY(dir_.isValid());
        log_.Listen();
        const QByteArray tune = SeasonMusic::ShortTestTune();
        Write(dir_.filePath("tune.mid"), tune);
        Write(dir_.filePath("with blanks/my tune.mid"), tune);
        Write(dir_.filePath("garbage.mid"), QByteArray(200, 'z'));
        Write(dir_.filePath("truncated.mid"), tune.left(30));
        QDir(dir_.path()).mkdir("folder.mid");
        // A FIFO named like a tune: opening it must not block waiting for a writer.
        QVERIFY(Fifo::Make(dir_.filePath("fifo.mid")));
        // At exactly MaxMidiBytes, one byte over it, and 200 MiB. The three sizes check the
        // boundary of the size cap and the message for a very large file.
        WritePadded(dir_.filePath("at the cap.mid"), tune, FluidMidiLayer::MaxMidiBytes);
        WritePadded(dir_.filePath("over the cap.mid"), tune, FluidMidiLayer::MaxMidiBytes + 1);
        WritePadded(dir_.filePath("far over the cap.mid"), tune, qint64{200} << 20);
        QVERIFY(Fifo::Make(dir_.filePath("fifo.sf2")));
        Write(dir_.filePath("missing bank.mid"), TuneOfAMissingBank());
        // Links that lead to a real SoundFont, to a file that is no SoundFont, and to a device.
        // The refusals must name where each one leads.
        QVERIFY(QFile::link(InstalledSoundFont(), dir_.filePath("default.sf2")));
        QVERIFY(QFile::link(dir_.filePath("garbage.mid"), dir_.filePath("link to garbage.sf2")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir_.filePath("device.sf2")));
        // One byte over MaxSoundFontBytes, with a RIFF start so that only the size can be the
        // reason it is refused.
        WritePadded(dir_.filePath("huge.sf2"), QByteArray("RIFF"), FluidMidiLayer::MaxSoundFontBytes + 1);
    }

    void commands_data()
    {
        // Every setup command must return 0 first. In setup and command alike, each "%1" becomes
        // the temporary folder; a length of 0 sends no reply buffer at all.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<uint>("length");
        QTest::addColumn<uint>("result");
        QTest::addColumn<QByteArray>("reply");

        const QString open = QStringLiteral("open \"%1/tune.mid\" type sequencer alias PlayMidi");
        const uint ok = Platform::MciOk;
        QTest::newRow("open") << QStringList() << open << 0u << ok << QByteArray();
        QTest::newRow("open bare path") << QStringList()
            << QStringLiteral("open %1/tune.mid type sequencer alias PlayMidi") << 0u << ok << QByteArray();
        QTest::newRow("open quoted path with blanks") << QStringList()
            << QStringLiteral("open \"%1/with blanks/my tune.mid\" type sequencer alias PlayMidi")
            << 0u << ok << QByteArray();
        // Without quotes, the blank in "with blanks" splits the path, so the leftover words are
        // read as keywords.
        QTest::newRow("blanks without quotes split the path") << QStringList()
            << QStringLiteral("open %1/with blanks/my tune.mid type sequencer alias PlayMidi")
            << 0u << uint(Platform::MciErrUnrecognizedKeyword) << QByteArray();
        QTest::newRow("trailing blanks ignored") << QStringList()
            << open + QString(100, QLatin1Char(' ')) << 0u << ok << QByteArray();
        QTest::newRow("missing file") << QStringList()
            << QStringLiteral("open \"%1/nothing.mid\" type sequencer alias PlayMidi")
            << 0u << uint(Platform::MciErrFileNotFound) << QByteArray();
        QTest::newRow("folder") << QStringList()
            << QStringLiteral("open \"%1/folder.mid\" type sequencer alias PlayMidi")
            << 0u << uint(Platform::MciErrFileNotFound) << QByteArray();
        QTest::newRow("not a MIDI file") << QStringList()
            << QStringLiteral("open \"%1/garbage.mid\" type sequencer alias PlayMidi")
            << 0u << uint(Platform::MciErrInvalidFile) << QByteArray();
        QTest::newRow("truncated MIDI file") << QStringList()
            << QStringLiteral("open \"%1/truncated.mid\" type sequencer alias PlayMidi")
            << 0u << uint(Platform::MciErrInvalidFile) << QByteArray();
        // Aliases are compared without regard to case, so PLAYMIDI collides with the PlayMidi
        // already open.
        QTest::newRow("alias taken, any case") << QStringList{open}
            << QStringLiteral("open \"%1/tune.mid\" type sequencer alias PLAYMIDI")
            << 0u << uint(Platform::MciErrDeviceOpen) << QByteArray();
        QTest::newRow("reopen after close") << QStringList{open, QStringLiteral("close PlayMidi")}
            << open << 0u << ok << QByteArray();
        QTest::newRow("other device type") << QStringList()
            << QStringLiteral("open \"%1/tune.mid\" type waveaudio alias PlayMidi")
            << 0u << uint(Platform::MciErrUnsupportedDevice) << QByteArray();
        QTest::newRow("unterminated quote") << QStringList()
            << QStringLiteral("open \"%1/tune.mid type sequencer alias PlayMidi")
            << 0u << uint(Platform::MciErrUnrecognizedCommand) << QByteArray();
        QTest::newRow("quote glued to a word") << QStringList()
            << QStringLiteral("open \"%1/tune.mid\"x type sequencer alias PlayMidi")
            << 0u << uint(Platform::MciErrUnrecognizedCommand) << QByteArray();
        QTest::newRow("keyword without value") << QStringList()
            << QStringLiteral("open \"%1/tune.mid\" type sequencer alias")
            << 0u << uint(Platform::MciErrMissingParameter) << QByteArray();
        QTest::newRow("unknown keyword") << QStringList()
            << QStringLiteral("open \"%1/tune.mid\" shareable yes alias PlayMidi")
            << 0u << uint(Platform::MciErrUnrecognizedKeyword) << QByteArray();
        QTest::newRow("unknown command") << QStringList{open} << QStringLiteral("seek PlayMidi to start")
            << 0u << uint(Platform::MciErrUnrecognizedCommand) << QByteArray();
        QTest::newRow("empty command") << QStringList() << QString() << 0u
            << uint(Platform::MciErrUnrecognizedCommand) << QByteArray();
        for (const char *verb : {"play", "pause", "stop", "close"})
            QTest::addRow("%s with nothing open", verb) << QStringList()
                << QStringLiteral("%1 PlayMidi").arg(QLatin1String(verb)) << 0u
                << uint(Platform::MciErrInvalidDeviceName) << QByteArray();
        // Thirty x's mean that the failing status wrote nothing into the reply buffer, not even a
        // terminator.
        QTest::newRow("status with nothing open") << QStringList() << QStringLiteral("status PlayMidi mode")
            << 30u << uint(Platform::MciErrInvalidDeviceName) << QByteArray("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        QTest::newRow("play with extra words") << QStringList{open} << QStringLiteral("play PlayMidi from 0")
            << 0u << uint(Platform::MciErrUnrecognizedKeyword) << QByteArray();
        QTest::newRow("status of another item") << QStringList{open}
            << QStringLiteral("status PlayMidi position") << 30u
            << uint(Platform::MciErrUnrecognizedKeyword) << QByteArray("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        QTest::newRow("mode after open") << QStringList{open} << QStringLiteral("status PlayMidi mode")
            << 30u << ok << QByteArray("stopped");
        QTest::newRow("mode while playing") << QStringList{open, QStringLiteral("play PlayMidi")}
            << QStringLiteral("status playmidi mode") << 30u << ok << QByteArray("playing");
        QTest::newRow("mode when paused")
            << QStringList{open, QStringLiteral("play PlayMidi"), QStringLiteral("pause PlayMidi")}
            << QStringLiteral("status PlayMidi mode") << 30u << ok << QByteArray("paused");
        QTest::newRow("mode after stop")
            << QStringList{open, QStringLiteral("play PlayMidi"), QStringLiteral("stop PlayMidi")}
            << QStringLiteral("status PlayMidi mode") << 30u << ok << QByteArray("stopped");
        // A 4-byte buffer holds three characters and the terminator, so "playing" comes back cut
        // to "pla".
        QTest::newRow("reply cut to the buffer") << QStringList{open, QStringLiteral("play PlayMidi")}
            << QStringLiteral("status PlayMidi mode") << 4u << ok << QByteArray("pla");
        QTest::newRow("mode after close") << QStringList{open, QStringLiteral("close PlayMidi")}
            << QStringLiteral("status PlayMidi mode") << 30u << uint(Platform::MciErrInvalidDeviceName)
            << QByteArray("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    }

    void commands()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, command);
        QFETCH(uint, length);
        QFETCH(uint, result);
        QFETCH(QByteArray, reply);

        // Each row gets a new layer, so no device opened by one row is still open for the next.
        FluidMidiLayer layer(RenderOptions());
        for (const QString &step : setup)
            QCOMPARE(Send(layer, QFile::encodeName(QString(step).replace(QLatin1String("%1"), dir_.path()))), 0u);
        QByteArray got;
        QCOMPARE(Send(layer, QFile::encodeName(QString(command).replace(QLatin1String("%1"), dir_.path())), length ? &got : nullptr, length),
                 result);
        if (length != 0)
            QCOMPARE(got.left(30), reply);
    }

    void aliasesAreSeparateDevices()
    {
        FluidMidiLayer layer(RenderOptions());
        QCOMPARE(Send(layer, OpenTune("One")), 0u);
        QCOMPARE(Send(layer, OpenTune("Two")), 0u);
        QCOMPARE(Send(layer, "play One"), 0u);
        QByteArray reply;
        Send(layer, "status Two mode", &reply);
        // Playing One must leave Two stopped, although both opened the same file.
        QCOMPARE(reply, QByteArray("stopped"));
    }

    void notesSoundAndPlaybackEndsOnce()
    {
        FluidMidiLayer layer(RenderOptions());
        QCOMPARE(Send(layer, OpenTune()), 0u);
        // A tune that is opened but not played must render exact silence.
        QCOMPARE(layer.Render(FluidMidiLayer::SampleRate / 4), 0.0f); // opened, not yet playing
        QCOMPARE(Send(layer, "play PlayMidi"), 0u);
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate / 2) > 0.01f);

        int tenths = 0;
        // Renders in steps of a tenth of a second until the mode leaves "playing", giving up after
        // 200 steps (20 s).
        while (Mode(layer) == "playing" && tenths < 200) {
            layer.Render(FluidMidiLayer::SampleRate / 10);
            ++tenths;
        }
        QCOMPARE(Mode(layer), QByteArray("stopped"));
        // Sixty steps are 6 seconds of rendering, a margin over the 1.5 s length of the tune.
        QVERIFY2(tenths < 60, "a 1.5 s tune should end within a few seconds");
        // It never starts again by itself.
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate * 3) < 0.001f);
        QCOMPARE(Mode(layer), QByteArray("stopped"));

        // Play after the end starts from the beginning.
        QCOMPARE(Send(layer, "play PlayMidi"), 0u);
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate / 2) > 0.01f);
    }

    void stopAndPauseSilence()
    {
        FluidMidiLayer layer(RenderOptions());
        QCOMPARE(Send(layer, OpenTune()), 0u);
        QCOMPARE(Send(layer, "play PlayMidi"), 0u);
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate / 4) > 0.01f);
        QCOMPARE(Send(layer, "pause PlayMidi"), 0u);
        // One second is rendered and discarded first, so that lingering tails do not count as
        // sound in the silence check.
        layer.Render(FluidMidiLayer::SampleRate); // release and reverb tails die away
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate * 3) < 0.001f);
        QCOMPARE(Mode(layer), QByteArray("paused"));
        QCOMPARE(Send(layer, "play PlayMidi"), 0u);
        // Play after pause resumes at once.
        QCOMPARE(Mode(layer), QByteArray("playing"));
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate / 2) > 0.01f);

        QCOMPARE(Send(layer, "stop PlayMidi"), 0u);
        layer.Render(FluidMidiLayer::SampleRate);
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate * 3) < 0.001f);
        QCOMPARE(Mode(layer), QByteArray("stopped"));
    }

    void synthesizerLoadsOnce()
    {
        FluidMidiLayer layer(RenderOptions());
        // Constructing the layer loads nothing. Two warm-ups and three open, play, stop and close
        // cycles must still add up to exactly one load.
        QCOMPARE(layer.EngineLoads(), 0);
        layer.WarmUp(); // loading in the background is the same single load
        layer.WarmUp();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(Send(layer, OpenTune()), 0u);
            QCOMPARE(Send(layer, "play PlayMidi"), 0u);
            QCOMPARE(Send(layer, "stop PlayMidi"), 0u);
            QCOMPARE(Send(layer, "close PlayMidi"), 0u);
        }
        QCOMPARE(layer.EngineLoads(), 1);
    }

    // FluidSynth's own warnings while it plays are written in the sound
    // category, as silent as the program's own until it is turned on.
    void libraryMessagesGoToTheSoundCategory()
    {
        const QByteArray open = "open \"" + Path("missing bank.mid") + "\" type sequencer alias PlayMidi";
        const auto play = [&] {
            FluidMidiLayer layer(RenderOptions());
            QCOMPARE(Send(layer, open), 0u);
            QCOMPARE(Send(layer, "play PlayMidi"), 0u);
            QVERIFY(layer.Render(FluidMidiLayer::SampleRate / 2) > 0.01f);
        };
        log_.Clear();
        // Empty filter rules leave the default filtering. The first play must then add nothing to
        // the program's log, and only after TurnOn may the library's warning appear.
        QLoggingCategory::setFilterRules(QString());
        play();
        QVERIFY2(log_.Program().isEmpty(), qPrintable(log_.Program().join(QLatin1Char('\n'))));
        LogCapture::TurnOn();
        play();
        const QStringList said =
            log_.Matching(QStringLiteral("brindolia.sound"), {QStringLiteral("FluidSynth: "), QStringLiteral("100")});
        QVERIFY2(!said.isEmpty(), qPrintable(log_.Lines().join(QLatin1Char('\n'))));
    }

    // A file the sequencer cannot take fails the open with one diagnostic
    // line, at once: the open runs on the window's thread.
    void refusesWhatIsNoTune_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<uint>("result");
        QTest::addColumn<QString>("why"); // the end of the line; empty for none

        QTest::newRow("at the size cap") << QStringLiteral("at the cap.mid") << uint(Platform::MciOk) << QString();
        // 1048577 is one byte more than the 1 MiB allowed; 200 MiB matches the 200 << 20 bytes
        // written in initTestCase.
        QTest::newRow("one byte over the size cap") << QStringLiteral("over the cap.mid")
            << uint(Platform::MciErrInvalidFile)
            << QStringLiteral("refused: 1048577 bytes, more than the 1 MiB allowed");
        QTest::newRow("far over the size cap") << QStringLiteral("far over the cap.mid")
            << uint(Platform::MciErrInvalidFile) << QStringLiteral("refused: 200 MiB, more than the 1 MiB allowed");
        QTest::newRow("a FIFO") << QStringLiteral("fifo.mid") << uint(Platform::MciErrFileNotFound)
            << QStringLiteral("refused: a FIFO, not a regular file");
        QTest::newRow("missing") << QStringLiteral("nothing.mid") << uint(Platform::MciErrFileNotFound)
            << QStringLiteral("refused: ") + QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("not a MIDI file") << QStringLiteral("garbage.mid") << uint(Platform::MciErrInvalidFile)
            << QStringLiteral("is not a Standard MIDI File");
    }

    void refusesWhatIsNoTune()
    {
        QFETCH(QString, file);
        QFETCH(uint, result);
        QFETCH(QString, why);
        FluidMidiLayer layer(RenderOptions());
        // Warming up and opening one good tune first means the synthesizer's load has already
        // happened. The log cleared below then holds only what the open under test writes.
        layer.WarmUp();
        QCOMPARE(Send(layer, OpenTune()), 0u); // the synthesizer is ready
        QCOMPARE(Send(layer, "close PlayMidi"), 0u);
        LogCapture::TurnOn();
        log_.Clear();
        const QString path = dir_.filePath(file);
        unsigned got = 0;
        // The open runs inside EndsWithin with the path handed over; a call that blocks makes the
        // check fail with "the open waited".
        QVERIFY2(Fifo::EndsWithin(
                     [&] {
                         got = Send(layer, "open \"" + QFile::encodeName(path) + "\" type sequencer alias PlayMidi");
                     },
                     {path}),
                 "the open waited");
        QCOMPARE(got, result);
        const QStringList lines = log_.Program();
        if (why.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
            // Nor does a healthy tune, played to its end.
            QCOMPARE(Send(layer, "play PlayMidi"), 0u);
            QVERIFY(layer.Render(FluidMidiLayer::SampleRate / 2) > 0.01f);
            for (int tenths = 0; Mode(layer) == "playing" && tenths < 100; ++tenths)
                layer.Render(FluidMidiLayer::SampleRate / 10);
            QCOMPARE(Mode(layer), QByteArray("stopped"));
            QVERIFY2(log_.Program().isEmpty(), qPrintable(log_.Program().join(QLatin1Char('\n'))));
        } else {
            // Exactly one line: the category, the path in quotes and the expected reason.
            QCOMPARE(lines, QStringList{QStringLiteral("brindolia.sound: music file \"%1\" %2").arg(path, why)});
        }
    }

    // Candidates that are no SoundFont are passed over, a link to one tried
    // already is not tried again; without one the open fails. Either way
    // one line names each passed over and why, and then the one used in
    // their place, with where it leads and its size, or that there is no
    // music.
    void soundFontsPassedOver_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<uint>("result");
        QTest::addColumn<QString>("line"); // * stands for any text; empty for none

        const QString font = InstalledSoundFont();
        // The size is rounded to the nearest megabyte (10^6 bytes). For example, 141,600,000 bytes
        // gives (141,600,000 + 500,000) / 1,000,000 = 142, so "142 MB".
        const QString size = QStringLiteral("%1 MB").arg((QFileInfo(font).size() + 500000) / 1000000);
        const QString noMusic = QStringLiteral("; no other SoundFont: no music");
        QTest::newRow("missing and not a SoundFont")
            << QStringList{dir_.filePath("none.sf2"), dir_.filePath("garbage.mid"),
                           dir_.filePath("link to garbage.sf2")}
            << uint(Platform::MciErrHardware)
            << QStringLiteral("SoundFont \"%1\" refused: %2; SoundFont \"%3\" refused: FluidSynth cannot load it (*)")
                       .arg(dir_.filePath("none.sf2"), QString::fromLocal8Bit(std::strerror(ENOENT)),
                            dir_.filePath("garbage.mid"))
                   + noMusic;
        QTest::newRow("a FIFO, a device and one far too large")
            << QStringList{dir_.filePath("fifo.sf2"), dir_.filePath("device.sf2"), dir_.filePath("huge.sf2")}
            << uint(Platform::MciErrHardware)
            << QStringLiteral("SoundFont \"%1\" refused: a FIFO, not a regular file; SoundFont \"%2\" refused: leads "
                              "to \"/dev/zero\", a device, not a regular file; SoundFont \"%3\" refused: 536870913 "
                              "bytes, more than the 512 MiB allowed")
                       .arg(dir_.filePath("fifo.sf2"), dir_.filePath("device.sf2"), dir_.filePath("huge.sf2"))
                   + noMusic;
        // default.sf2 is a link, so the line names both the link and the installed font it leads
        // to, with that font's size.
        QTest::newRow("a good one after them")
            << QStringList{dir_.filePath("fifo.sf2"), dir_.filePath("garbage.mid"), dir_.filePath("default.sf2")}
            << uint(Platform::MciOk)
            << QStringLiteral("SoundFont \"%1\" refused: a FIFO, not a regular file; SoundFont \"%2\" refused: "
                              "FluidSynth cannot load it (*); using \"%3\" (leads to \"%4\", %5) instead")
                   .arg(dir_.filePath("fifo.sf2"), dir_.filePath("garbage.mid"), dir_.filePath("default.sf2"), font,
                        size);
        // When the first candidate loads, nothing is logged, even though a FIFO follows it.
        QTest::newRow("the first is good") << QStringList{font, dir_.filePath("fifo.sf2")} << uint(Platform::MciOk)
                                           << QString();
    }

    void soundFontsPassedOver()
    {
        QFETCH(QStringList, fonts);
        QFETCH(uint, result);
        QFETCH(QString, line);
        LogCapture::TurnOn();
        log_.Clear();
        FluidMidiLayer::Options options = RenderOptions();
        options.soundFonts = fonts;
        unsigned got = 0, play = 0;
        QVERIFY2(Fifo::EndsWithin(
                     [&] {
                         // The layer is built and destroyed inside the timed call, so loading a
                         // FIFO candidate at any point must not hold it up.
                         FluidMidiLayer layer(options);
                         got = Send(layer, OpenTune());
                         play = Send(layer, "play PlayMidi");
                     },
                     {dir_.filePath("fifo.sf2")}),
                 "the SoundFont's loading waited");
        QCOMPARE(got, result);
        // A play after a failed open finds no device by that alias and returns
        // MciErrInvalidDeviceName.
        QCOMPARE(play, result == Platform::MciOk ? 0u : unsigned(Platform::MciErrInvalidDeviceName));
        const QStringList lines = log_.Program();
        if (line.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(lines.size() == 1
                     && LogCapture::Reads(lines.first(), QStringLiteral("brindolia.sound: music: ") + line),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // The wildcards for FluidSynth's words could take in a font tried
        // again: each place is named exactly as often as the line expects.
        const QString named = QStringLiteral("SoundFont \"");
        // Counting every path separately rules out a wildcard that swallowed an extra attempt at
        // the same font.
        QCOMPARE(lines.first().count(named), line.count(named));
        for (const QString &font : fonts) {
            const QString place = QStringLiteral("\"%1\"").arg(font);
            QCOMPARE(lines.first().count(place), line.count(place));
        }
    }

    void missingOutputFailsThePlay()
    {
        // The way to the speakers is only opened when the music starts: the
        // file opens, the music does not start, and a later play tries again.
        FluidMidiLayer::Options noOutput;
        // The output factory returns no driver, so the layer has nowhere to send sound.
        noOutput.output = [] { return std::unique_ptr<Platform::AudioDriver>(); };
        FluidMidiLayer withoutOutput(noOutput);
        QCOMPARE(Send(withoutOutput, OpenTune()), 0u);
        QCOMPARE(Send(withoutOutput, "play PlayMidi"), unsigned(Platform::MciErrHardware));
        QCOMPARE(Mode(withoutOutput), QByteArray("stopped"));
        // The failed play leaves the layer usable; a second play tries the output again and fails
        // the same way.
        QCOMPARE(Send(withoutOutput, "play PlayMidi"), unsigned(Platform::MciErrHardware));
        QCOMPARE(Send(withoutOutput, "close PlayMidi"), 0u);
    }

    void missingSynthesizerLibraryFailsTheOpen_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::newRow("no such file") << QByteArray("libbrindolia-no-such-synth.so.3");
        // A library that exists but is not FluidSynth must fail the same way as one that cannot be
        // found.
        QTest::newRow("not FluidSynth") << QByteArray("libm.so.6");
    }

    void missingSynthesizerLibraryFailsTheOpen()
    {
        QFETCH(QByteArray, library);
        // Rendering to memory and playing to an output must both fail the open, whichever mode is
        // set.
        for (const bool render : {true, false}) {
            FluidMidiLayer::Options options = RenderOptions();
            options.renderToMemory = render;
            options.library = library;
            FluidMidiLayer layer(options);
            layer.WarmUp();
            QCOMPARE(Send(layer, OpenTune()), unsigned(Platform::MciErrHardware));
            // The open failed, so no device carries the alias, and play reports an invalid device
            // name.
            QCOMPARE(Send(layer, "play PlayMidi"), unsigned(Platform::MciErrInvalidDeviceName));
            // With no synthesizer, rendering gives exact silence.
            QCOMPARE(layer.Render(FluidMidiLayer::SampleRate / 10), 0.0f);
            // Asked again, it is still missing; nothing else breaks.
            QCOMPARE(Send(layer, OpenTune()), unsigned(Platform::MciErrHardware));
        }
    }
};

QTEST_GUILESS_MAIN(TestFluidMidiLayer)
#include "tst_fluidmidilayer.moc"
