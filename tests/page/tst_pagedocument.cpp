// SPDX-License-Identifier: GPL-3.0-or-later
// The page on its own, with no window: a press fills and says so, the
// restart, taking back and bringing back, and the pages left that come
// back from the store the page is handed.
#include "page/PageDocument.h"
#include "page/PageModel.h"
#include "page/PageStore.h"
#include "page/PageWords.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const QRect View(25, 25, 503, 431);
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
constexpr quint32 RedColour = 0x0000FF; // &H00BBGGRR
constexpr quint32 WhiteColour = 0xFFFFFF;

// Three white boxes side by side on black.
Picture Boxes()
{
    auto image = std::make_shared<QImage>(553, 474, QImage::Format_RGB32);
    image->fill(Qt::black);
    QPainter painter(image.get());
    for (int i = 0; i < 3; ++i)
        painter.fillRect(30 + i * 160, 100, 150, 200, Qt::white);
    return image;
}

const QPoint InBox[3] = {{100, 200}, {260, 200}, {420, 200}};

struct Fixture {
    PageStore pages;
    PageDocument page{QSize(730, 517), View, pages};
    QStringList said;
    Fixture()
    {
        QObject::connect(&page, &PageDocument::Announce, &page, [this](const QString &s) { said << s; });
        page.SetPicture(Boxes(), 2);
    }
};

} // namespace

class TestPageDocument : public QObject {
    Q_OBJECT

private slots:
    // A press fills the area of the pixel's colour with the current colour,
    // reports the rectangle it changed and says what it did; the style is
    // transparent again after it.
    void pressFillsAndSays()
    {
        Fixture f;
        QSignalSpy changed(&f.page, &PageDocument::Changed);
        f.page.SetFillColor(RedColour);
        f.page.Press(InBox[1]);
        QCOMPARE(f.page.Image().pixel(InBox[1]), Red);
        QCOMPARE(f.page.Image().pixel(InBox[0]), White);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toRect(), QRect(190, 100, 150, 200));
        QCOMPARE(f.said, QStringList{QStringLiteral("Colorata di rosso")});
        QCOMPARE(f.page.FillStyle(), 1);

