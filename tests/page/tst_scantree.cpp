// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageModel.h"
#include "page/ScanTree.h"
#include "support/Drawings.h"

#include <QTest>

namespace {

const QRect View(0, 0, 500, 200);

ScanTree::Item Box(int x, int y, int size = 100)
{
    return {QPoint(x, y), QRect(x - 5, y - 5, 11, 11), size};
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
        items.push_back({QPoint(250, 30), View.adjusted(0, 0, -10, -10), 9000});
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
            items.push_back({page.Anchor(a), page.Bounds(a), page.VisibleSize(a)});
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
