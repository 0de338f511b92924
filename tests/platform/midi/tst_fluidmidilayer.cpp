// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/FluidMidiLayer.h"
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
    options.renderToMemory = true;
    return options;
}

bool HaveSoundFont()
{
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

} // namespace

class TestFluidMidiLayer : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QByteArray Path(const char *name) const { return QFile::encodeName(dir_.filePath(QString::fromUtf8(name))); }

    unsigned Send(FluidMidiLayer &layer, const QByteArray &command, QByteArray *reply = nullptr,
                  unsigned length = 64)
    {
        char buffer[64];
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
        return "open \"" + Path("tune.mid") + "\" type sequencer alias " + alias;
    }

private slots:
    void initTestCase()
    {
        if (!HaveSoundFont())
            QSKIP("no General MIDI SoundFont installed");
        QVERIFY(dir_.isValid());
        const QByteArray tune = SeasonMusic::ShortTestTune();
        Write(dir_.filePath("tune.mid"), tune);
        Write(dir_.filePath("with blanks/my tune.mid"), tune);
        Write(dir_.filePath("garbage.mid"), QByteArray(200, 'z'));
        Write(dir_.filePath("truncated.mid"), tune.left(30));
        QDir(dir_.path()).mkdir("folder.mid");
    }

    void commands_data()
    {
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
        QCOMPARE(reply, QByteArray("stopped"));
    }

    void notesSoundAndPlaybackEndsOnce()
    {
        FluidMidiLayer layer(RenderOptions());
        QCOMPARE(Send(layer, OpenTune()), 0u);
        QCOMPARE(layer.Render(FluidMidiLayer::SampleRate / 4), 0.0f); // opened, not yet playing
        QCOMPARE(Send(layer, "play PlayMidi"), 0u);
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate / 2) > 0.01f);

        int tenths = 0;
        while (Mode(layer) == "playing" && tenths < 200) {
            layer.Render(FluidMidiLayer::SampleRate / 10);
            ++tenths;
        }
        QCOMPARE(Mode(layer), QByteArray("stopped"));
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
        layer.Render(FluidMidiLayer::SampleRate); // release and reverb tails die away
        QVERIFY(layer.Render(FluidMidiLayer::SampleRate * 3) < 0.001f);
        QCOMPARE(Mode(layer), QByteArray("paused"));
        QCOMPARE(Send(layer, "play PlayMidi"), 0u);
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

    void missingSoundFontFailsTheOpen()
    {
        FluidMidiLayer::Options noFont = RenderOptions();
        noFont.soundFonts = {dir_.filePath("none.sf2"), dir_.filePath("garbage.mid")};
        FluidMidiLayer withoutFont(noFont);
        QCOMPARE(Send(withoutFont, OpenTune()), unsigned(Platform::MciErrHardware));
        QCOMPARE(Send(withoutFont, "play PlayMidi"), unsigned(Platform::MciErrInvalidDeviceName));

    }

    void missingOutputFailsThePlay()
    {
        // The way to the speakers is only opened when the music starts: the
        // file opens, the music does not start, and a later play tries again.
        FluidMidiLayer::Options noOutput;
        noOutput.output = [] { return std::unique_ptr<Platform::AudioDriver>(); };
        FluidMidiLayer withoutOutput(noOutput);
        QCOMPARE(Send(withoutOutput, OpenTune()), 0u);
        QCOMPARE(Send(withoutOutput, "play PlayMidi"), unsigned(Platform::MciErrHardware));
        QCOMPARE(Mode(withoutOutput), QByteArray("stopped"));
        QCOMPARE(Send(withoutOutput, "play PlayMidi"), unsigned(Platform::MciErrHardware));
        QCOMPARE(Send(withoutOutput, "close PlayMidi"), 0u);
    }

    void missingSynthesizerLibraryFailsTheOpen_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::newRow("no such file") << QByteArray("libbrindolia-no-such-synth.so.3");
        QTest::newRow("not FluidSynth") << QByteArray("libm.so.6");
    }

    void missingSynthesizerLibraryFailsTheOpen()
    {
        QFETCH(QByteArray, library);
        for (const bool render : {true, false}) {
            FluidMidiLayer::Options options = RenderOptions();
            options.renderToMemory = render;
            options.library = library;
            FluidMidiLayer layer(options);
            layer.WarmUp();
            QCOMPARE(Send(layer, OpenTune()), unsigned(Platform::MciErrHardware));
            QCOMPARE(Send(layer, "play PlayMidi"), unsigned(Platform::MciErrInvalidDeviceName));
            QCOMPARE(layer.Render(FluidMidiLayer::SampleRate / 10), 0.0f);
            // Asked again, it is still missing; nothing else breaks.
            QCOMPARE(Send(layer, OpenTune()), unsigned(Platform::MciErrHardware));
        }
    }
};

QTEST_GUILESS_MAIN(TestFluidMidiLayer)
#include "tst_fluidmidilayer.moc"
