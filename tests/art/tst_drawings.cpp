// SPDX-License-Identifier: GPL-3.0-or-later
#include "art/Artwork.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

// Connected areas of one colour, as a fill would find them.
struct Areas {
    // width is the row stride that maps a point to its slot in label.
    int width = 0;
    // Area ids run from 0 to Count() - 1, in the order a row-major scan first meets each area.
    std::vector<int> label; // -1 on the other colour
    // size[id] is the pixel count of the area with that id.
    std::vector<int> size;

    // The point must lie inside the image, since the index is computed without a check.
    int At(QPoint p) const { return label[static_cast<size_t>(p.y() * width + p.x())]; }
    int Count() const { return static_cast<int>(size.size()); }
    int CountAtLeast(int pixels) const
    {
        // Counts areas with `pixels` pixels or more. For example, CountAtLeast(20) gives the
        // "large" figure in areasAndShapes.
        return static_cast<int>(std::count_if(size.begin(), size.end(), [&](int s) { return s >= pixels; }));
    }
};

bool IsBlack(const QImage &img, int x, int y)
{
    // Grey below 128 counts as black. For example, qGray of (100, 100, 100) is 100, so that pixel
    // is black.
    return qGray(img.pixel(x, y)) < 128;
}

// Flood fills every unlabelled pixel of the chosen colour using an explicit stack, so even the sky
// area needs no recursion. `corners` picks 8-neighbour joining; without it, only the 4 side
// neighbours join.
Areas Label(const QImage &img, bool black, bool corners)
{
    Areas a;
    a.width = img.width();
    const int w = img.width(), h = img.height();
    std::vector<char> colour(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            colour[static_cast<size_t>(y * w + x)] = IsBlack(img, x, y) == black;
    a.label.assign(colour.size(), -1);
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!colour[static_cast<size_t>(start)] || a.label[static_cast<size_t>(start)] >= 0)
            continue;
        const int id = a.Count();
        int count = 0;
        // Pixels are labelled when pushed rather than when popped, so each is pushed once and
        // `count` is exact.
        a.label[static_cast<size_t>(start)] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++count;
            const int x = i % w, y = i / w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Skips the pixel itself and, unless `corners` is set, the four diagonals.
                    if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0))
                        continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const int j = ny * w + nx;
                    if (colour[static_cast<size_t>(j)] && a.label[static_cast<size_t>(j)] < 0) {
                        a.label[static_cast<size_t>(j)] = id;
                        stack.push_back(j);
                    }
                }
        }
        a.size.push_back(count);
    }
    return a;
}

// The first black pixel met walking from a white point in one direction.
QPoint FirstBlack(const QImage &img, QPoint from, QPoint step)
{
    // Stops on leaving the image and returns (-1, -1) if no black pixel was met.
    for (QPoint p = from; img.rect().contains(p); p += step)
        if (IsBlack(img, p.x(), p.y()))
            return p;
    return {-1, -1};
}

// Indexed by season: 0 spring, 1 summer, 2 autumn, 3 winter.
const char *const Files[] = {"spring.bmp", "summer.bmp", "autumn.bmp", "winter.bmp"};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 U32(const QByteArray &b, int at)
{
    // The top byte is widened to quint32 before the 24-bit shift, because a uchar promotes to int,
    // where a shift into the sign bit would be undefined.
    return uchar(b[at]) | uchar(b[at + 1]) << 8 | uchar(b[at + 2]) << 16 | quint32(uchar(b[at + 3])) << 24;
}

