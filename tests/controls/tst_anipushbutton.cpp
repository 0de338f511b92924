// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AniPushButton.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a one-colour frame of the given size; the shared pointer to a const image is turned into
// a Picture, so frames passed to SetFrames share one read-only image.
Picture Solid(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    return std::make_shared<const QImage>(img);
}

} // namespace

class TestAniPushButton : public QObject {
    Q_OBJECT

    struct Fixture {
        QWidget window;
        AniPushButton *button;
        // The button sits at (10, 10), 313 by 89, in a 400 by 200 window, with index 2 and two 56
        // by 84 frames: yellow first, red second. The press tests expect frame 0 at rest and frame
        // 1 while held.
        Fixture()
        {
            window.resize(400, 200);
            button = new AniPushButton(&window);
            button->setGeometry(10, 10, 313, 89);
            button->SetIndex(2);
            button->SetCaption(QStringLiteral("Pintallo l'Autunno"));
            button->SetFaceColor(QColor(192, 192, 192));
            button->SetFrames({Solid({56, 84}, Qt::yellow), Solid({56, 84}, Qt::red)});
            window.show();
        }
        // Grabs the button rather than the window, so `at` is in the button's own coordinates.
        QColor FacePixel(QPoint at) { return button->grab().toImage().pixelColor(at); }
    };

private slots:
    void completedClickPressesOnceWithIndex()
    {
        Fixture f;
        // Clicks and grabs are only meaningful once the window is mapped, so every test waits for
        // exposure first.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy presses(f.button, &AniPushButton::Press);
        QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(presses.count(), 1);
        // Press carries one argument, the index set in the fixture, read back as qint16.
        QCOMPARE(presses.at(0).at(0).value<qint16>(), qint16(2));
    }

    void pressAbandonedWhenReleasedOutside()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy presses(f.button, &AniPushButton::Press);
        QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(100, 40));
        // (360, 150) lies outside the button's 313 by 89 rectangle, so the release abandons the
        // press: no Press, and the face goes back to frame 0.
        QTest::mouseMove(f.button, QPoint(360, 150));
        QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(360, 150));
        QCOMPARE(presses.count(), 0);
        QCOMPARE(f.button->CurrentFrame(), 0);
    }

    void heldDownShowsSecondFrame()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The picture sits at the left of the face, the caption beside it.
        const QPoint inPicture(30, 44);
        QCOMPARE(f.FacePixel(inPicture), QColor(Qt::yellow));
        QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(f.button->CurrentFrame(), 1);
        // The held face is sampled at (31, 45), one pixel down and right of the resting sample.
        QCOMPARE(f.FacePixel(inPicture + QPoint(1, 1)), QColor(Qt::red));
        QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(f.button->CurrentFrame(), 0);
        QCOMPARE(f.FacePixel(inPicture), QColor(Qt::yellow));
        // The face colour fills the rest of the face.
        QCOMPARE(f.FacePixel(QPoint(300, 6)), QColor(192, 192, 192));
    }

    // Space, Return and keypad Enter each press once. Return with Alt and a plain letter press
    // nothing.
    void keysPressFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("presses");
        QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
        // Keypad Enter arrives with KeypadModifier, which must not block the press the way Alt
        // does.
        QTest::newRow("enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
        QTest::newRow("alt+return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
        QTest::newRow("a letter") << int(Qt::Key_P) << Qt::KeyboardModifiers() << 0;
    }

    void keysPressFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, presses);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy spy(f.button, &AniPushButton::Press);
        // The key is sent only after the focus is confirmed, so a failure here points at focus
        // rather than key handling.
        f.button->setFocus();
        QVERIFY(f.button->hasFocus());
        QTest::keyClick(f.button, Qt::Key(key), modifiers);
        QCOMPARE(spy.count(), presses);
        if (presses)
            QCOMPARE(spy.at(0).at(0).value<qint16>(), qint16(2));
        // Held down, Return presses once.
        QTest::keyPress(f.button, Qt::Key_Return);
        // The final true marks this as an autorepeat. Between the press and the release it must
        // add nothing, so the count grows by exactly one.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(f.button, &repeat);
        QTest::keyRelease(f.button, Qt::Key_Return);
        QCOMPARE(spy.count(), presses + 1);
    }

    // A 32 by 32 button whose frames are transparent except for a navy bar 24 by 12, covering x 4
    // to 27 and y 10 to 21.
    void maskedFrameFillingTheFaceShowsFaceAroundIt()
    {
        QWidget window;
        auto *back = new AniPushButton(&window);
        back->setGeometry(0, 0, 32, 32);
        back->SetFaceColor(QColor(192, 192, 192));
        QImage arrow(32, 32, QImage::Format_ARGB32);
        arrow.fill(Qt::transparent);
        for (int y = 10; y < 22; ++y)
            for (int x = 4; x < 28; ++x)
                arrow.setPixelColor(x, y, QColor(0, 0, 128));
        back->SetFrames({std::make_shared<const QImage>(arrow), std::make_shared<const QImage>(arrow)});
        back->SetCaption(QString());
        back->setAccessibleName(QStringLiteral("Indietro"));
        const QImage face = back->grab().toImage();
        // (0, 0) is transparent in the frame, so the face colour shows there. (16, 16) falls
        // inside the bar.
        QCOMPARE(face.pixelColor(0, 0), QColor(192, 192, 192)); // masked: the face shows
        QCOMPARE(face.pixelColor(16, 16), QColor(0, 0, 128));
        // The empty caption must not replace the explicitly set accessible name.
        QCOMPARE(back->accessibleName(), QStringLiteral("Indietro"));
    }

    void pointerIsCustomOnlyWhenSet()
    {
        // Never shown and with no parent; the cursor shape can still be read.
        AniPushButton button;
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
        QPixmap hand(32, 32);
        hand.fill(Qt::white);
        // A pixmap cursor with hotspot (9, 0) reports BitmapCursor. Passing std::nullopt returns
        // the button to the default arrow.
        button.SetMouseIcon(QCursor(hand, 9, 0));
        QCOMPARE(button.cursor().shape(), Qt::BitmapCursor);
        button.SetMouseIcon(std::nullopt);
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(TestAniPushButton)
#include "tst_anipushbutton.moc"
