// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/WaveSound.h"
#include "platform/WaveOutput.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

using Platform::DesktopWaveOutput;
using Platform::WaveVoice;

namespace {

// What happened to every voice, in order: "play FLOP.wav", "stop esci.wav".
struct Journal {
    // Log in call order; FakeVoice writes the bare file name, so entries never hold the temporary
    // path.
    QStringList events;
    // Counts voices built, that is, file loads; cached voices do not raise it.
    int made = 0;
    // Applies to the next voice only; the factory clears it once used.
    bool stuckNext = false;
    // Makes the factory return null, as when no audio output exists.
    bool noOutput = false;
};

class FakeVoice : public WaveVoice {
public:
    FakeVoice(Journal &journal, const QString &file, bool stuck)
        : journal_(journal), name_(QFileInfo(file).fileName()), stuck_(stuck)
    {
    }
    void Play() override { journal_.events << QStringLiteral("play ") + name_; }
    void Stop() override { journal_.events << QStringLiteral("stop ") + name_; }
    bool Stuck() const override { return stuck_; }

private:
    // Held by reference: each test declares its Journal before the output, so the Journal is
    // destroyed after every voice.
    Journal &journal_;
    QString name_;
    bool stuck_;
};

DesktopWaveOutput::VoiceFactory Factory(Journal &journal)
{
    // Captures the journal by reference, so tests can change stuckNext or noOutput after the
    // output is built.
    return [&journal](const QString &file) -> std::unique_ptr<WaveVoice> {
        if (journal.noOutput)
            return nullptr;
        ++journal.made;
        const bool stuck = journal.stuckNext;
        journal.stuckNext = false;
        return std::make_unique<FakeVoice>(journal, file, stuck);
    };
}

// Makes parent folders and writes four bytes, enough for a file to exist for name resolution.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("RIFF");
}

} // namespace

