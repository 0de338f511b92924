// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageModel.h"
#include "support/ArrowAims.h"
#include "support/Drawings.h"
#include "support/Seeds.h"

#include <QPainter>
#include <QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(ArrowRoutes::Direction)

namespace {

const QRect SeasonView(25, 25, 503, 431);
const QRgb Black = qRgb(0, 0, 0);

// A 60 by 100 page of bands, top to bottom, parted by black lines: white A,
// white B with a speck of 16 pixels in a ring at its left, red C, white D
// holding at its top a ring round 20 pixels (E) and one round 19 (F).
QImage Bands()
{
    QImage image(60, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y : {20, 42, 64})
        p.fillRect(0, y, 60, 2, Qt::black);
    p.fillRect(0, 44, 60, 20, Qt::red);
    p.fillRect(2, 23, 6, 6, Qt::black); // the speck's ring
    p.fillRect(3, 24, 4, 4, Qt::white);
    p.fillRect(40, 67, 7, 6, Qt::black); // E's ring
    p.fillRect(41, 68, 5, 4, Qt::white);
    p.fillRect(50, 67, 7, 6, Qt::black); // F's ring
    p.fillRect(51, 68, 5, 4, Qt::white);
    p.end();
    image.setPixel(55, 71, Black); // F's corner, on its ring
    image.setPixel(57, 74, Black);
    return image;
}

// Presses the arrow from where the arrows are seen to point from toward
// the area's middle (as the child sees both) until the cursor is on the
// area; the presses, or -1 when a press goes nowhere, goes another way than
// pressed, or comes back to an area the cursor has been on.
int Presses(const PageModel &page, QPoint from, int area)
{
    const QPoint goal = page.ArrowSeenFrom(page.Anchor(area));
    QList<int> seen;
    QPoint at = from;
    while (page.AreaAt(at) != area) {
        if (seen.contains(page.AreaAt(at)))
            return -1;
        seen.append(page.AreaAt(at));
        const QPoint here = page.ArrowSeenFrom(at);
        const ArrowRoutes::Direction d = ArrowRoutes::Toward(here, goal);
        const int next = page.ArrowTarget(at, d);
        if (next < 0 || ArrowRoutes::Toward(here, page.ArrowSeenFrom(page.Anchor(next))) != d)
            return -1;
        at = page.Anchor(next);
    }
    return static_cast<int>(seen.size());
}

// A page of nine white boxes, 3 by 3, in black.
QImage Grid()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    for (int y = 5; y < 100; y += 32)
        for (int x = 5; x < 100; x += 32)
            p.fillRect(x, y, 26, 26, Qt::white);
    return image;
}

// The straight-line distance from a pixel of an area to the nearest pixel
// of another area or out of view, looked for no farther than `reach`.
double Clearance(const PageModel &page, QPoint p, int reach)
{
    const int area = page.AreaAt(p);
    double nearest = reach + 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (page.AreaAt(p + QPoint(dx, dy)) != area)
                nearest = std::min(nearest, std::hypot(dx, dy));
    return nearest;
}

// The anchor as its definition gives it, pixel by pixel: the pixel of the
// area farthest in a straight line from the nearest pixel on its edge (one
// with a neighbour across a side in another area or out of view); of those
// as far, the nearest the mean of the area's pixels, then the first in
// reading order.
QPoint FarthestFromTheEdge(const PageModel &page, const QRect &view, int area)
{
    QList<QPoint> pixels, edge;
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x) {
            const QPoint p(x, y);
            if (page.AreaAt(p) != area)
                continue;
            pixels << p;
            for (QPoint side : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                if (page.AreaAt(p + side) != area) {
                    edge << p;
                    break;
                }
        }
    qint64 n = pixels.size(), sumX = 0, sumY = 0;
    for (QPoint p : pixels) {
        sumX += p.x();
        sumY += p.y();
    }
    QPoint best(-1, -1);
    qint64 bestSquared = -1, bestOff = 0;
    for (QPoint p : pixels) {
        qint64 squared = std::numeric_limits<qint64>::max();
        for (QPoint e : edge)
            squared = std::min<qint64>(squared, QPoint::dotProduct(p - e, p - e));
        const qint64 dx = p.x() * n - sumX, dy = p.y() * n - sumY;
        const qint64 off = dx * dx + dy * dy;
        if (squared > bestSquared || (squared == bestSquared && off < bestOff)) {
            best = p;
            bestSquared = squared;
            bestOff = off;
        }
    }
    return best;
}

} // namespace

