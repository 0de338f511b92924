// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeWaveOutput.h"
#include "scanning/HighlightOverlay.h"
#include "scanning/ScanFrame.h"
#include "scanning/ScanVoice.h"
#include "scanning/Scanner.h"
#include "support/ManualClock.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// A window of three buttons scanned from the left, the last in its corner.
struct Window {
    QWidget widget;
    std::array<QPushButton *, 3> buttons{};
    QStringList clicked;

    Window()
    {
        widget.resize(300, 120);
        const QRect places[3] = {{20, 20, 80, 30}, {120, 20, 80, 30}, {220, 90, 80, 30}};
        const char *names[3] = {"Uno", "Due", "Tre"};
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QPushButton(QString::fromUtf8(names[i]), &widget);
            buttons[i]->setGeometry(places[i]);
            QObject::connect(buttons[i], &QPushButton::clicked, &widget,
                             [this, i] { clicked << buttons[i]->text(); });
        }
        Scanner::Get().SetTop(&widget, [this] {
            ScanItems items;
            for (QPushButton *b : buttons)
                items.push_back(ScanItem::Action(b->text(), ScanTarget{b, {}, {}, {}, {}}, [b] { b->click(); }));
            return items;
        });
        widget.show();
        widget.activateWindow();
    }
};

QRect Framed(QWidget *window)
{
    HighlightOverlay *overlay = HighlightOverlay::Of(window, false);
    return overlay && overlay->isVisible() ? overlay->Framed() : QRect();
}

} // namespace

class TestScanner : public QObject {
    Q_OBJECT

    ManualClock clock_;
    std::unique_ptr<FakeWaveOutput> sounds_;
    QStringList said_;

    void Hold()
    {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
        clock_.Advance(2s);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
        // Unstamped, the release waits out the grace in which a repeat's
        // press could still come.
        clock_.Advance(SwitchFilter::RepeatGrace);
    }

private slots:
    // What the program installs at start-up, for what these cases read.
    void initTestCase()
    {
        QAccessible::installFactory(&HighlightOverlay::AccessibleFactory);
    }

    void init()
    {
        Scanner::Get().SetClock(&clock_);
        sounds_ = std::make_unique<FakeWaveOutput>();
        said_.clear();
        ScanVoice::SetListener([this](QWidget *, const QString &s) { said_ << s; });
    }

    void cleanup()
    {
        Scanner::Get().Stop();
        Scanner::Get().SetClock(nullptr);
        ScanVoice::SetListener({});
        sounds_.reset();
    }

