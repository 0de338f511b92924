// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ScreenPixelMap.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

class TestScreenPixelMap : public QObject {
    Q_OBJECT

private slots:
    // Places within a window, in units on the desktop, to the screen's
    // pixels: the window's corner where the X server has it, each edge
    // scaled from there and rounded as the painter rounds it.
    void rectangleToScreen_data()
    {
        QTest::addColumn<QPoint>("logicalOrigin");
        QTest::addColumn<QPoint>("screenOrigin");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");

        // The colouring window's canvas in view, 25 units into the window.
        QTest::newRow("1") << QPoint(295, 280) << QPoint(295, 280) << 1.0 << QRect(320, 305, 503, 431)
                           << QRect(320, 305, 503, 431);
        // The window manager put the window on odd pixels, which the toolkit
        // keeps as the nearest whole unit.
        QTest::newRow("2") << QPoint(148, 140) << QPoint(295, 280) << 2.0 << QRect(173, 165, 503, 431)
                           << QRect(345, 330, 1006, 862);
        // 37.5 pixels in and 754.5 across: each edge to the nearest pixel.
        QTest::newRow("1.5") << QPoint(197, 187) << QPoint(295, 280) << 1.5 << QRect(222, 212, 503, 431)
                             << QRect(333, 318, 754, 646);
        QTest::newRow("1.25") << QPoint(236, 224) << QPoint(295, 280) << 1.25 << QRect(261, 249, 503, 431)
                              << QRect(326, 311, 629, 539);
        // The bottom bar starts 8 units left of the window.
        QTest::newRow("left of the window at 1.5") << QPoint(197, 187) << QPoint(295, 280) << 1.5
                                                   << QRect(189, 643, 769, 65) << QRect(283, 964, 1154, 98);
        // Edges an odd number of units from the window's corner fall on half
        // pixels, on either side of it: each half goes up, as the painter
        // rounds it, neither away from the corner nor to the even neighbour.
        // Left -4.5, right 1.5, top 1.5, bottom 4.5.
        QTest::newRow("halves at 1.5") << QPoint(197, 187) << QPoint(295, 280) << 1.5 << QRect(194, 188, 4, 2)
                                       << QRect(291, 282, 6, 3);
        // Left -1.5, top -1.5; right and bottom on the corner.
        QTest::newRow("halves left of and above the corner at 1.5")
            << QPoint(197, 187) << QPoint(295, 280) << 1.5 << QRect(196, 186, 1, 1) << QRect(294, 279, 1, 1);
        // Left -2.5, right 7.5, top 2.5, bottom 7.5.
        QTest::newRow("halves at 1.25") << QPoint(236, 224) << QPoint(295, 280) << 1.25 << QRect(234, 226, 8, 4)
                                        << QRect(293, 283, 10, 5);
        // A pencil, its neighbour's row under it, at 3.
        QTest::newRow("3") << QPoint(10, 20) << QPoint(30, 60) << 3.0 << QRect(562, 32, 177, 32)
                           << QRect(1686, 96, 531, 96);
        QTest::newRow("hidden") << QPoint(148, 140) << QPoint(295, 280) << 2.0 << QRect() << QRect();
        QTest::newRow("empty") << QPoint(148, 140) << QPoint(295, 280) << 2.0 << QRect(150, 150, 0, 10)
                               << QRect(299, 300, 0, 20);
    }

    void rectangleToScreen()
    {
        QFETCH(QPoint, logicalOrigin);
        QFETCH(QPoint, screenOrigin);
        QFETCH(qreal, ratio);
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        QCOMPARE(ScreenPixelMap(logicalOrigin, screenOrigin, ratio).ToScreen(rect), expected);
    }

    // Finding an object at a pixel agrees with the places reported: each
    // pixel of a rectangle on the screen comes back inside the rectangle,
    // and neighbours share no pixel and leave none between them.
    void pixelsComeBackToTheirUnit_data()
    {
        QTest::addColumn<qreal>("ratio");
        for (qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
            QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
    }

    void pixelsComeBackToTheirUnit()
    {
        QFETCH(qreal, ratio);
        const ScreenPixelMap map(QPoint(197, 187), QPoint(295, 281), ratio);
        // Pencils side by side and one under the other, and a one-unit dot.
        const QList<QRect> rects = {QRect(190, 180, 7, 5), QRect(197, 180, 33, 5), QRect(230, 180, 1, 5),
                                    QRect(190, 185, 7, 1), QRect(197, 185, 33, 1), QRect(230, 185, 1, 1)};
        QHash<QPoint, int> owner;
        for (int i = 0; i < rects.size(); ++i) {
            const QRect screen = map.ToScreen(rects[i]);
            QVERIFY(!screen.isEmpty());
            for (int y = screen.top(); y <= screen.bottom(); ++y) {
                for (int x = screen.left(); x <= screen.right(); ++x) {
                    QVERIFY2(rects[i].contains(map.ToLogical(QPoint(x, y))),
                             qPrintable(QStringLiteral("pixel %1, %2 of %3").arg(x).arg(y).arg(i)));
                    QVERIFY(!owner.contains(QPoint(x, y)));
                    owner.insert(QPoint(x, y), i);
                }
            }
        }
        const QRect all = map.ToScreen(QRect(190, 180, 41, 6));
        QCOMPARE(owner.size(), all.width() * all.height());
    }

    // Off an X server, a window is placed as the toolkit places it: scaled
    // about its screen's corner.
    void windowAsTheToolkitPlacesIt()
    {
        QWidget window;
        window.setGeometry(103, 61, 200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qreal ratio = window.windowHandle()->devicePixelRatio();
        const QRect logical(window.mapToGlobal(QPoint(10, 20)), QSize(30, 40));
        const ScreenPixelMap map = ScreenPixelMap::OfWindow(window.windowHandle());
        QCOMPARE(map.Ratio(), ratio);
        const QPoint corner = window.screen()->geometry().topLeft();
        const auto pixel = [&](int unit, int origin) { return origin + qRound((unit - origin) * ratio); };
        QCOMPARE(map.ToScreen(logical).topLeft(), QPoint(pixel(logical.x(), corner.x()), pixel(logical.y(), corner.y())));
        QCOMPARE(map.ToScreen(logical).bottomRight(),
                 QPoint(pixel(logical.x() + 30, corner.x()) - 1, pixel(logical.y() + 40, corner.y()) - 1));
    }
};

QTEST_MAIN(TestScreenPixelMap)
#include "tst_screenpixelmap.moc"
