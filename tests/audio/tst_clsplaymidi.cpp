// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/clsPlayMidi.h"
#include "fakes/FakeMidiCommandLayer.h"
#include "audio/MusicModule.h"
#include "platform/midi/FluidMidiLayer.h"
#include "tools/soundwriters/SeasonMusic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Platform::FluidMidiLayer;

namespace {

// Creates the parent folders first so the nested odd folders exist; if the file cannot be opened
// nothing is written and nothing reported.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// True when any default SoundFont path is a file; the cases that need real sound stop or skip
// without one.
bool HaveSoundFont()
{
    for (const QString &font : FluidMidiLayer::DefaultSoundFonts())
        if (QFileInfo(font).isFile())
            return true;
    return false;
}

// The real device rendering into memory, installed for its lifetime.
struct RenderedDevice {
    // Built in a lambda run at once so renderToMemory is set before the layer is constructed.
    FluidMidiLayer layer{[] {
        FluidMidiLayer::Options o;
        o.renderToMemory = true;
        return o;
    }()};
    // Installed for the object's lifetime and removed on destruction, so a player destroyed before
    // it still sends its closing commands to it.
    RenderedDevice() { Platform::SetMidiCommandLayer(&layer); }
    ~RenderedDevice() { Platform::SetMidiCommandLayer(nullptr); }
    // Renders s seconds as s × SampleRate samples, truncated, and returns the layer's result,
    // which the tests compare against loudness thresholds such as 0.01.
    float Seconds(double s) { return layer.Render(static_cast<int>(s * FluidMidiLayer::SampleRate)); }
};

} // namespace