    // Held, the switch starts the scan, heard and said; the highlight
    // steps with a tick and the item's name; a tap selects; held again,
    // it stops.
    void startStepSelectStop()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.buttons[0]->setFocus();
        Hold();
        QVERIFY(Scanner::Get().IsScanning());
        QCOMPARE(Framed(&w.widget), w.buttons[0]->geometry());
        QCOMPARE(sounds_->names, QByteArrayList{Scanner::StartSound});
        QCOMPARE(said_, QStringList{"Scansione avviata: tieni premuto per fermarla. Uno"});
        clock_.Advance(1500ms);
        QCOMPARE(Framed(&w.widget), w.buttons[1]->geometry());
        QCOMPARE(sounds_->names.last(), QByteArray(Scanner::StepSound));
        QCOMPARE(said_.last(), QStringLiteral("Due"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.clicked, QStringList{"Due"});
        QVERIFY(Framed(&w.widget).isEmpty());
        QCOMPARE(sounds_->names.size(), 2); // the selection's own sound only
        clock_.Advance(1500ms);
        QCOMPARE(Framed(&w.widget), w.buttons[0]->geometry());

        Hold();
        QVERIFY(!Scanner::Get().IsScanning());
        QVERIFY(Framed(&w.widget).isEmpty());
        QCOMPARE(sounds_->names.last(), QByteArray(Scanner::StopSound));
        QCOMPARE(said_.last(), QStringLiteral("Scansione fermata"));
        QCOMPARE(w.clicked, QStringList{"Due"}); // neither hold clicked anything

        // Escape stops it too.
        Hold();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!Scanner::Get().IsScanning());
    }

    // A tap selects what was highlighted when the switch went down, however
    // late in the step it went down and however long it stays down short
    // of the hold time: the highlight does not move meanwhile. Held for
    // the hold time from going down, it stops the scan instead.
    void pressSelectsWhatWasShown_data()
    {
        QTest::addColumn<int>("downMs");
        QTest::addColumn<QStringList>("clicked");
        QTest::newRow("a second") << 1000 << QStringList{"Uno"};
        QTest::newRow("just short of the hold") << 1999 << QStringList{"Uno"};
        QTest::newRow("the hold") << 2000 << QStringList{};
    }

    void pressSelectsWhatWasShown()
    {
        QFETCH(int, downMs);
        QFETCH(QStringList, clicked);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.buttons[0]->setFocus();
        Hold();
        clock_.Advance(1400ms); // 0.1 s before the step ends
        const qsizetype said = said_.size();
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
        clock_.Advance(std::chrono::milliseconds(downMs));
        QCOMPARE(Framed(&w.widget), w.buttons[0]->geometry());
        QCOMPARE(said_.size(), said); // no step
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        clock_.Advance(SwitchFilter::RepeatGrace); // unstamped: told from a repeat
        QCOMPARE(w.clicked, clicked);
        QCOMPARE(Scanner::Get().IsScanning(), downMs < 2000);
        if (!Scanner::Get().IsScanning())
            return;
        // After the selection, the top again a step later, and stepping on.
        clock_.Advance(1500ms);
        QCOMPARE(Framed(&w.widget), w.buttons[0]->geometry());
        clock_.Advance(1500ms);
        QCOMPARE(Framed(&w.widget), w.buttons[1]->geometry());
    }

    // The frame: magenta between two edges that stand out from what they
    // lie next to, round the item, or inside it where the window's edge
    // leaves no room; drawn over the controls, invisible to presses, the
    // focus and assistive technology, and kept off pictures taken of the
    // window.
    void frame()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.buttons[0]->setFocus();
        Hold();
        clock_.Advance(3000ms); // the corner button
        const QImage shot = w.widget.grab().toImage();
        const QRect corner = w.buttons[2]->geometry();
        const int y = corner.center().y();
        const auto standsOut = [&shot, y](int edge, int beside) {
            const QRgb e = shot.pixel(edge, y);
            return (e == qRgb(0, 0, 0) || e == qRgb(255, 255, 255))
                   && ScanFrame::Contrast(e, shot.pixel(beside, y)) >= 4.5;
        };
        QVERIFY(standsOut(corner.left() - 6, corner.left() - 7));
        for (int x = corner.left() - 5; x <= corner.left() - 2; ++x)
            QCOMPARE(shot.pixelColor(x, y), HighlightOverlay::Colour);
        QVERIFY(standsOut(corner.left() - 1, corner.left()));
        // At the window's right edge the frame lies inside the button.
        const int right = w.widget.width() - 1;
        QCOMPARE(shot.pixelColor(right - 4, y), HighlightOverlay::Colour);
        QCOMPARE(shot.pixelColor(right - 1, y), HighlightOverlay::Colour);
        QVERIFY(standsOut(right - 5, right - 6));
        QCOMPARE(HighlightOverlay::Of(&w.widget)->Outer().right(), right);

        {
            const HighlightOverlay::Hidden hidden(&w.widget);
            const QImage picture = w.widget.grab().toImage();
            QVERIFY(picture.pixelColor(corner.left() - 3, y) != HighlightOverlay::Colour);
        }
        QCOMPARE(w.widget.grab().toImage().pixelColor(corner.left() - 3, y), HighlightOverlay::Colour);

        HighlightOverlay *overlay = HighlightOverlay::Of(&w.widget, false);
        QCOMPARE(overlay->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface *seen = QAccessible::queryAccessibleInterface(overlay);
        QVERIFY(seen->state().invisible);
        QVERIFY(seen->rect().isEmpty());
        // A click through the frame's window reaches the button under it.
        QTest::mouseClick(w.widget.windowHandle(), Qt::LeftButton, {}, w.buttons[0]->geometry().center());
        QCOMPARE(w.clicked, QStringList{"Uno"});
    }

    // + and - change the pace while scanning, each change said, the ends
    // too; the pace is kept from one scan to the next.
    void pace()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.buttons[0]->setFocus();
        Hold();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus);
        QCOMPARE(said_.last(), QStringLiteral("Un passo ogni 1,25 secondi"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus);
        QCOMPARE(said_.mid(said_.size() - 2), (QStringList{"Un passo ogni secondo", "Un passo ogni secondo"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
        Hold();
        Hold();
        QCOMPARE(Scanner::Get().Engine().Step(), 1250ms);
        Scanner::Get().Engine().SetStep(ScanEngine::DefaultStep);
    }

    void paceSentence_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("1") << 1000 << "Un passo ogni secondo";
        QTest::newRow("1.25") << 1250 << "Un passo ogni 1,25 secondi";
        QTest::newRow("1.5") << 1500 << "Un passo ogni 1,5 secondi";
        QTest::newRow("2") << 2000 << "Un passo ogni 2 secondi";
        QTest::newRow("2.75") << 2750 << "Un passo ogni 2,75 secondi";
        QTest::newRow("3") << 3000 << "Un passo ogni 3 secondi";
    }

    void paceSentence()
    {
        QFETCH(int, ms);
        QFETCH(QString, sentence);
        QCOMPARE(Scanner::PaceSentence(std::chrono::milliseconds(ms)), sentence);
    }

    // A question that waits for its answer is scanned while it shows, its
    // default button first; once answered the scan goes back to the window.
    void messageBox()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.buttons[0]->setFocus();
        Hold();
        QMessageBox box(&w.widget);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTRY_COMPARE(Scanner::Get().ScannedWindow(), &box);
        const QString no = box.button(QMessageBox::No)->text().remove(QLatin1Char('&'));
        const QString yes = box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
        QCOMPARE(said_.last(), no);
        QCOMPARE(Framed(&box), HighlightOverlay::ShownRect(box.button(QMessageBox::No)));
        clock_.Advance(1500ms);
        QCOMPARE(said_.last(), yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(box.clickedButton(), box.button(QMessageBox::Yes));
        QTRY_VERIFY(!box.isVisible());
        clock_.Advance(1500ms);
        QCOMPARE(Scanner::Get().ScannedWindow(), &w.widget);
        QCOMPARE(said_.last(), QStringLiteral("Uno"));
    }
};

QTEST_MAIN(TestScanner)
#include "tst_scanner.moc"
