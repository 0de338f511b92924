// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageModel.h"
#include "page/ScanTree.h"
#include "support/Drawings.h"

#include <QTest>

namespace {

const QRect View(0, 0, 500, 200);

ScanTree::Item Box(int x, int y, int size = 100)
{
    return {QPoint(x, y), QRect(x - 5, y - 5, 11, 11), size, {}, -1};
}

ScanTree::Item Part(const char *scene, int x, int y, int size = 100, int bunch = -1)
{
    return {QPoint(x, y), QRect(x - 5, y - 5, 11, 11), size, QString::fromLatin1(scene), bunch};
}

// Every item under a node.
void Collect(const ScanTree &tree, int node, QList<int> &items)
{
    const ScanTree::Node &n = tree.At(node);
    if (n.item >= 0)
        items.append(n.item);
    for (int child : n.children)
        Collect(tree, child, items);
}

QRect AnchorBox(const ScanTree &tree, const std::vector<ScanTree::Item> &items, int node)
{
    QList<int> under;
    Collect(tree, node, under);
    QRect box;
    for (int i : under)
        box |= QRect(items[static_cast<size_t>(i)].anchor, QSize(1, 1));
    return box;
}

// What any tree must be: each item under exactly one leaf, no group of
// one, each group's rectangle round its items', and the groups side by
// side apart on the page: no group's anchors reach into a sibling's.
void CheckShape(const ScanTree &tree, const std::vector<ScanTree::Item> &items)
{
    QList<int> all;
    Collect(tree, 0, all);
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        expected.append(i);
    QCOMPARE(all, expected);
    for (int node = 1; node < tree.NodeCount(); ++node) {
        const ScanTree::Node &n = tree.At(node);
        QVERIFY((n.item >= 0) != !n.children.empty());
        if (n.item >= 0) {
            QCOMPARE(n.bounds, items[static_cast<size_t>(n.item)].bounds);
            continue;
        }
        QVERIFY2(n.children.size() >= 2, "a group of one");
        QRect round;
        for (int child : n.children)
            round |= tree.At(child).bounds;
        QCOMPARE(n.bounds, round);
    }
    for (int node = 0; node < tree.NodeCount(); ++node) {
        const std::vector<int> &children = tree.At(node).children;
        for (size_t a = 0; a < children.size(); ++a)
            for (size_t b = a + 1; b < children.size(); ++b) {
                if (tree.At(children[a]).item >= 0 || tree.At(children[b]).item >= 0)
                    continue;
                QVERIFY2(!AnchorBox(tree, items, children[a]).intersects(AnchorBox(tree, items, children[b])),
                         qPrintable(QStringLiteral("groups %1 and %2 overlap").arg(children[a]).arg(children[b])));
            }
    }
}

// The fewest steps in all to n items under one group, whatever its shape:
// each child in place i costs i to each item under it.
int FewestSteps(int n)
{
    std::vector<int> best(static_cast<size_t>(n) + 1, 0);
    for (int m = 2; m <= n; ++m) {
        // The children's sizes, largest first, as a run: dp over what is left.
        std::vector<std::vector<int>> left(static_cast<size_t>(m) + 1, std::vector<int>(static_cast<size_t>(m) + 2, 1 << 29));
        for (int place = m + 1; place >= 1; --place)
            left[0][static_cast<size_t>(place)] = 0;
        for (int rest = 1; rest <= m; ++rest)
            for (int place = m; place >= 1; --place)
                for (int k = 1; k <= rest && (place > 1 || k < m); ++k)
                    left[static_cast<size_t>(rest)][static_cast<size_t>(place)] =
                        std::min(left[static_cast<size_t>(rest)][static_cast<size_t>(place)],
                                 place * k + best[static_cast<size_t>(k)] + left[static_cast<size_t>(rest - k)][static_cast<size_t>(place) + 1]);
        best[static_cast<size_t>(m)] = left[static_cast<size_t>(m)][1];
    }
    return best[static_cast<size_t>(n)];
}

// The steps to every item of a group, less those to the group itself.
int StepsUnder(const ScanTree &tree, int node, int base)
{
    const ScanTree::Node &n = tree.At(node);
    if (n.item >= 0)
        return tree.Steps(n.item) - base;
    int sum = 0;
    for (int child : n.children)
        sum += StepsUnder(tree, child, base);
    return sum;
}

} // namespace

