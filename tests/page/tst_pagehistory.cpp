// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageHistory.h"
#include "support/LogCapture.h"

#include <QPainter>
#include <QRandomGenerator>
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

// A white page 256 by 257 whose first `colours` pixels, in reading order,
// are each of a colour of their own.
QImage Rainbow(int colours)
{
    QImage image(256, 257, QImage::Format_RGB32);
    image.fill(White);
    for (int i = 0; i < colours; ++i)
        image.setPixel(i % 256, i / 256, 0xff000000u | quint32(i));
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

// A page 1000 pixels wide whose changes recolour every other pixel of its
// first rows, one run a pixel, so that each costs about the KiB asked.
class Speckles {
public:
    explicit Speckles(int rows) : clean_(1000, rows, QImage::Format_RGB32)
    {
        clean_.fill(White);
        canvas_ = clean_;
    }

    QImage &Canvas() { return canvas_; }
    const QImage &Clean() const { return clean_; }

    void Change(PageHistory &history, int kib)
    {
        const QImage before = canvas_;
        ++made_;
        const QRgb colour = qRgb(16 * (made_ % 16), 255 - made_, 128);
        const int runs = kib * 1024 / 8;
        for (int i = 0; i < runs; ++i)
            canvas_.setPixel(2 * (i % 500), i / 500, colour);
        history.RecordChange(before, canvas_);
    }

    void Open(PageHistory &history, int key)
    {
        canvas_ = clean_;
        history.OpenPage(key, canvas_);
    }

private:
    QImage clean_;
    QImage canvas_;
    int made_ = 0;
};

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

void FillArea(PageHistory &history, QImage &canvas, char area)
{
    const auto &[at, colour] = AreaFills.at(area);
    history.Fill(canvas, at.x(), at.y(), canvas.pixel(at), colour);
}

// A drawing with the named areas filled, as fills on it leave it.
QImage Filled(const QImage &clean, const QString &areas)
{
    QImage canvas = clean;
    PageStore scratchPages;
    PageHistory scratch(scratchPages);
    for (QChar area : areas)
        FillArea(scratch, canvas, area.toLatin1());
    return canvas;
}

} // namespace

class TestPageHistory : public QObject {
    Q_OBJECT

    LogCapture log_;

private slots:
    void initTestCase()
    {
        log_.Listen();
        LogCapture::TurnOn();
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
        row("coloured, restarted and left: the page before the restart",
            "open 0,fill a,restart,leave,open 0", "a");
        row("brought back, restarted and left: the page brought back",
            "open 0,fill a,leave,open 0,undo,restart,leave,open 0", "a");
        row("left clean after a restart keeps the page before it, not an older one",
            "open 0,fill a,leave,open 0,fill b,restart,leave,open 0", "b");
        row("left clean after bringing it back and clearing it again",
            "open 0,fill a,leave,open 0,undo,redo,leave,open 0", "a");
        row("brought back, coloured on and left", "open 0,fill a,leave,open 0,undo,fill b,leave,open 0", "ab");
        row("brought back, coloured on and cleared: what was cleared",
            "open 0,fill a,leave,open 0,undo,fill b,restart,leave,open 0", "ab");
        row("a fill taken back and left: nothing to keep", "open 0,fill a,undo,leave,open 0", "-");
        row("a page of no key is not kept", "open none,fill a,leave,open none", "-");
        row("a page kept for another drawing does not come back", "open 0,fill a,leave,open 0 other", "-");
        row("nor afterwards on its own drawing", "open 0,fill a,leave,open 0 other,leave,open 0", "-");
    }

    void pagesAcrossOpenings()
    {
        QFETCH(QString, steps);
        QFETCH(QString, back);
        QFETCH(bool, comesBack);
        PageStore historyPages;
        PageHistory history(historyPages);
        QImage clean, canvas;
        for (const QString &step : steps.split(QLatin1Char(','))) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("open")) {
                const int key = words[1] == QLatin1String("none") ? PageHistory::NoKey : words[1].toInt();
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
        PageStore historyPages;
        PageHistory history(historyPages);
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

    // Steps on a page of speckles: a number is a change costing that many
    // KiB, "u" takes one back, "open K" opens the page of key K, "leave"
    // leaves the page open, "page K N" opens K, changes N KiB and leaves.
    // After every step the history holds no more than the cap, but for a
    // change or page larger than the cap held alone; at the end, `kept`
    // changes can be taken back one by one, exactly, and the keys `pages`
    // still have a page kept. Emptied at the end, the history counts no
    // byte: whatever went was taken off its count.
    void cap_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("pages");
        QTest::newRow("all within the cap") << "300,300,300,300,300,300" << 6 << "";
        QTest::newRow("past the cap the oldest change goes") << "600,600,600,600" << 3 << "";
        QTest::newRow("a large change pushes out several small ones")
            << "150,150,150,150,150,150,150,150,150,150,1500" << 4 << "";
        QTest::newRow("a change above the cap is kept alone") << "300,300,2500" << 1 << "";
        QTest::newRow("taken back and replaced, again and again") << "600,600,u,600,u,600,u,600,u" << 1 << "";
        QTest::newRow("two taken back, then two new") << "600,600,600,u,u,600,600" << 3 << "";
        QTest::newRow("pages go oldest first") << "page 0 700,page 1 700,page 2 700" << 0 << "12";
        QTest::newRow("a page replaced costs only once") << "page 0 900,page 0 900,page 1 900" << 0 << "01";
        QTest::newRow("a page above the cap is kept alone") << "page 1 100,page 0 2500" << 0 << "0";
        QTest::newRow("pages kept go before the changes made since")
            << "page 0 700,page 1 700,open 1,700,700" << 2 << "";
        QTest::newRow("the newest change stays, the pages go") << "page 0 1000,open 1,2500" << 1 << "";
        QTest::newRow("a page brought back is the one change") << "page 0 2500,open 0" << 1 << "";
    }

