// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CanvasHistory.h"

#include <QPainter>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

// A white comb on black: one connected area of many short runs, so that
// each fill of it costs much memory.
QImage Comb(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(White);
    QPainter painter(&image);
    for (int x = 1; x < w; x += 2)
        painter.fillRect(x, 1, 1, h - 1, Black);
    return image;
}

} // namespace

class TestCanvasHistory : public QObject {
    Q_OBJECT

private slots:
    // Past the cap the oldest changes go; the rest still take the canvas
    // back exactly, as far as they reach.
    void capForgetsTheOldest()
    {
        QImage canvas = Comb(400, 400);
        CanvasHistory history;
        std::vector<QImage> states{canvas};
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 192), qRgb(0, 192, 0)};
        std::size_t one = 0, most = 0;
        for (int i = 0; i < 30; ++i) {
            history.Fill(canvas, 0, 0, canvas.pixel(0, 0), colours[i % 3]);
            states.push_back(canvas);
            QVERIFY(history.Bytes() <= CanvasHistory::ByteCap);
            one = i == 0 ? history.Bytes() : one;
            most = std::max(most, history.Bytes());
        }
        // The cap, not anything else, stopped the history from growing.
        QVERIFY(most + one > CanvasHistory::ByteCap);
        size_t undone = 0;
        while (history.CanUndo()) {
            QVERIFY(!history.Undo(canvas).isEmpty());
            ++undone;
            QCOMPARE(canvas, states[states.size() - 1 - undone]);
        }
        QVERIFY(undone > 0 && undone < 30);
        QVERIFY(history.Undo(canvas).isEmpty());
        while (history.CanRedo())
            history.Redo(canvas);
        QCOMPARE(canvas, states.back());
    }

    // One change larger than the cap is still the newest: it is kept, alone,
    // and taken back exactly; the next change, smaller, then replaces it.
    void newestKeptAboveTheCap()
    {
        QImage canvas = Comb(1400, 800);
        const QImage clean = canvas;
        CanvasHistory history;
        history.Fill(canvas, 0, 0, White, qRgb(255, 0, 0));
        QVERIFY(history.Bytes() > CanvasHistory::ByteCap);
        QVERIFY(history.CanUndo());
        const QImage red = canvas;
        QCOMPARE(history.Undo(canvas), clean.rect());
        QCOMPARE(canvas, clean);
        history.Redo(canvas);
        QCOMPARE(canvas, red);

        history.Fill(canvas, 1, 5, Black, qRgb(0, 0, 192)); // one black tooth
        QVERIFY(history.Bytes() < CanvasHistory::ByteCap);
        QVERIFY(!history.Undo(canvas).isEmpty());
        QCOMPARE(canvas, red);
        QVERIFY(!history.CanUndo());
    }

    // A restart of a drawing with many fills comes back exactly, and is kept
    // as runs, far smaller than the canvas.
    void wholeChangeRoundTrip()
    {
        // A grid of cells, every cell and the grid itself filled.
        QImage clean(730, 517, QImage::Format_RGB32);
        clean.fill(White);
        QImage filled = clean;
        {
            QPainter lines(&clean), colours(&filled);
            colours.fillRect(filled.rect(), qRgb(255, 0, 0));
            for (int y = 0; y < 517; y += 40)
                for (int x = 0; x < 730; x += 40) {
                    lines.fillRect(x, y, 1, 40, Black);
                    lines.fillRect(x, y, 40, 1, Black);
                    colours.fillRect(x + 1, y + 1, 39, 39, QColor::fromHsv((x + y) % 360, 200, 200));
                }
        }
        CanvasHistory history;
        history.RecordChange(filled, clean);
        QVERIFY(history.CanUndo());
        QVERIFY2(history.Bytes() < std::size_t(clean.sizeInBytes()) / 4, qPrintable(QString::number(history.Bytes())));
        QImage canvas = clean;
        QCOMPARE(history.Undo(canvas), clean.rect());
        QCOMPARE(canvas, filled);
        QCOMPARE(history.Redo(canvas), clean.rect());
        QCOMPARE(canvas, clean);
        // Equal images: nothing to record, and what was there stays.
        history.RecordChange(clean, clean);
        QVERIFY(history.CanUndo());
    }

    // A change that cannot be kept ends everything before it: taking back
    // older changes across it would paint them onto the wrong canvas.
    void unrecordableChangeClears_data()
    {
        QTest::addColumn<QImage>("before");
        QTest::addColumn<QImage>("after");
        QImage small(300, 300, QImage::Format_RGB32);
        small.fill(White);
        QTest::newRow("sizes differ") << small << small.copy(0, 0, 200, 200);
        QTest::newRow("8-bit") << small.convertToFormat(QImage::Format_Indexed8) << small;
        QImage rainbow = small;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                rainbow.setPixel(x, y, 0xff000000u | quint32(y * 300 + x)); // every pixel its own colour
        QTest::newRow("more colour pairs than it can name") << rainbow << small;
        QImage wide(70000, 1, QImage::Format_RGB32);
        wide.fill(White);
        QImage wideAfter = wide;
        wideAfter.setPixel(69999, 0, Black);
        QTest::newRow("wider than a canvas") << wide << wideAfter;
    }

    void unrecordableChangeClears()
    {
        QFETCH(QImage, before);
        QFETCH(QImage, after);
        QImage canvas = Comb(40, 40);
        CanvasHistory history;
        history.Fill(canvas, 0, 0, White, Black);
        QVERIFY(history.CanUndo());
        history.RecordChange(before, after);
        QVERIFY(!history.CanUndo());
        QCOMPARE(history.Bytes(), std::size_t(0));
        const QImage kept = canvas;
        QVERIFY(history.Undo(canvas).isEmpty());
        QCOMPARE(canvas, kept);
    }
};

QTEST_GUILESS_MAIN(TestCanvasHistory)
#include "tst_canvashistory.moc"
