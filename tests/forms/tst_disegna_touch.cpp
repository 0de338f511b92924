// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring window under a finger: a tap on a pencil, the drawing or a
// button does what a click does, once; a finger that slides off a pencil
// or a button before it lifts abandons the press.
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "support/ColouringWindow.h"
#include "support/Controls.h"
#include "support/Drawings.h"
#include "support/ReferenceFill.h"
#include "support/Touch.h"

#include <QTest>

namespace {

const QPoint Sky(300, 60);
const QPoint Wall(200, 200);
const QByteArray Flop = "suoni\\FLOP.wav";

// A control's centre by object name, or a place on the drawing.
QPoint Place(const Disegna *window, const QString &name)
{
    if (name == QLatin1String("sky"))
        return Sky;
    if (name == QLatin1String("wall"))
        return Wall;
    const QWidget *control = Controls::Named(window, name);
    return control ? control->mapTo(window, control->rect().center()) : QPoint(-1, -1);
}

} // namespace

class TestDisegnaTouch : public QObject {
    Q_OBJECT

    FakeWaveOutput sounds_;

    Disegna *Shown()
    {
        Disegna *window = ColouringWindow::Shown();
        sounds_.names.clear();
        return window;
    }

    static QImage Clean(const Disegna *window) { return Drawings::CleanCanvas(window->GetPicture()); }

    static QImage SkyFilled(const Disegna *window)
    {
        QImage canvas = Clean(window);
        Reference::Fill(canvas, Sky, qRgb(0, 0, 0));
        return canvas;
    }

private slots:
    void cleanup()
    {
        ColouringWindow::Close();
        sounds_.names.clear();
    }

    void strokes_data()
    {
        QTest::addColumn<bool>("skyFilledFirst"); // with the mouse, before the finger comes
        QTest::addColumn<QStringList>("path");    // where the finger goes down, slides and lifts
        QTest::addColumn<int>("taps");            // the stroke, this many times
        QTest::addColumn<int>("flops");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<bool>("skyFilledAfter");
        const QStringList red{QStringLiteral("Image10")};
        QTest::newRow("tap a pencil") << false << red << 1 << 1 << 0xFFu << false;
        QTest::newRow("two taps on a pencil") << false << red << 2 << 2 << 0xFFu << false;
        QTest::newRow("slides to the next pencil")
            << false << QStringList{"Image10", "Image11"} << 1 << 0 << 0u << false;
        QTest::newRow("tap the drawing") << false << QStringList{"sky"} << 1 << 0 << 0u << true;
        QTest::newRow("slides across the drawing") << false << QStringList{"sky", "wall"} << 1 << 0 << 0u << true;
        QTest::newRow("tap Ricomincia") << true << QStringList{"Command2"} << 1 << 1 << 0u << false;
        QTest::newRow("slides off Ricomincia") << true << QStringList{"Command2", "sky"} << 1 << 0 << 0u << true;
    }

    void strokes()
    {
        QFETCH(bool, skyFilledFirst);
        QFETCH(QStringList, path);
        QFETCH(int, taps);
        QFETCH(int, flops);
        QFETCH(quint32, colour);
        QFETCH(bool, skyFilledAfter);
        Disegna *window = Shown();
        QVERIFY(window);
        if (skyFilledFirst) {
            Controls::ClickAt(window, Sky);
            QCOMPARE(window->TheCanvas()->Page()->Image(), SkyFilled(window));
        }
        QList<QPoint> points;
        for (const QString &name : path)
            points.append(Place(window, name));
        for (int i = 0; i < taps; ++i)
            Touch::Stroke(window, points);

        QCOMPARE(sounds_.names, QByteArrayList(flops, Flop));
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), colour);
        QCOMPARE(window->TheCanvas()->Page()->Image(), skyFilledAfter ? SkyFilled(window) : Clean(window));
        // A tap on the drawing is one change: one Ctrl+Z takes it all back.
        if (!skyFilledFirst && skyFilledAfter) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(window->TheCanvas()->Page()->Image(), Clean(window));
        }
    }

    // Touches, like presses, stop at the controls lying over the drawing.
    void tapsOnControlsFillNothing_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("top bar") << QPoint(300, 5);
        QTest::newRow("left bar") << QPoint(5, 300);
        QTest::newRow("bottom bar") << QPoint(150, 470);
        QTest::newRow("palette frame") << QPoint(600, 428);
        QTest::newRow("dot") << QPoint(272, 32);
        QTest::newRow("indicator") << QPoint(450, 490);
    }

    void tapsOnControlsFillNothing()
    {
        QFETCH(QPoint, point);
        Disegna *window = Shown();
        QVERIFY(window);
        // All white: a tap reaching the drawing would fill all of it.
        QImage white(Disegna::ClientWidth, Disegna::ClientHeight, QImage::Format_RGB32);
        white.fill(Qt::white);
        window->SetPicture(std::make_shared<const QImage>(white));
        Touch::Tap(window, point);
        QCOMPARE(window->TheCanvas()->Page()->Image(), white);
        QVERIFY(sounds_.names.isEmpty());
    }

    void tapOnBackButtonClosesTheWindow()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        Touch::Tap(window, Place(window, QStringLiteral("AniPushButton1_0")));
        QVERIFY(!Disegna::IsLoaded());
        QVERIFY(sounds_.names.isEmpty());
    }

    // Two fingers at once on the drawing: the first is the pointer, the
    // second does nothing, as a second mouse would not.
    void secondFingerFillsNothing()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        QTest::touchEvent(window, Touch::Screen()).press(0, Sky).press(1, Wall);
        QTest::touchEvent(window, Touch::Screen()).release(0, Sky).release(1, Wall);
        QCOMPARE(window->TheCanvas()->Page()->Image(), SkyFilled(window));
    }
};

QTEST_MAIN(TestDisegnaTouch)
#include "tst_disegna_touch.moc"
