// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeAudioDriver.h"
#include "platform/midi/SynthOutput.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using Platform::SynthOutput;

namespace {

// Music that plays while told to, then rings on for tailFrames.
struct Music {
    std::atomic<bool> playing{false};
    std::atomic<long> tailFrames{0};

    SynthOutput::Source Source()
    {
        return [this](int frames, float *left, float *right) {
            const bool ringing = tailFrames.load() > 0;
            if (!playing.load() && ringing)
                tailFrames -= frames;
            for (int i = 0; i < frames; ++i)
                left[i] = right[i] = (playing.load() || ringing) ? 0.25f : 0.0f;
            return playing.load();
        };
    }
};

// A tenth of a second of silence, counted in rendered frames, closes it.
constexpr SynthOutput::Timing Quick{std::chrono::milliseconds(10), 4410};

} // namespace

class TestSynthOutput : public QObject {
    Q_OBJECT

private slots:
    void openWhileMusicRingsClosedAfterSilence()
    {
        Music music;
        auto owned = std::make_unique<FakeAudioDriver>();
        FakeAudioDriver &driver = *owned;
        SynthOutput output(std::move(owned), music.Source(), Quick);

        music.playing = true;
        QVERIFY(output.Open());
        QVERIFY(output.Open()); // already open: the same output
        QCOMPARE(driver.starts.load(), 1);
        // Long after the quiet time, the music keeps it open...
        const long before = driver.pulled.load();
        QTRY_VERIFY(driver.pulled.load() > before + 10 * Quick.quietFrames);
        QVERIFY(output.IsOpen());
        // A sound server that asks for nothing for a while is no silence.
        driver.holding = true;
        QTest::qWait(200);
        QVERIFY(output.IsOpen());
        driver.holding = false;
        // ...and so does its tail once it has stopped.
        music.tailFrames = 20 * Quick.quietFrames;
        music.playing = false;
        QTRY_VERIFY(music.tailFrames.load() < 10 * Quick.quietFrames);
        QVERIFY(output.IsOpen());
        QTRY_VERIFY(!output.IsOpen());
        QVERIFY(!driver.Running());

        // The next music opens it again.
        music.playing = true;
        QVERIFY(output.Open());
        QCOMPARE(driver.starts.load(), 2);
        QVERIFY(output.IsOpen());
    }

    void silenceWithoutMusicClosesIt()
    {
        Music music; // opened, but the music never starts (a failed play)
        SynthOutput output(std::make_unique<FakeAudioDriver>(), music.Source(), Quick);
        QVERIFY(output.Open());
        QTRY_VERIFY(!output.IsOpen());
    }

    // Every open keeps the output for the quiet time from then on, counted
    // afresh: after it closed on silence, and while it is open and has
    // been silent for a while. A sound server that asks for nothing at
    // first is no silence either.
    void openCountsSilenceAfresh_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("opened again once closed") << true;
        QTest::newRow("opened again while open") << false;
    }

    void openCountsSilenceAfresh()
    {
        QFETCH(bool, closedFirst);
        const SynthOutput::Timing timing{std::chrono::milliseconds(1), 40 * FakeAudioDriver::Frames};
        Music music; // silent throughout
        auto owned = std::make_unique<FakeAudioDriver>();
        FakeAudioDriver &driver = *owned;
        SynthOutput output(std::move(owned), music.Source(), timing);
        QVERIFY(output.Open());
        if (closedFirst) {
            QTRY_VERIFY(!output.IsOpen());
        } else {
            // About half the quiet time gone.
            while (driver.pulled.load() < timing.quietFrames / 2 && output.IsOpen())
                QThread::yieldCurrentThread();
        }
        // The server asks for nothing for a while after the open: no
        // silence is counted, and the output stays.
        driver.holding = true;
        const long before = driver.pulled.load();
        QVERIFY(output.Open());
        QTest::qWait(50);
        QVERIFY(output.IsOpen());
        driver.holding = false;
        QTRY_VERIFY(!output.IsOpen());
        QVERIFY2(driver.pulled.load() - before >= timing.quietFrames,
                 qPrintable(QStringLiteral("closed after %1 frames").arg(driver.pulled.load() - before)));
    }

    void goneOutputIsClosedAndOpenedAfresh()
    {
        Music music;
        auto owned = std::make_unique<FakeAudioDriver>();
        FakeAudioDriver &driver = *owned;
        SynthOutput output(std::move(owned), music.Source(), Quick);
        music.playing = true;
        QVERIFY(output.Open());

        // The sound server went away under the music: the next open does not
        // trust the old output but starts afresh.
        driver.Lose();
        QVERIFY(output.Open());
        QCOMPARE(driver.starts.load(), 2);

        driver.Lose(); // and gone again: noticed without being asked
        QTRY_VERIFY(!output.IsOpen());

        driver.available = false; // and still away: nothing runs
        QVERIFY(!output.Open());
        QVERIFY(!output.IsOpen());
        driver.available = true; // back
        QVERIFY(output.Open());
        QCOMPARE(driver.starts.load(), 3);
        const long before = driver.pulled.load();
        QTRY_VERIFY(driver.pulled.load() > before);
    }

    void closingStopsThePulling()
    {
        Music music;
        auto owned = std::make_unique<FakeAudioDriver>();
        FakeAudioDriver &driver = *owned;
        SynthOutput output(std::move(owned), music.Source(), SynthOutput::Timing{});
        music.playing = true;
        QVERIFY(output.Open());
        output.Close();
        QVERIFY(!output.IsOpen());
        QVERIFY(!driver.Running());
        const long pulled = driver.pulled.load();
        QTest::qWait(20);
        QCOMPARE(driver.pulled.load(), pulled);
    }
};

QTEST_GUILESS_MAIN(TestSynthOutput)
#include "tst_synthoutput.moc"