// Drives clsPlayMidi first against FakeMidiCommandLayer, reading the commands it sends and the
// reply lengths it asks for, then against FluidMidiLayer rendering into memory when a SoundFont is
// installed.
class TestClsPlayMidi : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Path of the short test tune, written once in initTestCase and shared by every case.
    QString tune_;

    // Folders of every kind a program folder may have, under the test's own.
    static QStringList OddFolders()
    {
        QString deep = QStringLiteral("profonda");
        // Grows by whole segments until at least 320 characters, so the full path cannot fit the
        // 255-character open command as it stands.
        while (deep.size() < 320)
            deep += QStringLiteral("/cartella con spazi, \"virgolette\" e 'apostrofi', àèìòù");
        return {QStringLiteral("."), QStringLiteral("with blanks"), QStringLiteral("say \"hi\""),
                QStringLiteral("l'estate è già qui"), deep};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        tune_ = dir_.filePath(QStringLiteral("tune.mid"));
        Write(tune_, SeasonMusic::ShortTestTune());
        // Each odd folder gets "my tune.mid", with its blank; "." puts one in the test folder
        // itself.
        for (const QString &folder : OddFolders())
            Write(dir_.filePath(folder + QStringLiteral("/my tune.mid")), SeasonMusic::ShortTestTune());
    }

    void startsEmpty()
    {
        FakeMidiCommandLayer fake;
        {
            clsPlayMidi player;
            QCOMPARE(player.FileName(), QString());
            QVERIFY(!player.mmOpen());
            // An empty status reply makes IsPlaying false.
            fake.statusReply = "";
            QVERIFY(!player.IsPlaying());
            player.SetFileName(QStringLiteral("  any text  "));
            QCOMPARE(player.FileName(), QStringLiteral("  any text  ")); // stored unchanged
            // Cleared so only the commands sent on destruction are left for the check below.
            fake.commands.clear();
        }
        // Destruction stops and closes the device.
        QCOMPARE(fake.Trimmed(), (QByteArrayList{"stop PlayMidi", "close PlayMidi"}));
    }

    void nothingSentWithoutAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name") << QString();
        QTest::newRow("missing file") << QStringLiteral("nothing.mid");
        QTest::newRow("a folder") << QStringLiteral("with blanks");
        QTest::newRow("missing file in an odd folder") << QStringLiteral("say \"hi\"/nothing.mid");
    }

    void nothingSentWithoutAFile()
    {
        QFETCH(QString, name);
        FakeMidiCommandLayer fake;
        // A real tune is opened first so mmOpen is true; the bad name must then clear it without
        // sending anything.
        clsPlayMidi player;
        player.SetFileName(tune_);
        player.mmPlay();
        QVERIFY(player.mmOpen());
        fake.commands.clear();

        // An empty name stays empty; the others are made into paths under the test folder.
        player.SetFileName(name.isEmpty() ? name : dir_.filePath(name));
        player.mmPlay();
        QVERIFY(!player.mmOpen());
        QCOMPARE(fake.commands, QByteArrayList());
    }

    void openCommandNamesTheFileInOneWord_data()
    {
        QTest::addColumn<QString>("folder");
        for (const QString &folder : OddFolders())
            QTest::newRow(qPrintable(folder.left(40))) << folder;
    }

    void openCommandNamesTheFileInOneWord()
    {
        // Whatever the path holds and however long it is, the open command
        // fills its 255-character buffer with one word for the file, and
        // that word names the file.
        QFETCH(QString, folder);
        const QString path = dir_.filePath(folder + QStringLiteral("/my tune.mid"));
        FakeMidiCommandLayer fake;
        clsPlayMidi player;
        player.SetFileName(path);
        player.mmPlay();
        QVERIFY(player.mmOpen());
        QCOMPARE(fake.commands.size(), 2);
        const QByteArray open = fake.commands[0];
        QCOMPARE(open.size(), 255);
        // Padding collapses, leaving six words, so the file's word must hold no blank; its
        // contents and canonical path prove it still names the file.
        const QByteArrayList words = open.simplified().split(' ');
        QCOMPARE(words.size(), 6);
        QCOMPARE(words[0], QByteArray("open"));
        QCOMPARE(words.mid(2), (QByteArrayList{"type", "sequencer", "alias", "PlayMidi"}));
        // Everything after the command text is blanks up to 255.
        QCOMPARE(open.mid(open.trimmed().size()), QByteArray(255 - open.trimmed().size(), ' '));
        QVERIFY(!words[1].contains('"'));
        QFile named(QFile::decodeName(words[1]));
        QVERIFY(named.open(QIODevice::ReadOnly));
        QCOMPARE(named.readAll(), SeasonMusic::ShortTestTune());
        QCOMPARE(QFileInfo(named).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        QCOMPARE(fake.commands[1], QByteArray("play PlayMidi"));
        // Neither open nor play asks for a reply buffer.
        QCOMPARE(fake.returnLengths, (QList<unsigned>{0, 0}));

        if (!HaveSoundFont())
            return;
        // The same player, now sent to the real device, must make sound within 0.3 s.
        RenderedDevice device;
        player.mmStop();
        player.mmPlay();
        QVERIFY(player.mmOpen());
        QVERIFY(player.IsPlaying());
        QVERIFY(device.Seconds(0.3) > 0.01f);
        player.mmStop();
    }

    void failedOpenSendsNoPlay()
    {
        FakeMidiCommandLayer fake;
        // Open fails, and so does any other command.
        fake.openResult = Platform::MciErrDeviceOpen;
        fake.otherResult = Platform::MciErrInvalidDeviceName;
        clsPlayMidi player;
        player.SetFileName(tune_);
        player.mmPlay();
        QVERIFY(!player.mmOpen());
        // Only the open is sent: no play follows a failed open.
        QCOMPARE(fake.commands.size(), 1);
        QVERIFY(fake.commands[0].startsWith("open "));
    }

    void stopAndPauseCommands()
    {
        FakeMidiCommandLayer fake;
        fake.otherResult = Platform::MciErrInvalidDeviceName; // nothing open: failures ignored
        clsPlayMidi player;
        QCOMPARE(player.mmStop(), QString());
        QCOMPARE(player.mmPausa(), QString());
        // mmStop sends stop then close, mmPausa sends pause; both answer an empty string although
        // every command fails.
        QCOMPARE(fake.commands, (QByteArrayList{"stop PlayMidi", "close PlayMidi", "pause PlayMidi"}));
        QVERIFY(!player.mmOpen());

        fake.otherResult = 0;
        player.SetFileName(tune_);
        player.mmPlay();
        player.mmStop();
        QVERIFY(player.mmOpen()); // the flag records the last open, not the device
        QCOMPARE(player.FileName(), tune_);
    }

    // Only the exact replies "playing" and "in esecuzione" count; "play" is not enough.
    void isPlayingReadsTheModeReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("playing");
        QTest::newRow("playing") << QByteArray("playing") << true;
        QTest::newRow("Italian playing") << QByteArray("in esecuzione") << true;
        QTest::newRow("paused") << QByteArray("paused") << false;
        QTest::newRow("stopped") << QByteArray("stopped") << false;
        QTest::newRow("not ready") << QByteArray("not ready") << false;
        QTest::newRow("cut short") << QByteArray("play") << false;
    }

    void isPlayingReadsTheModeReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, playing);
        FakeMidiCommandLayer fake;
        fake.statusReply = reply;
        clsPlayMidi player;
        QCOMPARE(player.IsPlaying(), playing);
        QCOMPARE(fake.commands, QByteArrayList{"status PlayMidi mode"});
        // One status command per call, asking for a 30-character reply.
        QCOMPARE(fake.returnLengths, QList<unsigned>{30});
    }

    void failedStatusAnswersFalse()
    {
        FakeMidiCommandLayer fake;
        clsPlayMidi player;
        fake.statusReply = "playing";
        QVERIFY(player.IsPlaying());
        // A failed status answers false whatever the reply holds; the next success reads the reply
        // again.
        fake.statusResult = Platform::MciErrInvalidDeviceName; // closed meanwhile
        QVERIFY(!player.IsPlaying());
        fake.statusResult = 0;
        QVERIFY(player.IsPlaying());
    }

    void playsOnTheRealDevice()
    {
        if (!HaveSoundFont())
            QSKIP("no General MIDI SoundFont installed");
        RenderedDevice device;
        clsPlayMidi player;
        player.SetFileName(dir_.filePath(QStringLiteral("with blanks/my tune.mid")));
        player.mmPlay();
        QVERIFY(player.mmOpen());
        QVERIFY(player.IsPlaying());
        QVERIFY(device.Seconds(0.3) > 0.01f);

        // A second open while the first is open fails; the first plays on.
        player.SetFileName(tune_);
        player.mmPlay();
        QVERIFY(!player.mmOpen());
        QVERIFY(player.IsPlaying());
        QVERIFY(device.Seconds(0.3) > 0.01f);

        // After the end: not playing, and silent until the next start.
        for (int i = 0; i < 100 && player.IsPlaying(); ++i)
            device.Seconds(0.1);
        QVERIFY(!player.IsPlaying());
        QVERIFY(device.Seconds(2) < 0.001f);

        // After pause and stop, play opens the file afresh, and stop leaves mmOpen set.
        player.mmPausa();
        player.mmStop();
        QVERIFY(!player.IsPlaying());
        player.mmPlay();
        QVERIFY(player.mmOpen());
        QVERIFY(player.IsPlaying());
        player.mmStop();
        QVERIFY(player.mmOpen());
        QVERIFY(!player.IsPlaying());
    }

    void restartMusicStartsTheSameFileAgain()
    {
        if (!HaveSoundFont())
            QSKIP("no General MIDI SoundFont installed");
        RenderedDevice device;
        // Both calls must return the same object.
        clsPlayMidi &player = MusicModule::Player();
        QCOMPARE(&MusicModule::Player(), &player); // one shared player
        player.SetFileName(tune_);
        MusicModule::RestartMusic();
        QVERIFY(player.IsPlaying());
        device.Seconds(1.0);
        // Started again from the beginning: the whole tune is still ahead.
        MusicModule::RestartMusic();
        QVERIFY(player.mmOpen());
        // Counts the tenths rendered until the tune ends, capped at 100; at least 15 are needed
        // for the restart to count as starting over.
        int tenths = 0;
        while (player.IsPlaying() && tenths < 100) {
            device.Seconds(0.1);
            ++tenths;
        }
        QVERIFY2(tenths >= 15, "the restarted tune ended too soon to have begun afresh");
        MusicModule::RestartMusic();
        QVERIFY(player.IsPlaying());
        QVERIFY(device.Seconds(0.3) > 0.01f);

        player.SetFileName(dir_.filePath(QStringLiteral("nothing.mid")));
        // A missing file: the old tune stops and mmOpen drops.
        MusicModule::RestartMusic(); // the old music stops and nothing new starts
        QVERIFY(!player.mmOpen());
        QVERIFY(!player.IsPlaying());
        // One second rendered first for any tail to die out; the next second must be silent.
        device.Seconds(1);
        QVERIFY(device.Seconds(1) < 0.001f);
        // Leaves the shared player stopped for whatever runs after.
        player.mmStop();
    }
};

// No widgets are needed, so the application runs without a GUI.
QTEST_GUILESS_MAIN(TestClsPlayMidi)
#include "tst_clsplaymidi.moc"
