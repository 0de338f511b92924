// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring window's surface on its own: its keyboard cursor, the
// presses it reports, its mark, and what it is to assistive technology.
#include "canvas/Canvas.h"
#include "support/Drawings.h"
#include "support/Repaints.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QPoint Middle = Canvas::VisibleRect.center(); // on the house wall

// A plain window with a canvas over it, showing the small stand-in drawing.
struct Fixture {
    QWidget window;
    PageHistory history;
    Canvas *canvas;
    Fixture()
    {
        window.resize(730, 517);
        canvas = new Canvas(&window, window.size(), history);
        canvas->SetPicture(Drawings::Synthetic());
        window.show();
    }
    QImage Shown() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    bool Focus()
    {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        canvas->setFocus();
        return canvas->hasFocus();
    }
};

} // namespace

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    // The cursor moves a pixel per arrow, ten with Shift, and never leaves
    // the part of the canvas in view.
    void keysMoveWithinTheView_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("end");
        const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier);
        QTest::newRow("left") << Middle << int(Qt::Key_Left) << none << Middle + QPoint(-1, 0);
        QTest::newRow("right") << Middle << int(Qt::Key_Right) << none << Middle + QPoint(1, 0);
        QTest::newRow("up") << Middle << int(Qt::Key_Up) << none << Middle + QPoint(0, -1);
        QTest::newRow("down") << Middle << int(Qt::Key_Down) << none << Middle + QPoint(0, 1);
        QTest::newRow("shift right") << Middle << int(Qt::Key_Right) << shift << Middle + QPoint(10, 0);
        QTest::newRow("shift up") << Middle << int(Qt::Key_Up) << shift << Middle + QPoint(0, -10);
        QTest::newRow("keypad arrow") << Middle << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                      << Middle + QPoint(0, 1);
        QTest::newRow("left edge") << QPoint(25, 100) << int(Qt::Key_Left) << none << QPoint(25, 100);
        QTest::newRow("right edge") << QPoint(527, 100) << int(Qt::Key_Right) << none << QPoint(527, 100);
        QTest::newRow("top edge") << QPoint(100, 25) << int(Qt::Key_Up) << none << QPoint(100, 25);
        QTest::newRow("bottom edge") << QPoint(100, 455) << int(Qt::Key_Down) << none << QPoint(100, 455);
        QTest::newRow("shift stops at the edge") << QPoint(522, 100) << int(Qt::Key_Right) << shift << QPoint(527, 100);
        QTest::newRow("ctrl arrow is not the cursor's")
            << Middle << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << Middle;
    }

    void keysMoveWithinTheView()
    {
        QFETCH(QPoint, start);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPoint, end);
        Fixture f;
        f.canvas->SetCursorPosition(start);
        QCOMPARE(f.canvas->CursorPosition(), start);
        QTest::keyClick(f.canvas, Qt::Key(key), modifiers);
        QCOMPARE(f.canvas->CursorPosition(), end);
    }

    void cursorClampedToTheView_data()
    {
        QTest::addColumn<QPoint>("asked");
        QTest::addColumn<QPoint>("got");
        QTest::newRow("inside") << QPoint(100, 200) << QPoint(100, 200);
        QTest::newRow("under the left bar") << QPoint(3, 200) << QPoint(25, 200);
        QTest::newRow("under the palette") << QPoint(600, 200) << QPoint(527, 200);
        QTest::newRow("under the top bar") << QPoint(100, -40) << QPoint(100, 25);
        QTest::newRow("under the bottom bar") << QPoint(100, 500) << QPoint(100, 455);
        QTest::newRow("far away") << QPoint(-1000, 5000) << QPoint(25, 455);
    }

    void cursorClampedToTheView()
    {
        QFETCH(QPoint, asked);
        QFETCH(QPoint, got);
        Fixture f;
        f.canvas->SetCursorPosition(asked);
        QCOMPARE(f.canvas->CursorPosition(), got);
    }

    // Space, Return and Enter press at the cursor's pixel as a click there
    // does, once however long the key is held; Page Down and Page Up jump.
    void keysPressAndJump_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QPoint>("after");
        QTest::newRow("space") << int(Qt::Key_Space) << 1 << Middle;
        QTest::newRow("return") << int(Qt::Key_Return) << 1 << Middle;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1 << Middle;
        QTest::newRow("page down: the speck after the wall, none; round to the sky") << int(Qt::Key_PageDown) << 0
                                                                                     << QPoint(25, 25);
        QTest::newRow("page up: the black of the house before the wall") << int(Qt::Key_PageUp) << 0 << QPoint(100, 130);
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << Middle;
    }

    void keysPressAndJump()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(QPoint, after);
        Fixture f;
        f.canvas->SetCursorPosition(Middle);
        QSignalSpy down(f.canvas, &Canvas::MouseDown);
        QTest::keyClick(f.canvas, Qt::Key(key));
        QCOMPARE(down.count(), presses);
        if (presses) {
            QCOMPARE(down.at(0).at(0).toInt(), int(Qt::LeftButton));
            const QPointF at(down.at(0).at(2).toFloat(), down.at(0).at(3).toFloat());
            QCOMPARE(QPoint(int(at.x()), int(at.y())), Middle);
        }
        QCOMPARE(f.canvas->CursorPosition(), after);
        // Held down, the key repeats; the press does not.
        f.canvas->SetCursorPosition(Middle);
        QTest::keyPress(f.canvas, Qt::Key(key));
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(f.canvas, &repeat);
        QTest::keyRelease(f.canvas, Qt::Key(key));
        QCOMPARE(down.count(), 2 * presses);
    }

    // The mark shows only with the focus, leaves the pixel and its
    // neighbours as they are, repaints only around itself when it moves,
    // and stays off the picture handed on.
    void markShowsWithTheFocus()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QPoint c(300, 80); // in the sky
        f.canvas->SetCursorPosition(c);
        f.canvas->clearFocus();
        const QImage plain = f.Shown();
        QCOMPARE(plain.pixel(c + QPoint(2, 0)), White);

        QVERIFY(f.Focus());
        QTRY_COMPARE(f.Shown().pixel(c + QPoint(2, 0)), Black); // the black ring
        const QImage marked = f.Shown();
        QCOMPARE(marked.pixel(c + QPoint(3, 0)), White); // the white one
        QCOMPARE(marked.pixel(c + QPoint(4, 0)), Black);
        QCOMPARE(marked.pixel(c + QPoint(0, -8)), Black); // an arm
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                QCOMPARE(marked.pixel(c + QPoint(dx, dy)), White);
        QCOMPARE(f.canvas->VisiblePicture(), plain.copy(Canvas::VisibleRect));

        const QRegion repainted = Repainted(f.canvas, [&] { QTest::keyClick(f.canvas, Qt::Key_Right); });
        QVERIFY(!repainted.isEmpty());
        QVERIFY((Canvas::MarkRect(c) | Canvas::MarkRect(c + QPoint(1, 0))).contains(repainted.boundingRect()));

        f.canvas->clearFocus();
        QTRY_COMPARE(f.Shown(), plain);
    }

    void accessibleCanvas()
    {
        Fixture f;
        f.canvas->SetCursorPosition(QPoint(300, 80));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.canvas);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Canvas);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Disegno da colorare"));
        // Read afresh each time it is asked.
        QCOMPARE(iface->text(QAccessible::Description),
                 QStringLiteral("Cursore sul punto 300, 80: area bianca di 132033 punti, 1 di 3"));
        f.canvas->SetCursorPosition(Middle);
        QCOMPARE(iface->text(QAccessible::Description),
                 QStringLiteral("Cursore sul punto 276, 240: area bianca di 68544 punti, 3 di 3"));
        // Only the part in view counts as where it shows.
        QCOMPARE(iface->rect(), QRect(f.canvas->mapToGlobal(QPoint(25, 25)), QSize(503, 431)));

        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        const QStringList names = actions->actionNames();
        for (const QString &name : {QAccessibleActionInterface::pressAction(), QStringLiteral("NextArea"),
                                    QStringLiteral("PreviousArea")})
            QVERIFY2(names.contains(name), qPrintable(name));
        QCOMPARE(actions->localizedActionName(QAccessibleActionInterface::pressAction()), QStringLiteral("Colora"));
        QCOMPARE(actions->localizedActionName(QStringLiteral("NextArea")), QStringLiteral("Area successiva"));
        QSignalSpy down(f.canvas, &Canvas::MouseDown);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(down.count(), 1);
        actions->doAction(QStringLiteral("PreviousArea"));
        QCOMPARE(f.canvas->CursorPosition(), QPoint(100, 130));
        actions->doAction(QStringLiteral("NextArea"));
        QCOMPARE(f.canvas->CursorPosition(), QPoint(104, 134));
    }
};

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