class TestWaveOutput : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // PlaySound is given only relative names, so the temporary folder is made the current
    // directory and the old one restored at the end.
    QString oldCwd_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        Touch(dir_.filePath(QStringLiteral("suoni/esci.wav")));
        Touch(dir_.filePath(QStringLiteral("suoni/flop.wav"))); // only the lower-case name
        Touch(dir_.filePath(QStringLiteral("suoni/conferma.wav")));
        // Mixed-case folder and extension to test case-insensitive matching of both.
        Touch(dir_.filePath(QStringLiteral("Altro/Suono.WAV")));
        Touch(dir_.filePath(QStringLiteral("notes.txt")));
        oldCwd_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    void cleanupTestCase() { QDir::setCurrent(oldCwd_); }

    void resolvesNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("file"); // under the folder; empty for none
        QTest::newRow("backslash, exact case") << QByteArray("suoni\\esci.wav") << QStringLiteral("suoni/esci.wav");
        QTest::newRow("forward slash") << QByteArray("suoni/conferma.wav") << QStringLiteral("suoni/conferma.wav");
        QTest::newRow("file case differs") << QByteArray("suoni\\FLOP.wav") << QStringLiteral("suoni/flop.wav");
        QTest::newRow("folder and file case differ") << QByteArray("altro\\suono.wav") << QStringLiteral("Altro/Suono.WAV");
        QTest::newRow("missing file") << QByteArray("suoni\\nessuno.wav") << QString();
        QTest::newRow("missing folder") << QByteArray("rumori\\esci.wav") << QString();
        QTest::newRow("a folder is no sound") << QByteArray("suoni") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void resolvesNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, file);
        // An empty file column means no match is expected; otherwise cleanPath gives the same form
        // ResolveSoundFile is compared against.
        const QString expected = file.isEmpty() ? QString() : QDir::cleanPath(dir_.filePath(file));
        QCOMPARE(Platform::ResolveSoundFile(name, dir_.path()), expected);
    }

    void newEffectCutsThePlayingOne()
    {
        Journal journal;
        DesktopWaveOutput output(Factory(journal));
        // Every new effect stops the playing one, even the same file; the five events with made ==
        // 2 show the second FLOP reuses its loaded voice.
        QVERIFY(output.PlaySound("suoni\\FLOP.wav", SND_ASYNC));
        QVERIFY(output.PlaySound("suoni\\FLOP.wav", SND_ASYNC));
        QVERIFY(output.PlaySound("suoni\\esci.wav", SND_ASYNC));
        QCOMPARE(journal.events, (QStringList{QStringLiteral("play flop.wav"), QStringLiteral("stop flop.wav"),
                                              QStringLiteral("play flop.wav"), QStringLiteral("stop flop.wav"),
                                              QStringLiteral("play esci.wav")}));
        QCOMPARE(journal.made, 2); // each file loaded once
    }

    void missingFileIsSilentAndStillCuts()
    {
        Journal journal;
        DesktopWaveOutput output(Factory(journal));
        output.PlaySound("suoni\\esci.wav", SND_ASYNC);
        // A name that resolves to nothing returns false, yet the playing effect is still stopped,
        // and nothing new is loaded.
        QVERIFY(!output.PlaySound("suoni\\nessuno.wav", SND_ASYNC));
        QCOMPARE(journal.events, (QStringList{QStringLiteral("play esci.wav"), QStringLiteral("stop esci.wav")}));
        QCOMPARE(journal.made, 1);
    }

    void preloadsTheSoundsFolder()
    {
        Journal journal;
        DesktopWaveOutput output(Factory(journal));
        output.Preload(dir_.path());
        // Three loads match the three files under suoni; Altro/Suono.WAV and notes.txt add none.
        QCOMPARE(journal.made, 3);
        output.PlaySound("suoni\\FLOP.wav", SND_ASYNC);
        output.PlaySound("suoni\\conferma.wav", SND_ASYNC);
        // Plays after Preload reuse the preloaded voices, so the count stays at three.
        QCOMPARE(journal.made, 3);
    }

    void stuckEffectIsReplaced()
    {
        Journal journal;
        DesktopWaveOutput output(Factory(journal));
        journal.stuckNext = true;
        // Trace of made: stuck esci is load 1, flop is 2, replacing esci is 3, and a healthy esci
        // is reused, staying 3.
        output.PlaySound("suoni\\esci.wav", SND_ASYNC); // loads stuck
        QCOMPARE(journal.made, 1);
        output.PlaySound("suoni\\FLOP.wav", SND_ASYNC); // others are not held up
        QCOMPARE(journal.events.last(), QStringLiteral("play flop.wav"));
        output.PlaySound("suoni\\esci.wav", SND_ASYNC); // a fresh load replaces the stuck one
        QCOMPARE(journal.made, 3);
        QCOMPARE(journal.events.last(), QStringLiteral("play esci.wav"));
        output.PlaySound("suoni\\esci.wav", SND_ASYNC);
        QCOMPARE(journal.made, 3);
    }

    void noAudioOutputIsSilent()
    {
        Journal journal;
        journal.noOutput = true;
        DesktopWaveOutput output(Factory(journal));
        // A null voice from the factory makes PlaySound return false with no play or stop logged.
        QVERIFY(!output.PlaySound("suoni\\esci.wav", SND_ASYNC));
        QVERIFY(journal.events.isEmpty());
    }

    void moduleVoicesFollowTheAudioOutputs()
    {
        // Whatever the machine has, a sound server or none: the module's
        // voices are made exactly when Qt has an output to play to.
        const bool haveOutput = !QMediaDevices::audioOutputs().isEmpty();
        // SOUND_EFFECTS_MODULE is a path given at build time.
        DesktopWaveOutput output(Platform::SoundEffectVoices(QStringLiteral(SOUND_EFFECTS_MODULE)));
        // The result must match whether Qt lists any audio output on this machine.
        QCOMPARE(output.PlaySound("suoni\\esci.wav", SND_ASYNC), haveOutput);
        QCOMPARE(output.PlaySound("suoni\\FLOP.wav", SND_ASYNC), haveOutput);
    }

    void missingModuleIsSilent_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("no such file") << QStringLiteral("nothing/libnone.so");
        // A wave file passed as the module covers a file that exists but cannot load as a library.
        QTest::newRow("not a library") << QStringLiteral("suoni/esci.wav");
    }

    void missingModuleIsSilent()
    {
        QFETCH(QString, module);
        DesktopWaveOutput output(Platform::SoundEffectVoices(dir_.filePath(module)));
        // Preload runs first so the failing module is met there too before any play.
        output.Preload(dir_.path());
        QVERIFY(!output.PlaySound("suoni\\esci.wav", SND_ASYNC));
        QVERIFY(!output.PlaySound("suoni\\esci.wav", SND_ASYNC)); // and stays so
    }

    void realOutputNeverReportsAMissingFile()
    {
        // Whatever the machine has, a sound server or none.
        DesktopWaveOutput output(Platform::SoundEffectVoices(QStringLiteral(SOUND_EFFECTS_MODULE)));
        output.Preload(dir_.path());
        output.PlaySound("suoni\\esci.wav", SND_ASYNC);
        QVERIFY(!output.PlaySound("suoni\\nessuno.wav", SND_ASYNC));
        // The free sndPlaySound must report false for a missing file as well.
        QVERIFY(!sndPlaySound("suoni\\nessuno.wav", SND_ASYNC));
    }
};

QTEST_MAIN(TestWaveOutput)
#include "tst_waveoutput.moc"
