// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says of the page, word for word: where things lie, how
// large an area sounds, what lies under the cursor, the arrows that find
// nothing, and the pencils' and the scan's names.
#include "page/PageModel.h"
#include "page/PageWords.h"
#include "page/Palette.h"

#include <QPainter>
#include <QTest>

namespace {

const QRect SeasonView(25, 25, 503, 431);

// White rectangles on black, each its own area, the view the whole image.
QImage Areas(const std::vector<QRect> &rects)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (const QRect &r : rects)
        painter.fillRect(r, Qt::white);
    return image;
}

} // namespace

class TestPageWords : public QObject {
    Q_OBJECT

private slots:
    void nothingThatWay_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("said");
        QTest::newRow("left") << int(ArrowRoutes::Left) << QStringLiteral("Nessuna area da colorare più a sinistra");
        QTest::newRow("right") << int(ArrowRoutes::Right) << QStringLiteral("Nessuna area da colorare più a destra");
        QTest::newRow("up") << int(ArrowRoutes::Up) << QStringLiteral("Nessuna area da colorare più in alto");
        QTest::newRow("down") << int(ArrowRoutes::Down) << QStringLiteral("Nessuna area da colorare più in basso");
    }

    void nothingThatWay()
    {
        QFETCH(int, direction);
        QFETCH(QString, said);
        QCOMPARE(PageWords::NothingThatWay(ArrowRoutes::Direction(direction)), said);
    }

    // An area under 300 visible pixels sounds small, one of 10000 or more
    // large, one between them neither.
    void sizeWords_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("said");
        QTest::newRow("299 pixels") << QSize(13, 23) << QStringLiteral("Area bianca piccola, al centro");
        QTest::newRow("300 pixels") << QSize(15, 20) << QStringLiteral("Area bianca, al centro");
        QTest::newRow("9999 pixels") << QSize(99, 101) << QStringLiteral("Area bianca, al centro");
        QTest::newRow("10000 pixels") << QSize(100, 100) << QStringLiteral("Area bianca grande, al centro");
    }

    void sizeWords()
    {
        QFETCH(QSize, size);
        QFETCH(QString, said);
        const QImage image = Areas({QRect(QPoint(200 - size.width() / 2, 200 - size.height() / 2), size)});
        const PageModel page(image, image.rect());
        QCOMPARE(PageWords::Area(page, page.AreaAt(QPoint(200, 200))), said);
    }

    // Under the cursor: an area with its place in Page Down's order, the
    // outline, a speck, and the pixel when a step stayed in the area.
    void underTheCursor()
    {
        QImage image = Areas({QRect(20, 20, 100, 60), QRect(280, 20, 100, 60), QRect(150, 300, 100, 80)});
        image.setPixel(200, 200, qRgb(255, 255, 255));
        const PageModel page(image, image.rect());
        QCOMPARE(PageWords::UnderCursor(page, QPoint(60, 50), false),
                 QStringLiteral("Area bianca, in alto a sinistra, 1 di 3"));
        QCOMPARE(PageWords::UnderCursor(page, QPoint(330, 50), false),
                 QStringLiteral("Area bianca, in alto a destra, 2 di 3"));
        QCOMPARE(PageWords::UnderCursor(page, QPoint(200, 340), false),
                 QStringLiteral("Area bianca, in basso, 3 di 3"));
        QCOMPARE(PageWords::UnderCursor(page, QPoint(200, 340), true), QStringLiteral("Punto 200, 340"));
        QCOMPARE(PageWords::UnderCursor(page, QPoint(5, 390), false), QStringLiteral("Contorno nero, in basso a sinistra"));
        QCOMPARE(PageWords::UnderCursor(page, QPoint(200, 200), false), QStringLiteral("Puntino bianco, al centro"));
        QCOMPARE(PageWords::UnderCursor(page, QPoint(-5, 5), false), QString());
    }

    // The words of each colour: on its own, and for an area or a pencil.
    void colours()
    {
        const Palette::Entry *red = Palette::ForPencil(10);
        QVERIFY(red);
        QCOMPARE(PageWords::Pencil(*red), QStringLiteral("Matita rossa"));
        QCOMPARE(PageWords::Pencil(*Palette::ForPencil(1)), QStringLiteral("Matita marrone"));
        QCOMPARE(PageWords::CurrentColour(red->colour), QStringLiteral("Colore attuale: rosso"));
        QCOMPARE(PageWords::Filled(qRgb(255, 255, 0)), QStringLiteral("Colorata di giallo"));
        QCOMPARE(PageWords::AlreadyThatColour(qRgb(255, 255, 0)), QStringLiteral("Già di questo colore: giallo"));
        QCOMPARE(PageWords::AreaColour(qRgb(255, 255, 0)), QStringLiteral("gialla"));
        QCOMPARE(PageWords::Colour(qRgb(1, 2, 3)), QString());
        QCOMPARE(PageWords::Undone(true), QStringLiteral("Annullato"));
        QCOMPARE(PageWords::Undone(false), QStringLiteral("Niente da annullare"));
        QCOMPARE(PageWords::Redone(true), QStringLiteral("Ripristinato"));
        QCOMPARE(PageWords::Redone(false), QStringLiteral("Niente da ripristinare"));
    }

    void places_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("words");
        QTest::newRow("top left third") << QPoint(30, 30) << QStringLiteral("in alto a sinistra");
        QTest::newRow("top right third") << QPoint(520, 40) << QStringLiteral("in alto a destra");
        QTest::newRow("left") << QPoint(40, 240) << QStringLiteral("a sinistra");
        QTest::newRow("right") << QPoint(500, 240) << QStringLiteral("a destra");
        QTest::newRow("middle") << QPoint(276, 240) << QStringLiteral("al centro");
        QTest::newRow("bottom") << QPoint(276, 440) << QStringLiteral("in basso");
    }

    void places()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, words);
        QCOMPARE(PageWords::Place(point, SeasonView), words);
    }

    // The scan's names of a group of pencils and of a part of the drawing.
    void scanNames()
    {
        QCOMPARE(PageWords::PencilGroup({"marrone", "arancione"}), QStringLiteral("Matite marrone, arancione"));
        QCOMPARE(PageWords::DrawingPart(QPoint(30, 440), SeasonView), QStringLiteral("Parte in basso a sinistra"));
    }
};

QTEST_MAIN(TestPageWords)
#include "tst_pagewords.moc"
