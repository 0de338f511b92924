// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/imaging/FloodFill.h"
#include "support/Drawings.h"
#include "support/ReferenceFill.h"
#include "support/Seeds.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <tuple>

namespace {

// Four distinct opaque colours. Red and Blue serve as brushes, and Blue also appears as a third
// surface colour in the random images.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 192);

// Bounding rectangle of every pixel where the two same-sized images differ, built as a union of
// 1×1 rectangles. It is an empty QRect when they are identical, which is what a fill that changes
// nothing must report.
QRect Difference(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// The runs a fill reports cover each changed pixel exactly once, and no two
// of them meet on a row: each is a whole run of the area.
void CheckRuns(const QImage &before, const QImage &after, std::vector<Platform::FillRun> runs)
{
    // A private copy of the image before the fill. The runs repaint it one pixel at a time with
    // the colours from after.
    QImage covered = before;
    covered.detach();
    for (const Platform::FillRun &run : runs) {
        // Each run is non-empty, and both its first and its last pixel lie inside the image.
        QVERIFY(run.n > 0 && covered.valid(run.x, run.y) && covered.valid(run.x + run.n - 1, run.y));
        for (int x = run.x; x < run.x + run.n; ++x) {
            // A pixel still holding its old value has not been painted yet; any other value means
            // an earlier run already covered it.
            QVERIFY2(covered.pixel(x, run.y) == before.pixel(x, run.y), "a pixel painted twice");
            covered.setPixel(x, run.y, after.pixel(x, run.y));
        }
    }
    // Once every run is replayed, the copy must equal the filled image, so no changed pixel is
    // missing from the runs.
    QCOMPARE(covered, after);
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    for (size_t i = 1; i < runs.size(); ++i)
        QVERIFY(runs[i].y != runs[i - 1].y || runs[i].x > runs[i - 1].x + runs[i - 1].n);
}

// Fills with the reference and with ours, with and without the wide
// vectors and with and without the painted runs, and compares every pixel,
// the reported rectangle and the runs.
void CheckFill(QImage &image, QPoint seed, QRgb brush)
{
    QImage expected = image;
    const QImage before = image;
    Reference::Fill(expected, seed, brush);
    // All four combinations of vector width and runs reporting are compared with the single
    // reference result.
    for (const bool wide : {false, true}) {
        for (const bool withRuns : {false, true}) {
            // The wide-vector switch is global state. It is put back to true before any check,
            // because a failing QVERIFY2 returns at once and would otherwise leave narrow vectors
            // on for later tests.
            Platform::SetFloodFillWideVectors(wide);
            // Each pass starts from the untouched image, detached so that no other copy shares the
            // pixels being filled.
            image = before;
            image.detach();
            // The surface colour is the seed's own pixel; a seed outside the image gets 0 instead.
            const QRgb surface = image.valid(seed) ? image.pixel(seed) : 0;
            std::vector<Platform::FillRun> runs;
            const QRect changed = withRuns ? Platform::ExtFloodFill(image, seed.x(), seed.y(), surface, brush, runs)
                                           : Platform::ExtFloodFill(image, seed.x(), seed.y(), surface, brush);
            Platform::SetFloodFillWideVectors(true);
            QVERIFY2(image == expected, qPrintable(QStringLiteral("%1 vectors: differs in %2")
                                                       .arg(wide ? "wide" : "narrow")
                                                       .arg(QDebug::toString(Difference(image, expected)))));
            // The rectangle the fill returns must be exactly the bounding box of the pixels it
            // changed.
            QCOMPARE(changed, Difference(before, image));
            if (withRuns)
                CheckRuns(before, image, runs);
        }
    }
}

// Colours alternate on both axes, so no pixel shares its colour with the pixel to its left, right,
// top or bottom. (0,0) is White, and (15,8) has an odd sum, so it is Black.
QImage Checkerboard(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 ? Black : White);
    return image;
}

} // namespace

