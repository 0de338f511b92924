// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/WaveSound.h"
#include "platform/sound/SoundServerModule.h"
#include "platform/sound/WaveOutput.h"
#include "support/Fifo.h"
#include "support/LogCapture.h"
#include "support/SilentServer.h"
#include "tools/soundwriters/EffectSounds.h"
#include "tools/soundwriters/WavWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>

#include <algorithm>
#include <cstring>

using Platform::DesktopWaveOutput;
using Platform::WaveVoice;

namespace {

// What happened to every voice, in order: "play FLOP.wav", "stop esci.wav".
struct Journal {
    QStringList events;
    int made = 0;
    bool unreadable = false;
};

class FakeVoice : public WaveVoice {
public:
    // Keeps only the bare file name, so a voice for "suoni/flop.wav" journals as "flop.wav"
    // whatever folder or case the request used.
    FakeVoice(Journal &journal, const QString &file) : journal_(journal), name_(QFileInfo(file).fileName()) {}
    void Play() override { journal_.events << QStringLiteral("play ") + name_; }
    void Stop() override { journal_.events << QStringLiteral("stop ") + name_; }

private:
    // A reference: the journal must outlive every voice, which holds here because each test
    // declares its Journal before the output that owns the voices.
    Journal &journal_;
    QString name_;
};

// Builds the voice factory handed to DesktopWaveOutput; it captures the journal by reference, so
// tests can flip journal.unreadable after the output exists and see the next load obey it.
DesktopWaveOutput::VoiceFactory Factory(Journal &journal)
{
    return [&journal](const QString &file) -> std::unique_ptr<WaveVoice> {
        // While unreadable is set the factory makes no voice and leaves made unchanged, standing
        // in for a file its reader refuses.
        if (journal.unreadable)
            return nullptr;
        ++journal.made;
        return std::make_unique<FakeVoice>(journal, file);
    };
}

void Write(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so nested paths such as "module/suoni/effetto.wav" can be
    // written; a failed open writes nothing and reports nothing.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void Touch(const QString &path)
{
    // Four bytes are enough for the name lookups and the fake voices, which never read the file;
    // it is no playable sound.
    Write(path, "RIFF");
}

// A file of that size that takes no room on the disk.
void Sparse(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Resizing an empty file leaves a hole, so the 1 GiB module of the "far too large" row reports
    // its size without filling the disk.
    if (f.open(QIODevice::WriteOnly))
        f.resize(size);
}

} // namespace

// Runs with the current directory set to a temporary folder of fixtures, since sound names such as
// "suoni\\esci.wav" are looked up under it; initTestCase builds the folder and cleanupTestCase
// restores the old directory.
class TestWaveOutput : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Saved before initTestCase moves into the fixture folder, so later tests in the same process
    // start where they began.
    QString oldCwd_;
    // Captures log output; tests clear it before each case and then count the lines the program
    // wrote.
    LogCapture log_;

private slots:
    // A copy of the module ending on the page where its last loaded part begins.
    static bool CutBeforeItsLastPart(const QString &module, const QString &copy)
    {
        QFile source(module);
        if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(copy).path()))
            return false;
        const QByteArray bytes = source.readAll();
        // The header is copied out with memcpy rather than read in place, since the QByteArray's
        // bytes carry no alignment for the struct.
        Elf64_Ehdr header;
        if (bytes.size() < qsizetype(sizeof header))
            return false;
        std::memcpy(&header, bytes.constData(), sizeof header);
        std::uint64_t last = 0;
        // Takes the largest file offset among loadable parts that have bytes in the file; parts
        // with no file size are skipped, as there is nothing of them to cut.
        for (unsigned i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr part;
            std::memcpy(&part, bytes.constData() + header.e_phoff + i * header.e_phentsize, sizeof part);
            if (part.p_type == PT_LOAD && part.p_filesz > 0)
                last = std::max<std::uint64_t>(last, part.p_offset);
        }
        QFile out(copy);
        // Masking with ~4095 rounds down to a multiple of 4096: an offset of 0x12345 gives
        // 0x12000, so the copy ends just before the page holding its last loaded part; a module
        // with no such part yields false.
        return last > 0 && out.open(QIODevice::WriteOnly)
               && out.write(bytes.left(qsizetype(last & ~std::uint64_t{4095}))) > 0;
    }

    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        log_.Listen();
        Touch(dir_.filePath(QStringLiteral("suoni/esci.wav")));
        // Only the lower-case name exists, so requests for "FLOP.wav" must match it regardless of
        // case.
        Touch(dir_.filePath(QStringLiteral("suoni/flop.wav"))); // only the lower-case name
        Touch(dir_.filePath(QStringLiteral("suoni/conferma.wav")));
        // Both folder and file differ in case from the "altro\\suono.wav" request, and this file
        // lies outside the suoni folder.
        Touch(dir_.filePath(QStringLiteral("Altro/Suono.WAV")));
        Touch(dir_.filePath(QStringLiteral("notes.txt")));
        const QString sounds = dir_.filePath(QStringLiteral("suoni/"));
        // A link to itself, which can never be resolved to a file.
        QVERIFY(QFile::link(sounds + QStringLiteral("loop.wav"), sounds + QStringLiteral("loop.wav")));
        // Points at nothing.wav, which is never made, so the link dangles.
        QVERIFY(QFile::link(sounds + QStringLiteral("nothing.wav"), sounds + QStringLiteral("dangling.wav")));
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("fifo")));
        // A FIFO under the module's own file name, for the rows that must be refused without
        // waiting for a writer.
        QVERIFY(Fifo::Make(dir_.filePath(QStringLiteral("fifo/libbrindolia_soundeffects.so"))));
        Sparse(dir_.filePath(QStringLiteral("huge/libbrindolia_soundeffects.so")), qint64{1} << 30);
        // A real module with its last loaded page cut off, for the "cut short" row.
        QVERIFY(CutBeforeItsLastPart(QStringLiteral(SOUND_EFFECTS_MODULE),
                                     dir_.filePath(QStringLiteral("cut/libbrindolia_soundeffects.so"))));
        oldCwd_ = QDir::currentPath();
        // Done last, after every fixture was made by absolute path.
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
        // Found, for their reader to refuse and say why.
        QTest::newRow("a FIFO") << QByteArray("fifo\\libbrindolia_soundeffects.so")
                                << QStringLiteral("fifo/libbrindolia_soundeffects.so");
        QTest::newRow("a link loop") << QByteArray("suoni\\loop.wav") << QStringLiteral("suoni/loop.wav");
        QTest::newRow("a link to nothing") << QByteArray("suoni\\dangling.wav") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void resolvesNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, file);
        // An empty file column expects an empty result; otherwise the expected path is cleaned, so
        // lookup must return that normalised absolute path.
        const QString expected = file.isEmpty() ? QString() : QDir::cleanPath(dir_.filePath(file));
        QCOMPARE(Platform::ResolveSoundFile(name, dir_.path()), expected);
    }

    void newEffectCutsThePlayingOne()
    {
        Journal journal;
        DesktopWaveOutput output(Factory(journal));
        // "FLOP.wav" finds flop.wav; the second play stops the first and plays it again with the
        // same voice, so two voices are made: flop and esci.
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
        // The missing file still stops the playing effect, yet plays nothing and returns false; no
        // voice is made for it.
        QVERIFY(!output.PlaySound("suoni\\nessuno.wav", SND_ASYNC));
        QCOMPARE(journal.events, (QStringList{QStringLiteral("play esci.wav"), QStringLiteral("stop esci.wav")}));
        QCOMPARE(journal.made, 1);
    }

    void preloadsTheSoundsFolder()
    {
        Journal journal;
        DesktopWaveOutput output(Factory(journal));
        output.Preload(dir_.path());
        // Three voices are made up front; later plays of flop and conferma add none, so both were
        // among them.
        QCOMPARE(journal.made, 3);
        output.PlaySound("suoni\\FLOP.wav", SND_ASYNC);
        output.PlaySound("suoni\\conferma.wav", SND_ASYNC);
        QCOMPARE(journal.made, 3);
    }

    void unreadableSoundIsSilentAndTriedAgain()
    {
        Journal journal;
        journal.unreadable = true;
        DesktopWaveOutput output(Factory(journal));
        // A null voice returns false and is not kept, so the next play asks the factory again and
        // succeeds once the file reads.
        QVERIFY(!output.PlaySound("suoni\\esci.wav", SND_ASYNC));
        QVERIFY(journal.events.isEmpty());
        journal.unreadable = false; // the file was mended meanwhile
        QVERIFY(output.PlaySound("suoni\\esci.wav", SND_ASYNC));
        QCOMPARE(journal.events, QStringList{QStringLiteral("play esci.wav")});
    }

    void moduleVoicesForReadableSoundsOnly_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("voice");
        QTest::newRow("an effect") << EffectSounds::Flop() << true;
        // The first 44 bytes only: the header as the row names it, with no samples after it.
        QTest::newRow("header only") << EffectSounds::Flop().left(44) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not a sound") << QByteArray(300, 'z') << false;
    }

    void moduleVoicesForReadableSoundsOnly()
    {
        // The sound server is not needed for a voice, and none is reached
        // here: playing returns at once, and so do stopping and letting go.
        QFETCH(QByteArray, contents);
        QFETCH(bool, voice);
        Write(dir_.filePath(QStringLiteral("module/suoni/effetto.wav")), contents);
        // Points the client library at a socket path that does not exist, so no sound server can
        // answer.
        qputenv("PULSE_SERVER", QFile::encodeName(dir_.filePath(QStringLiteral("no-sound-server"))).prepend("unix:"));
        DesktopWaveOutput output(Platform::SoundEffectVoices(QStringLiteral(SOUND_EFFECTS_MODULE)));
        // The name in PlaySound is resolved under the current directory, so it moves to the folder
        // holding this case's file.
        QVERIFY(QDir::setCurrent(dir_.filePath(QStringLiteral("module"))));
        QCOMPARE(output.PlaySound("suoni\\effetto.wav", SND_ASYNC), voice);
        // Asked twice, so a cached voice and a remembered refusal must both give the same answer
        // as the first call.
        QCOMPARE(output.PlaySound("suoni\\effetto.wav", SND_ASYNC), voice);
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    // A sound server that takes the connection and never answers holds the
    // first playing. A press after it has waited a while is not heard and
    // starts nothing, rather than leaving one more thread waiting on the
    // server each time; once the server has gone, the voice lets go.
    void unansweringServerHoldsOnePlaying()
    {
        const QString socket = dir_.filePath(QStringLiteral("hung-sound-server"));
        SilentServer server(socket);
        QVERIFY(server.Listening());
        qputenv("PULSE_SERVER", QFile::encodeName(socket).prepend("unix:"));
        // The client library makes a cookie for a server that asks for one.
        qputenv("PULSE_COOKIE", QFile::encodeName(dir_.filePath(QStringLiteral("pulse-cookie"))));
        const QString file = dir_.filePath(QStringLiteral("hung/effetto.wav"));
        Write(file, EffectSounds::Flop());
        const Platform::SoundServerModule *module =
            Platform::SoundServerModule::Load(QStringLiteral(SOUND_EFFECTS_MODULE));
        QVERIFY(module);
        // Owned here, so its destruction at the end can be seen to return once the server has
        // gone.
        std::unique_ptr<WaveVoice> voice(module->newVoice(file));
        QVERIFY(voice);

        voice->Play();
        QTRY_VERIFY(server.Contacted());
        QTest::qWait(400); // unanswered for longer than a press may wait
        // Counts this process's threads by the entries under /proc/self/task; five more presses
        // must not raise the count.
        const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).count(); };
        const auto before = threads();
        for (int i = 0; i < 5; ++i)
            voice->Play();
        const auto after = threads();
        QVERIFY2(after <= before, qPrintable(QStringLiteral("%1 threads, then %2").arg(before).arg(after)));

        // The server goes first, so the held playing gives up before the voice is destroyed.
        server.Close();
        voice.reset(); // returns once the playing gave up on the server
    }

    void missingModuleIsSilent_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("why"); // the end of its one diagnostic line
        QTest::newRow("no such file") << dir_.filePath("nothing/libnone.so")
                                      << QStringLiteral("refused: ") + QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("not a library") << dir_.filePath("suoni/esci.wav")
                                       << QStringLiteral("cannot be loaded: ");
        QTest::newRow("another library")
            << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6")
            << QStringLiteral("is not the program's: it lacks its entry points");
        QTest::newRow("a folder") << dir_.filePath("suoni") << QStringLiteral("refused: a folder, not a regular file");
        QTest::newRow("a FIFO") << dir_.filePath("fifo/libbrindolia_soundeffects.so")
                                << QStringLiteral("refused: a FIFO, not a regular file");
        QTest::newRow("far too large") << dir_.filePath("huge/libbrindolia_soundeffects.so")
                                       << QStringLiteral("refused: 1024 MiB, more than the 64 MiB allowed");
        // The loader would map its last part past the end and die of a bus error.
        QTest::newRow("cut short") << dir_.filePath("cut/libbrindolia_soundeffects.so")
                                   << QStringLiteral("refused: cut short: ");
    }

    void missingModuleIsSilent()
    {
        QFETCH(QString, module);
        QFETCH(QString, why);
        LogCapture::TurnOn();
        log_.Clear();
        // Both start true, so a lambda that never ran leaves the checks below failing.
        bool first = true, again = true;
        // A module that is waited on would hold the window: it must be refused at once.
        QVERIFY2(Fifo::EndsWithin(
                     [&] {
                         DesktopWaveOutput output(Platform::SoundEffectVoices(module));
                         output.Preload(dir_.path());
                         first = output.PlaySound("suoni\\esci.wav", SND_ASYNC);
                         again = output.PlaySound("suoni\\esci.wav", SND_ASYNC); // and stays so
                     },
                     {dir_.filePath("fifo/libbrindolia_soundeffects.so")}),
                 "the module's loading waited");
        QVERIFY(!first);
        QVERIFY(!again);
        // One line for the module, none for each sound it could not make.
        const QStringList lines = log_.Matching(QStringLiteral("brindolia.sound"),
                                                {QStringLiteral("sound module \"%1\" %2").arg(module, why)});
        // Exactly one line matches, and it is the only line the program logged: nothing more for
        // either play.
        QVERIFY2(lines.size() == 1 && log_.Program().size() == 1, qPrintable(log_.Program().join(QLatin1Char('\n'))));
    }

    void moduleRefusesWhatIsNoEffect_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("why");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("refused: a FIFO, not a regular file");
        QTest::newRow("far too large") << QStringLiteral("huge")
                                       << QStringLiteral("refused: 200 MiB, more than the 16 MiB allowed");
        QTest::newRow("too long once decoded")
            << QStringLiteral("long")
            << QStringLiteral("refused: 4194305 samples once decoded, more than the 4194304 allowed");
        QTest::newRow("not a sound") << QStringLiteral("text") << QStringLiteral("cannot be read: ");
    }

    void moduleRefusesWhatIsNoEffect()
    {
        QFETCH(QString, shape);
        QFETCH(QString, why);
        // Each shape gets its own folder, all with the same file name, so one row's file never
        // stands in for another's.
        const QString file = dir_.filePath(QStringLiteral("shapes/%1/FLOP.wav").arg(shape));
        QDir().mkpath(QFileInfo(file).path());
        if (shape == QLatin1String("fifo"))
            QVERIFY(Fifo::Make(file));
        else if (shape == QLatin1String("huge"))
            Sparse(file, qint64{200} << 20);
        else if (shape == QLatin1String("long"))
            Write(file, WavFile(std::vector<double>((std::size_t{4} << 20) + 1, 0.0), 8000));
        else
            Write(file, QByteArray(300, 'z'));
        LogCapture::TurnOn();
        log_.Clear();
        bool made = true;
        // Asked of the module itself: a FIFO put in place after the file was
        // found must not hold the thread that reads it.
        QVERIFY2(Fifo::EndsWithin(
                     [&] { made = Platform::SoundEffectVoices(QStringLiteral(SOUND_EFFECTS_MODULE))(file) != nullptr; },
                     {file}),
                 "the effect's reading waited");
        QVERIFY(!made);
        const QStringList lines = log_.Matching(QStringLiteral("brindolia.sound"),
                                                {QStringLiteral("sound effect \"%1\" %2").arg(file, why)});
        QVERIFY2(lines.size() == 1 && log_.Program().size() == 1, qPrintable(log_.Program().join(QLatin1Char('\n'))));
    }

    void realOutputNeverReportsAMissingFile()
    {
        DesktopWaveOutput output(Platform::SoundEffectVoices(QStringLiteral(SOUND_EFFECTS_MODULE)));
        output.Preload(dir_.path());
        output.PlaySound("suoni\\esci.wav", SND_ASYNC);
        QVERIFY(!output.PlaySound("suoni\\nessuno.wav", SND_ASYNC));
        // The free function gives the same false answer for a missing name as the output object
        // does.
        QVERIFY(!sndPlaySound("suoni\\nessuno.wav", SND_ASYNC));
    }
};

QTEST_MAIN(TestWaveOutput)
#include "tst_waveoutput.moc"
