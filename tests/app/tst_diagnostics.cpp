// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure the child is spared writes one line, in its area's category,
// once that category is turned on, however many sounds or presses meet it;
// and nothing at all by default.
#include "audio/clsPlayMidi.h"
#include "page/PageHistory.h"
#include "page/PageStore.h"
#include "platform/desktop/InstanceGuard.h"
#include "platform/midi/FluidMidiLayer.h"
#include "platform/print/PrintQueue.h"
#include "platform/print/PrintService.h"
#include "platform/sound/SoundServerModule.h"
#include "platform/sound/WaveOutput.h"
#include "support/EmptyPrintServer.h"
#include "support/Fifo.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>

using Platform::PrintQueue;

namespace {

// Each value is one failure Provoke brings about; the data rows pair it with the category and the
// line it must write.
enum class Failure {
    LockFolderOpenToOthers,
    LockFolderMissing,
    PrintSystemUnreachable,
    NoDefaultPrinter,
    PageLate,
    QueuedPageLate,
    HistoryCannotStore,
    SoundModuleMissing,
    SoundModuleDamaged,
    EffectMissing,
    EffectDamaged,
    EffectWithoutSoundServer,
    MusicOutputWithoutSoundServer,
    FluidSynthMissing,
    NoSoundFont,
    SoundFontDamaged,
    SoundFontFifo,
    SoundFontDevice,
    MusicFileMissing,
    MusicFileLinkToDevice,
    MusicFileLinkLoop,
};

// The folder holding suoni/ and musica1.mid, from the environment; empty when the variable is
// unset.
QString RunDir()
{
    return qEnvironmentVariable("BRINDOLIA_RUN_DIR");
}

// The system's own text for a missing file, in the local encoding, so the expected lines match
// whatever language strerror speaks.
QString NoSuchFile()
{
    return QString::fromLocal8Bit(std::strerror(ENOENT));
}

// A small red page, enough for the print paths to have something to send.
QImage Page()
{
    QImage page(64, 48, QImage::Format_RGB32);
    page.fill(Qt::red);
    return page;
}

// A page submitted while another is at a printer that takes longer than
// the deadline: the waiting page is dropped by the queue.
void LatePageInTheQueue()
{
    using Clock = PrintQueue::Clock;
    // Shared with the queue's worker, which outlives the queue.
    auto now = std::make_shared<std::atomic<Clock::rep>>(0);
    // Set by the worker once the first page is at the "printer"; the shared future keeps it there
    // until release is set.
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // The printing function blocks on released, the deadline is 30 s, and the clock reads now, so
    // the test moves time by hand rather than waiting.
    PrintQueue queue(
        [started, released](const PrintQueue::Job &) {
            started->store(true);
            released.wait();
        },
        std::chrono::seconds(30), [now] { return Clock::time_point(Clock::duration(now->load())); });
    queue.Submit(Page(), QString());
    // The second page must be submitted only while the first is held, so that it waits in the
    // queue behind it.
    QTRY_VERIFY(started->load());
    queue.Submit(Page(), QString());
    // The clock jumps from 0 to 60 s while the second page waits: twice the 30 s deadline it was
    // submitted with at 0.
    now->store(Clock::duration(std::chrono::minutes(1)).count());
    release->set_value();
    // The worker ends only after the first page is released; ten seconds bounds the wait so a
    // stuck queue fails the test instead of hanging it.
    QVERIFY(queue.WaitIdle(std::chrono::seconds(10)));
}

// The first General MIDI SoundFont installed, as a fall-back; empty for none.
QString InstalledSoundFont()
{
    // The canonical path is returned so it is the same string the data rows put into the expected
    // fall-back line.
    for (const QString &font : Platform::FluidMidiLayer::DefaultSoundFonts())
        if (QFileInfo(font).isFile())
            return QFileInfo(font).canonicalFilePath();
    return {};
}

// A page for the default printer of the print server at server, asked for
// on a thread of its own: the print system's client keeps the server it
// first found for each thread.
void PrintThrough(const QString &server)
{
    // Set before the thread starts, so the new thread's client finds this server on its first
    // request.
    qputenv("CUPS_SERVER", QFile::encodeName(server));
    // Starts true, so the check below passes only if PrintImage ran and returned false; the
    // reference capture holds because the thread is joined first.
    bool printed = true;
    std::thread([&printed] { printed = Platform::PrintImage(Page()); }).join();
    QVERIFY(!printed);
}

// The music of the desktop, asked for its tune as a season asks.
void PlayTune(const QString &path)
{
    // The tune is asked for and played; afterwards the player must report nothing open.
    clsPlayMidi player;
    player.SetFileName(path);
    player.mmPlay();
    QVERIFY(!player.mmOpen());
}

// A few presses of one sound, as a child makes them.
void Presses(Platform::DesktopWaveOutput &output, const QString &sound)
{
    // Three presses of one sound, so the check of exactly one line shows a repeated failure is not
    // written again.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!output.PlaySound(QFile::encodeName(sound), 1));
}

void Write(const QString &path, const QByteArray &bytes)
{
    // The parent folder is made first, so names like suoni1/rotto.wav can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The whole content must be written, or the failure provoked would not be the one expected.
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Lets Failure be a QTest data column.
Q_DECLARE_METATYPE(Failure)

class TestDiagnostics : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Gathers the program's log lines; it starts listening in initTestCase.
    LogCapture log_;

    // Everything the test makes lies in the temporary folder, removed with the test object.
    QString Path(const QString &name) const { return dir_.filePath(name); }

    // Brings the failure about; round makes the names of what is cached
    // (modules and libraries tried once) new for each call.
    void Provoke(Failure failure, int round)
    {
        // Round 0 gives names like shared0, round 1 shared1; only round 1 writes the line that is
        // checked, so the data rows expect names ending in 1.
        const QString n = QString::number(round);
        switch (failure) {
        case Failure::LockFolderOpenToOthers: {
            const QString folder = Path(QStringLiteral("shared") + n);
            QVERIFY(QDir().mkpath(folder));
            // mkpath's mode follows the umask, so the folder is opened to others explicitly.
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
            Platform::InstanceGuard guard(folder + QStringLiteral("/brindolia.lock"));
            QVERIFY(!guard.Usable());
            break;
        }
        case Failure::LockFolderMissing: {
            // The folder "gone" is never made.
            Platform::InstanceGuard guard(Path(QStringLiteral("gone/brindolia.lock")));
            QVERIFY(!guard.Usable());
            break;
        }
        case Failure::PrintSystemUnreachable:
            // The same path initTestCase names: no socket is ever made there.
            PrintThrough(Path(QStringLiteral("no-print-server")));
            break;
        case Failure::NoDefaultPrinter: {
            // A fresh socket name per round, so round 1's server does not meet round 0's leftover
            // socket.
            const QString socket = Path(QStringLiteral("print-server") + n);
            EmptyPrintServer server(socket);
            QVERIFY(server.Listening());
            PrintThrough(socket);
            // The server must have been asked, so the failure comes from its empty answer and not
            // from an unreachable server.
            QVERIFY(server.Answered() > 0);
            break;
        }
        case Failure::PageLate:
            // A deadline one second in the past, so the page is late before the print system can
            // take it.
            QVERIFY(!Platform::PrintImage(Page(), Path(QStringLiteral("late.pdf")),
                                          std::chrono::steady_clock::now() - std::chrono::seconds(1)));
            break;
        case Failure::QueuedPageLate:
            LatePageInTheQueue();
            break;
        case Failure::HistoryCannotStore: {
            PageStore pages;
            PageHistory history(pages);
            // The two canvases differ in size, 10x10 and 20x20, the case the expected line names.
            QImage before(10, 10, QImage::Format_RGB32), after(20, 20, QImage::Format_RGB32);
            before.fill(Qt::white);
            after.fill(Qt::red);
            history.RecordChange(before, after);
            QVERIFY(!history.CanUndo());
            break;
        }
        case Failure::SoundModuleMissing:
            QVERIFY(Platform::SoundServerModule::Load(Path(QStringLiteral("libnone%1.so").arg(n))) == nullptr);
            break;
        case Failure::SoundModuleDamaged: {
            // Every effect of the folder and a few presses: one line for the module.
            const QString module = Path(QStringLiteral("libbroken%1.so").arg(n));
            // 4096 bytes of 'z' are no library, so loading it fails.
            Write(module, QByteArray(4096, 'z'));
            Platform::DesktopWaveOutput output(Platform::SoundEffectVoices(module));
            // Every effect of the run folder is asked for, then two sounds three times each; all
            // of it must still give one line for the module.
            output.Preload(RunDir());
            Presses(output, RunDir() + QStringLiteral("/suoni/FLOP.wav"));
            Presses(output, RunDir() + QStringLiteral("/suoni/esci.wav"));
            break;
        }
        case Failure::EffectMissing: {
            // A voice factory that returns null for every name, so the effect is never found.
            Platform::DesktopWaveOutput output([](const QString &) { return nullptr; });
            for (int i = 0; i < 3; ++i)
                QVERIFY(!output.PlaySound("suoni\\nessuno.wav", 1));
            break;
        }
        case Failure::EffectDamaged: {
            const QString sound = Path(QStringLiteral("suoni%1/rotto.wav").arg(n));
            // 300 bytes of 'z' are no wave file, while the module used is the real one.
            Write(sound, QByteArray(300, 'z'));
            Platform::DesktopWaveOutput output(Platform::SoundEffectVoices(QStringLiteral(SOUND_EFFECTS_MODULE)));
            Presses(output, sound);
            break;
        }
        case Failure::EffectWithoutSoundServer: {
            const auto *module = Platform::SoundServerModule::Load(QStringLiteral(SOUND_EFFECTS_MODULE));
            QVERIFY(module != nullptr);
            // A real module and a real sound, but PULSE_SERVER points at a socket that does not
            // exist.
            std::unique_ptr<Platform::WaveVoice> voice(module->newVoice(RunDir() + QStringLiteral("/suoni/FLOP.wav")));
            QVERIFY(voice != nullptr);
            voice->Play();
            voice.reset(); // waits for the playing to end
            break;
        }
        case Failure::MusicOutputWithoutSoundServer: {
            const auto *module = Platform::SoundServerModule::Load(QStringLiteral(SOUND_EFFECTS_MODULE));
            QVERIFY(module != nullptr);
            std::unique_ptr<Platform::AudioDriver> driver(module->newDriver());
            // Starting with an empty callback must fail, there being no sound server.
            QVERIFY(!driver->Start([](void *, int, float *, float *) {}, nullptr));
            break;
        }
        case Failure::FluidSynthMissing: {
            Platform::FluidMidiLayer::Options options;
            options.renderToMemory = true;
            // A library name that cannot exist, new each round.
            options.library = "libbrindolia-no-such-synth" + n.toUtf8() + ".so.3";
            Platform::FluidMidiLayer layer(options);
            layer.WarmUp();
            // One sample is enough to wait for the load to end.
            layer.Render(1); // waits for the load
            break;
        }
        case Failure::NoSoundFont:
        case Failure::SoundFontDamaged:
        case Failure::SoundFontFifo:
        case Failure::SoundFontDevice: {
            Platform::FluidMidiLayer::Options options;
            options.renderToMemory = true;
            // The name carries the kind and the round, as damaged1.sf2 in round 1; for NoSoundFont
            // the file is never made.
            const QString font = Path(QStringLiteral("%1%2.sf2")
                                          .arg(failure == Failure::NoSoundFont        ? "none"
                                               : failure == Failure::SoundFontDamaged ? "damaged"
                                               : failure == Failure::SoundFontFifo    ? "fifo"
                                                                                      : "device")
                                          .arg(n));
            options.soundFonts = {font};
            if (failure == Failure::SoundFontDamaged) {
                Write(font, QByteArray(4096, 'z'));
            } else if (failure == Failure::SoundFontFifo) {
                QVERIFY(Fifo::Make(font));
            } else if (failure == Failure::SoundFontDevice) {
                // A link to /dev/zero, which the expected line says is refused as a device.
                QVERIFY(QFile::link(QStringLiteral("/dev/zero"), font));
            }
            // Only these two get an installed SoundFont behind them, and only their expected lines
            // name a fall-back; the others expect "no other SoundFont".
            if (failure == Failure::SoundFontDamaged || failure == Failure::SoundFontFifo) {
                if (InstalledSoundFont().isEmpty())
                    QSKIP("no General MIDI SoundFont installed to fall back on");
                options.soundFonts << InstalledSoundFont();
            }
            // Opening a FIFO for reading blocks until a writer comes, so the layer is made, warmed
            // and rendered within Fifo::EndsWithin for that path, and the check fails if loading
            // waited.
            QVERIFY2(Fifo::EndsWithin(
                         [&] {
                             Platform::FluidMidiLayer layer(options);
                             layer.WarmUp();
                             layer.Render(1);
                         },
                         {font}),
                     "the SoundFont's loading waited");
            break;
        }
        case Failure::MusicFileMissing:
            // musica9.mid is never written in the temporary folder.
            PlayTune(Path(QStringLiteral("musica9.mid")));
            break;
        case Failure::MusicFileLinkToDevice: {
            const QString tune = Path(QStringLiteral("device%1.mid").arg(n));
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), tune));
            PlayTune(tune);
            break;
        }
        case Failure::MusicFileLinkLoop: {
            const QString tune = Path(QStringLiteral("loop%1.mid").arg(n));
            // Two links pointing at each other; following them fails with ELOOP, the text the data
            // row expects.
            QVERIFY(QFile::link(tune + QStringLiteral(".back"), tune));
            QVERIFY(QFile::link(tune, tune + QStringLiteral(".back")));
            PlayTune(tune);
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        log_.Listen();
        // Nothing to print on and no sound server, before either is first asked for.
        qputenv("CUPS_SERVER", QFile::encodeName(Path(QStringLiteral("no-print-server"))));
        // The sound server is named as a unix socket path that is never made.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(Path(QStringLiteral("no-sound-server"))));
    }

