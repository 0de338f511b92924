// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/FillAreas.h"
#include "platform/imaging/FloodFill.h"
#include "support/Drawings.h"

#include <QTest>
#include <array>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

// Rows of characters: '.' white, '#' black, 'r' red.
QImage FromRows(const QStringList &rows)
{
    QImage image(static_cast<int>(rows.first().size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QChar c = rows[y][x];
            image.setPixel(x, y, c == QLatin1Char('#') ? Black : c == QLatin1Char('r') ? Red : White);
        }
    return image;
}

} // namespace

class TestFillAreas : public QObject {
    Q_OBJECT

private slots:
    void numberedInReadingOrderOfFirstVisiblePixel()
    {
        // The window is columns 1 to 5 of rows 0 to 2. The white columns 1
        // and 5 meet only below it and are one area; the white pixel at
        // (3, 0) is an area of its own; the red pixel and the black border
        // never show and are no areas.
        const QImage image = FromRows({
            QStringLiteral("r.#.#.#"),
            QStringLiteral("#.###.#"),
            QStringLiteral("#.###.#"),
            QStringLiteral("#.....#"),
            QStringLiteral("#######"),
        });
        const FillAreas areas(image, QRect(1, 0, 5, 3));
        QCOMPARE(areas.Count(), 3);
        QCOMPARE(areas.First(0), QPoint(1, 0));
        QCOMPARE(areas.First(1), QPoint(2, 0));
        QCOMPARE(areas.First(2), QPoint(3, 0));
        QCOMPARE(areas.Colour(0), White);
        QCOMPARE(areas.Colour(1), Black);
        QCOMPARE(areas.Colour(2), White);
        QCOMPARE(areas.VisibleSize(0), 6);
        QCOMPARE(areas.VisibleSize(1), 8);
        QCOMPARE(areas.VisibleSize(2), 1);
        QCOMPARE(areas.At(QPoint(5, 2)), 0);
        QCOMPARE(areas.At(QPoint(4, 0)), 1);
        // Outside the window there is nothing to press.
        QCOMPARE(areas.At(QPoint(0, 0)), -1);
        QCOMPARE(areas.At(QPoint(1, 3)), -1);
        QCOMPARE(areas.First(3), QPoint(-1, -1));
        // Rows of the window, for passes over all of it.
        QCOMPARE(areas.Visible(), QRect(1, 0, 5, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 1; x <= 5; ++x)
                QCOMPARE(areas.LabelRow(y)[x - 1], areas.At(QPoint(x, y)));
        QVERIFY(!areas.LabelRow(3));
        QVERIFY(!areas.LabelRow(-1));
        // And as runs: each the longest of one area, row by row from the left.
        const std::vector<std::array<int, 4>> runs{{0, 1, 1, 0}, {0, 2, 1, 1}, {0, 3, 1, 2}, {0, 4, 1, 1},
                                                   {0, 5, 1, 0}, {1, 1, 1, 0}, {1, 2, 3, 1}, {1, 5, 1, 0},
                                                   {2, 1, 1, 0}, {2, 2, 3, 1}, {2, 5, 1, 0}};
        QCOMPARE(areas.Runs().size(), runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            const FillAreas::Run &run = areas.Runs()[i];
            QCOMPARE((std::array<int, 4>{run.y, run.x, run.n, run.area}), runs[i]);
        }
    }

    void nextAndPreviousGoRoundTheEnds_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::newRow("first area") << QPoint(0, 0) << 1 << 2;
        QTest::newRow("middle area") << QPoint(2, 0) << 2 << 0;
        QTest::newRow("last area") << QPoint(3, 1) << 0 << 1;
        QTest::newRow("outside the window") << QPoint(9, 9) << 0 << 2;
    }

    void nextAndPreviousGoRoundTheEnds()
    {
        QFETCH(QPoint, from);
        QFETCH(int, next);
        QFETCH(int, previous);
        const FillAreas areas(FromRows({QStringLiteral("..#."), QStringLiteral("###.")}), QRect(0, 0, 4, 2));
        QCOMPARE(areas.Count(), 3);
        QCOMPARE(areas.Next(from), next);
        QCOMPARE(areas.Previous(from), previous);
    }