        // Again: nothing changes, and the child hears why.
        f.said.clear();
        f.page.Press(InBox[1]);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.said, QStringList{QStringLiteral("Già di questo colore: rosso")});
        // White on white changes nothing visible, and says so too.
        f.said.clear();
        f.page.SetFillColor(WhiteColour);
        f.page.Press(InBox[2]);
        QCOMPARE(f.said, QStringList{QStringLiteral("Già di questo colore: bianco")});
        // Off the image: nothing at all.
        f.said.clear();
        f.page.Press(QPoint(-3, 900));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.said, QStringList{});
    }

    // The surface fill paints only with a solid brush: the style the click
    // sets for it and resets after.
    void transparentStylePaintsNothing()
    {
        Fixture f;
        f.page.SetFillColor(RedColour);
        QCOMPARE(f.page.FillStyle(), 1);
        f.page.ExtFloodFill(InBox[0].x(), InBox[0].y(), WhiteColour);
        QCOMPARE(f.page.Image().pixel(InBox[0]), White);
        f.page.SetFillStyle(0);
        QCOMPARE(f.page.Point(float(InBox[0].x()) + 0.9f, float(InBox[0].y())), qint64(WhiteColour));
        f.page.ExtFloodFill(InBox[0].x(), InBox[0].y(), WhiteColour);
        QCOMPARE(f.page.Image().pixel(InBox[0]), Red);
        QCOMPARE(f.page.Point(-0.5f, 10), qint64(-1));
        QCOMPARE(f.page.Point(730, 10), qint64(-1));
    }

    // Restart is one change to take back; each step says what it did.
    void restartUndoRedo()
    {
        Fixture f;
        const QImage clean = f.page.Image();
        f.page.SetFillColor(RedColour);
        f.page.Press(InBox[0]);
        const QImage filled = f.page.Image();
        f.page.Restart();
        QCOMPARE(f.page.Image(), clean);
        f.said.clear();
        f.page.Undo();
        QCOMPARE(f.page.Image(), filled);
        f.page.Undo();
        QCOMPARE(f.page.Image(), clean);
        f.page.Undo();
        QCOMPARE(f.said, (QStringList{"Annullato", "Annullato", "Niente da annullare"}));
        f.said.clear();
        f.page.Redo();
        f.page.Redo();
        f.page.Redo();
        QCOMPARE(f.page.Image(), clean);
        QCOMPARE(f.said, (QStringList{"Ripristinato", "Ripristinato", "Niente da ripristinare"}));
        // The current colour is the page's, and a restart keeps it.
        QCOMPARE(f.page.FillColor(), RedColour);
    }

    // A page left comes back when its season opens again, on this page or
    // on a new one handed the same store, never from another store.
    void pagesLeftComeBack()
    {
        Fixture f;
        f.page.SetFillColor(RedColour);
        f.page.Press(InBox[2]);
        const QImage filled = f.page.Image();
        f.page.SetPicture(Boxes(), 3); // another season: the page is left
        QCOMPARE(f.page.Image().pixel(InBox[2]), White);
        f.page.SetPicture(Boxes(), 2);
        f.page.Undo();
        QCOMPARE(f.page.Image(), filled);

        f.page.LeavePage();
        PageDocument reopened(QSize(730, 517), View, f.pages);
        reopened.SetPicture(Boxes(), 2);
        reopened.Undo();
        QCOMPARE(reopened.Image(), filled);

        PageStore other;
        PageDocument elsewhere(QSize(730, 517), View, other);
        elsewhere.SetPicture(Boxes(), 2);
        elsewhere.Undo();
        QCOMPARE(elsewhere.Image().pixel(InBox[2]), White);
    }

    // The model follows the page: two boxes joined by a fill of the line
    // between them are one area from then on.
    void modelFollowsThePage()
    {
        Fixture f;
        QCOMPARE(int(f.page.Model().Colourable().size()), 3);
        QSignalSpy opened(&f.page, &PageDocument::Opened);
        f.page.SetFillColor(WhiteColour);
        f.page.Press(QPoint(185, 200)); // the black between the first two boxes and round them
        // Built afresh after the fill, the arrows going on from the pixel
        // pressed, where a cursor that pressed is.
        QCOMPARE(int(f.page.Model(InBox[0]).Colourable().size()), 1);
        QCOMPARE(f.page.Model().ArrowOrigin(), QPoint(185, 200));
        f.page.SetPicture(Boxes(), 2);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(int(f.page.Model().Colourable().size()), 3);
    }

    // Areas are told by the parts the drawing is drawn with: the name, the
    // colour, and where it lies only when others share the name; a fill
    // is told by the part's name in its new colour.
    void partsNameTheAreas()
    {
        Fixture f;
        f.page.SetPicture(Boxes(), 2,
                          {{"roof", "house", 1, InBox[0]}, {"window", "house", 1, InBox[1]},
                           {"window", "house", 2, InBox[2]}});
        const auto said = [&](QPoint p) { return PageWords::UnderCursor(f.page.Model(p), p, false); };
        QCOMPARE(said(InBox[0]), QStringLiteral("Il tetto, bianco"));
        QCOMPARE(said(InBox[1]), QStringLiteral("Una finestra, bianca, al centro"));
        QCOMPARE(said(InBox[2]), QStringLiteral("Una finestra, bianca, a destra"));
        f.said.clear();
        f.page.SetFillColor(RedColour);
        f.page.Press(InBox[0]);
        f.page.Press(InBox[2]);
        QCOMPARE(f.said, (QStringList{"Il tetto, rosso", "Una finestra, rossa, a destra"}));
        QCOMPARE(said(InBox[0]), QStringLiteral("Il tetto, rosso"));
    }

    // Two parts a fill has joined are told by the larger.
    void joinedPartsToldByTheLarger()
    {
        auto image = std::make_shared<QImage>(553, 474, QImage::Format_RGB32);
        image->fill(Qt::black);
        QPainter painter(image.get());
        painter.fillRect(30, 100, 200, 200, Qt::white);  // the wall
        painter.fillRect(230, 100, 1, 200, Qt::gray);    // between them
        painter.fillRect(231, 100, 100, 200, Qt::white); // the door
        painter.end();
        Fixture f;
        f.page.SetPicture(image, 2, {{"door", "house", 1, {280, 200}}, {"wall", "house", 1, {100, 200}}});
        f.said.clear();
        f.page.SetFillColor(WhiteColour);
        f.page.Press(QPoint(230, 200));
        QCOMPARE(f.said, QStringList{QStringLiteral("Il muro della casa, bianco")});
        QCOMPARE(PageWords::UnderCursor(f.page.Model(), QPoint(280, 200), false),
                 QStringLiteral("Il muro della casa, bianco"));
    }

    // A list that does not fit the picture names nothing: a point on its
    // ink is no part of it.
    void partsOffThePictureNameNothing()
    {
        Fixture f;
        f.page.SetPicture(Boxes(), 2, {{"roof", "house", 1, InBox[0]}, {"door", "house", 1, {10, 10}}});
        QVERIFY(!f.page.Model().PartOf(f.page.Model().AreaAt(InBox[0])));
        QCOMPARE(PageWords::UnderCursor(f.page.Model(), InBox[0], false),
                 QStringLiteral("Area bianca grande, a sinistra, 1 di 3"));
    }
};

QTEST_MAIN(TestPageDocument)
#include "tst_pagedocument.moc"
