// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/SwitchFilter.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using namespace std::chrono_literals;

// A control that notes every key that reaches it: "+Space" pressed,
// "-Space" released, "*" before a repeat.
class KeyLog : public QWidget {
public:
    explicit KeyLog(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { Note(QStringLiteral("+"), e); }
    void keyReleaseEvent(QKeyEvent *e) override { Note(QStringLiteral("-"), e); }

private:
    void Note(const QString &sign, QKeyEvent *e)
    {
        keys << (e->isAutoRepeat() ? QStringLiteral("*") : QString()) + sign
                    + QKeySequence(e->key() | e->modifiers()).toString();
    }
};

struct Fixture {
    ManualClock clock;
    QWidget window;
    KeyLog *log;
    QPushButton *button;
    SwitchFilter filter{clock, QCoreApplication::instance()};
    QSignalSpy tapped{&filter, &SwitchFilter::Tapped};
    QSignalSpy held{&filter, &SwitchFilter::Held};

    Fixture()
    {
        log = new KeyLog(&window);
        log->setGeometry(0, 0, 100, 50);
        button = new QPushButton(QStringLiteral("OK"), &window);
        button->setGeometry(0, 60, 100, 30);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
    }

    // A key event as an X server sends it, with its time stamp; the clock
    // is moved to that time first, counting from the first event sent.
    void Send(QEvent::Type type, ulong timestamp, bool autoRepeat = false)
    {
        if (start == 0)
            start = timestamp;
        const auto at = std::chrono::milliseconds(timestamp - start);
        if (at > clock.Now())
            clock.Advance(at - clock.Now());
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        key.setTimestamp(timestamp);
        QApplication::sendEvent(button, &key);
    }
    ulong start = 0;

    // A key event as a screen reader's bridge hands it on: a copy with no
    // time stamp, at `at` on the clock.
    void SendUnstamped(QEvent::Type type, std::chrono::milliseconds at)
    {
        if (at > clock.Now())
            clock.Advance(at - clock.Now());
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false);
        QApplication::sendEvent(button, &key);
    }

    void Repeat(QWidget *to, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(to, &release);
        QApplication::sendEvent(to, &press);
    }
};

} // namespace

