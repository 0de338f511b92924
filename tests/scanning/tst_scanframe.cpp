// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ScanFrame.h"

#include <QTest>

class TestScanFrame : public QObject {
    Q_OBJECT

private slots:
    // Round the item where there is room, moved in on each side where the
    // view ends: the sky's frame is the view's own border.
    void outer_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("room all round") << QRect(100, 100, 50, 40) << QRect(94, 94, 62, 52);
        QTest::newRow("at the left edge") << QRect(2, 100, 50, 40) << QRect(0, 94, 58, 52);
        QTest::newRow("at the bottom right") << QRect(460, 280, 40, 20) << QRect(454, 274, 46, 26);
        QTest::newRow("the whole view") << QRect(0, 0, 500, 300) << QRect(0, 0, 500, 300);
        QTest::newRow("past the view") << QRect(-40, 250, 600, 100) << QRect(0, 244, 500, 56);
        QTest::newRow("out of view") << QRect(600, 10, 20, 20) << QRect();
        QTest::newRow("nothing") << QRect() << QRect();
    }
    void outer()
    {
        QFETCH(QRect, bounds);
        QFETCH(QRect, expected);
        const QRect view(0, 0, 500, 300);
        const QRect outer = ScanFrame::Outer(bounds, view, 6);
        QCOMPARE(outer, expected);
        if (!outer.isEmpty()) {
            QVERIFY(view.contains(outer));
            QVERIFY(outer.contains(bounds & view));
        }
    }

    // The guidelines' figures, and an edge that stands out 4.5:1 from any
    // colour it lies next to.
    void contrast()
    {
        QCOMPARE(ScanFrame::Contrast(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0);
        QCOMPARE(ScanFrame::Contrast(qRgb(90, 90, 90), qRgb(90, 90, 90)), 1.0);
        QVERIFY(qAbs(ScanFrame::Contrast(qRgb(255, 255, 255), ScanFrame::Middle.rgb()) - 3.14) < 0.01);
        QCOMPARE(ScanFrame::EdgeAgainst(qRgb(255, 0, 255)), qRgb(0, 0, 0));
        QCOMPARE(ScanFrame::EdgeAgainst(qRgb(0, 0, 128)), qRgb(255, 255, 255));
        double least = 21;
        for (int r = 0; r < 256; r += 15)
            for (int g = 0; g < 256; g += 15)
                for (int b = 0; b < 256; b += 15) {
                    const QRgb c = qRgb(r, g, b);
                    least = std::min(least, ScanFrame::Contrast(ScanFrame::EdgeAgainst(c), c));
                }
        QVERIFY2(least >= 4.5, qPrintable(QString::number(least)));
    }

    // Each edge takes its colour pixel by pixel from what lies beside it:
    // outside, a ground dark on the left and light on the right; inside, a
    // magenta item. The middle is magenta throughout.
    void picture()
    {
        const QRect outer(10, 10, 30, 20);
        const ScanFrame::Bands bands{2, 2, 2};
        QImage under(50, 40, QImage::Format_RGB32);
        under.fill(qRgb(20, 20, 20));
        for (int y = 0; y < under.height(); ++y)
            for (int x = 25; x < under.width(); ++x)
                under.setPixel(x, y, qRgb(230, 230, 230));
        for (int y = 16; y < 24; ++y)
            for (int x = 16; x < 34; ++x)
                under.setPixel(x, y, ScanFrame::Middle.rgb());
        const QImage frame = ScanFrame::Picture(outer, bands, under, QPoint(0, 0));
        QCOMPARE(frame.size(), outer.size());
        const auto at = [&frame, &outer](int x, int y) { return frame.pixel(x - outer.left(), y - outer.top()); };
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        QCOMPARE(at(10, 20), white); // outer edge, left, by the dark ground
        QCOMPARE(at(11, 20), white);
        QCOMPARE(at(39, 20), black); // outer edge, right, by the light ground
        QCOMPARE(at(20, 10), white); // top, over the dark part
        QCOMPARE(at(30, 11), black); // top, over the light part
        QCOMPARE(at(10, 10), white); // corner, beside the dark ground across it
        for (const int x : {12, 13, 36, 37})
            QCOMPARE(at(x, 20), ScanFrame::Middle.rgb());
        QCOMPARE(at(15, 20), black); // inner edge by the magenta item
        QCOMPARE(at(34, 20), black);
        QCOMPARE(qAlpha(at(20, 20)), 0); // clear inside
    }
};

QTEST_MAIN(TestScanFrame)
#include "tst_scanframe.moc"