class TestPageModel : public QObject {
    Q_OBJECT

private slots:
    void stopsAreTheAreasToColour()
    {
        const PageModel page(Bands(), QRect(0, 0, 60, 100));
        const int a = page.AreaAt(QPoint(30, 5)), b = page.AreaAt(QPoint(30, 35)), c = page.AreaAt(QPoint(30, 50)),
                  d = page.AreaAt(QPoint(30, 90)), e = page.AreaAt(QPoint(43, 70)), f = page.AreaAt(QPoint(53, 70));
        QCOMPARE(page.VisibleSize(e), 20);
        QCOMPARE(page.VisibleSize(f), 19);
        // In reading order of where the cursor lands; E's anchor lies above
        // D's.
        QCOMPARE(page.Colourable(), (std::vector<int>{a, b, c, e, d}));
        QVERIFY(!page.IsColourable(f));
        QVERIFY(!page.IsColourable(page.AreaAt(QPoint(5, 26)))); // the speck
        QVERIFY(!page.IsColourable(page.AreaAt(QPoint(30, 20)))); // a black line
        QVERIFY(!page.IsColourable(page.AreaAt(QPoint(57, 74)))); // a black pixel
        for (size_t i = 0; i < page.Colourable().size(); ++i)
            QCOMPARE(page.ColourableIndex(page.Colourable()[i]), static_cast<int>(i));
        // The band holding the middle of the view.
        QCOMPARE(page.Start(), c);
        QCOMPARE(page.StartPosition(), page.Anchor(c));
    }