class TestSwitchFilter : public QObject {
    Q_OBJECT

private slots:
    // A tap reaches the control only once the key is up, as a press and a
    // release; the time it was down changes nothing.
    void tapGoesOnAtTheRelease_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("downMs");
        QTest::addColumn<QString>("name");
        QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 80 << "Space";
        QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 80 << "Return";
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 80
                                      << "Num+Enter";
        QTest::newRow("just under the hold") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1999 << "Space";
    }

    void tapGoesOnAtTheRelease()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, downMs);
        QFETCH(QString, name);
        Fixture f;
        f.log->setFocus();
        QTest::keyPress(f.log, Qt::Key(key), modifiers);
        f.clock.Advance(std::chrono::milliseconds(downMs));
        QVERIFY(f.log->keys.isEmpty());
        QTest::keyRelease(f.log, Qt::Key(key), modifiers);
        // With no time stamps to tell a repeat by, a release after the
        // repeat floor waits out the grace.
        if (std::chrono::milliseconds(downMs) >= SwitchFilter::RepeatFloor)
            f.clock.Advance(SwitchFilter::RepeatGrace);
        QCOMPARE(f.log->keys, (QStringList{"+" + name, "-" + name}));
        f.clock.Advance(5s);
        QCOMPARE(f.held.count(), 0);
        QCOMPARE(f.tapped.count(), 0);
    }

    // Held for two seconds, repeating as keyboards do, the key reaches
    // nothing, not even with its release; a button is not clicked. A
    // repeat at the hold time tells at once that the key is still down.
    void holdReachesNothing()
    {
        Fixture f;
        f.button->setFocus();
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        QTest::keyPress(f.button, Qt::Key_Space);
        for (int i = 0; i < 19; ++i) {
            f.clock.Advance(100ms);
            f.Repeat(f.button, Qt::Key_Space);
        }
        f.clock.Advance(100ms);
        QCOMPARE(f.held.count(), 0);
        f.Repeat(f.button, Qt::Key_Space);
        QCOMPARE(f.held.count(), 1);
        f.Repeat(f.button, Qt::Key_Space);
        QTest::keyRelease(f.button, Qt::Key_Space);
        QCOMPARE(f.held.count(), 1);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!f.button->isDown());

        // The next tap, past the bounce time, is a tap again.
        f.clock.Advance(SwitchFilter::BounceTime);
        QTest::keyClick(f.button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    // A switch that does not repeat: with no release come, the hold shows
    // once its release would have had time to arrive.
    void holdWithoutRepeats()
    {
        Fixture f;
        f.button->setFocus();
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        f.Send(QEvent::KeyPress, 1000);
        f.clock.Advance(SwitchFilter::HoldTime + SwitchFilter::HoldSettle - 1ms);
        QCOMPARE(f.held.count(), 0);
        f.clock.Advance(1ms);
        QCOMPARE(f.held.count(), 1);
        f.Send(QEvent::KeyRelease, 4000);
        f.clock.Advance(1s);
        QCOMPARE(f.held.count(), 1);
        QCOMPARE(clicked.count(), 0);
    }

    // The line between a tap and a hold is 2 s from the key going down, as
    // the events' time stamps tell, however late the release reaches the
    // program; without time stamps, as the clock tells.
    void tapOrHold_data()
    {
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<int>("downMs");
        QTest::addColumn<int>("lateMs"); // the release reaches the program after its time stamp
        QTest::addColumn<bool>("hold");
        QTest::newRow("1.9 s") << true << 1900 << 0 << false;
        QTest::newRow("1.95 s") << true << 1950 << 0 << false;
        QTest::newRow("1.95 s, the release late") << true << 1950 << 95 << false;
        QTest::newRow("1.999 s") << true << 1999 << 0 << false;
        QTest::newRow("2 s") << true << 2000 << 0 << true;
        QTest::newRow("2.05 s") << true << 2050 << 0 << true;
        QTest::newRow("2.05 s, the release late") << true << 2050 << 45 << true;
        QTest::newRow("1.999 s by the clock") << false << 1999 << 0 << false;
        QTest::newRow("2 s by the clock") << false << 2000 << 0 << true;
    }

    void tapOrHold()
    {
        QFETCH(bool, stamped);
        QFETCH(int, downMs);
        QFETCH(int, lateMs);
        QFETCH(bool, hold);
        Fixture f;
        f.button->setFocus();
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        if (stamped) {
            f.Send(QEvent::KeyPress, 1000);
            f.clock.Advance(std::chrono::milliseconds(downMs + lateMs));
            QCOMPARE(f.held.count(), 0);
            f.Send(QEvent::KeyRelease, 1000 + ulong(downMs));
        } else {
            QTest::keyPress(f.button, Qt::Key_Space);
            f.clock.Advance(std::chrono::milliseconds(downMs));
            QCOMPARE(f.held.count(), 0);
            QTest::keyRelease(f.button, Qt::Key_Space);
        }
        f.clock.Advance(SwitchFilter::RepeatGrace + SwitchFilter::HoldSettle);
        QCOMPARE(f.held.count(), hold ? 1 : 0);
        QCOMPARE(clicked.count(), hold ? 0 : 1);
    }

    // Held, the key repeats as a release and a press with one time stamp,
    // which Qt does not always mark as a repeat: still a hold, even when a
    // repeat's press comes late, across the hold time. After it the
    // repeats go on, to nothing.
    void holdThroughAnXServersRepeats()
    {
        Fixture f;
        f.button->setFocus();
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        f.Send(QEvent::KeyPress, 1000);
        for (ulong t = 1660; t < 2980; t += 40) {
            const bool seen = t % 80 == 0; // Qt recognises some
            f.Send(QEvent::KeyRelease, t, seen);
            f.Send(QEvent::KeyPress, t, seen);
        }
        QCOMPARE(f.held.count(), 0);
        // A repeat just past the hold time, whose press comes after the
        // hold timer has run out.
        f.Send(QEvent::KeyRelease, 3020);
        f.clock.Advance(SwitchFilter::HoldSettle - 10ms);
        QCOMPARE(f.held.count(), 0);
        f.Send(QEvent::KeyPress, 3020);
        QCOMPARE(f.held.count(), 1);
        for (ulong t = 3060; t < 3500; t += 40) {
            f.Send(QEvent::KeyRelease, t);
            f.Send(QEvent::KeyPress, t);
        }
        f.Send(QEvent::KeyRelease, 3510);
        f.clock.Advance(1s);
        QCOMPARE(f.held.count(), 1);
        QCOMPARE(clicked.count(), 0);
    }

    // Under a screen reader the keys come without time stamps: a switch
    // held still repeats into a hold, not into taps, and a tap is still a
    // tap once its release has waited out the grace.
    void holdThroughAScreenReadersCopies()
    {
        Fixture f;
        f.button->setFocus();
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        f.SendUnstamped(QEvent::KeyPress, 0ms);
        for (auto t = 660ms; t < 2600ms; t += 40ms) {
            f.SendUnstamped(QEvent::KeyRelease, t);
            f.SendUnstamped(QEvent::KeyPress, t);
        }
        f.SendUnstamped(QEvent::KeyRelease, 2610ms);
        f.clock.Advance(1s);
        QCOMPARE(f.held.count(), 1);
        QCOMPARE(clicked.count(), 0);

        f.SendUnstamped(QEvent::KeyPress, f.clock.Now() + 1s);
        f.SendUnstamped(QEvent::KeyRelease, f.clock.Now() + 300ms);
        QCOMPARE(clicked.count(), 0); // not yet: it may be a repeat
        f.clock.Advance(SwitchFilter::RepeatGrace);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(f.held.count(), 1);
    }

    // A tap held a little longer waits to be told from a repeat; a press
    // soon after its release settles it at once, and is itself a bounce,
    // which keeps the next press off until the bounce time after it.
    void longTapsAndTapsInQuickSuccession()
    {
        Fixture f;
        f.button->setFocus();
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        f.Send(QEvent::KeyPress, 1000);
        f.Send(QEvent::KeyRelease, 1800);
        f.clock.Advance(SwitchFilter::RepeatGrace - 1ms);
        QCOMPARE(clicked.count(), 0);
        f.clock.Advance(1ms);
        QCOMPARE(clicked.count(), 1);

        f.Send(QEvent::KeyPress, 3000);
        f.Send(QEvent::KeyRelease, 3300);
        f.Send(QEvent::KeyPress, 3350);
        QCOMPARE(clicked.count(), 2);
        f.Send(QEvent::KeyRelease, 3400);
        f.Send(QEvent::KeyPress, 3850);
        f.Send(QEvent::KeyRelease, 3880);
        QCOMPARE(clicked.count(), 2);
        f.Send(QEvent::KeyPress, 4380);
        f.Send(QEvent::KeyRelease, 4420);
        QCOMPARE(clicked.count(), 3);
        QCOMPARE(f.held.count(), 0);
    }

    // A press of the switch less than the bounce time after it came up,
    // from a tap or a hold, is dropped with its release: one press, as the
    // time stamps or, without them, the clock tell.
    void bounce_data()
    {
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("afterHold");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<int>("gapMs"); // from the first release to the second press
        QTest::addColumn<bool>("dropped");
        QTest::newRow("a bounce") << true << false << false << 20 << true;
        QTest::newRow("a double press") << true << false << false << 250 << true;
        QTest::newRow("just inside") << true << false << false << 499 << true;
        QTest::newRow("just outside") << true << false << false << 500 << false;
        QTest::newRow("scanning, a double press") << true << false << true << 250 << true;
        QTest::newRow("scanning, after the hold") << true << true << true << 100 << true;
        QTest::newRow("scanning, after the hold, outside") << true << true << true << 500 << false;
        QTest::newRow("by the clock, a double press") << false << false << false << 250 << true;
        QTest::newRow("by the clock, outside") << false << false << false << 500 << false;
    }

    void bounce()
    {
        QFETCH(bool, stamped);
        QFETCH(bool, afterHold);
        QFETCH(bool, scanning);
        QFETCH(int, gapMs);
        QFETCH(bool, dropped);
        Fixture f;
        f.filter.SetScanning(scanning);
        f.button->setFocus();
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        const int firstMs = afterHold ? 2500 : 50;
        const auto press = [&](ulong at, int forMs) {
            if (stamped) {
                f.Send(QEvent::KeyPress, at);
                f.Send(QEvent::KeyRelease, at + ulong(forMs));
            } else {
                QTest::keyPress(f.button, Qt::Key_Space);
                f.clock.Advance(std::chrono::milliseconds(forMs));
                QTest::keyRelease(f.button, Qt::Key_Space);
            }
        };
        press(1000, firstMs);
        if (!stamped)
            f.clock.Advance(std::chrono::milliseconds(gapMs));
        press(1000 + ulong(firstMs + gapMs), 50);
        f.clock.Advance(1s);
        QCOMPARE(f.held.count(), afterHold ? 1 : 0);
        const int taps = (afterHold ? 0 : 1) + (dropped ? 0 : 1);
        QCOMPARE(scanning ? f.tapped.count() : clicked.count(), taps);
        QVERIFY(!f.button->isDown());
    }

    // Keys that are not the switch pass at once, untouched; so do Escape,
    // + and - while nothing is scanned.
    void otherKeysPass_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("scanning");
        QTest::newRow("ctrl+return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("shift+space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
        QTest::newRow("letter while scanning") << int(Qt::Key_A) << Qt::KeyboardModifiers() << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
        QTest::newRow("plus") << int(Qt::Key_Plus) << Qt::KeyboardModifiers() << false;
        QTest::newRow("minus") << int(Qt::Key_Minus) << Qt::KeyboardModifiers() << false;
        QTest::newRow("ctrl+minus while scanning") << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                   << true;
    }

    void otherKeysPass()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, scanning);
        Fixture f;
        f.filter.SetScanning(scanning);
        f.log->setFocus();
        const QString name = QKeySequence(key | modifiers).toString();
        QTest::keyPress(f.log, Qt::Key(key), modifiers);
        QCOMPARE(f.log->keys.last(), QLatin1Char('+') + name);
        QTest::keyRelease(f.log, Qt::Key(key), modifiers);
        QVERIFY(f.log->keys.contains(QLatin1Char('-') + name));
    }

    // While scanning a tap selects and reaches no control; Escape stops,
    // + and - change the pace, once however long they are held, and none
    // of them reaches a control.
    void scanningKeys()
    {
        Fixture f;
        f.filter.SetScanning(true);
        f.log->setFocus();
        QSignalSpy stop(&f.filter, &SwitchFilter::StopAsked);
        QSignalSpy faster(&f.filter, &SwitchFilter::FasterAsked);
        QSignalSpy slower(&f.filter, &SwitchFilter::SlowerAsked);
        QTest::keyPress(f.log, Qt::Key_Return);
        QCOMPARE(f.tapped.count(), 0); // selects on the release
        QTest::keyRelease(f.log, Qt::Key_Return);
        QCOMPARE(f.tapped.count(), 1);
        QTest::keyPress(f.log, Qt::Key_Plus);
        f.Repeat(f.log, Qt::Key_Plus);
        QTest::keyRelease(f.log, Qt::Key_Plus);
        QTest::keyClick(f.log, Qt::Key_Minus, Qt::KeypadModifier);
        QTest::keyClick(f.log, Qt::Key_Escape);
        QCOMPARE(faster.count(), 1);
        QCOMPARE(slower.count(), 1);
        QCOMPARE(stop.count(), 1);
        QVERIFY2(f.log->keys.isEmpty(), qPrintable(f.log->keys.join(QLatin1Char(' '))));
        // Held, the switch stops the scan rather than selecting (pressed
        // past the bounce time of the tap).
        f.clock.Advance(SwitchFilter::BounceTime);
        QTest::keyPress(f.log, Qt::Key_Space);
        f.clock.Advance(SwitchFilter::HoldTime);
        QTest::keyRelease(f.log, Qt::Key_Space);
        f.clock.Advance(SwitchFilter::RepeatGrace);
        QCOMPARE(f.held.count(), 1);
        QCOMPARE(f.tapped.count(), 1);
    }

    // Keys overlapping, as fast typing does: the switch is a tap, and the
    // keys come in the order they went down, whatever the clock says.
    void overlappingKeys_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<QStringList>("reached");
        // The second, held on past the hold time, is a hold.
        QTest::newRow("two switch keys") << int(Qt::Key_Return) << QStringList{"+Space", "-Space"};
        QTest::newRow("a letter") << int(Qt::Key_A) << QStringList{"+Space", "-Space", "+A", "-A"};
    }

    void overlappingKeys()
    {
        QFETCH(int, second);
        QFETCH(QStringList, reached);
        Fixture f;
        f.log->setFocus();
        QTest::keyPress(f.log, Qt::Key_Space);
        QTest::keyPress(f.log, Qt::Key(second));
        f.clock.Advance(3s);
        QTest::keyRelease(f.log, Qt::Key_Space);
        QTest::keyRelease(f.log, Qt::Key(second));
        QCOMPARE(f.log->keys, reached);
        QCOMPARE(f.held.count(), second == Qt::Key_Return ? 1 : 0);
    }

    // A tap whose control waits in a loop of its own (a question) leaves
    // the switch working inside that loop, held back as everywhere.
    void tapInsideALoopStartedByATap()
    {
        Fixture f;
        auto *inner = new KeyLog(&f.window);
        f.button->setFocus();
        QStringList seenInside;
        connect(f.button, &QPushButton::clicked, this, [&] {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                inner->setFocus();
                f.clock.Advance(SwitchFilter::BounceTime);
                QTest::keyPress(inner, Qt::Key_Space);
                seenInside << inner->keys.join(QLatin1Char(' '));
                QTest::keyRelease(inner, Qt::Key_Space);
                seenInside << inner->keys.join(QLatin1Char(' '));
                loop.quit();
            });
            loop.exec();
        });
        QTest::keyClick(f.button, Qt::Key_Space);
        QCOMPARE(seenInside, (QStringList{"", "+Space -Space"}));
    }
};

QTEST_MAIN(TestSwitchFilter)
#include "tst_switchfilter.moc"