quint16 U16(const QByteArray &b, int at)
{
    return static_cast<quint16>(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

} // namespace

class TestDrawings : public QObject {
    Q_OBJECT

    void seasons()
    {
        // Shared data for tests that run once per season.
        QTest::addColumn<int>("season");
        QTest::newRow("spring") << 0;
        QTest::newRow("summer") << 1;
        QTest::newRow("autumn") << 2;
        QTest::newRow("winter") << 3;
    }

    // Summer's features sit 4 pixels further right, so every x position taken from a feature adds
    // this shift.
    static int Shift(int season) { return season == 1 ? 4 : 0; }

private slots:
    void fileFormat_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bytes");
        // The bytes column follows from the format. A 1-bit row of 552 pixels pads to 18 words, or
        // 72 bytes, and 72 * 472 + 62 = 34046. For 553 by 474, 72 * 474 + 62 = 34190.
        QTest::newRow("spring") << 0 << 552 << 472 << 34046;
        QTest::newRow("summer") << 1 << 552 << 472 << 34046;
        QTest::newRow("autumn") << 2 << 553 << 474 << 34190;
        QTest::newRow("winter") << 3 << 553 << 474 << 34190;
    }

    void fileFormat()
    {
        QFETCH(int, season);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bytes);
        const QByteArray b = ReadAll(QStringLiteral(":/art/") + QLatin1String(Files[season]));
        QCOMPARE(b.size(), bytes);
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(U32(b, 2), quint32(bytes));
        // Pixel data starts after the 14-byte file header, the 40-byte info header and two 4-byte
        // palette entries.
        QCOMPARE(U32(b, 10), quint32(14 + 40 + 8));
        QCOMPARE(U32(b, 14), quint32(40));
        QCOMPARE(int(U32(b, 18)), width);
        QCOMPARE(int(U32(b, 22)), height); // positive: rows bottom-up
        // Offset 28 holds the bit count, so these are 1-bit images.
        QCOMPARE(U16(b, 28), quint16(1));
        QCOMPARE(U32(b, 30), quint32(0));
        // Palette entry 0 is black and entry 1 is white, each stored as blue, green, red, 0.
        QCOMPARE(b.mid(54, 8), QByteArray::fromHex("00000000ffffff00"));

        const Picture picture = Artwork::LoadSeasonDrawing(season);
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(width, height));
        const QImage img = picture->convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Masking drops alpha, so every pixel must be exactly black or exactly white.
                const QRgb c = img.pixel(x, y) & 0xFFFFFF;
                QVERIFY2(c == 0 || c == 0xFFFFFF, qPrintable(QStringLiteral("grey at %1,%2").arg(x).arg(y)));
            }
    }

    void areasAndShapes_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("white4");
        QTest::addColumn<int>("white8");
        QTest::addColumn<int>("large");
        QTest::addColumn<int>("black4");
        QTest::addColumn<int>("black8");
        // The expected counts are white areas by sides and by corners, white areas of 20 pixels or
        // more, and black shapes by sides and by corners. Winter's 479 side-joined black shapes
        // merge into 31 once diagonals join.
        QTest::newRow("spring") << 0 << 114 << 94 << 86 << 27 << 21;
        QTest::newRow("summer") << 1 << 36 << 30 << 26 << 8 << 8;
        QTest::newRow("autumn") << 2 << 32 << 26 << 23 << 12 << 12;
        QTest::newRow("winter") << 3 << 45 << 14 << 38 << 479 << 31;
    }

    void areasAndShapes()
    {
        QFETCH(int, season);
        QFETCH(int, white4);
        QFETCH(int, white8);
        QFETCH(int, large);
        QFETCH(int, black4);
        QFETCH(int, black8);
        const QImage img = Artwork::LoadSeasonDrawing(season)->convertToFormat(QImage::Format_RGB32);
        const Areas w4 = Label(img, false, false), w8 = Label(img, false, true);
        const Areas b4 = Label(img, true, false), b8 = Label(img, true, true);
        // Prints the measured counts so that, when a drawing changes, the new values for the table
        // can be read from the log.
        qInfo("%s: white areas %d (%d), of 20 pixels or more %d, black shapes %d (%d)", Files[season],
              w4.Count(), w8.Count(), w4.CountAtLeast(20), b4.Count(), b8.Count());
        QCOMPARE(w4.Count(), white4);
        QCOMPARE(w8.Count(), white8);
        QCOMPARE(w4.CountAtLeast(20), large);
        QCOMPARE(b4.Count(), black4);
        QCOMPARE(b8.Count(), black8);

        // The sky is the largest area, the house wall the next.
        const int dx = Shift(season);
        const QPoint sky(200, 25), wall(230 + dx, 260);
        std::vector<int> sizes = w4.size;
        // Reverse iterators sort the copy largest first.
        std::sort(sizes.rbegin(), sizes.rend());
        // The area under the sky point must be the largest, and the one under the wall point the
        // second largest.
        QCOMPARE(w4.size[static_cast<size_t>(w4.At(sky))], sizes[0]);
        QCOMPARE(w4.size[static_cast<size_t>(w4.At(wall))], sizes[1]);
    }

    void outlinesJoinTheFrame_data() { seasons(); }

    void outlinesJoinTheFrame()
    {
        QFETCH(int, season);
        const QImage img = Artwork::LoadSeasonDrawing(season)->convertToFormat(QImage::Format_RGB32);
        const Areas b4 = Label(img, true, false), b8 = Label(img, true, true);
        const int dx = Shift(season);
        // The frame is the side-joined black shape at the top-left corner. By corners it must also
        // reach the bottom-right corner.
        const int frame = b4.At({0, 0});
        QCOMPARE(b8.At({0, 0}), b8.At({img.width() - 1, img.height() - 1}));

        struct Walk {
            const char *part;
            QPoint from, step;
        };
        const Walk joined[] = {
            {"wall", {230 + dx, 260}, {-1, 0}},  {"roof", {150 + dx, 215}, {0, -1}},
            {"front hill", {232 + dx, 390}, {0, -1}}, {"ground", {500 + dx, 445}, {0, -1}},
            {"trunk", {439 + dx, 320}, {1, 0}},  {"back hill", {439 + dx, 320}, {0, 1}},
            {"door", {233 + dx, 320}, {0, -1}},
        };
        // Each walk starts on white inside a part. The first ink met must belong to the frame's
        // side-joined shape, so that outline touches the frame through side neighbours.
        for (const Walk &w : joined) {
            QVERIFY2(!IsBlack(img, w.from.x(), w.from.y()), w.part);
            const QPoint p = FirstBlack(img, w.from, w.step);
            // A negative x means the walk left the image without meeting ink.
            QVERIFY2(p.x() >= 0, w.part);
            QVERIFY2(b4.At(p) == frame, w.part);
        }

        // Shapes of their own: each window, and the left cloud where there is one.
        const QPoint left = FirstBlack(img, {150 + dx, 300}, {-1, 0});
        const QPoint right = FirstBlack(img, {315 + dx, 300}, {-1, 0});
        QVERIFY(b8.At(left) != b8.At({0, 0}));
        QVERIFY(b8.At(right) != b8.At({0, 0}));
        QVERIFY(b8.At(left) != b8.At(right));
        // A side-joined shape of more than 200 pixels counts as a whole window outline rather than
        // a fragment.
        QVERIFY(b4.size[static_cast<size_t>(b4.At(left))] > 4 * 50); // a whole window outline
        if (season != 1) {
            // Summer is skipped. Elsewhere, walking up from (100, 90) meets the cloud, which must
            // be a separate shape of more than 500 pixels.
            const QPoint cloud = FirstBlack(img, {100, 90}, {0, -1});
            QVERIFY(b8.At(cloud) != b8.At({0, 0}));
            QVERIFY(b4.size[static_cast<size_t>(b4.At(cloud))] > 500);
        }
    }

    void specksInTheFork_data() { seasons(); }

    // Small white specks caught where the limbs leave the trunk: a fill there
    // colours the speck alone.
    void specksInTheFork()
    {
        QFETCH(int, season);
        const QImage img = Artwork::LoadSeasonDrawing(season)->convertToFormat(QImage::Format_RGB32);
        const Areas w4 = Label(img, false, false);
        // The fork box covers columns 415..475 (plus the shift) and rows 220..300, since QRect's
        // right and bottom are x + w - 1 and y + h - 1.
        const QRect fork(415 + Shift(season), 220, 61, 81);
        int specks = 0;
        std::vector<bool> seen(static_cast<size_t>(w4.Count()), false);
        for (int y = fork.top(); y <= fork.bottom(); ++y)
            for (int x = fork.left(); x <= fork.right(); ++x) {
                const int l = w4.At({x, y});
                // Pixels outside white areas are skipped, and `seen` makes each area count once
                // however many of its pixels lie in the box.
                if (l < 0 || seen[static_cast<size_t>(l)])
                    continue;
                seen[static_cast<size_t>(l)] = true;
                // This uses the same 20-pixel threshold that separates large areas in
                // areasAndShapes.
                if (w4.size[static_cast<size_t>(l)] < 20)
                    ++specks;
            }
        QVERIFY(specks >= 2);
    }

    void frameAndVisiblePart_data() { seasons(); }

    void frameAndVisiblePart()
    {
        QFETCH(int, season);
        const QImage img = Artwork::LoadSeasonDrawing(season)->convertToFormat(QImage::Format_RGB32);
        auto blackColumn = [&](int x) {
            for (int y = 0; y < img.height(); ++y)
                if (!IsBlack(img, x, y))
                    return false;
            return true;
        };
        auto blackRow = [&](int y) {
            for (int x = 0; x < img.width(); ++x)
                if (!IsBlack(img, x, y))
                    return false;
            return true;
        };
        int left = 0, right = 0, top = 0, bottom = 0;
        // Counts whole black columns and rows inward from each edge to measure the frame's
        // thickness on each side.
        while (blackColumn(left))
            ++left;
        while (blackColumn(img.width() - 1 - right))
            ++right;
        while (blackRow(top))
            ++top;
        while (blackRow(img.height() - 1 - bottom))
            ++bottom;
        QVERIFY2(left >= 14 && left <= 16, qPrintable(QString::number(left)));
        QVERIFY(top >= 17 && top <= 18);
        QCOMPARE(bottom, 18);
        QVERIFY(right >= 19 && right <= 23);

        // The window shows columns 25 to 527 and rows 25 to 455; the rest
        // lies under its bars.
        QVERIFY(img.width() >= 528 && img.height() >= 456);
        // The visible part starts at 25, so with top = 17, 8 rows of drawing hide under the bar.
        // On a 552-wide image with right = 20, hiddenRight = 552 - 20 - 528 = 4.
        const int hiddenTop = 25 - top, hiddenLeft = 25 - left, hiddenRight = img.width() - right - 528;
        QVERIFY(hiddenTop >= 7 && hiddenTop <= 8);
        QVERIFY(hiddenLeft >= 9 && hiddenLeft <= 11);
        QVERIFY(hiddenRight >= 2 && hiddenRight <= 6);
        // In spring and summer, 472 - 18 = 454.
        const int firstFrameRow = img.height() - bottom;
        if (season < 2)
            QCOMPARE(firstFrameRow, 454); // two rows of it join the black bottom bar
        else
            QVERIFY(firstFrameRow >= 456);

        // The sky runs on under the top bar: one fill reaches both.
        const Areas w4 = Label(img, false, false);
        // `top` is the first row that is not all black. A side-joined fill there must reach the
        // visible sky, and the same holds for the left column.
        QCOMPARE(w4.At({200, top}), w4.At({200, 25}));
        QCOMPARE(w4.At({left, 230}), w4.At({25, 230}));
    }

    void lonePixel_data()
    {
        QTest::addColumn<int>("season");
        QTest::newRow("autumn") << 2;
        QTest::newRow("winter") << 3;
    }

    void lonePixel()
    {
        QFETCH(int, season);
        const QImage img = Artwork::LoadSeasonDrawing(season)->convertToFormat(QImage::Format_RGB32);
        // The pixel at (387, 239) is black while all eight of its neighbours are white.
        QVERIFY(IsBlack(img, 387, 239));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    QVERIFY(!IsBlack(img, 387 + dx, 239 + dy));
        // It sits in the sky.
        const Areas w8 = Label(img, false, true);
        // Under corner joining, the neighbour at (386, 239) is part of the sky area.
        QCOMPARE(w8.At({386, 239}), w8.At({200, 25}));
    }

    void snowflakes()
    {
        const QImage img = Artwork::LoadSeasonDrawing(3)->convertToFormat(QImage::Format_RGB32);
        const Areas w4 = Label(img, false, false), w8 = Label(img, false, true);
        const Areas b8 = Label(img, true, true);
        const QPoint sky(200, 25);
        const int skyInCorners = w8.At(sky);
        // Insides that a fill through corners joins to the sky, while a fill
        // through sides keeps them apart.
        std::vector<QPoint> seeds(static_cast<size_t>(w4.Count()), QPoint(-1, -1));
        // seeds[l] is the first pixel of area l in row-major order, which lies on the area's top
        // row. The pixel straight above it cannot be white in the same area, so the walk at the
        // flake meets ink at once.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int l = w4.At({x, y});
                if (l >= 0 && seeds[static_cast<size_t>(l)].x() < 0)
                    seeds[static_cast<size_t>(l)] = {x, y};
            }
        int flakes = 0;
        for (int l = 0; l < w4.Count(); ++l) {
            const QPoint seed = seeds[static_cast<size_t>(l)];
            // Skips the sky itself, specks under 20 pixels and insides that corner joining keeps
            // apart from the sky.
            if (l == w4.At(sky) || w4.size[static_cast<size_t>(l)] < 20 || w8.At(seed) != skyInCorners)
                continue;
            ++flakes;
            // Its outline: one pixel wide, never a 2 x 2 block of ink.
            const QPoint ink = FirstBlack(img, seed, {0, -1});
            const int shape = b8.At(ink);
            // The flake's corner-joined outline must stay under 60 pixels.
            QVERIFY(b8.size[static_cast<size_t>(shape)] < 60);
            for (int y = ink.y() - 2; y <= ink.y() + 30; ++y)
                for (int x = ink.x() - 16; x <= ink.x() + 16; ++x)
                    if (img.rect().contains(x + 1, y + 1) && img.rect().contains(x, y) && b8.At({x, y}) == shape)
                        QVERIFY(!(IsBlack(img, x + 1, y) && IsBlack(img, x, y + 1) && IsBlack(img, x + 1, y + 1)));
        }
        // Exactly 26 winter insides meet every condition.
        QCOMPARE(flakes, 26);
    }

    void generatorRebuildsTheCommittedFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess gen;
        // Runs the drawing generator on the temporary directory. It must finish within two minutes
        // with a normal exit and code 0.
        gen.start(QStringLiteral(GEN_DRAWINGS), {dir.path()});
        QVERIFY(gen.waitForFinished(120000));
        QCOMPARE(gen.exitStatus(), QProcess::NormalExit);
        QCOMPARE(gen.exitCode(), 0);
        const char *const parts[] = {"spring.parts", "summer.parts", "autumn.parts", "winter.parts"};
        // The four drawings plus their four .parts files are each compared with the source tree.
        std::vector<const char *> files(std::begin(Files), std::end(Files));
        files.insert(files.end(), std::begin(parts), std::end(parts));
        for (const char *file : files) {
            const QByteArray made = ReadAll(QDir(dir.path()).filePath(QLatin1String(file)));
            const QByteArray committed = ReadAll(QStringLiteral(SOURCE_DIR "/art/") + QLatin1String(file));
            // An empty result means the generator wrote no such file.
            QVERIFY2(!made.isEmpty(), file);
            QVERIFY2(made == committed, file);
            // The program carries the same bytes.
            QVERIFY2(ReadAll(QStringLiteral(":/art/") + QLatin1String(file)) == committed, file);
        }
    }
};

// The test class is declared in this .cpp file, so its moc output is included here.
QTEST_MAIN(TestDrawings)
#include "tst_drawings.moc"
