// SPDX-License-Identifier: GPL-3.0-or-later
// The season buttons under a finger: a tap presses, as a click does, once;
// a finger that slides off before it lifts abandons the press.
#include "controls/AniPushButton.h"
#include "controls/ImageControl.h"
#include "fakes/FakeMidiCommandLayer.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "forms/Form2.h"
#include "support/ColouringWindow.h"
#include "support/Controls.h"
#include "support/Touch.h"

#include <QTest>

namespace {

const QByteArray Conferma = "suoni\\conferma.wav";
const QByteArray Flop = "suoni\\FLOP.wav";


} // namespace

class TestForm1Touch : public QObject {
    Q_OBJECT

    FakeWaveOutput sounds_;
    FakeMidiCommandLayer music_;

    static AniPushButton *Button(const Form1 &form, int index)
    {
        return Controls::Named<AniPushButton>(&form, QStringLiteral("AniPushButton1_%1").arg(index));
    }

    static QPoint Centre(const Form1 &form, int index)
    {
        const AniPushButton *button = Button(form, index);
        return button->mapTo(&form, button->rect().center());
    }

private slots:
    void cleanup()
    {
        ColouringWindow::Close();
        sounds_.names.clear();
    }

    // Each step of a stroke is a season button's centre (0 to 3), or -1 for
    // the grid left of the buttons; the finger moves from step to step.
    void strokes_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QPoint>("jitter"); // added to every step after the first
        QTest::addColumn<int>("pressed");   // the season pressed, -1 none
        QTest::newRow("tap spring") << QList<int>{0} << QPoint() << 0;
        QTest::newRow("tap winter") << QList<int>{3} << QPoint() << 3;
        QTest::newRow("finger wobbles on the button") << QList<int>{1, 1, 1} << QPoint(6, -5) << 1;
        QTest::newRow("slides off onto the grid") << QList<int>{1, -1} << QPoint() << -1;
        QTest::newRow("slides onto the next button") << QList<int>{1, 2} << QPoint() << -1;
        QTest::newRow("slides off and back") << QList<int>{2, -1, 2} << QPoint() << 2;
    }

    void strokes()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QPoint, jitter);
        QFETCH(int, pressed);
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QList<QPoint> path;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QPoint at = steps[i] < 0 ? QPoint(100, Centre(form, 1).y()) : Centre(form, steps[i]);
            path.append(i == 0 ? at : at + jitter);
        }
        Touch::Stroke(&form, path);

        for (int i = 0; i < 4; ++i)
            QCOMPARE(Button(form, i)->CurrentFrame(), 0); // every bear at rest again
        if (pressed < 0) {
            QVERIFY(sounds_.names.isEmpty());
            QVERIFY(!Disegna::IsLoaded());
            return;
        }
        // One press: one confirmation, and the window opened once, with the season's drawing.
        QCOMPARE(sounds_.names, (QByteArrayList{Conferma, Flop}));
        QVERIFY(Disegna::IsLoaded());
        Form2 *store = Form2::Get();
        ImageControl *const drawings[4] = {store->Image1, store->Image2, store->Image3, store->Image4};
        QCOMPARE(Disegna::Loaded()->GetPicture().get(), drawings[pressed]->GetPicture().get());
    }

    // The smiling bear shows while the finger is down on the button, and
    // goes when the finger slides off.
    void heldDownUnderTheFinger()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AniPushButton *button = Button(form, 2);
        QTest::touchEvent(&form, Touch::Screen()).press(0, Centre(form, 2));
        QCOMPARE(button->CurrentFrame(), 1);
        QTest::touchEvent(&form, Touch::Screen()).move(0, QPoint(100, Centre(form, 2).y()));
        QCOMPARE(button->CurrentFrame(), 0);
        QTest::touchEvent(&form, Touch::Screen()).move(0, Centre(form, 2));
        QCOMPARE(button->CurrentFrame(), 1);
        QTest::touchEvent(&form, Touch::Screen()).release(0, Centre(form, 2));
        QCOMPARE(button->CurrentFrame(), 0);
        QCOMPARE(sounds_.names.count(Conferma), 1);
    }
};

QTEST_MAIN(TestForm1Touch)
#include "tst_form1_touch.moc"