    void oneLineWhenTurnedOnNoneByDefault_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("line"); // what the line says, in order; * stands for any text

        // Names end in 1 because the test checks the line from round 1; the * parts cover the
        // temporary folder and texts from the system.
        QTest::newRow("lock folder open to others") << Failure::LockFolderOpenToOthers << "brindolia.lock"
            << "the folder \"*/shared1\" is not private (owner *, mode 0777), not used";
        QTest::newRow("lock folder missing") << Failure::LockFolderMissing << "brindolia.lock"
            << "the folder \"*/gone\" cannot be opened: " + NoSuchFile();
        QTest::newRow("print system unreachable") << Failure::PrintSystemUnreachable << "brindolia.print"
            << "print system unreachable at \"*/no-print-server\": the page is dropped";
        QTest::newRow("no default printer") << Failure::NoDefaultPrinter << "brindolia.print"
            << "no default printer (0 printers known to the print system): the page is dropped";
        QTest::newRow("page past its deadline") << Failure::PageLate << "brindolia.print"
            << "page dropped: the print system did not take it before its deadline";
        QTest::newRow("queued page past its deadline") << Failure::QueuedPageLate << "brindolia.print"
            << "page dropped: an earlier page held the printer past its deadline";
        QTest::newRow("history change that cannot be stored") << Failure::HistoryCannotStore << "brindolia.history"
            << "history emptied: a change from a 10x10 canvas (format *) to a 20x20 one (format *) cannot be stored: *";
        QTest::newRow("sound module missing") << Failure::SoundModuleMissing << "brindolia.sound"
            << "sound module \"*/libnone1.so\" refused: " + NoSuchFile() + "; no sound effects and no music";
        QTest::newRow("sound module damaged, every sound asked for") << Failure::SoundModuleDamaged
            << "brindolia.sound"
            << "sound module \"*/libbroken1.so\" cannot be loaded: *; no sound effects and no music";
        QTest::newRow("effect missing, pressed again") << Failure::EffectMissing << "brindolia.sound"
            << "sound effect \"*/suoni/nessuno.wav\" not found";
        QTest::newRow("effect damaged, pressed again") << Failure::EffectDamaged << "brindolia.sound"
            << "sound effect \"*/suoni1/rotto.wav\" cannot be read: *";
        QTest::newRow("effect without a sound server") << Failure::EffectWithoutSoundServer << "brindolia.sound"
            << "sound effect \"*/suoni/FLOP.wav\" not heard: no sound server: *";
        QTest::newRow("music output without a sound server") << Failure::MusicOutputWithoutSoundServer
            << "brindolia.sound" << "music output: no sound server: *";
        QTest::newRow("FluidSynth missing") << Failure::FluidSynthMissing << "brindolia.sound"
            << "music: FluidSynth cannot be loaded: libbrindolia-no-such-synth1.so.3: *; no music";
        QTest::newRow("no SoundFont") << Failure::NoSoundFont << "brindolia.sound"
            << "music: SoundFont \"*/none1.sf2\" refused: " + NoSuchFile() + "; no other SoundFont: no music";
        // Used only by the rows that fall back; when nothing is installed those rows skip in
        // Provoke, so the empty path here is never compared.
        const QString fallBack = QStringLiteral("; using \"%1\" (* MB) instead").arg(InstalledSoundFont());
        QTest::newRow("SoundFont damaged, another used") << Failure::SoundFontDamaged << "brindolia.sound"
            << "music: SoundFont \"*/damaged1.sf2\" refused: FluidSynth cannot load it (*)" + fallBack;
        QTest::newRow("SoundFont a FIFO, another used") << Failure::SoundFontFifo << "brindolia.sound"
            << "music: SoundFont \"*/fifo1.sf2\" refused: a FIFO, not a regular file" + fallBack;
        QTest::newRow("SoundFont a link to a device") << Failure::SoundFontDevice << "brindolia.sound"
            << "music: SoundFont \"*/device1.sf2\" refused: leads to \"/dev/zero\", a device, not a regular file; "
               "no other SoundFont: no music";
        QTest::newRow("music file missing") << Failure::MusicFileMissing << "brindolia.sound"
            << "music file \"*/musica9.mid\" not found";
        QTest::newRow("music file a link to a device") << Failure::MusicFileLinkToDevice << "brindolia.sound"
            << "music file \"*/device1.mid\" refused: leads to \"/dev/zero\", a device, not a regular file";
        QTest::newRow("music file a link loop") << Failure::MusicFileLinkLoop << "brindolia.sound"
            << "music file \"*/loop1.mid\" refused: " + QString::fromLocal8Bit(std::strerror(ELOOP));
    }

    void oneLineWhenTurnedOnNoneByDefault()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, category);
        QFETCH(QString, line);

        // Clears any rules an earlier row turned on, so round 0 runs with the default logging.
        QLoggingCategory::setFilterRules(QString());
        log_.Clear();
        Provoke(failure, 0);
        // On failure the lines written are shown as the message.
        QVERIFY2(log_.Program().isEmpty(), qPrintable(log_.Program().join(QLatin1Char('\n'))));

        // From here the program's categories are on, and round 1 must write exactly one line, read
        // against category, ": " and the expected text.
        LogCapture::TurnOn();
        Provoke(failure, 1);
        const QStringList lines = log_.Program();
        QVERIFY2(lines.size() == 1 && LogCapture::Reads(lines.first(), category + QStringLiteral(": ") + line),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // Music that plays as it should writes nothing, even turned on: what
    // FluidSynth says of a healthy tune as it reads it would pass for faults.
    void nothingWhenTheMusicPlays()
    {
        if (InstalledSoundFont().isEmpty())
            QSKIP("no General MIDI SoundFont installed");
        LogCapture::TurnOn();
        log_.Clear();
        Platform::FluidMidiLayer::Options options;
        options.renderToMemory = true;
        Platform::FluidMidiLayer layer(options);
        // The tune is opened under the alias Tune, which the play command below names.
        const QByteArray open = "open \"" + QFile::encodeName(RunDir()) + "/musica1.mid\" type sequencer alias Tune";
        QCOMPARE(layer.SendString(open.constData(), nullptr, 0), 0u);
        QCOMPARE(layer.SendString("play Tune", nullptr, 0), 0u);
        // SampleRate * 2 renders two seconds of the tune, long enough for any complaint FluidSynth
        // makes while reading it.
        QVERIFY(layer.Render(Platform::FluidMidiLayer::SampleRate * 2) > 0.01f);
        QVERIFY2(log_.Program().isEmpty(), qPrintable(log_.Program().join(QLatin1Char('\n'))));
    }
};

// Runs the test cases with an application object made for them.
QTEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
