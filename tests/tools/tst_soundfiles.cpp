// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/FluidMidiLayer.h"
#include "tools/soundwriters/SoundFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

using Platform::FluidMidiLayer;

class TestSoundFiles : public QObject {
    Q_OBJECT

    static QByteArray Committed(const QString &path)
    {
        // BRINDOLIA_DATA_DIR is fixed at build time; a missing or unreadable file gives an empty
        // array, which the test below reports by path.
        QFile f(QStringLiteral(BRINDOLIA_DATA_DIR "/") + path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void regeneratedFilesMatchTheCommittedOnes()
    {
        const std::vector<SoundFile> files = AllSoundFiles();
        // Exactly ten files are produced.
        QCOMPARE(files.size(), size_t(10));
        for (const SoundFile &file : files) {
            const QByteArray committed = Committed(file.path);
            QVERIFY2(!committed.isEmpty(), qPrintable(file.path));
            // Each regenerated file must match the committed one byte for byte.
            QVERIFY2(committed == file.bytes, qPrintable(file.path + QStringLiteral(" differs")));
        }
    }

    void effectsAreShort16BitPcm()
    {
        for (const SoundFile &file : AllSoundFiles()) {
            if (!file.path.endsWith(QLatin1String(".wav")))
                continue;
            const auto *p = reinterpret_cast<const uchar *>(file.bytes.constData());
            // The fields below are read at the offsets of a 44-byte header whose "fmt " chunk
            // starts at byte 12 and is followed directly by the data chunk.
            QVERIFY(file.bytes.startsWith("RIFF") && file.bytes.mid(8, 8) == "WAVEfmt ");
            // Offset 20 is the audio format, 34 bits per sample, 24 the sample rate and 40 the
            // data size.
            QCOMPARE(qFromLittleEndian<quint16>(p + 20), quint16(1));  // PCM
            QCOMPARE(qFromLittleEndian<quint16>(p + 34), quint16(16)); // bits
            const quint32 rate = qFromLittleEndian<quint32>(p + 24);
            const quint32 bytes = qFromLittleEndian<quint32>(p + 40);
            // Data size plus the 44-byte header must equal the file length, so no other chunk
            // follows.
            QCOMPARE(qsizetype(bytes) + 44, file.bytes.size());
            // Two bytes per sample, one channel: 22050 data bytes at 22050 Hz is 0.5 seconds.
            const double seconds = double(bytes) / 2.0 / double(rate);
            QVERIFY2(seconds > 0.1 && seconds < 1.0, qPrintable(file.path));
            // The sound starts and ends softly: no click at either end.
            QVERIFY(qAbs(qFromLittleEndian<qint16>(p + 44)) < 100);
            // The last sample is the file's final two bytes.
            QVERIFY(qAbs(qFromLittleEndian<qint16>(p + file.bytes.size() - 2)) < 100);
        }
    }

    void tunesLastOneToTwoMinutes()
    {
        bool font = false;
        // The test is skipped when none of the default SoundFont paths is an existing file.
        for (const QString &f : FluidMidiLayer::DefaultSoundFonts())
            font = font || QFileInfo(f).isFile();
        if (!font)
            QSKIP("no General MIDI SoundFont installed");
        FluidMidiLayer::Options options;
        options.renderToMemory = true;
        FluidMidiLayer layer(options);
        for (int season = 1; season <= 4; ++season) {
            // The four tunes musica1.mid to musica4.mid, one per season.
            const QByteArray path = QFile::encodeName(QStringLiteral(BRINDOLIA_DATA_DIR "/musica%1.mid").arg(season));
            // SendString returns 0 when a command succeeds; open and play must both succeed.
            QCOMPARE(layer.SendString("open \"" + path + "\" type sequencer alias Tune", nullptr, 0), 0u);
            QCOMPARE(layer.SendString("play Tune", nullptr, 0), 0u);
            char mode[16] = "playing";
            int seconds = 0;
            float loudest = 0;
            // Each Render of SampleRate frames counts as one second; the 200 limit stops a tune
            // whose mode never leaves "playing" from holding the test.
            while (qstrcmp(mode, "playing") == 0 && seconds < 200) {
                // Keeps the highest value Render returned over the whole tune.
                loudest = std::max(loudest, layer.Render(FluidMidiLayer::SampleRate));
                layer.SendString("status Tune mode", mode, sizeof mode);
                ++seconds;
            }
            // Between one and two minutes of playing.
            QVERIFY2(seconds >= 60 && seconds <= 120, qPrintable(QString::number(seconds)));
            // The tune must not be silent: some render must exceed 0.05.
            QVERIFY(loudest > 0.05f);
            QCOMPARE(layer.SendString("close Tune", nullptr, 0), 0u);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundFiles)
#include "tst_soundfiles.moc"
