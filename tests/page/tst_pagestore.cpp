// SPDX-License-Identifier: GPL-3.0-or-later
// The pages kept, each as the change from it to its clean page.
#include "page/PageStore.h"

#include <QTest>

namespace {

const QRgb White = qRgb(255, 255, 255);

QImage Clean()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(White);
    return image;
}

// A page with `rows` rows coloured, kept from the time `stamp`.
PageChange Page(int rows, quint64 stamp)
{
    QImage coloured = Clean();
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < coloured.width(); x += 2)
            coloured.setPixel(x, y, qRgb(255, 0, 0));
    PageChange page;
    PageChange::Diff(coloured, Clean(), page);
    page.stamp = stamp;
    return page;
}

} // namespace

class TestPageStore : public QObject {
    Q_OBJECT

private slots:
    // A key keeps one page: the newer replaces the older, and the count of
    // bytes drops by what the older held.
    void newerReplacesOlder()
    {
        PageStore store;
        store.Keep(0, Page(40, 1));
        const std::size_t one = store.Bytes();
        store.Keep(0, Page(4, 2));
        QCOMPARE(store.Count(), std::size_t(1));
        QCOMPARE(store.Bytes(), Page(4, 2).Bytes());
        QVERIFY(store.Bytes() < one);
        std::optional<PageChange> back = store.Take(0, Clean());
        QVERIFY(back);
        QCOMPARE(back->stamp, quint64(2));
        QCOMPARE(store.Bytes(), std::size_t(0));
        QVERIFY(!store.Take(0, Clean()));
    }

    // The oldest by the time it was left goes first, whatever the order of
    // keeping.
    void oldestGoesFirst()
    {
        PageStore store;
        store.Keep(2, Page(3, 30));
        store.Keep(0, Page(3, 10));
        store.Keep(1, Page(3, 20));
        QString order;
        while (const PageChange *oldest = store.Oldest()) {
            order += QString::number(oldest->stamp) + QLatin1Char(' ');
            store.ForgetOldest();
        }
        QCOMPARE(order, QStringLiteral("10 20 30 "));
        QCOMPARE(store.Bytes(), std::size_t(0));
    }

    // A page kept for another drawing does not come back, and goes.
    void otherDrawingDropped()
    {
        PageStore store;
        store.Keep(0, Page(10, 1));
        QImage other = Clean();
        other.setPixel(0, 0, qRgb(0, 0, 0));
        QVERIFY(!store.Take(0, other));
        QCOMPARE(store.Count(), std::size_t(0));
        QCOMPARE(store.Bytes(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestPageStore)
#include "tst_pagestore.moc"