    void cap()
    {
        QFETCH(QString, steps);
        QFETCH(int, kept);
        QFETCH(QString, pages);
        const QStringList list = steps.split(QLatin1Char(','));
        // What one change or page larger than the cap may hold alone.
        int largest = 0;
        for (const QString &step : list)
            largest = std::max(largest, step.section(QLatin1Char(' '), -1).toInt());
        const std::size_t bound = std::max<std::size_t>(PageHistory::ByteCap, std::size_t(largest) * 1024 * 21 / 20);

        Speckles page(700);
        PageStore historyPages;
        PageHistory history(historyPages);
        // Every state the open page's steps lead through.
        std::vector<QImage> states{page.Canvas()};
        size_t at = 0;
        auto open = [&](int key) {
            page.Open(history, key);
            states = {page.Canvas()};
            at = 0;
            if (history.CanUndo()) { // the page kept comes back as a change
                history.Undo(page.Canvas());
                states.insert(states.begin(), page.Canvas());
                history.Redo(page.Canvas());
                at = 1;
            }
        };
        for (const QString &step : list) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("u")) {
                QVERIFY(!history.Undo(page.Canvas()).isEmpty());
                --at;
            } else if (words[0] == QLatin1String("open")) {
                open(words[1].toInt());
            } else if (words[0] == QLatin1String("leave")) {
                history.LeavePage(page.Canvas(), page.Clean());
            } else if (words[0] == QLatin1String("page")) {
                open(words[1].toInt());
                page.Change(history, words[2].toInt());
                history.LeavePage(page.Canvas(), page.Clean());
            } else {
                page.Change(history, step.toInt());
                states.resize(++at);
                states.push_back(page.Canvas());
            }
            QVERIFY2(history.Bytes() <= bound,
                     qPrintable(QStringLiteral("%1 bytes after %2").arg(history.Bytes()).arg(step)));
        }
        int undone = 0;
        while (history.CanUndo()) {
            QVERIFY(!history.Undo(page.Canvas()).isEmpty());
            ++undone;
            QVERIFY(undone <= int(at));
            QCOMPARE(page.Canvas(), states[at - size_t(undone)]);
        }
        QCOMPARE(undone, kept);

        QString still;
        for (int key = 0; key < 4; ++key) {
            PageStore pagesCopy = historyPages;
            PageHistory copy(pagesCopy);
            QImage canvas = page.Clean();
            copy.OpenPage(key, canvas);
            if (copy.CanUndo())
                still += QString::number(key);
        }
        QCOMPARE(still, pages);
        for (int key = 0; key < 4; ++key) {
            QImage canvas = page.Clean();
            history.OpenPage(key, canvas);
        }
        history.Clear();
        QCOMPARE(history.Bytes(), std::size_t(0));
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
        // As many colour pairs as a change can name, each pixel its own.
        QImage white(256, 257, QImage::Format_RGB32);
        white.fill(White);
        QTest::newRow("the most colour pairs it can name") << white << Rainbow(65536);
    }

    void restartRunsExact()
    {
        QFETCH(QImage, before);
        QFETCH(QImage, after);
        PageStore historyPages;
        PageHistory history(historyPages);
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
        QTest::newRow("one colour pair more than it can name") << small.copy(0, 0, 256, 257) << Rainbow(65537);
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
        PageStore historyPages;
        PageHistory history(historyPages);
        history.Fill(canvas, 0, 0, White, Black);
        QVERIFY(history.CanUndo());
        log_.Clear();
        history.RecordChange(before, after);
        QVERIFY(!history.CanUndo());
        // Why Ctrl+Z found nothing to take back, for whoever looks.
        QCOMPARE(log_.Matching(QStringLiteral("brindolia.history"), {QStringLiteral("history emptied")}).size(), 1);
        QCOMPARE(history.Bytes(), std::size_t(0));
        const QImage kept = canvas;
        QVERIFY(history.Undo(canvas).isEmpty());
        QCOMPARE(canvas, kept);
    }
    // So too a fill on a canvas whose rows or columns a change cannot
    // number: it fills, and the history before it goes, with one line.
    void unrecordableFillClears_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wider than a canvas") << QSize(65536, 2);
        QTest::newRow("taller than a canvas") << QSize(2, 65536);
    }

    void unrecordableFillClears()
    {
        QFETCH(QSize, size);
        QImage canvas = Comb(40, 40);
        PageStore historyPages;
        PageHistory history(historyPages);
        history.Fill(canvas, 0, 0, White, Black);
        QVERIFY(history.CanUndo());
        QImage large(size, QImage::Format_RGB32);
        large.fill(White);
        log_.Clear();
        QCOMPARE(history.Fill(large, 1, 1, White, Black), QRect(QPoint(0, 0), size));
        QCOMPARE(large.pixel(size.width() - 1, size.height() - 1), Black);
        QVERIFY(!history.CanUndo());
        QCOMPARE(log_.Matching(QStringLiteral("brindolia.history"), {QStringLiteral("history emptied"),
                                                                      QStringLiteral("a fill")})
                     .size(),
                 1);
        QCOMPARE(log_.Program().size(), 1);
        QCOMPARE(history.Bytes(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestPageHistory)
#include "tst_pagehistory.moc"
