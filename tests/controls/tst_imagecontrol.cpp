// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImageControl.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

class TestImageControl : public QObject {
    Q_OBJECT

private slots:
    // What the program installs at start-up, for what these cases read.
    void initTestCase()
    {
        // Installed once before every case, so that queryAccessibleInterface on an ImageControl in
        // accessibleRoleFollowsTheHandler gets the interface that factory builds.
        QAccessible::installFactory(&ImageControl::AccessibleFactory);
    }

    void drawsStretchedOrUnscaled()
    {
        // A 2x1 picture, red at x 0 and blue at x 1. Stretched over the 40x20 control, red covers
        // x 0 to 19 and blue x 20 to 39, so samples at x 5 and x 35 sit well inside each half,
        // away from the seam.
        QImage img(2, 1, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(255, 0, 0));
        img.setPixel(1, 0, qRgb(0, 0, 255));
        const Picture picture = std::make_shared<const QImage>(img);

        QWidget parent;
        // Green is what shows wherever the control leaves the parent's background uncovered.
        parent.setStyleSheet(QStringLiteral("background: rgb(0,255,0)"));
        parent.resize(40, 20);
        ImageControl control(&parent);
        control.setGeometry(0, 0, 40, 20);
        control.SetPicture(picture);
        QCOMPARE(control.GetPicture().get(), picture.get()); // shared, not copied

        control.SetStretch(true);
        // grab renders the parent together with its child, so the shot holds the control over the
        // green background.
        QImage shot = parent.grab().toImage();
        QCOMPARE(shot.pixelColor(5, 15), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(35, 15), QColor(0, 0, 255));

        control.SetStretch(false);
        shot = parent.grab().toImage();
        // Unscaled, the picture sits 1:1 at the control's top-left: only (0,0) and (1,0) are
        // picture, and every other pixel, such as (5,15), is the parent's green.
        QCOMPARE(shot.pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(1, 0), QColor(0, 0, 255));
        QCOMPARE(shot.pixelColor(5, 15), QColor(0, 255, 0)); // container shows through
    }

    void clickNeedsPressAndReleaseInside()
    {
        ImageControl control;
        control.resize(30, 30);
        control.show();
        // Mouse events are sent only after the window is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QSignalSpy clicks(&control, &ImageControl::Click);
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(clicks.count(), 1);
        QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(2, 2));
        // The press is inside the 30x30 control but (60,60) is outside it, so this pair adds no
        // click and the count stays at 1.
        QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(clicks.count(), 1);
    }

    void keysClickAFocusedControl_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
        // The numeric keypad's Enter comes with KeypadModifier, so the row sends it that way.
        QTest::newRow("enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
        QTest::newRow("ctrl+return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
        QTest::newRow("a letter") << int(Qt::Key_X) << Qt::KeyboardModifiers() << 0;
    }

    void keysClickAFocusedControl()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, clicks);
        ImageControl control;
        QSignalSpy spy(&control, &ImageControl::Click);
        // keyClick sends the press and release straight to the widget, so this case needs no shown
        // window.
        QTest::keyClick(&control, Qt::Key(key), modifiers);
        QCOMPARE(spy.count(), clicks);
        // A key held down clicks once.
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
        // sendEvent delivers synchronously, so the count can be checked on the next line.
        QCoreApplication::sendEvent(&control, &repeat);
        QCOMPARE(spy.count(), clicks);
    }

    // The focus mark frames the part of the control that shows.
    void focusMarkOnTheVisiblePart()
    {
        // A light grey picture the size of the control: the black ring stands out on it, and grey
        // marks pixels left as picture.
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(qRgb(200, 200, 200));
        QWidget parent;
        parent.resize(60, 40);
        ImageControl control(&parent);
        control.SetPicture(std::make_shared<const QImage>(img));
        // In parent coordinates the control covers x 10 to 49 and y 10 to 29.
        control.setGeometry(10, 10, 40, 20);
        // A sibling in front covers the control's top rows, as the pencil
        // above covers the next one's top row: the mark goes below it,
        // whether the sibling paints the rows or not.
        QWidget cover(&parent);
        // The cover hides parent rows 0 to 13, so the control's visible part starts at parent row
        // 14.
        cover.setGeometry(0, 0, 60, 14);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // Unfocused, the control's own rows are plain picture.
        QCOMPARE(control.grab().toImage().pixel(20, 5), qRgb(200, 200, 200));
        control.setFocusPolicy(Qt::TabFocus);
        parent.activateWindow();
        control.setFocus();
        QTRY_VERIFY(control.hasFocus());
        // Converted so that pixel() returns values directly comparable with qRgb.
        const QImage marked = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The mark's top, just below the cover: the white line, then the
        // black ring on the light picture.
        QCOMPARE(marked.pixel(30, 14), qRgb(255, 255, 255));
        // The ring is several rows thick: rows 15 and 17 are both black.
        QCOMPARE(marked.pixel(30, 15), qRgb(0, 0, 0));
        QCOMPARE(marked.pixel(30, 17), qRgb(0, 0, 0));
        // Left edge at x 10, right edge at x 49, bottom at row 29: each has the white line
        // outermost and black next inward.
        QCOMPARE(marked.pixel(10, 20), qRgb(255, 255, 255));
        QCOMPARE(marked.pixel(11, 20), qRgb(0, 0, 0));
        QCOMPARE(marked.pixel(49, 20), qRgb(255, 255, 255));
        QCOMPARE(marked.pixel(48, 20), qRgb(0, 0, 0));
        QCOMPARE(marked.pixel(30, 29), qRgb(255, 255, 255));
        QCOMPARE(marked.pixel(30, 28), qRgb(0, 0, 0));
        QCOMPARE(marked.pixel(30, 22), qRgb(200, 200, 200)); // the picture inside
        QCOMPARE(marked.pixel(30, 11), qRgb(200, 200, 200)); // and under the sibling
        control.clearFocus();
        // Without focus, row 14 shows the picture again, so the mark is drawn only while focused.
        QCOMPARE(parent.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(30, 14), qRgb(200, 200, 200));
    }

    // One with a click handler is a button with a press action; one
    // without, a picture with none.
    void accessibleRoleFollowsTheHandler()
    {
        ImageControl control;
        control.setAccessibleName(QStringLiteral("Matita rossa"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&control);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Graphic);
        // With no receiver on Click, the control is a Graphic without a press action.
        QVERIFY(!iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

        int clicks = 0;
        connect(&control, &ImageControl::Click, this, [&] { ++clicks; });
        // The same interface, asked again after the connect, now answers Button.
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Matita rossa"));
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The press action emits Click, which the lambda counts once.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 1);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the slots.
QTEST_MAIN(TestImageControl)
#include "tst_imagecontrol.moc"
