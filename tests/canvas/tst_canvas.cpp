// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring window's surface on its own: its keyboard cursor, the
// presses it reports, its mark, and what it is to assistive technology.
#include "canvas/AccessibleCanvas.h"
#include "canvas/Canvas.h"
#include "support/Drawings.h"
#include "support/HighlightShown.h"
#include "support/Repaints.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QPoint Middle = Canvas::VisibleRect.center(); // on the house wall

// Nine white boxes in three rows and columns, between black lines three
// pixels wide, over the part of the canvas in view; a speck of white in the
// middle of the line between the first two columns.
Picture Grid()
{
    QImage image(553, 474, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(27 + column * 168, 27 + row * 144, 165, 141, Qt::white);
    painter.end();
    image.setPixel(193, 240, qRgb(255, 255, 255));
    return std::make_shared<const QImage>(std::move(image));
}

// A plain window with a canvas over it, showing a drawing.
struct Fixture {
    QWidget window;
    PageStore pages;
    PageDocument page{QSize(730, 517), Canvas::VisibleRect, pages};
    Canvas *canvas;
    QStringList said;
    explicit Fixture(const Picture &picture = Drawings::Synthetic())
    {
        window.resize(730, 517);
        canvas = new Canvas(&window, window.size(), &page);
        canvas->Page()->SetPicture(picture);
        QObject::connect(canvas, &Canvas::Announce, canvas, [this](const QString &sentence) { said << sentence; });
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
    // What the program installs at start-up, for what these cases read.
    void initTestCase()
    {
        QAccessible::installFactory(&AccessibleCanvas::Factory);
    }

    // Shift with an arrow moves the cursor a pixel, Ctrl ten, and never out
    // of the part of the canvas in view.
    void fineMovesWithinTheView_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("end");
        const Qt::KeyboardModifiers shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier);
        QTest::newRow("shift left") << Middle << int(Qt::Key_Left) << shift << Middle + QPoint(-1, 0);
        QTest::newRow("shift right") << Middle << int(Qt::Key_Right) << shift << Middle + QPoint(1, 0);
        QTest::newRow("shift up") << Middle << int(Qt::Key_Up) << shift << Middle + QPoint(0, -1);
        QTest::newRow("shift down") << Middle << int(Qt::Key_Down) << shift << Middle + QPoint(0, 1);
        QTest::newRow("ctrl right") << Middle << int(Qt::Key_Right) << ctrl << Middle + QPoint(10, 0);
        QTest::newRow("ctrl up") << Middle << int(Qt::Key_Up) << ctrl << Middle + QPoint(0, -10);
        QTest::newRow("keypad shift arrow") << Middle << int(Qt::Key_Down)
                                            << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier)
                                            << Middle + QPoint(0, 1);
        QTest::newRow("left edge") << QPoint(25, 100) << int(Qt::Key_Left) << shift << QPoint(25, 100);
        QTest::newRow("right edge") << QPoint(527, 100) << int(Qt::Key_Right) << shift << QPoint(527, 100);
        QTest::newRow("top edge") << QPoint(100, 25) << int(Qt::Key_Up) << shift << QPoint(100, 25);
        QTest::newRow("bottom edge") << QPoint(100, 455) << int(Qt::Key_Down) << shift << QPoint(100, 455);
        QTest::newRow("ctrl stops at the edge") << QPoint(522, 100) << int(Qt::Key_Right) << ctrl << QPoint(527, 100);
        QTest::newRow("alt arrow is not the cursor's")
            << Middle << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::AltModifier) << Middle;
    }

    void fineMovesWithinTheView()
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

    // A plain arrow goes to the box that way, landing well inside it, and
    // says where it went; where no box lies that way, it stays and says so.
    void arrowsGoFromBoxToBox()
    {
        Fixture f(Grid());
        const PageModel &model = f.canvas->Model();
        const int middle = model.AreaAt(QPoint(276, 240));
        QCOMPARE(model.AreaAt(f.canvas->CursorPosition()), middle); // where the window opens
        const auto box = [&](int column, int row) { return model.AreaAt(QPoint(100 + 168 * column, 90 + 144 * row)); };
        const struct {
            int key;
            int column, row;
            const char *said;
        } steps[] = {
            {Qt::Key_Right, 2, 1, "Area bianca grande, a destra, 6 di 9"},
            {Qt::Key_Right, 2, 1, "Nessuna area da colorare più a destra"},
            {Qt::Key_Up, 2, 0, "Area bianca grande, in alto a destra, 3 di 9"},
            {Qt::Key_Left, 1, 0, "Area bianca grande, in alto, 2 di 9"},
            {Qt::Key_Left, 0, 0, "Area bianca grande, in alto a sinistra, 1 di 9"},
            {Qt::Key_Up, 0, 0, "Nessuna area da colorare più in alto"},
            {Qt::Key_Down, 0, 1, "Area bianca grande, a sinistra, 4 di 9"},
            {Qt::Key_Down, 0, 2, "Area bianca grande, in basso a sinistra, 7 di 9"},
        };
        for (const auto &step : steps) {
            f.said.clear();
            QTest::keyClick(f.canvas, Qt::Key(step.key));
            const int area = model.AreaAt(f.canvas->CursorPosition());
            QCOMPARE(area, box(step.column, step.row));
            QCOMPARE(f.canvas->CursorPosition(), model.Anchor(area));
            QCOMPARE(f.said, QStringList{QString::fromUtf8(step.said)});
        }
    }

    // Page Down and Page Up stop only on the boxes, never on the lines or
    // the speck, which the fine moves still reach.
    void jumpsSkipLinesAndSpecks()
    {
        Fixture f(Grid());
        const PageModel &model = f.canvas->Model();
        QSet<int> stops;
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(f.canvas, Qt::Key_PageDown);
            const int area = model.AreaAt(f.canvas->CursorPosition());
            QVERIFY(model.IsColourable(area));
            QCOMPARE(model.Colour(area), White);
            QCOMPARE(f.canvas->CursorPosition(), model.Anchor(area));
            stops << area;
        }
        QCOMPARE(stops.size(), 9); // round them all
        // In reading order: from the middle box, Page Down goes to the one
        // at its right, Page Up back and to the one at its left.
        const auto box = [&](int column, int row) { return model.AreaAt(QPoint(100 + 168 * column, 90 + 144 * row)); };
        f.canvas->SetCursorPosition(Middle);
        QTest::keyClick(f.canvas, Qt::Key_PageDown);
        QCOMPARE(model.AreaAt(f.canvas->CursorPosition()), box(2, 1));
        QTest::keyClick(f.canvas, Qt::Key_PageUp);
        QTest::keyClick(f.canvas, Qt::Key_PageUp);
        QCOMPARE(model.AreaAt(f.canvas->CursorPosition()), box(0, 1));
        // Round the ends: before the first box comes the last.
        f.canvas->SetCursorPosition(QPoint(100, 90));
        QTest::keyClick(f.canvas, Qt::Key_PageUp);
        QCOMPARE(model.AreaAt(f.canvas->CursorPosition()), box(2, 2));
        f.canvas->SetCursorPosition(QPoint(192, 240));
        f.said.clear();
        QTest::keyClick(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(f.canvas->CursorPosition(), QPoint(193, 240));
        QCOMPARE(f.said, QStringList{QStringLiteral("Puntino bianco, al centro")});
        QTest::keyClick(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(f.said.last(), QStringLiteral("Contorno nero, al centro"));
        QTest::keyClick(f.canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.said.last(), QStringLiteral("Punto 194, 241"));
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
    // does, once however long the key is held.
    void keysPressAndJump_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::newRow("space") << int(Qt::Key_Space) << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << 1;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0;
    }

    void keysPressAndJump()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        Fixture f;
        f.page.SetFillColor(0x0000FF); // red, as &H00BBGGRR
        f.canvas->SetCursorPosition(Middle);
        QSignalSpy changed(&f.page, &PageDocument::Changed);
        QTest::keyClick(f.canvas, Qt::Key(key));
        QCOMPARE(changed.count(), presses);
        QCOMPARE(f.page.Image().pixel(Middle), presses ? qRgb(255, 0, 0) : White);
        QCOMPARE(f.said, presses ? QStringList{QStringLiteral("Colorata di rosso")} : QStringList{});
        QCOMPARE(f.canvas->CursorPosition(), Middle);
        // Held down, the key repeats; the press does not.
        f.page.SetFillColor(0xC00000); // blue
        QTest::keyPress(f.canvas, Qt::Key(key));
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(f.canvas, &repeat);
        QTest::keyRelease(f.canvas, Qt::Key(key));
        QCOMPARE(changed.count(), 2 * presses);
        // The page's fill style is transparent again between presses.
        QCOMPARE(f.page.FillStyle(), 1);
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

        const QRegion repainted =
            Repainted(f.canvas, [&] { QTest::keyClick(f.canvas, Qt::Key_Right, Qt::ShiftModifier); });
        QVERIFY(!repainted.isEmpty());
        QVERIFY((Canvas::MarkRect(c) | Canvas::MarkRect(c + QPoint(1, 0))).contains(repainted.boundingRect()));

        f.canvas->clearFocus();
        QTRY_COMPARE(f.Shown(), plain);
    }

    // With the focus, the whole area under the cursor is striped black and
    // white, and nothing else; the picture handed on has no stripes.
    void areaHighlighted()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.canvas->SetCursorPosition(Middle); // on the wall
        f.canvas->clearFocus();
        const QImage plain = f.Shown();
        QVERIFY(f.Focus());
        QTRY_VERIFY(f.Shown() != plain);
        const QImage marked = f.Shown();
        const QRect wall(104, 134, 252, 272);
        const QRect rings = Canvas::MarkRect(Middle);
        int black = 0, white = 0;
        for (int y = Canvas::VisibleRect.top(); y <= Canvas::VisibleRect.bottom(); ++y)
            for (int x = Canvas::VisibleRect.left(); x <= Canvas::VisibleRect.right(); ++x) {
                const QPoint p(x, y);
                if (rings.contains(p) || Canvas::FocusFrame().contains(p))
                    continue;
                if (!wall.contains(p)) {
                    QCOMPARE(marked.pixel(p), plain.pixel(p));
                    continue;
                }
                black += marked.pixel(p) == Black;
                white += marked.pixel(p) == White;
            }
        // Stripes a pixel wide every eight, black and white side by side.
        QVERIFY2(black > wall.width() * wall.height() / 10 && black < wall.width() * wall.height() / 6,
                 qPrintable(QString::number(black)));
        QVERIFY(white > wall.width() * wall.height() / 2);
        QCOMPARE(f.canvas->VisiblePicture(), plain.copy(Canvas::VisibleRect));
        // To another area, the stripes follow.
        QTest::keyClick(f.canvas, Qt::Key_Up);
        QTRY_COMPARE(f.Shown().pixel(150, 150), plain.pixel(150, 150));
    }

    // With the focus, a fill repaints the box it filled and the marks over
    // it, not the whole view; its neighbour, also white, is left alone.
    void fillRepaintsItsArea()
    {
        Fixture f(Grid());
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVERIFY(f.Focus());
        const QRect box(27, 27, 165, 141);
        f.canvas->SetCursorPosition(box.center());
        QCoreApplication::processEvents();
        f.canvas->Page()->SetFillStyle(0);
        f.canvas->Page()->SetFillColor(0x0000FF); // red, as &H00BBGGRR
        const QRegion repainted = Repainted(f.canvas, [&] {
            f.canvas->Page()->ExtFloodFill(box.center().x(), box.center().y(), 0xFFFFFF);
        });
        QVERIFY(!repainted.isEmpty());
        QVERIFY2((box | Canvas::MarkRect(box.center())).contains(repainted.boundingRect()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(repainted.boundingRect().x())
                                .arg(repainted.boundingRect().y())
                                .arg(repainted.boundingRect().width())
                                .arg(repainted.boundingRect().height())));
        QCOMPARE(f.Shown().pixel(box.center() + QPoint(40, 40)), qRgb(255, 0, 0));
    }

    // On every area to colour of every page, enough of the highlight shows
    // round the cursor's mark for a child to see which area a press fills:
    // the snowflakes and the smallest shapes are ringed.
    void highlightShowsOnEveryArea()
    {
        for (int season = 0; season < 4; ++season) {
            Fixture f(Drawings::Season(season));
            QVERIFY(f.Focus());
            const HighlightShown::Least least = HighlightShown::OverThePage(*f.canvas);
            qInfo("season %d: %d pixels of the highlight show, at least", season, least.pixels);
            QVERIFY2(least.pixels >= 20, qPrintable(QStringLiteral("season %1: %2 pixels at %3,%4")
                                                        .arg(season)
                                                        .arg(least.pixels)
                                                        .arg(f.canvas->Model().Anchor(least.area).x())
                                                        .arg(f.canvas->Model().Anchor(least.area).y())));
        }
    }

    void accessibleCanvas()
    {
        Fixture f(Grid());
        const PageModel &model = f.canvas->Model();
        const auto box = [&](int column, int row) { return model.AreaAt(QPoint(100 + 168 * column, 90 + 144 * row)); };
        f.canvas->SetCursorPosition(QPoint(300, 80));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.canvas);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Canvas);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Disegno da colorare"));
        // Read afresh each time it is asked: what a screen reader says on
        // coming to the drawing.
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Area bianca grande, in alto, 2 di 9"));
        f.canvas->SetCursorPosition(Middle);
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Area bianca grande, al centro, 5 di 9"));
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
        QCOMPARE(actions->localizedActionName(QStringLiteral("PreviousArea")), QStringLiteral("Area precedente"));
        // Press fills the box under the cursor on the page itself, no window
        // in between.
        f.page.SetFillColor(0x00C000); // green
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.page.Image().pixel(Middle), qRgb(0, 192, 0));
        QCOMPARE(f.page.Image().pixel(QPoint(100, 90)), White);
        // Nine boxes: the one before the middle is not the one after it.
        actions->doAction(QStringLiteral("PreviousArea"));
        QCOMPARE(model.AreaAt(f.canvas->CursorPosition()), box(0, 1));
        actions->doAction(QStringLiteral("NextArea"));
        actions->doAction(QStringLiteral("NextArea"));
        QCOMPARE(model.AreaAt(f.canvas->CursorPosition()), box(2, 1));
        QCOMPARE(f.canvas->CursorPosition(), model.Anchor(box(2, 1)));
    }
};

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