class TestScanTree : public QObject {
    Q_OBJECT

private slots:
    // Two clusters of three: a group each, the left one first, the larger
    // area first within each. Steps count the drawing, the group's place,
    // the area's place.
    void stepsCountEveryHighlight_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("steps");
        QTest::newRow("left, largest") << 1 << 1 + 1 + 1;
        QTest::newRow("left, middle") << 0 << 1 + 1 + 2;
        QTest::newRow("left, smallest") << 2 << 1 + 1 + 3;
        QTest::newRow("right, largest") << 5 << 1 + 2 + 1;
        QTest::newRow("right, middle") << 3 << 1 + 2 + 2;
        QTest::newRow("right, smallest") << 4 << 1 + 2 + 3;
    }

    void stepsCountEveryHighlight()
    {
        QFETCH(int, item);
        QFETCH(int, steps);
        const std::vector<ScanTree::Item> items{Box(50, 50, 200),  Box(60, 80, 900),  Box(40, 120, 100),
                                                Box(400, 60, 500), Box(420, 100, 50), Box(380, 140, 700)};
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        QCOMPARE(tree.At(0).children.size(), size_t(2));
        QCOMPARE(tree.Steps(item), steps);
    }

    // The sky stretches over the whole picture: no part holds it, so it
    // comes first, before the parts.
    void wideAreasFirst()
    {
        std::vector<ScanTree::Item> items{Box(50, 50), Box(60, 80), Box(40, 120), Box(400, 60), Box(420, 100)};
        items.push_back({QPoint(250, 30), View.adjusted(0, 0, -10, -10), 9000, {}, -1});
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        QCOMPARE(tree.At(tree.At(0).children.front()).item, 5);
        QCOMPARE(tree.Steps(5), 2);
        for (int i = 0; i < 5; ++i)
            QVERIFY(tree.Steps(i) >= 4);
    }

    // Four together and one far off: the one is not a group of its own.
    void loneAreaIsNoGroup()
    {
        const std::vector<ScanTree::Item> items{Box(50, 50), Box(60, 80), Box(40, 120), Box(70, 140), Box(450, 100)};
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        const std::vector<int> &top = tree.At(0).children;
        QCOMPARE(top.size(), size_t(2));
        QCOMPARE(tree.At(top[1]).item, 4);
        QCOMPARE(tree.Steps(4), 3);
    }

    void fewAreasNeedNoGroup()
    {
        const std::vector<ScanTree::Item> items{Box(50, 50, 10), Box(450, 100, 30)};
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        QCOMPARE(tree.Steps(1), 2);
        QCOMPARE(tree.Steps(0), 3);
        const ScanTree none({}, View);
        QCOMPARE(none.NodeCount(), 1);
        QVERIFY(none.At(0).children.empty());
    }

    // Parts of scenes: the drawing opens to the scenes, the one with the
    // most parts first, each said by its scene; a scene of one part is the
    // part; within a scene side by side while few, the larger first.
    void scenesFirst()
    {
        const std::vector<ScanTree::Item> items{
            Part("house", 100, 100, 500), Part("house", 120, 60, 900), Part("house", 90, 130, 200),
            Part("sky", 300, 20, 5000),   Part("tree", 400, 100, 300), Part("tree", 420, 60, 800),
            Part("tree", 410, 150, 100),  Part("tree", 380, 120, 50),
        };
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        const std::vector<int> &top = tree.At(0).children;
        QCOMPARE(top.size(), size_t(3));
        QCOMPARE(tree.At(top[0]).kind, ScanTree::Kind::Scene);
        QCOMPARE(tree.At(top[0]).scene, QStringLiteral("tree"));
        QCOMPARE(tree.At(top[1]).scene, QStringLiteral("house"));
        QCOMPARE(tree.At(top[2]).item, 3); // the sky, alone in its scene
        QCOMPARE(tree.Steps(3), 1 + 3);
        // The tree's crown, the largest of four side by side.
        QCOMPARE(tree.Steps(5), 1 + 1 + 1);
        QCOMPARE(tree.Steps(7), 1 + 1 + 4);
        QCOMPARE(tree.Steps(0), 1 + 2 + 2);
    }

    // A scene of many parts is cut along straight lines only as far as it
    // saves steps, and then as far as any layout can: no group of one, each
    // side's anchors apart from its siblings'. Table: how many parts, in a
    // row or in a grid.
    void largeSceneFewestSteps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("grid");
        QTest::newRow("4 in a row: side by side") << 4 << false;
        QTest::newRow("5 in a row") << 5 << false;
        QTest::newRow("9 in a row") << 9 << false;
        QTest::newRow("12 in a grid") << 12 << true;
        QTest::newRow("30 in a grid") << 30 << true;
        QTest::newRow("47 in a grid") << 47 << true;
    }

    void largeSceneFewestSteps()
    {
        QFETCH(int, count);
        QFETCH(bool, grid);
        std::vector<ScanTree::Item> items;
        for (int i = 0; i < count; ++i)
            items.push_back(grid ? Part("hills", 20 + (i % 8) * 55 + (i / 8) * 3, 20 + (i / 8) * 30 + (i % 8), 100)
                                 : Part("hills", 20 + i * 60, 100, 100));
        items.push_back(Part("sky", 250, 10, 9000)); // two scenes: the hills a group of their own
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        const int hills = tree.At(0).children.front();
        QCOMPARE(tree.At(hills).scene, QStringLiteral("hills"));
        QCOMPARE(StepsUnder(tree, hills, 2), FewestSteps(count));
        if (count <= 4)
            QCOMPARE(tree.At(hills).children.size(), size_t(count));
        else
            QVERIFY(tree.At(hills).children.size() < size_t(count));
    }

    // A blossom's petals stay together where that costs no step, and the
    // group that is one whole blossom is one bunch: here a group of three
    // first is quickest, and three leaves in a row would do as well.
    void blossomTogether()
    {
        std::vector<ScanTree::Item> items;
        for (int p = 0; p < 3; ++p)
            items.push_back(Part("tree", 60 + (p % 2) * 12, 60 + (p / 2) * 12, 25, 7));
        for (int l = 0; l < 4; ++l)
            items.push_back(Part("tree", 300 + l * 40, 100 + l, 400));
        items.push_back(Part("sky", 250, 10, 9000));
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        const int scene = tree.At(0).children.front();
        QCOMPARE(StepsUnder(tree, scene, 2), FewestSteps(7));
        const int first = tree.At(scene).children.front();
        QCOMPARE(tree.At(first).kind, ScanTree::Kind::Bunch);
        QList<int> under;
        Collect(tree, first, under);
        std::sort(under.begin(), under.end());
        QCOMPARE(under, QList<int>({0, 1, 2}));
        for (int node = 1; node < tree.NodeCount(); ++node)
            QVERIFY(node == first || tree.At(node).kind != ScanTree::Kind::Bunch);
    }

    // Areas of no scene among scenes: after the scenes, by place.
    void areasOfNoSceneLast()
    {
        const std::vector<ScanTree::Item> items{Part("house", 100, 100), Part("house", 120, 60), Box(400, 60),
                                                Box(420, 100), Box(440, 140)};
        const ScanTree tree(items, View);
        CheckShape(tree, items);
        const std::vector<int> &top = tree.At(0).children;
        QCOMPARE(top.size(), size_t(2));
        QCOMPARE(tree.At(top[0]).kind, ScanTree::Kind::Scene);
        QCOMPARE(tree.At(top[1]).kind, ScanTree::Kind::Place);
        QCOMPARE(tree.At(top[1]).children.size(), size_t(3));
    }

    void seasons_data()
    {
        QTest::addColumn<int>("season");
        QTest::newRow("spring") << 0;
        QTest::newRow("summer") << 1;
        QTest::newRow("autumn") << 2;
        QTest::newRow("winter") << 3;
    }

    void seasons()
    {
        QFETCH(int, season);
        const QImage canvas = Drawings::SeasonCanvas(season);
        QVERIFY(!canvas.isNull());
        const PageModel page(canvas, QRect(25, 25, 503, 431));
        std::vector<ScanTree::Item> items;
        for (int a : page.Colourable())
            items.push_back({page.Anchor(a), page.Bounds(a), page.VisibleSize(a), {}, -1});
        const ScanTree &tree = page.Scan();
        QCOMPARE(tree.ItemCount(), static_cast<int>(items.size()));
        CheckShape(tree, items);
        // The sky is every page's first choice.
        const int first = tree.At(tree.At(0).children.front()).item;
        QVERIFY(first >= 0);
        for (int a : page.Colourable())
            QVERIFY(page.VisibleSize(a) <= page.VisibleSize(page.Colourable()[static_cast<size_t>(first)]));
    }
};

QTEST_APPLESS_MAIN(TestScanTree)
#include "tst_scantree.moc"
