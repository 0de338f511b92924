// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ArrowRoutes.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

Q_DECLARE_METATYPE(ArrowRoutes::Direction)

namespace {

const QPoint None(-1, -1);

QPoint TargetPoint(const ArrowRoutes &routes, const QList<QPoint> &places, QPoint from, ArrowRoutes::Direction d)
{
    const int target = routes.Target(from, d);
    return target < 0 ? None : places[target];
}

// Presses the arrow toward `goal` from `from` until the cursor is on it;
// the presses it took, or -1 when a press went nowhere, went another way
// than pressed, or the cursor came back to where it had been.
int Presses(const ArrowRoutes &routes, const std::vector<QPoint> &places, QPoint from, int goal)
{
    QList<QPoint> seen;
    QPoint at = from;
    while (at != places[static_cast<size_t>(goal)]) {
        if (seen.contains(at))
            return -1;
        seen.append(at);
        const ArrowRoutes::Direction d = ArrowRoutes::Toward(at, places[static_cast<size_t>(goal)]);
        const int next = routes.Target(at, d);
        if (next < 0 || ArrowRoutes::Toward(at, places[static_cast<size_t>(next)]) != d)
            return -1;
        at = places[static_cast<size_t>(next)];
    }
    return static_cast<int>(seen.size());
}

} // namespace

