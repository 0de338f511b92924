// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CanvasHistory.h"

#include <QPainter>
#include <QTest>
#include <algorithm>
#include <map>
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

// Three white areas side by side, a, b and c, between black lines; the
// other drawing has its lines elsewhere.
QImage Areas(bool other = false)
{
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(White);
    QPainter painter(&image);
    painter.fillRect(other ? 10 : 20, 0, 1, 20, Black);
    painter.fillRect(other ? 45 : 40, 0, 1, 20, Black);
    return image;
}

const std::map<char, std::pair<QPoint, QRgb>> AreaFills{
    {'a', {QPoint(5, 5), qRgb(255, 0, 0)}},
    {'b', {QPoint(30, 5), qRgb(0, 0, 192)}},
    {'c', {QPoint(55, 5), qRgb(0, 192, 0)}},
};

void FillArea(CanvasHistory &history, QImage &canvas, char area)
{
    const auto &[at, colour] = AreaFills.at(area);
    history.Fill(canvas, at.x(), at.y(), canvas.pixel(at), colour);
}

// A drawing with the named areas filled, as fills on it leave it.
QImage Filled(const QImage &clean, const QString &areas)
{
    QImage canvas = clean;
    CanvasHistory scratch;
    for (QChar area : areas)
        FillArea(scratch, canvas, area.toLatin1());
    return canvas;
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

    // So is a page left larger than the cap: kept alone, it comes back.
    void newestPageKeptAboveTheCap()
    {
        const QImage clean = Comb(1400, 800);
        CanvasHistory history;
        QImage canvas = clean;
        history.OpenPage(1, canvas);
        FillArea(history, canvas, 'a'); // a small page, left first
        history.LeavePage(canvas, clean);
        canvas = clean;
        history.OpenPage(0, canvas);
        history.Fill(canvas, 0, 0, White, qRgb(255, 0, 0));
        const QImage red = canvas;
        history.LeavePage(canvas, clean);
        QVERIFY(history.Bytes() > CanvasHistory::ByteCap);
        canvas = clean;
        history.OpenPage(1, canvas);
        QVERIFY(!history.CanUndo()); // gone to make room
        history.LeavePage();
        history.OpenPage(0, canvas);
        history.Undo(canvas);
        QCOMPARE(canvas, red);
    }

    // Steps: "open K" opens a page of key K (a number, or "none") on its
    // clean drawing, "open K other" on another drawing; "fill X" fills area
    // X; "restart" records the page going back to clean; "leave" leaves the
    // page as the canvas shows it; "undo", "redo". After the steps, the page
    // opened last is expected to bring back, on Ctrl+Z, the areas `back`
    // filled (none: nothing comes back), and to clear them again on redo.
    void pagesAcrossOpenings_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("back");
        QTest::addColumn<bool>("comesBack");
        auto row = [](const char *name, const char *steps, const char *back) {
            QTest::newRow(name) << QString::fromLatin1(steps) << QString::fromLatin1(back) << (*back != '-');
        };
        row("a page left comes back", "open 0,fill a,fill b,leave,open 0", "ab");
        row("nothing left, nothing comes back", "open 0,leave,open 0", "-");
        row("not on another key's page", "open 0,fill a,leave,open 1", "-");
        row("each key its own page", "open 0,fill a,leave,open 1,fill b,leave,open 0", "a");
        row("the newest page of a key replaces the older",
            "open 0,fill a,leave,open 0,fill b,leave,open 0", "b");
        row("a page left clean keeps the one before", "open 0,fill a,leave,open 0,leave,open 1,leave,open 0", "a");
        row("left clean after a restart keeps the one before",
            "open 0,fill a,leave,open 0,fill b,restart,leave,open 0", "a");
        row("left clean after bringing it back and clearing it again",
            "open 0,fill a,leave,open 0,undo,redo,leave,open 0", "a");
        row("brought back, coloured on and left", "open 0,fill a,leave,open 0,undo,fill b,leave,open 0", "ab");
        row("brought back, coloured on and cleared: nothing to keep",
            "open 0,fill a,leave,open 0,undo,fill b,restart,leave,open 0", "-");
        row("a page of no key is not kept", "open none,fill a,leave,open none", "-");
        row("a page kept for another drawing does not come back", "open 0,fill a,leave,open 0 other", "-");
        row("nor afterwards on its own drawing", "open 0,fill a,leave,open 0 other,leave,open 0", "-");
    }

    void pagesAcrossOpenings()
    {
        QFETCH(QString, steps);
        QFETCH(QString, back);
        QFETCH(bool, comesBack);
        CanvasHistory history;
        QImage clean, canvas;
        for (const QString &step : steps.split(QLatin1Char(','))) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("open")) {
                const int key = words[1] == QLatin1String("none") ? CanvasHistory::NoKey : words[1].toInt();
                clean = Areas(words.size() > 2);
                canvas = clean;
                history.OpenPage(key, canvas);
            } else if (words[0] == QLatin1String("fill")) {
                FillArea(history, canvas, words[1][0].toLatin1());
            } else if (words[0] == QLatin1String("restart")) {
                history.RecordChange(canvas, clean);
                canvas = clean;
            } else if (words[0] == QLatin1String("leave")) {
                history.LeavePage(canvas, clean);
            } else if (words[0] == QLatin1String("undo")) {
                history.Undo(canvas);
            } else {
                history.Redo(canvas);
            }
        }
        QCOMPARE(history.CanUndo(), comesBack);
        history.Undo(canvas);
        QCOMPARE(canvas, comesBack ? Filled(clean, back) : clean);
        QVERIFY(!history.CanUndo());
        history.Redo(canvas);
        QCOMPARE(canvas, clean);
    }

    // The pages kept count in the cap with the open page's changes, and
    // the oldest go first: a page is as old as its leaving, older than any
    // change made since.
    void pagesCountInTheCap()
    {
        const QImage clean = Comb(400, 400);
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 192), qRgb(0, 192, 0)};
        CanvasHistory history;
        QImage canvas;
        auto fill = [&](int i) { history.Fill(canvas, 0, 0, canvas.pixel(0, 0), colours[i % 3]); };

        // Four pages, each one fill of the whole comb: the first left goes.
        std::size_t page = 0;
        for (int key = 0; key < 4; ++key) {
            canvas = clean;
            history.OpenPage(key, canvas);
            fill(key);
            history.LeavePage(canvas, clean);
            page = key == 0 ? history.Bytes() : page;
            QVERIFY(history.Bytes() <= CanvasHistory::ByteCap);
        }
        QVERIFY(4 * page > CanvasHistory::ByteCap && 3 * page <= CanvasHistory::ByteCap);

        // The last page left comes back; fills on it push out first the
        // pages left before it, then the page itself, never the fills.
        canvas = clean;
        history.OpenPage(3, canvas);
        QVERIFY(history.CanUndo());
        for (int i = 1; i <= 3; ++i) {
            fill(i);
            QVERIFY(history.Bytes() <= CanvasHistory::ByteCap);
        }
        int undone = 0;
        while (history.CanUndo()) {
            history.Undo(canvas);
            ++undone;
        }
        QCOMPARE(undone, 3); // the fills; the page brought back went last
        QCOMPARE(canvas, clean);
        for (int key = 0; key < 3; ++key) {
            QImage other = clean;
            history.OpenPage(key, other);
            QVERIFY2(!history.CanUndo(), qPrintable(QStringLiteral("key %1 still kept").arg(key)));
        }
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
