// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says of the page, word for word: where things lie, how
// large an area sounds, what lies under the cursor, the arrows that find
// nothing, and the pencils' and the scan's names.
#include "page/PageModel.h"
#include "page/PageWords.h"
#include "page/Palette.h"
#include "support/Drawings.h"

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

    void locationWords_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("words");
        // The view's thirds: columns from x 193 and 361, rows from y 169
        // and 313.
        QTest::newRow("top left corner") << QPoint(25, 25) << QStringLiteral("in alto a sinistra");
        QTest::newRow("last of the top left") << QPoint(192, 168) << QStringLiteral("in alto a sinistra");
        QTest::newRow("first of the middle") << QPoint(193, 169) << QStringLiteral("al centro");
        QTest::newRow("last of the middle") << QPoint(360, 312) << QStringLiteral("al centro");
        QTest::newRow("first of the bottom right") << QPoint(361, 313) << QStringLiteral("in basso a destra");
        QTest::newRow("top") << QPoint(276, 100) << QStringLiteral("in alto");
        QTest::newRow("top right") << QPoint(500, 30) << QStringLiteral("in alto a destra");
        QTest::newRow("left") << QPoint(30, 240) << QStringLiteral("a sinistra");
        QTest::newRow("right") << QPoint(527, 240) << QStringLiteral("a destra");
        QTest::newRow("bottom left") << QPoint(25, 455) << QStringLiteral("in basso a sinistra");
        QTest::newRow("bottom") << QPoint(276, 455) << QStringLiteral("in basso");
        QTest::newRow("out of view, beyond the bottom right") << QPoint(700, 500)
                                                              << QStringLiteral("in basso a destra");
    }

    void locationWords()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, words);
        QCOMPARE(PageWords::Place(point, SeasonView), words);
    }

    void locationOfAnArea()
    {
        QImage image(90, 90, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter(&image).fillRect(61, 64, 25, 20, Qt::yellow);
        const PageModel page(image, image.rect());
        QCOMPARE(PageWords::Location(page, page.AreaAt(QPoint(70, 70))), QStringLiteral("in basso a destra"));
        QCOMPARE(PageWords::Location(page, page.AreaAt(QPoint(10, 10))), QStringLiteral("tutt'intorno"));
        QCOMPARE(PageWords::Location(page, -1), QString());
        // A season's sky lies all around, wherever the cursor lands in it;
        // the door, below the middle, by its own middle.
        for (int season = 0; season < 4; ++season) {
            const PageModel seasonPage(Drawings::SeasonCanvas(season), SeasonView);
            int sky = 0; // the largest area
            for (int a = 1; a < seasonPage.AreaCount(); ++a)
                if (seasonPage.VisibleSize(a) > seasonPage.VisibleSize(sky))
                    sky = a;
            QCOMPARE(PageWords::Location(seasonPage, sky), QStringLiteral("tutt'intorno"));
            QCOMPARE(PageWords::Location(seasonPage, seasonPage.AreaAt(QPoint(season == 1 ? 238 : 234, 320))),
                     QStringLiteral("in basso"));
        }
    }

    // The scan's names of a group of pencils and of a part of the drawing.
    void scanNames()
    {
        QCOMPARE(PageWords::PencilGroup({"marrone", "arancione"}), QStringLiteral("Matite marrone, arancione"));
        QCOMPARE(PageWords::DrawingPart(QPoint(30, 440), SeasonView), QStringLiteral("Parte in basso a sinistra"));
    }

    // The scan's names of the drawing's groups by what they hold: a scene,
    // a side of one by where it lies in what it was cut from, a blossom by
    // where it lies in the view; nothing for what has no name.
    void sceneGroupNames()
    {
        const QRect hills(200, 350, 300, 100);
        QCOMPARE(PageWords::Scene(u"house"), QStringLiteral("La casa"));
        QCOMPARE(PageWords::SceneSide(u"hills", QPoint(220, 400), hills), QStringLiteral("Le colline a sinistra"));
        QCOMPARE(PageWords::SceneSide(u"tree", QPoint(480, 440), hills), QStringLiteral("L'albero in basso a destra"));
        QCOMPARE(PageWords::Bunch(u"petal", QPoint(500, 80), SeasonView), QStringLiteral("Un fiore, in alto a destra"));
        QCOMPARE(PageWords::Bunch(u"leaf-falling", QPoint(60, 440), SeasonView),
                 QStringLiteral("Una foglia che cade, in basso a sinistra"));
        QVERIFY(PageWords::Scene(u"garden").isEmpty());
        QVERIFY(PageWords::SceneSide(u"garden", QPoint(220, 400), hills).isEmpty());
        QVERIFY(PageWords::Bunch(u"cloudlet", QPoint(500, 80), SeasonView).isEmpty());
    }
};

QTEST_MAIN(TestPageWords)
#include "tst_pagewords.moc"
