// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CanvasHistory.h"

#include <QPainter>
#include <QRandomGenerator>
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

// A picture from rows of letters, one pixel each, rows split by '/':
// w white, k black, r red, b blue, g green.
QImage Pixels(const QString &rows)
{
    const QStringList lines = rows.split(QLatin1Char('/'));
    QImage image(int(lines[0].size()), int(lines.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = lines[y].at(x).toLatin1();
            image.setPixel(x, y, c == 'w' ? White : c == 'k' ? Black : c == 'r' ? qRgb(255, 0, 0)
                                                   : c == 'b' ? qRgb(0, 0, 192) : qRgb(0, 192, 0));
        }
    return image;
}

// The smallest rectangle holding every pixel that differs.
QRect Differing(const QImage &a, const QImage &b)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A canvas 1000 pixels wide; each change recolours every other pixel of
// its first rows, one run a pixel, so that it costs about the KiB asked.
class Speckles {
public:
    explicit Speckles(int rows) : canvas_(1000, rows, QImage::Format_RGB32) { canvas_.fill(White); }

    QImage &Canvas() { return canvas_; }

    void Change(CanvasHistory &history, int kib)
    {
        const QImage before = canvas_;
        ++made_;
        const QRgb colour = qRgb(16 * (made_ % 16), 255 - made_, 128);
        const int runs = kib * 1024 / 8;
        for (int i = 0; i < runs; ++i)
            canvas_.setPixel(2 * (i % 500), i / 500, colour);
        history.RecordChange(before, canvas_);
    }

private:
    QImage canvas_;
    int made_ = 0;
};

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

    // Steps: a number is a change costing that many KiB, "u" takes one back.
    // The changes held stay under the cap, the oldest going first and as
    // many as must go, and only the newest may be held alone above it; what
    // was taken back and then replaced by a new change costs nothing.
    void capKeepsTheNewest_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("kept"); // changes that can then be taken back
        QTest::newRow("all within the cap") << "300,300,300,300,300,300" << 6;
        QTest::newRow("past the cap the oldest goes") << "600,600,600,600" << 3;
        QTest::newRow("a large change pushes out several small ones")
            << "150,150,150,150,150,150,150,150,150,150,1500" << 4;
        QTest::newRow("a change above the cap is kept alone") << "300,300,2500" << 1;
        QTest::newRow("taken back and replaced, again and again") << "600,600,u,600,u,600,u,600,u" << 1;
        QTest::newRow("two taken back, then two new") << "600,600,600,u,u,600,600" << 3;
    }

    void capKeepsTheNewest()
    {
        QFETCH(QString, steps);
        QFETCH(int, kept);
        Speckles speckles(700);
        CanvasHistory history;
        // Every state the steps lead through; a change ends what was taken
        // back.
        std::vector<QImage> states{speckles.Canvas()};
        size_t at = 0;
        for (const QString &step : steps.split(QLatin1Char(','))) {
            if (step == QLatin1String("u")) {
                QVERIFY(!history.Undo(speckles.Canvas()).isEmpty());
                --at;
            } else {
                speckles.Change(history, step.toInt());
                states.resize(++at);
                states.push_back(speckles.Canvas());
            }
            QCOMPARE(speckles.Canvas(), states[at]);
        }
        int undone = 0;
        while (!history.Undo(speckles.Canvas()).isEmpty()) {
            ++undone;
            QVERIFY(undone <= int(at));
            QCOMPARE(speckles.Canvas(), states[at - size_t(undone)]);
        }
        QCOMPARE(undone, kept);
    }

    // A restart's change, taken back and brought back, gives each pixel
    // exactly its colour: the stored runs end where either colour changes,
    // at the ends of a row too, and reach no pixel the restart left alone.
    void restartRunsExact_data()
    {
        QTest::addColumn<QImage>("before");
        QTest::addColumn<QImage>("after");
        auto row = [](const char *name, const char *before, const char *after) {
            QTest::newRow(name) << Pixels(QLatin1String(before)) << Pixels(QLatin1String(after));
        };
        // The first colour is black: a click before any pencil is chosen
        // fills an area up to its outline in the outline's own colour.
        row("black fill beside the outline", "kkkkwwkkkk", "wwwkwwkwww");
        row("one colour before, two after", "rrrrrrrrrr", "wwwwwkkkkk");
        row("two colours before, one after", "rrrrrbbbbb", "wwwwwwwwww");
        row("unchanged pixel between runs", "rrrkrrrwbb", "wwwkwwwwww");
        row("first and last pixels", "rwwwwwwwwb", "wwwwwwwwww");
        row("single pixels", "rwbwgwrwbw", "wwwwwwwwww");
        row("every pixel, pairs alternating", "rbrbrbrbrb", "kwkwkwkwkw");
        row("the whole row", "gggggggggg", "wwwwwwwwww");
        row("rows ending and starting alike", "wwwwwwwwwr/rwwwwwwwww/wwwwwwwwww", "wwwwwwwwww/wwwwwwwwww/wwwwwwwwww");
        row("a column", "wwrww/wwrww/wwrww", "wwwww/wwwww/wwwww");
        // Many small areas of three colours, in runs of every length.
        QRandomGenerator random(21);
        for (int n = 0; n < 8; ++n) {
            QImage before(61, 17, QImage::Format_RGB32), after(61, 17, QImage::Format_RGB32);
            const QRgb colours[] = {White, Black, qRgb(255, 0, 0)};
            for (QImage *image : {&before, &after}) {
                QRgb colour = White;
                for (int y = 0; y < 17; ++y)
                    for (int x = 0; x < 61; ++x) {
                        if (random.bounded(4) == 0)
                            colour = colours[random.bounded(3)];
                        image->setPixel(x, y, colour);
                    }
            }
            QTest::addRow("random areas, %d", n) << before << after;
        }
    }

    void restartRunsExact()
    {
        QFETCH(QImage, before);
        QFETCH(QImage, after);
        CanvasHistory history;
        history.RecordChange(before, after);
        QImage canvas = after;
        const QRect changed = Differing(before, after);
        QCOMPARE(history.Undo(canvas), changed);
        QCOMPARE(canvas, before);
        QCOMPARE(history.Redo(canvas), changed);
        QCOMPARE(canvas, after);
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