class TestArrowRoutes : public QObject {
    Q_OBJECT

private slots:
    void towardTheLargerDisplacement_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<ArrowRoutes::Direction>("expected");
        // From (100, 100).
        QTest::newRow("right") << QPoint(130, 110) << ArrowRoutes::Right;
        QTest::newRow("left") << QPoint(70, 80) << ArrowRoutes::Left;
        QTest::newRow("up") << QPoint(110, 60) << ArrowRoutes::Up;
        QTest::newRow("down") << QPoint(90, 131) << ArrowRoutes::Down;
        QTest::newRow("diagonal down right: across") << QPoint(120, 120) << ArrowRoutes::Right;
        QTest::newRow("diagonal up left: across") << QPoint(80, 80) << ArrowRoutes::Left;
        QTest::newRow("diagonal up right: across") << QPoint(101, 99) << ArrowRoutes::Right;
        QTest::newRow("one row more than columns") << QPoint(80, 121) << ArrowRoutes::Down;
    }

    void towardTheLargerDisplacement()
    {
        QFETCH(QPoint, to);
        QFETCH(ArrowRoutes::Direction, expected);
        QCOMPARE(ArrowRoutes::Toward(QPoint(100, 100), to), expected);
    }

    void neighbourThatWay_data()
    {
        QTest::addColumn<QList<QPoint>>("places");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<ArrowRoutes::Direction>("direction");
        QTest::addColumn<QPoint>("expected");

        // Nine boxes in a grid, the child starting at the middle one.
        QList<QPoint> grid;
        for (int y = 100; y <= 300; y += 100)
            for (int x = 100; x <= 300; x += 100)
                grid.append(QPoint(x, y));
        const QPoint middle(200, 200);
        QTest::newRow("grid: right of the middle") << grid << middle << middle << ArrowRoutes::Right << QPoint(300, 200);
        QTest::newRow("grid: left of the middle") << grid << middle << middle << ArrowRoutes::Left << QPoint(100, 200);
        QTest::newRow("grid: above the middle") << grid << middle << middle << ArrowRoutes::Up << QPoint(200, 100);
        QTest::newRow("grid: below the middle") << grid << middle << middle << ArrowRoutes::Down << QPoint(200, 300);
        QTest::newRow("grid: up from the right") << grid << middle << QPoint(300, 200) << ArrowRoutes::Up
                                                 << QPoint(300, 100);
        QTest::newRow("grid: right of the top left") << grid << middle << QPoint(100, 100) << ArrowRoutes::Right
                                                     << QPoint(200, 100);
        QTest::newRow("grid: below the top left") << grid << middle << QPoint(100, 100) << ArrowRoutes::Down
                                                  << QPoint(100, 200);
        QTest::newRow("grid: nothing left of the top left") << grid << middle << QPoint(100, 100)
                                                            << ArrowRoutes::Left << None;
        QTest::newRow("grid: nothing above the top left") << grid << middle << QPoint(100, 100) << ArrowRoutes::Up
                                                          << None;
        QTest::newRow("grid: nothing right of the right") << grid << middle << QPoint(300, 200)
                                                          << ArrowRoutes::Right << None;
        // A cursor moved off the places a pixel at a time: the nearest way
        // along the arrow, the first in reading order of those as near.
        QTest::newRow("grid: right from between") << grid << middle << QPoint(150, 100) << ArrowRoutes::Right
                                                  << QPoint(200, 100);
        QTest::newRow("grid: down from between") << grid << middle << QPoint(150, 100) << ArrowRoutes::Down
                                                 << QPoint(100, 200);

        // One area in the top left corner, the cursor far down the right.
        const QList<QPoint> corner{QPoint(50, 60)};
        const QPoint far(300, 300);
        QTest::newRow("corner: more left than up") << corner << far << far << ArrowRoutes::Left << corner[0];
        QTest::newRow("corner: not up") << corner << far << far << ArrowRoutes::Up << None;
        QTest::newRow("corner: not right") << corner << far << far << ArrowRoutes::Right << None;
        QTest::newRow("corner: not down") << corner << far << far << ArrowRoutes::Down << None;
        const QPoint diagonal(250, 260);
        QTest::newRow("corner: on the diagonal, across") << corner << diagonal << diagonal << ArrowRoutes::Left
                                                         << corner[0];
        QTest::newRow("corner: on the diagonal, not up") << corner << diagonal << diagonal << ArrowRoutes::Up
                                                         << None;

        // The only area: from it, nothing any way.
        const QList<QPoint> one{QPoint(10, 10)};
        for (auto d : {ArrowRoutes::Left, ArrowRoutes::Right, ArrowRoutes::Up, ArrowRoutes::Down})
            QTest::addRow("alone: way %d", int(d)) << one << one[0] << one[0] << d << None;
    }

    void neighbourThatWay()
    {
        QFETCH(QList<QPoint>, places);
        QFETCH(QPoint, origin);
        QFETCH(QPoint, from);
        QFETCH(ArrowRoutes::Direction, direction);
        QFETCH(QPoint, expected);
        const ArrowRoutes routes(std::vector<QPoint>(places.begin(), places.end()), origin);
        QCOMPARE(TargetPoint(routes, places, from, direction), expected);
    }

    // Which place the first press right goes to among those lying that
    // way. A row of five right of the cursor: the middle one splits the rest
    // most evenly (2 and 2), the first one seen half as evenly (4 behind
    // it). A plus right of the cursor, with one place before it: the plus's
    // middle splits the rest one each way but the place before it, seen
    // first, leaves all five behind it, far less evenly. A large place far
    // left of the cursor (not that way) makes the others small beside it
    // unless they are given large too.
    void firstSeenWhenLargeAndEvenEnough_data()
    {
        QTest::addColumn<QList<QPoint>>("places");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("expected");
        const QList<QPoint> row{QPoint(300, 200), QPoint(310, 200), QPoint(320, 200), QPoint(330, 200),
                                QPoint(340, 200), QPoint(20, 200)};
        QTest::newRow("row, small: the most even") << row << QList<int>{100, 100, 100, 100, 100, 10000} << 2;
        QTest::newRow("row, the first seen large: it") << row << QList<int>{1000, 100, 100, 100, 100, 10000} << 0;
        QTest::newRow("row, another large: the most even")
            << row << QList<int>{100, 1000, 100, 100, 100, 10000} << 2;
        QTest::newRow("row, no sizes: the most even") << row << QList<int>{} << 2;
        const QList<QPoint> plus{QPoint(300, 200), QPoint(400, 200), QPoint(450, 200), QPoint(350, 200),
                                 QPoint(400, 170), QPoint(400, 230), QPoint(20, 200)};
        QTest::newRow("plus, small: its middle") << plus << QList<int>{100, 100, 100, 100, 100, 100, 10000} << 1;
        QTest::newRow("plus, the first seen large but far less even: the middle")
            << plus << QList<int>{5000, 100, 100, 100, 100, 100, 10000} << 1;
    }

    void firstSeenWhenLargeAndEvenEnough()
    {
        QFETCH(QList<QPoint>, places);
        QFETCH(QList<int>, sizes);
        QFETCH(int, expected);
        const ArrowRoutes routes(std::vector<QPoint>(places.begin(), places.end()), QPoint(200, 200),
                                 std::vector<int>(sizes.begin(), sizes.end()));
        QCOMPARE(routes.Target(QPoint(200, 200), ArrowRoutes::Right), expected);
    }

    // Fifteen areas in a row: pressing toward any of them from one end
    // halves the way left at every press, where stepping to the nearest
    // would take up to fifteen.
    void longRowsTakeFewPresses()
    {
        std::vector<QPoint> row;
        for (int i = 1; i <= 15; ++i)
            row.push_back(QPoint(10 * i, 50));
        const QPoint origin(0, 50);
        const ArrowRoutes routes(row, origin);
        for (int goal = 0; goal < 15; ++goal) {
            const int presses = Presses(routes, row, origin, goal);
            QVERIFY2(presses >= 1 && presses <= 4, qPrintable(QStringLiteral("to %1: %2").arg(goal).arg(presses)));
        }
    }

    // Whatever the layout and wherever the child starts, pressing the arrow
    // toward an area always gets there, each press going the way pressed.
    void pressingTowardAlwaysArrives()
    {
        QRandomGenerator random(28);
        int replaced = 0;
        for (int layout = 0; layout < 300; ++layout) {
            const int count = random.bounded(2, 41);
            std::vector<QPoint> places;
            while (static_cast<int>(places.size()) < count) {
                const QPoint p(random.bounded(25, 528), random.bounded(25, 456));
                if (std::find(places.begin(), places.end(), p) == places.end())
                    places.push_back(p);
            }
            // Half the time the child starts on an area, else between them.
            const QPoint origin = random.bounded(2) ? places[static_cast<size_t>(random.bounded(count))]
                                                    : QPoint(random.bounded(25, 528), random.bounded(25, 456));
            const ArrowRoutes routes(places, origin);
            replaced += routes.Replaced();
            std::vector<QPoint> starts = places;
            starts.push_back(origin);
            for (const QPoint &from : starts) {
                for (int goal = 0; goal < count; ++goal) {
                    const int presses = Presses(routes, places, from, goal);
                    if (presses < 0)
                        QFAIL(qPrintable(QStringLiteral("layout %1: from (%2, %3) to (%4, %5) never arrives")
                                             .arg(layout)
                                             .arg(from.x())
                                             .arg(from.y())
                                             .arg(places[static_cast<size_t>(goal)].x())
                                             .arg(places[static_cast<size_t>(goal)].y())));
                }
            }
        }
        // Some of these layouts have tree steps a person would go round in
        // a circle on, so the check above covers their replacement too.
        QVERIFY(replaced > 0);
    }
};

QTEST_APPLESS_MAIN(TestArrowRoutes)
#include "tst_arrowroutes.moc"
