// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure the child is spared writes one line, in its area's category,
// once that category is turned on; and nothing at all by default.
#include "audio/clsPlayMidi.h"
#include "page/PageHistory.h"
#include "platform/desktop/InstanceGuard.h"
#include "platform/midi/FluidMidiLayer.h"
#include "platform/print/PrintQueue.h"
#include "platform/print/PrintService.h"
#include "platform/sound/SoundServerModule.h"
#include "platform/sound/WaveOutput.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <sys/stat.h>

using Platform::PrintQueue;

namespace {

enum class Failure {
    LockFolderOpenToOthers,
    LockFolderMissing,
    NoDefaultPrinter,
    PageLate,
    QueuedPageLate,
    HistoryCannotStore,
    SoundModuleMissing,
    EffectMissing,
    EffectWithoutSoundServer,
    MusicOutputWithoutSoundServer,
    FluidSynthMissing,
    NoSoundFont,
    MusicFileMissing,
};

QString RunDir()
{
    return qEnvironmentVariable("BRINDOLIA_RUN_DIR");
}

QString NoSuchFile()
{
    return QString::fromLocal8Bit(std::strerror(ENOENT));
}

// Whether line reads as pattern, where each * stands for any text.
bool Reads(const QString &line, const QString &pattern)
{
    const QStringList pieces = pattern.split(QLatin1Char('*'));
    qsizetype at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces[i];
        if (i == 0) {
            if (!line.startsWith(piece))
                return false;
            at = piece.size();
        } else if (i == pieces.size() - 1) {
            return line.size() - piece.size() >= at && line.endsWith(piece);
        } else {
            at = line.indexOf(piece, at);
            if (at < 0)
                return false;
            at += piece.size();
        }
    }
    return at == line.size();
}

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
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    PrintQueue queue(
        [started, released](const PrintQueue::Job &) {
            started->store(true);
            released.wait();
        },
        std::chrono::seconds(30), [now] { return Clock::time_point(Clock::duration(now->load())); });
    queue.Submit(Page(), QString());
    QTRY_VERIFY(started->load());
    queue.Submit(Page(), QString());
    now->store(Clock::duration(std::chrono::minutes(1)).count());
    release->set_value();
    QVERIFY(queue.WaitIdle(std::chrono::seconds(10)));
}

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestDiagnostics : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    LogCapture log_;

    QString Path(const QString &name) const { return dir_.filePath(name); }

    // Brings the failure about; round makes the names of what is cached
    // (modules and libraries tried once) new for each call.
    void Provoke(Failure failure, int round)
    {
        const QString n = QString::number(round);
        switch (failure) {
        case Failure::LockFolderOpenToOthers: {
            const QString folder = Path(QStringLiteral("shared") + n);
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
            Platform::InstanceGuard guard(folder + QStringLiteral("/brindolia.lock"));
            QVERIFY(!guard.Usable());
            break;
        }
        case Failure::LockFolderMissing: {
            Platform::InstanceGuard guard(Path(QStringLiteral("gone/brindolia.lock")));
            QVERIFY(!guard.Usable());
            break;
        }
        case Failure::NoDefaultPrinter:
            QVERIFY(!Platform::PrintImage(Page()));
            break;
        case Failure::PageLate:
            QVERIFY(!Platform::PrintImage(Page(), Path(QStringLiteral("late.pdf")),
                                          std::chrono::steady_clock::now() - std::chrono::seconds(1)));
            break;
        case Failure::QueuedPageLate:
            LatePageInTheQueue();
            break;
        case Failure::HistoryCannotStore: {
            PageHistory history;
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
        case Failure::EffectMissing: {
            Platform::DesktopWaveOutput output([](const QString &) { return nullptr; });
            QVERIFY(!output.PlaySound("suoni\\nessuno.wav", 1));
            break;
        }
        case Failure::EffectWithoutSoundServer: {
            const auto *module = Platform::SoundServerModule::Load(QStringLiteral(SOUND_EFFECTS_MODULE));
            QVERIFY(module != nullptr);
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
            QVERIFY(!driver->Start([](void *, int, float *, float *) {}, nullptr));
            break;
        }
        case Failure::FluidSynthMissing: {
            Platform::FluidMidiLayer::Options options;
            options.renderToMemory = true;
            options.library = "libbrindolia-no-such-synth" + n.toUtf8() + ".so.3";
            Platform::FluidMidiLayer layer(options);
            layer.WarmUp();
            layer.Render(1); // waits for the load
            break;
        }
        case Failure::NoSoundFont: {
            Platform::FluidMidiLayer::Options options;
            options.renderToMemory = true;
            options.soundFonts = {Path(QStringLiteral("none.sf2"))};
            Platform::FluidMidiLayer layer(options);
            layer.WarmUp();
            layer.Render(1);
            break;
        }
        case Failure::MusicFileMissing: {
            clsPlayMidi player;
            player.SetFileName(Path(QStringLiteral("musica9.mid")));
            player.mmPlay();
            QVERIFY(!player.mmOpen());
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
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(Path(QStringLiteral("no-sound-server"))));
    }

    void oneLineWhenTurnedOnNoneByDefault_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("line"); // what the line says, in order; * stands for any text

        QTest::newRow("lock folder open to others") << Failure::LockFolderOpenToOthers << "brindolia.lock"
            << "the folder \"*/shared1\" is not private (owner *, mode 0777), not used";
        QTest::newRow("lock folder missing") << Failure::LockFolderMissing << "brindolia.lock"
            << "the folder \"*/gone\" cannot be opened: " + NoSuchFile();
        QTest::newRow("no default printer") << Failure::NoDefaultPrinter << "brindolia.print"
            << "no default printer (0 printers known to the print system)";
        QTest::newRow("page past its deadline") << Failure::PageLate << "brindolia.print"
            << "page dropped: the print system did not take it before its deadline";
        QTest::newRow("queued page past its deadline") << Failure::QueuedPageLate << "brindolia.print"
            << "page dropped: an earlier page held the printer past its deadline";
        QTest::newRow("history change that cannot be stored") << Failure::HistoryCannotStore << "brindolia.history"
            << "history emptied: a change from a 10x10 canvas (format *) to a 20x20 one (format *) cannot be stored: *";
        QTest::newRow("sound module missing") << Failure::SoundModuleMissing << "brindolia.sound"
            << "sound module \"*/libnone1.so\" refused: " + NoSuchFile();
        QTest::newRow("effect missing") << Failure::EffectMissing << "brindolia.sound"
            << "sound effect \"suoni\\nessuno.wav\" not found in \"*\"";
        QTest::newRow("effect without a sound server") << Failure::EffectWithoutSoundServer << "brindolia.sound"
            << "sound effect \"*/suoni/FLOP.wav\" not heard: no sound server: *";
        QTest::newRow("music output without a sound server") << Failure::MusicOutputWithoutSoundServer
            << "brindolia.sound" << "music output: no sound server: *";
        QTest::newRow("FluidSynth missing") << Failure::FluidSynthMissing << "brindolia.sound"
            << "music: FluidSynth cannot be loaded: libbrindolia-no-such-synth1.so.3: *";
        QTest::newRow("no SoundFont") << Failure::NoSoundFont << "brindolia.sound"
            << "music: no SoundFont: \"*/none.sf2\": " + NoSuchFile();
        QTest::newRow("music file missing") << Failure::MusicFileMissing << "brindolia.sound"
            << "music file \"*/musica9.mid\" not found";
    }

    void oneLineWhenTurnedOnNoneByDefault()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, category);
        QFETCH(QString, line);

        QLoggingCategory::setFilterRules(QString());
        log_.Clear();
        Provoke(failure, 0);
        QVERIFY2(log_.Program().isEmpty(), qPrintable(log_.Program().join(QLatin1Char('\n'))));

        LogCapture::TurnOn();
        Provoke(failure, 1);
        const QStringList lines = log_.Program();
        const QString message = lines.join(QLatin1Char('\n'));
        qsizetype reading = 0;
        for (const QString &written : lines) {
            QVERIFY2(written.startsWith(category + QStringLiteral(": ")), qPrintable(message));
            reading += Reads(written, category + QStringLiteral(": ") + line) ? 1 : 0;
        }
        QVERIFY2(reading == 1, qPrintable(message));
    }
};

QTEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