    void nothingToNumber()
    {
        const QImage white = FromRows({QStringLiteral("..."), QStringLiteral("...")});
        for (const QRect &window : {QRect(), QRect(5, 5, 2, 2)}) {
            const FillAreas none(white, window);
            QCOMPARE(none.Count(), 0);
            QCOMPARE(none.Next(QPoint(0, 0)), -1);
            QCOMPARE(none.Previous(QPoint(0, 0)), -1);
            QCOMPARE(none.At(QPoint(0, 0)), -1);
        }
        // Only 32-bit images, as the fill.
        const FillAreas indexed(white.convertToFormat(QImage::Format_Indexed8), white.rect());
        QCOMPARE(indexed.Count(), 0);
    }

    // The fill's 32-bit formats are numbered alike, as whole 32-bit words.
    void thirtyTwoBitFormats_data()
    {
        QTest::addColumn<QImage>("image");
        const QImage rgb = FromRows({QStringLiteral("..#."), QStringLiteral("###.")});
        QTest::newRow("RGB32") << rgb;
        QTest::newRow("ARGB32") << rgb.convertToFormat(QImage::Format_ARGB32);
    }

    void thirtyTwoBitFormats()
    {
        QFETCH(QImage, image);
        const FillAreas areas(image, image.rect());
        QCOMPARE(areas.Count(), 3);
        QCOMPARE(areas.First(2), QPoint(3, 0));
        QCOMPARE(areas.VisibleSize(1), 4);
    }

    // On every season's page, filling an area's first pixel changes, in
    // view, exactly the pixels numbered as that area.
    void seasonsAgreeWithTheFill_data()
    {
        QTest::addColumn<int>("season");
        QTest::newRow("spring") << 0;
        QTest::newRow("summer") << 1;
        QTest::newRow("autumn") << 2;
        QTest::newRow("winter") << 3;
    }

    void seasonsAgreeWithTheFill()
    {
        QFETCH(int, season);
        const QImage canvas = Drawings::SeasonCanvas(season);
        QVERIFY(!canvas.isNull());
        const QRect visible(25, 25, 503, 431);
        const FillAreas areas(canvas, visible);
        QVERIFY(areas.Count() > 10);
        for (int a = 0; a < areas.Count(); ++a) {
            QImage filled = canvas;
            const QPoint first = areas.First(a);
            QCOMPARE(areas.At(first), a);
            QVERIFY(Platform::ExtFloodFill(filled, first.x(), first.y(), canvas.pixel(first), qRgb(1, 2, 3)).isValid());
            int changed = 0;
            for (int y = visible.top(); y <= visible.bottom(); ++y) {
                const auto *before = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
                const auto *after = reinterpret_cast<const QRgb *>(filled.constScanLine(y));
                for (int x = visible.left(); x <= visible.right(); ++x) {
                    const bool inArea = areas.At(QPoint(x, y)) == a;
                    if (inArea != (before[x] != after[x]))
                        QFAIL(qPrintable(QStringLiteral("area %1 from (%2, %3) and the fill differ at (%4, %5)")
                                             .arg(a).arg(first.x()).arg(first.y()).arg(x).arg(y)));
                    changed += inArea ? 1 : 0;
                    // No pixel in view comes before its area's first.
                    if (inArea && (y < first.y() || (y == first.y() && x < first.x())))
                        QFAIL("a pixel before its area's first");
                }
            }
            QCOMPARE(changed, areas.VisibleSize(a));
            if (a > 0) {
                const QPoint before = areas.First(a - 1);
                QVERIFY(before.y() < first.y() || (before.y() == first.y() && before.x() < first.x()));
            }
        }
        // The lone black pixel of the autumn and winter skies is an area of its own.
        if (season >= 2) {
            const int lone = areas.At(QPoint(387, 239));
            QVERIFY(lone >= 0);
            QCOMPARE(areas.VisibleSize(lone), 1);
            QCOMPARE(areas.First(lone), QPoint(387, 239));
        }
    }
};

QTEST_APPLESS_MAIN(TestFillAreas)
#include "tst_fillareas.moc"