    void pageDownAndUp_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("next");     // a pixel of the area expected
        QTest::addColumn<QPoint>("previous"); // likewise
        const QPoint a(30, 5), b(30, 35), c(30, 50), d(30, 90), e(43, 70);
        QTest::newRow("in the first") << QPoint(59, 19) << b << d;
        QTest::newRow("in the last") << QPoint(0, 99) << a << e;
        QTest::newRow("in one above the last") << QPoint(44, 69) << d << c;
        QTest::newRow("on a line") << QPoint(30, 20) << b << a;
        QTest::newRow("on the speck") << QPoint(5, 26) << b << a;
        QTest::newRow("on a too small area") << QPoint(53, 70) << d << e;
        QTest::newRow("out of view") << QPoint(-5, 200) << a << d;
    }

    void pageDownAndUp()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, next);
        QFETCH(QPoint, previous);
        const PageModel page(Bands(), QRect(0, 0, 60, 100));
        QCOMPARE(page.Next(cursor), page.AreaAt(next));
        QCOMPARE(page.Previous(cursor), page.AreaAt(previous));
    }

    void seasonStops_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("stops"); // -1: not counted by hand
        // Spring: 141 areas, 57 of them outline or specks under 20 pixels,
        // 69 of the stops petals; winter: 524, 479 of them outline and 7
        // single white pixels.
        QTest::newRow("spring") << 0 << 84;
        QTest::newRow("summer") << 1 << -1;
        QTest::newRow("autumn") << 2 << -1;
        QTest::newRow("winter") << 3 << 38;
    }

    // Every stop of Page Down is an area to colour and every area to colour
    // is one; going round from the start meets each once.
    void seasonStops()
    {
        QFETCH(int, season);
        QFETCH(int, stops);
        const QImage canvas = Drawings::SeasonCanvas(season);
        QVERIFY(!canvas.isNull());
        const PageModel page(canvas, SeasonView);
        if (stops >= 0)
            QCOMPARE(static_cast<int>(page.Colourable().size()), stops);
        for (int area = 0; area < page.AreaCount(); ++area) {
            const bool black = page.Colour(area) == Black;
            QCOMPARE(page.IsColourable(area), !black && page.VisibleSize(area) >= 20);
        }
        QVERIFY(page.IsColourable(page.Start()));
        QList<int> met{page.Start()};
        QPoint cursor = page.StartPosition();
        for (;;) {
            const int from = page.AreaAt(cursor);
            const int next = page.Next(cursor);
            cursor = page.Anchor(next);
            QCOMPARE(page.Previous(cursor), from);
            if (next == page.Start())
                break;
            QVERIFY(!met.contains(next));
            met.append(next);
        }
        QCOMPARE(met.size(), page.Colourable().size());
    }

    void anchorDeepInside_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("view");
        QTest::addColumn<QPoint>("inside"); // a pixel of the area
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<int>("depth");

        // 21 by 11 white in black: its middle row lies 5 pixels deep from
        // x 7 to 17; the one in the middle.
        QImage box(25, 15, QImage::Format_RGB32);
        box.fill(Qt::black);
        QPainter(&box).fillRect(2, 2, 21, 11, Qt::white);
        QTest::newRow("box") << box << box.rect() << QPoint(2, 2) << QPoint(12, 7) << 5;
        // The same with a black dot 2 pixels left of the middle: the deepest
        // are those 5 pixels from the dot's neighbours too, x 16 and 17.
        QImage dotted = box;
        dotted.setPixel(10, 7, Black);
        QTest::newRow("box with a dot") << dotted << dotted.rect() << QPoint(2, 2) << QPoint(16, 7) << 5;
        // The window's edge is an edge: a white page seen through a window
        // is deepest in the window's middle (four pixels as near it: the
        // first).
        QImage white(100, 100, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::newRow("cut by the window") << white << QRect(10, 20, 40, 20) << QPoint(10, 20) << QPoint(29, 29)
                                           << 9;
        // A line two pixels wide has no inside: its middle.
        QImage line(20, 10, QImage::Format_RGB32);
        line.fill(Qt::black);
        QPainter(&line).fillRect(3, 4, 14, 2, Qt::red);
        QTest::newRow("thin line") << line << line.rect() << QPoint(5, 5) << QPoint(9, 4) << 0;
    }

    void anchorDeepInside()
    {
        QFETCH(QImage, image);
        QFETCH(QRect, view);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, anchor);
        QFETCH(int, depth);
        const PageModel page(image, view);
        const int area = page.AreaAt(inside);
        QVERIFY(area >= 0);
        QCOMPARE(page.Anchor(area), anchor);
        QCOMPARE(page.AreaAt(anchor), area);
        const AreaShapes shapes(FillAreas(image, view));
        QCOMPARE(shapes.Depth(area), depth);
    }

    // On slanted edges the depth is measured on the diagonals too, each
    // way: in a right triangle turned to each corner and a thick L, whose
    // deepest pixels lie close together, the anchor is the one the
    // straight-line distance picks.
    void anchorOnSlantedShapes_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QPoint>("inside");

        const auto white = [](int w, int h, auto inside) {
            QImage image(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixel(x, y, inside(x, y) ? qRgb(255, 255, 255) : Black);
            return image;
        };
        // Legs of 21 pixels, 2 in from the picture's edges, along the sides
        // named.
        constexpr int Legs = 21;
        const auto triangle = [&](bool right, bool top) {
            return white(Legs + 4, Legs + 4, [=](int x, int y) {
                const int across = right ? Legs + 1 - x : x - 2, down = top ? Legs + 1 - y : y - 2;
                return across >= 0 && down < Legs && across <= down;
            });
        };
        QTest::newRow("triangle, legs left and bottom") << triangle(false, false) << QPoint(2, Legs);
        QTest::newRow("triangle, legs right and bottom") << triangle(true, false) << QPoint(Legs + 1, Legs);
        QTest::newRow("triangle, legs left and top") << triangle(false, true) << QPoint(2, 3);
        QTest::newRow("triangle, legs right and top") << triangle(true, true) << QPoint(Legs + 1, 3);
        // 19 wide and 22 tall, its arms 11 thick.
        QTest::newRow("L") << white(23, 26,
                                    [](int x, int y) {
                                        return x >= 2 && x < 21 && y >= 2 && y < 24 && (x < 13 || y >= 13);
                                    })
                           << QPoint(2, 2);
    }

    void anchorOnSlantedShapes()
    {
        QFETCH(QImage, image);
        QFETCH(QPoint, inside);
        const PageModel page(image, image.rect());
        const int area = page.AreaAt(inside);
        QVERIFY(area >= 0);
        QCOMPARE(page.Anchor(area), FarthestFromTheEdge(page, image.rect(), area));
    }

    // On every page each area to colour has its anchor off its edge, with
    // a disc round it inside the area as wide as the depth says (less the
    // measure's error), and on the small areas (snowflakes, leaves),
    // measured pixel by pixel, no pixel clearly deeper.
    void seasonAnchors_data()
    {
        seasonStops_data();
    }

    void seasonAnchors()
    {
        QFETCH(int, season);
        const QImage canvas = Drawings::SeasonCanvas(season);
        QVERIFY(!canvas.isNull());
        const PageModel page(canvas, SeasonView);
        const AreaShapes shapes(FillAreas(canvas, SeasonView));
        for (int area : page.Colourable()) {
            const QPoint anchor = page.Anchor(area);
            QCOMPARE(page.AreaAt(anchor), area);
            const int depth = shapes.Depth(area);
            QVERIFY2(depth >= 1, qPrintable(QStringLiteral("area %1 at its edge").arg(area)));
            const double clearance = Clearance(page, anchor, depth + 2);
            QVERIFY2(clearance > 0.9 * depth,
                     qPrintable(QStringLiteral("area %1: %2 deep, clear by %3").arg(area).arg(depth).arg(clearance)));
            if (page.VisibleSize(area) > 1000)
                continue;
            for (const Platform::FillRun &run : page.Runs(area))
                for (int x = run.x; x < run.x + run.n; ++x)
                    QVERIFY2(Clearance(page, QPoint(x, run.y), depth + 3) <= 1.12 * clearance + 1,
                             qPrintable(QStringLiteral("area %1: (%2, %3) deeper").arg(area).arg(x).arg(run.y)));
        }
    }

    // The pixels of the sky, the house wall and a snowflake, as runs and as
    // a region: exactly those of the area in view.
    void pixelsOfAnArea_data()
    {
        QTest::addColumn<QPoint>("inside");
        QTest::newRow("sky") << QPoint(30, 30);
        QTest::newRow("wall") << QPoint(230, 224);
        QTest::newRow("snowflake") << QPoint(40, 175);
    }

    void pixelsOfAnArea()
    {
        QFETCH(QPoint, inside);
        const QImage canvas = Drawings::SeasonCanvas(3);
        QVERIFY(!canvas.isNull());
        const PageModel page(canvas, SeasonView);
        const int area = page.AreaAt(inside);
        QVERIFY(page.IsColourable(area));
        std::vector<bool> fromRuns(static_cast<size_t>(canvas.width() * canvas.height()));
        auto at = [&](int x, int y) { return fromRuns[static_cast<size_t>(y * canvas.width() + x)]; };
        int count = 0;
        for (const Platform::FillRun &run : page.Runs(area)) {
            QVERIFY(run.n > 0);
            count += run.n;
            for (int x = run.x; x < run.x + run.n; ++x) {
                QVERIFY(!at(x, run.y));
                at(x, run.y) = true;
            }
        }
        QCOMPARE(count, page.VisibleSize(area));
        const QRegion region = page.Region(area);
        QCOMPARE(region.boundingRect(), page.Bounds(area));
        QVERIFY(region.rectCount() <= static_cast<int>(page.Runs(area).size()));
        std::vector<bool> fromRegion(fromRuns.size());
        for (const QRect &r : region)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    fromRegion[static_cast<size_t>(y * canvas.width() + x)] = true;
        for (int y = SeasonView.top(); y <= SeasonView.bottom(); ++y)
            for (int x = SeasonView.left(); x <= SeasonView.right(); ++x) {
                const bool in = page.AreaAt(QPoint(x, y)) == area;
                if (in != at(x, y) || in != fromRegion[static_cast<size_t>(y * canvas.width() + x)])
                    QFAIL(qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
    }

    void seasonArrows_data()
    {
        seasonStops_data();
    }

    // Pressing the arrow toward an area as the child sees it gets there from
    // where the drawing opens, from every area, and from wherever the routes
    // were set to start (an outline, a speck); so does a child who takes
    // the other arrow toward it when a press leads nowhere new.
    void seasonArrows()
    {
        QFETCH(int, season);
        const QImage canvas = Drawings::SeasonCanvas(season);
        QVERIFY(!canvas.isNull());
        PageModel page(canvas, SeasonView);
        auto arrivesFrom = [&page](QPoint from) {
            for (int area : page.Colourable())
                if (Presses(page, from, area) < 0 || ArrowAims::ChildPresses(page, from, area) < 0)
                    return false;
            return true;
        };
        QVERIFY(arrivesFrom(page.StartPosition()));
        for (int area : page.Colourable())
            QVERIFY2(arrivesFrom(page.Anchor(area)), qPrintable(QStringLiteral("from area %1").arg(area)));
        QList<QPoint> origins{QPoint(25, 25), QPoint(527, 455)};
        for (int area = 0; area < page.AreaCount(); ++area)
            if (!page.IsColourable(area) && page.VisibleSize(area) < page.StopSize()) {
                origins.append(page.Anchor(area));
                break;
            }
        origins.append(page.Anchor(page.Colourable().back()));
        for (const QPoint &origin : origins) {
            page.SetArrowOrigin(origin);
            QCOMPARE(page.ArrowOrigin(), origin);
            QVERIFY2(arrivesFrom(origin), qPrintable(QStringLiteral("from (%1, %2)").arg(origin.x()).arg(origin.y())));
            for (int area : page.Colourable())
                QVERIFY(arrivesFrom(page.Anchor(area)));
        }
    }

    // The house wall, where the cursor starts, has the roof right above
    // it: Up goes there, not past it to the sky.
    void upFromTheWallToTheRoof_data()
    {
        seasonStops_data();
    }

    void upFromTheWallToTheRoof()
    {
        QFETCH(int, season);
        const QImage canvas = Drawings::SeasonCanvas(season);
        QVERIFY(!canvas.isNull());
        const PageModel page(canvas, SeasonView);
        QCOMPARE(page.AreaAt(page.StartPosition()), page.AreaAt(Seeds::ByRole(canvas, u"wall")));
        const int roof = page.AreaAt(QPoint(150, 225));
        QVERIFY(page.IsColourable(roof));
        QCOMPARE(page.ArrowTarget(page.StartPosition(), ArrowRoutes::Up), roof);
    }

    // The arrows go by the area under the cursor, not by the pixel: from
    // anywhere in an area they go where they go from its anchor.
    void sameFromAnywhereInAnArea()
    {
        const QImage canvas = Drawings::SeasonCanvas(3);
        QVERIFY(!canvas.isNull());
        const PageModel page(canvas, SeasonView);
        for (int area : page.Colourable()) {
            const std::span<const Platform::FillRun> runs = page.Runs(area);
            const QPoint first(runs.front().x, runs.front().y), last(runs.back().x + runs.back().n - 1, runs.back().y);
            for (auto d : {ArrowRoutes::Left, ArrowRoutes::Right, ArrowRoutes::Up, ArrowRoutes::Down}) {
                const int fromAnchor = page.ArrowTarget(page.Anchor(area), d);
                QCOMPARE(page.ArrowTarget(first, d), fromAnchor);
                QCOMPARE(page.ArrowTarget(last, d), fromAnchor);
            }
        }
    }

    // Nine boxes: the arrows go to the box next to the middle one that way,
    // Page Down and Page Up to the next and previous in reading order, round
    // the ends.
    void gridArrowsAndPages_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<ArrowRoutes::Direction>("direction");
        QTest::addColumn<QPoint>("to");
        const QPoint middle(50, 50);
        QTest::newRow("middle, right") << middle << ArrowRoutes::Right << QPoint(82, 50);
        QTest::newRow("middle, left") << middle << ArrowRoutes::Left << QPoint(18, 50);
        QTest::newRow("middle, up") << middle << ArrowRoutes::Up << QPoint(50, 18);
        QTest::newRow("middle, down") << middle << ArrowRoutes::Down << QPoint(50, 82);
        QTest::newRow("right, up") << QPoint(82, 50) << ArrowRoutes::Up << QPoint(82, 18);
        QTest::newRow("right, nothing right") << QPoint(82, 50) << ArrowRoutes::Right << QPoint(-1, -1);
        QTest::newRow("from the line left of the middle, right") << QPoint(33, 50) << ArrowRoutes::Right << middle;
    }

    void gridArrowsAndPages()
    {
        QFETCH(QPoint, from);
        QFETCH(ArrowRoutes::Direction, direction);
        QFETCH(QPoint, to);
        const PageModel page(Grid(), QRect(0, 0, 100, 100));
        QCOMPARE(page.Colourable().size(), size_t(9));
        QCOMPARE(page.Start(), page.AreaAt(QPoint(50, 50)));
        QCOMPARE(page.ArrowTarget(from, direction), page.AreaAt(to));
        QCOMPARE(page.Next(QPoint(50, 50)), page.AreaAt(QPoint(82, 50)));
        QCOMPARE(page.Previous(QPoint(50, 50)), page.AreaAt(QPoint(18, 50)));
        QCOMPARE(page.Next(QPoint(82, 50)), page.AreaAt(QPoint(18, 82)));
        QCOMPARE(page.Previous(QPoint(18, 18)), page.AreaAt(QPoint(82, 82)));
    }

    // A ring round a disc: the ring's middle is the disc's, where its
    // anchor is not. The arrows tell them apart and reach both, and a box
    // on each side, pressing toward each as seen.
    void ringRoundADisc()
    {
        QImage image(160, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(80, 50), 40, 40);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(80, 50), 22, 22);
        p.setBrush(Qt::red);
        p.drawEllipse(QPoint(80, 50), 18, 18);
        p.fillRect(5, 40, 20, 20, Qt::white);
        p.fillRect(135, 40, 20, 20, Qt::white);
        p.end();
        const PageModel page(image, image.rect());
        const int ring = page.AreaAt(QPoint(80, 18)), disc = page.AreaAt(QPoint(80, 50));
        QCOMPARE(page.Colourable().size(), size_t(4));
        QVERIFY(ring != disc && page.IsColourable(ring) && page.IsColourable(disc));
        QCOMPARE(page.Centre(ring), page.Centre(disc));
        QVERIFY(page.Anchor(ring) != page.Centre(ring));
        QVERIFY(page.ArrowSeenFrom(page.Anchor(ring)) != page.ArrowSeenFrom(page.Anchor(disc)));
        for (int from : page.Colourable())
            for (int to : page.Colourable())
                QVERIFY2(Presses(page, page.Anchor(from), to) >= 0,
                         qPrintable(QStringLiteral("from %1 to %2").arg(from).arg(to)));
    }

    void arrowsBetweenBands_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<ArrowRoutes::Direction>("direction");
        QTest::addColumn<QPoint>("to"); // a pixel of the area expected, or (-1, -1) for none
        QTest::newRow("down from a line") << QPoint(30, 43) << ArrowRoutes::Down << QPoint(30, 50);
        QTest::newRow("up from a line") << QPoint(30, 43) << ArrowRoutes::Up << QPoint(30, 35);
        QTest::newRow("nothing up from the top") << QPoint(30, 0) << ArrowRoutes::Up << QPoint(-1, -1);
        QTest::newRow("nothing down from the bottom") << QPoint(30, 99) << ArrowRoutes::Down << QPoint(-1, -1);
        // From the red band's right end, only its own anchor lies left.
        QTest::newRow("not to the cursor's own area") << QPoint(50, 55) << ArrowRoutes::Left << QPoint(-1, -1);
    }

    void arrowsBetweenBands()
    {
        QFETCH(QPoint, from);
        QFETCH(ArrowRoutes::Direction, direction);
        QFETCH(QPoint, to);
        const PageModel page(Bands(), QRect(0, 0, 60, 100));
        QCOMPARE(page.ArrowTarget(from, direction), page.AreaAt(to));
    }

    void nothingToColour()
    {
        QImage black(50, 40, QImage::Format_RGB32);
        black.fill(Qt::black);
        QImage specks = black;
        specks.setPixel(10, 10, qRgb(255, 255, 255));
        for (const QImage &image : {black, specks, black.convertToFormat(QImage::Format_Indexed8)}) {
            const PageModel page(image, image.rect());
            QVERIFY(page.Colourable().empty());
            QCOMPARE(page.Start(), -1);
            QCOMPARE(page.StartPosition(), QPoint(25, 20));
            QCOMPARE(page.Next(QPoint(1, 1)), -1);
            QCOMPARE(page.Previous(QPoint(1, 1)), -1);
            QCOMPARE(page.ArrowTarget(QPoint(1, 1), ArrowRoutes::Right), -1);
            QCOMPARE(page.Scan().NodeCount(), 1);
        }
    }
};

QTEST_APPLESS_MAIN(TestPageModel)
#include "tst_pagemodel.moc"
