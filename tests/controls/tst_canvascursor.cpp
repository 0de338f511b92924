// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CanvasCursor.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window with a cursor over the rectangle (20, 10, 30, 20) of it, on a
// white ground so that the mark can be seen.
struct Fixture {
    QWidget window;
    // Parented to the window, so the window deletes it and the pointer is valid for the fixture's
    // lifetime.
    CanvasCursor *cursor;
    Fixture()
    {
        window.resize(80, 60);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        window.setPalette(pal);
        cursor = new CanvasCursor(&window);
        cursor->setGeometry(20, 10, 30, 20);
        // Positions are in the window's coordinates. The rectangle spans x 20 to 49 and y 10 to
        // 29, so (30, 20) lies inside it.
        cursor->SetPosition(QPoint(30, 20));
        window.show();
    }
    // Converted to RGB32 so that pixels compare directly with qRgb values whatever format the grab
    // returns.
    QImage Shown() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

class TestCanvasCursor : public QObject {
    Q_OBJECT

private slots:
    // Plain arrows step one pixel and Shift steps ten, e.g. 30 to 40 or 20 to 10. The keypad
    // modifier is ignored and Ctrl leaves the position alone. At the limits 20, 49, 10 and 29 the
    // cursor stays put, and a Shift step from 45 stops at 49 rather than 55.
    void keysMoveWithinBounds_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("end");
        QTest::newRow("left") << QPoint(30, 20) << int(Qt::Key_Left) << Qt::KeyboardModifiers() << QPoint(29, 20);
        QTest::newRow("right") << QPoint(30, 20) << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QPoint(31, 20);
        QTest::newRow("up") << QPoint(30, 20) << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPoint(30, 19);
        QTest::newRow("down") << QPoint(30, 20) << int(Qt::Key_Down) << Qt::KeyboardModifiers() << QPoint(30, 21);
        QTest::newRow("shift right") << QPoint(30, 20) << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(40, 20);
        QTest::newRow("shift up") << QPoint(30, 20) << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(30, 10);
        QTest::newRow("keypad arrow") << QPoint(30, 20) << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::KeypadModifier) << QPoint(30, 21);
        QTest::newRow("left edge") << QPoint(20, 15) << int(Qt::Key_Left) << Qt::KeyboardModifiers() << QPoint(20, 15);
        QTest::newRow("right edge") << QPoint(49, 15) << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QPoint(49, 15);
        QTest::newRow("top edge") << QPoint(25, 10) << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPoint(25, 10);
        QTest::newRow("bottom edge") << QPoint(25, 29) << int(Qt::Key_Down) << Qt::KeyboardModifiers() << QPoint(25, 29);
        QTest::newRow("shift stops at the edge") << QPoint(45, 15) << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(49, 15);
        QTest::newRow("ctrl arrow is not the cursor's") << QPoint(30, 20) << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << QPoint(30, 20);
    }

    void keysMoveWithinBounds()
    {
        QFETCH(QPoint, start);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPoint, end);
        Fixture f;
        f.cursor->SetPosition(start);
        // Confirms the start was not clamped, so the edge rows really begin on the edge.
        QCOMPARE(f.cursor->Position(), start);
        QSignalSpy moved(f.cursor, &CanvasCursor::Moved);
        QTest::keyClick(f.cursor, Qt::Key(key), modifiers);
        QCOMPARE(f.cursor->Position(), end);
        // Moved fires once for a real change and not at all when the key is clamped in place or
        // ignored.
        QCOMPARE(moved.count(), end == start ? 0 : 1);
    }

    void setPositionClamps()
    {
        Fixture f;
        // x of -100 clamps to the left edge, 20; y of 500 clamps to the bottom, 29.
        f.cursor->SetPosition(QPoint(-100, 500));
        QCOMPARE(f.cursor->Position(), QPoint(20, 29));
        // A cursor whose rectangle moves stays inside it.
        f.cursor->setGeometry(0, 0, 10, 10);
        QCOMPARE(f.cursor->Position(), QPoint(9, 9));
    }

    // Space, Return and Enter emit Pressed. PageDown and PageUp emit JumpRequested with 1 and -1.
    // A jump of 0 means no jump signal at all.
    void keysPressAndJump_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("jump");
        QTest::newRow("space") << int(Qt::Key_Space) << 1 << 0;
        QTest::newRow("return") << int(Qt::Key_Return) << 1 << 0;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1 << 0;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 1;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << -1;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << 0;
    }

    void keysPressAndJump()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, jump);
        Fixture f;
        QSignalSpy pressed(f.cursor, &CanvasCursor::Pressed);
        QSignalSpy jumps(f.cursor, &CanvasCursor::JumpRequested);
        QTest::keyClick(f.cursor, Qt::Key(key));
        QCOMPARE(pressed.count(), presses);
        if (presses)
            QCOMPARE(pressed.at(0).at(0).toPoint(), QPoint(30, 20));
        QCOMPARE(jumps.count(), jump ? 1 : 0);
        if (jump)
            QCOMPARE(jumps.at(0).at(0).toInt(), jump);
        // Held down, the key repeats; the press does not.
        QTest::keyPress(f.cursor, Qt::Key(key));
        // The true marks an autorepeat. The total must be twice `presses`: one from the click and
        // one from keyPress, with none from the repeat or the release.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(f.cursor, &repeat);
        QTest::keyRelease(f.cursor, Qt::Key(key));
        QCOMPARE(pressed.count(), 2 * presses);
    }

    void takesNoMouseAndTabStops()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // (30, 20) lies inside the cursor, yet childAt finds no child there, so the cursor is not
        // a mouse target. It takes focus only by Tab.
        QCOMPARE(f.window.childAt(30, 20), nullptr);
        QCOMPARE(f.cursor->focusPolicy(), Qt::TabFocus);
    }

    // The mark shows only with the focus, leaves the pixel and its
    // neighbours as they are, and can be kept off a picture of the window.
    void markShowsWithTheFocus()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // Captured without the focus, giving the ground the mark is later compared against.
        f.cursor->clearFocus();
        const QImage plain = f.Shown();
        QCOMPARE(plain.pixel(32, 20), qRgb(255, 255, 255));

        // Activates the window before asking for focus; QTRY_VERIFY polls until hasFocus turns
        // true.
        f.window.activateWindow();
        f.cursor->setFocus();
        QTRY_VERIFY(f.cursor->hasFocus());
        const QImage marked = f.Shown();
        // Moving right from the point (30, 20): black at 32, white at 33 and black at 34. The 3 by
        // 3 block around the point stays white, and (30, 12), eight pixels above, is on an arm.
        QCOMPARE(marked.pixel(32, 20), qRgb(0, 0, 0)); // the black ring
        QCOMPARE(marked.pixel(33, 20), qRgb(255, 255, 255)); // the white one
        QCOMPARE(marked.pixel(34, 20), qRgb(0, 0, 0));
        QCOMPARE(marked.pixel(30, 12), qRgb(0, 0, 0)); // an arm
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                QCOMPARE(marked.pixel(30 + dx, 20 + dy), qRgb(255, 255, 255));
        // Outside the cursor's rectangle nothing is drawn.
        QCOMPARE(marked.pixel(19, 20), qRgb(255, 255, 255));

        f.cursor->SetMarkHidden(true);
        // Hiding the mark must reproduce the plain picture exactly, and unhiding must bring back
        // the same marked one.
        QCOMPARE(f.Shown(), plain);
        f.cursor->SetMarkHidden(false);
        QCOMPARE(f.Shown(), marked);
        f.cursor->clearFocus();
        QCOMPARE(f.Shown(), plain);
    }

    void accessibleCanvas()
    {
        Fixture f;
        f.cursor->setAccessibleName(QStringLiteral("Disegno da colorare"));
        int asked = 0;
        // The describer counts its calls, so two different texts show the description is fetched
        // on every query rather than kept.
        f.cursor->SetDescriber([&] { return QStringLiteral("punto %1").arg(++asked); });
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.cursor);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Canvas);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Disegno da colorare"));
        // Read afresh each time it is asked.
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("punto 1"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("punto 2"));

        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        const QStringList names = actions->actionNames();
        // The standard press action and the NextArea and PreviousArea names must all be offered.
        for (const QString &name : {QAccessibleActionInterface::pressAction(), QStringLiteral("NextArea"), QStringLiteral("PreviousArea")})
            QVERIFY2(names.contains(name), qPrintable(name));
        // The localized names are compared as literal strings.
        QCOMPARE(actions->localizedActionName(QAccessibleActionInterface::pressAction()), QStringLiteral("Colora"));
        QCOMPARE(actions->localizedActionName(QStringLiteral("NextArea")), QStringLiteral("Area successiva"));
        QSignalSpy pressed(f.cursor, &CanvasCursor::Pressed);
        QSignalSpy jumps(f.cursor, &CanvasCursor::JumpRequested);
        // Press emits Pressed once. NextArea and PreviousArea emit JumpRequested with 1 and then
        // -1, as PageDown and PageUp do.
        actions->doAction(QAccessibleActionInterface::pressAction());
        actions->doAction(QStringLiteral("NextArea"));
        actions->doAction(QStringLiteral("PreviousArea"));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(jumps.count(), 2);
        QCOMPARE(jumps.at(0).at(0).toInt(), 1);
        QCOMPARE(jumps.at(1).at(0).toInt(), -1);
    }
};

QTEST_MAIN(TestCanvasCursor)
#include "tst_canvascursor.moc"