class TestFloodFill : public QObject {
    Q_OBJECT

private slots:
    void drawings_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<QString>("role");
        const char *seasons[] = {"spring", "summer", "autumn", "winter"};
        // Four seasons times four roles give sixteen rows; the three rows below add roles that
        // only some seasons have.
        for (int s = 0; s < 4; ++s)
            for (const char *role : {"sky", "wall", "speck", "outline"})
                QTest::addRow("%s/%s", seasons[s], role) << s << QString::fromLatin1(role);
        QTest::addRow("autumn/lonepixel") << 2 << QStringLiteral("lonepixel");
        QTest::addRow("winter/lonepixel") << 3 << QStringLiteral("lonepixel");
        QTest::addRow("winter/snowflake") << 3 << QStringLiteral("snowflake");
    }

    void drawings()
    {
        QFETCH(int, season);
        QFETCH(QString, role);
        QImage canvas = Drawings::SeasonCanvas(season);
        QVERIFY2(!canvas.isNull(), "the season's page cannot be read");
        const QPoint seed = Seeds::ByRole(canvas, role);
        QVERIFY(canvas.valid(seed));
        // The second fill runs on an area the first one already made uniform red, so it must
        // repaint that whole area blue.
        CheckFill(canvas, seed, Red);
        // Filled before: the area is now uniform and refills as a whole.
        CheckFill(canvas, seed, Blue);
        // Already of the current colour: nothing changes.
        const QImage settled = canvas;
        // With the surface colour equal to the brush, the fill must report an empty rectangle and
        // leave every pixel as it was.
        QCOMPARE(Platform::ExtFloodFill(canvas, seed.x(), seed.y(), Blue, Blue), QRect());
        QCOMPARE(canvas, settled);
    }

    void drawingStructure()
    {
        QImage winter = Drawings::SeasonCanvas(3);
        QVERIFY2(!winter.isNull(), "the winter page cannot be read");
        // The lone pixel is an island; the winter sky leaves the snowflakes' insides alone.
        const QPoint sky = Seeds::ByRole(winter, u"sky");
        const QPoint flake = Seeds::ByRole(winter, u"snowflake");
        QVERIFY(winter.valid(flake));
        Platform::ExtFloodFill(winter, sky.x(), sky.y(), White, Red);
        // The sky fill changes White to Red, so a snowflake pixel still White shows that the fill
        // did not get inside the snowflake.
        QCOMPARE(winter.pixel(flake), White);
        QImage lone = Drawings::SeasonCanvas(3);
        // Filling the single black pixel at these coordinates of the winter page must report a
        // rectangle of just that pixel.
        QCOMPARE(Platform::ExtFloodFill(lone, 387, 239, Black, Red), QRect(387, 239, 1, 1));
    }

    void synthetic_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QPoint>("seed");

        QImage plain(37, 23, QImage::Format_RGB32);
        plain.fill(White);
        // (36,22) is the last pixel of the 37×23 image.
        QTest::addRow("whole image from a corner") << plain << QPoint(36, 22);
        QTest::addRow("whole image from the middle") << plain << QPoint(18, 11);

        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(White);
        QTest::addRow("1x1") << one << QPoint(0, 0);

        QImage column(1, 50, QImage::Format_RGB32);
        column.fill(White);
        QTest::addRow("one column") << column << QPoint(0, 25);

        QTest::addRow("checkerboard white") << Checkerboard(16, 9) << QPoint(0, 0);
        QTest::addRow("checkerboard black at the border") << Checkerboard(16, 9) << QPoint(15, 8);

        // A ring touching all four borders around an island of its own colour.
        QImage ring(20, 20, QImage::Format_RGB32);
        ring.fill(White);
        // Black covers 3 to 16 on both axes and White is repainted over 6 to 13. What remains is a
        // white frame along all four edges, a black ring, and a white island inside it. A seed on
        // the frame must not reach the island, and the reverse.
        QPainter(&ring).fillRect(3, 3, 14, 14, Black);
        QPainter(&ring).fillRect(6, 6, 8, 8, White);
        QTest::addRow("ring on the border") << ring << QPoint(0, 19);
        QTest::addRow("island inside") << ring << QPoint(9, 9);

        // A serpentine corridor: deep in any recursive fill, many spans in ours.
        QImage snake(301, 301, QImage::Format_RGB32);
        snake.fill(White);
        {
            QPainter p(&snake);
            // Odd rows are black bars 300 pixels wide that start at 0 and at 1 in turn. For
            // example, row 1 covers x 0 to 299 and leaves x 300 open, while row 3 covers 1 to 300
            // and leaves x 0 open. The white rows are thereby linked end to end into one long
            // path.
            for (int y = 1; y < 301; y += 2)
                p.fillRect((y / 2) % 2 ? 1 : 0, y, 300, 1, Black);
        }
        QTest::addRow("serpentine") << snake << QPoint(0, 0);

        // U shapes that make the fill turn back into the row it came from.
        QImage combs(64, 40, QImage::Format_RGB32);
        combs.fill(White);
        {
            QPainter p(&combs);
            // The bars sit at x 2, 6, 10 and so on, each 2 pixels wide. Every bar spans rows 0 to
            // 36, so the gaps between bars are open only through rows 37 to 39 at the bottom.
            for (int x = 2; x < 62; x += 4)
                p.fillRect(x, x % 8 ? 0 : 3, 2, 37, Black);
        }
        QTest::addRow("combs from the bottom") << combs << QPoint(0, 39);
        QTest::addRow("combs from the top") << combs << QPoint(1, 0);

        QImage argb(9, 9, QImage::Format_ARGB32);
        argb.fill(qRgba(255, 255, 255, 0));
        // The two whites differ only in alpha. A fill from (0,0) must treat them as different
        // colours and leave (4,4) alone.
        argb.setPixel(4, 4, qRgba(255, 255, 255, 255));
        QTest::addRow("alpha counts in the colour") << argb << QPoint(0, 0);
    }

    void synthetic()
    {
        QFETCH(QImage, image);
        QFETCH(QPoint, seed);
        CheckFill(image, seed, Red);
    }

    void randomImagesAgainstReference()
    {
        // A fixed seed, so a failing round can be reproduced.
        QRandomGenerator random(20021);
        for (int round = 0; round < 400; ++round) {
            const int w = 1 + random.bounded(40), h = 1 + random.bounded(40);
            QImage image(w, h, QImage::Format_RGB32);
            const int colours = 2 + random.bounded(2);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixel(x, y, random.bounded(colours) ? White : (random.bounded(2) ? Black : Blue));
            const QPoint seed(random.bounded(w), random.bounded(h));
            CheckFill(image, seed, Red);
            // A failure inside CheckFill returns only from CheckFill. This check stops the loop
            // and names the round that failed.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    void paddedRowsAreRespected()
    {
        // Rows wider than the image: the padding must stay untouched.
        std::vector<quint32> buffer(12 * 5, 0xff123456u);
        // A stride of 48 bytes is 12 pixels per row for an 8-pixel-wide image. The prefilled value
        // in columns 8 to 11 shows any write past the image's width.
        QImage image(reinterpret_cast<uchar *>(buffer.data()), 8, 5, 12 * 4, QImage::Format_RGB32);
        image.fill(White);
        const QRect changed = Platform::ExtFloodFill(image, 3, 2, White, Red);
        QCOMPARE(changed, QRect(0, 0, 8, 5));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 12; ++x)
                QCOMPARE(buffer[static_cast<size_t>(y * 12 + x)], x < 8 ? quint32(Red) : 0xff123456u);
    }

    void nothingHappens_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QPoint>("seed");
        QTest::addColumn<QRgb>("surface");
        QTest::addColumn<QRgb>("brush");
        QImage plain(10, 10, QImage::Format_RGB32);
        plain.fill(White);
        QTest::addRow("seed left of the image") << plain << QPoint(-1, 3) << White << Red;
        QTest::addRow("seed below the image") << plain << QPoint(3, 10) << White << Red;
        QTest::addRow("seed of another colour") << plain << QPoint(3, 3) << Black << Red;
        QTest::addRow("brush of the surface colour") << plain << QPoint(3, 3) << White << White;
        // An empty image and an Indexed8 image are both expected to be declined without a change.
        QTest::addRow("empty image") << QImage() << QPoint(0, 0) << White << Red;
        QTest::addRow("8-bit image") << plain.convertToFormat(QImage::Format_Indexed8) << QPoint(3, 3) << White << Red;
    }

    void nothingHappens()
    {
        QFETCH(QImage, image);
        QFETCH(QPoint, seed);
        QFETCH(QRgb, surface);
        QFETCH(QRgb, brush);
        const QImage before = image;
        // Every row must return an empty rectangle and leave the image exactly as it was.
        QCOMPARE(Platform::ExtFloodFill(image, seed.x(), seed.y(), surface, brush), QRect());
        QCOMPARE(image, before);
    }

    void largeImage()
    {
        // Several million pixels with a diagonal wall: no stack to overflow.
        QImage image(3000, 2000, QImage::Format_RGB32);
        image.fill(White);
        // The wall runs from (500,0) to (2499,1999). Its pixels meet only corner to corner, and
        // the expected results show that the fill does not pass between them.
        for (int i = 0; i < 2000; ++i)
            image.setPixel(i + 500, i, Black);
        const QRect changed = Platform::ExtFloodFill(image, 0, 1999, White, Red);
        // On row y, the white region to the left reaches x = y+499, which is widest on the last
        // row. So the changed area spans x 0 to 2498, a width of 2499, over all 2000 rows.
        QCOMPARE(changed, QRect(0, 0, 2499, 2000));
        QCOMPARE(image.pixel(2999, 0), White);
        QCOMPARE(image.pixel(2498, 1999), Red);
        QCOMPARE(image.pixel(2499, 1999), Black);
        QCOMPARE(image.pixel(2500, 1999), White);
    }
};

QTEST_GUILESS_MAIN(TestFloodFill)
#include "tst_floodfill.moc"
