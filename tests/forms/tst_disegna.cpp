// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AniPushButton.h"
#include "controls/ImageControl.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "art/Artwork.h"
#include "platform/print/PrintService.h"
#include "platform/desktop/WindowServices.h"
#include "support/ColouringWindow.h"
#include "support/Controls.h"
#include "support/Drawings.h"
#include "support/PrintedPage.h"
#include "support/ReferenceFill.h"
#include "support/Repaints.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using Controls::Click;
using Controls::ClickAt;
using Drawings::CleanCanvas;

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QPoint Sky(300, 60);
const QPoint Wall(200, 200);

// Maps the control's origin into the window's client coordinates and keeps the control's size, so
// the result can be compared with the layout table in controlsInPlace_data and used as a click
// target; mapTo needs the window to be an ancestor of the control.
QRect InClient(const Disegna *window, const QWidget *control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

using ColouringWindow::Settle;

using ColouringWindow::Indicator;
using ColouringWindow::Pencil;

// A press straight to the window's surface at a position no pointer can reach.
void PressAt(Disegna *window, QPointF pos)
{
    // Only a press is sent, with no release, and it goes through sendEvent straight to the canvas
    // rather than through QTest. Positions off the widget, NaN or infinity therefore reach the
    // canvas as they are. The same pos is given as local and window position, so the canvas reads
    // it in its own coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->TheCanvas(), &press);
}

} // namespace

// init gives each test a new FakeWaveOutput, and cleanup closes every window and clears the PDF
// target. No recorded sound, open window or print destination carries over into the next test or
// data row.
class TestDisegna : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeWaveOutput> sounds_;

    // Shows the window through the shared helper, then drops whatever the fake recorded while
    // loading. A test that uses this sees only the sounds its own steps cause. loadStartsClean
    // calls Disegna::Get directly so that it can still see the load's sound.
    Disegna *Shown(const Picture &picture = Drawings::Synthetic())
    {
        Disegna *window = ColouringWindow::Shown(picture);
        sounds_->names.clear();
        sounds_->flagsSeen.clear();
        return window;
    }

private slots:
    void init()
    {
        // Created before any window is shown. loadStartsClean expects this fake to hold the sound
        // played by the load.
        sounds_ = std::make_unique<FakeWaveOutput>();
    }

    void cleanup()
    {
        // Windows are closed while the fake still exists, and only then is it released. The empty
        // path then removes print's redirection, so a later print does not target the temporary
        // file of a finished test.
        ColouringWindow::Close();
        sounds_.reset();
        Platform::SetPrintToPdf(QString());
    }

    void windowSettings()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("E ora prova a colorare  con il mouse"));
        // The minimum and maximum equal the size, so the window cannot be resized.
        QCOMPARE(window->size(), QSize(730, 517));
        QCOMPARE(window->minimumSize(), QSize(730, 517));
        QCOMPARE(window->maximumSize(), QSize(730, 517));
        const Qt::WindowFlags flags = window->windowFlags();
        // Masking with Qt::WindowType_Mask compares only the window type bits, leaving the hint
        // flags checked separately below.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Fill colour 0 is black. fillSequence shows that a press made before any pencil is picked
        // paints black.
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), 0u);
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        const QList<QSize> iconSizes = window->windowIcon().availableSizes();
        QVERIFY(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));
    }

    void loadStartsClean()
    {
        Disegna *window = Disegna::Get(ColouringWindow::Pages());
        QVERIFY(Disegna::IsLoaded());
        // A second Get returns the same window, and Loaded reports it, so only one Disegna exists
        // at a time.
        QCOMPARE(Disegna::Get(ColouringWindow::Pages()), window);
        QCOMPARE(Disegna::Loaded(), window);
        // The Load restarts the drawing: one FLOP, asynchronous.
        QCOMPARE(sounds_->names, QByteArrayList{"suoni\\FLOP.wav"});
        QCOMPARE(sounds_->flagsSeen, QList<unsigned>{1u});
        // Its own autumn drawing, not the store's object.
        const Picture store = Artwork::LoadSeasonDrawing(2);
        QVERIFY(window->GetPicture());
        // The pointers differ but the images are equal: the window holds its own copy of the
        // store's drawing.
        QVERIFY(window->GetPicture() != store);
        QCOMPARE(*window->GetPicture(), *store);
        // After loading, the page is exactly the clean rendering of the window's picture.
        QCOMPARE(window->TheCanvas()->Page()->Image(), CleanCanvas(window->GetPicture()));
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), 0u);
        QCOMPARE(*Indicator(window)->GetPicture(), *Artwork::LoadBlackPencil());
        QVERIFY(Indicator(window)->Stretch());
    }

    void controlsInPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // Negative coordinates mean a control starts outside the client area. The left bar begins
        // 16 pixels above the top, and the bottom bar 8 pixels left of the edge.
        QTest::newRow("Picture2(2)") << "Picture2_2" << QRect(0, -16, 25, 489);
        QTest::newRow("Picture2(1)") << "Picture2_1" << QRect(528, 0, 25, 481);
        QTest::newRow("Frame1") << "Frame1" << QRect(552, -8, 177, 481);
        QTest::newRow("Picture2(0)") << "Picture2_0" << QRect(0, 0, 729, 25);
        QTest::newRow("Frame2") << "Frame2" << QRect(-8, 456, 769, 65);
        QTest::newRow("Image14") << "Image14" << QRect(272, 32, 1, 1);
        QTest::newRow("Picture1") << "Picture1" << QRect(32, 472, 33, 33);
        QTest::newRow("Command1") << "Command1" << QRect(24, 472, 49, 41);
        QTest::newRow("Command2") << "Command2" << QRect(272, 480, 65, 25);
        QTest::newRow("AniPushButton1(0)") << "AniPushButton1_0" << QRect(688, 480, 32, 32);
        QTest::newRow("Image17") << "Image17" << QRect(376, 472, 145, 33);
        // Pencils start every 32 pixels but are 33 high, so each one overlaps the next by one row.
        // For example, Image1 covers 8 to 40 and Image2 starts at 40. Image14 is absent because it
        // is the 1×1 dot at row 136.
        const int tops[] = {8, 40, 72, 104, 136, 168, 200, 232, 264, 296, 328, 360, 392};
        for (int n = 1; n <= 13; ++n)
            QTest::addRow("Image%d", n) << QStringLiteral("Image%1").arg(n) << QRect(552, tops[n - 1], 179, 33);
        // Image15 starts at 432. Image13 ends at 392 + 33 − 1 = 424, which leaves a gap of rows
        // 425 to 431 where the palette frame shows.
        QTest::newRow("Image15") << "Image15" << QRect(552, 432, 179, 33);
    }

    void controlsInPlace()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Disegna *window = Shown();
        const QWidget *control = window->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(InClient(window, control), rect);
    }

    // childAt returns the topmost child under a point. Each row picks a point where two controls
    // overlap and names the one that wins.
    void stackingOrder_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("front");
        QTest::newRow("left bar over the top bar") << QPoint(10, 10) << "Picture2_2";
        QTest::newRow("right bar over the top bar") << QPoint(540, 10) << "Picture2_1";
        QTest::newRow("right bar over the palette's first column") << QPoint(552, 200) << "Picture2_1";
        QTest::newRow("palette over the top bar") << QPoint(700, 0) << "Frame1";
        QTest::newRow("palette over the bottom bar") << QPoint(600, 465) << "Frame1";
        QTest::newRow("left bar over the bottom bar") << QPoint(10, 470) << "Picture2_2";
        QTest::newRow("right bar over the bottom bar") << QPoint(540, 470) << "Picture2_1";
        QTest::newRow("bottom bar") << QPoint(150, 470) << "Frame2";
        // Row 40 belongs to both Image1 (8 to 40) and Image2 (40 to 72); Image1 is in front.
        QTest::newRow("upper pencil over the next") << QPoint(600, 40) << "Image1";
        QTest::newRow("first pencil") << QPoint(553, 8) << "Image1";
        QTest::newRow("gap above the last pencil") << QPoint(600, 428) << "Frame1";
        QTest::newRow("printer picture on the button") << QPoint(40, 480) << "Picture1";
        QTest::newRow("button left of the picture") << QPoint(26, 480) << "Command1";
        QTest::newRow("button below the picture") << QPoint(40, 508) << "Command1";
        QTest::newRow("restart") << QPoint(300, 490) << "Command2";
        QTest::newRow("indicator") << QPoint(400, 490) << "Image17";
        QTest::newRow("back") << QPoint(700, 490) << "AniPushButton1_0";
        QTest::newRow("dot") << QPoint(272, 32) << "Image14";
        // The indicator's rect starts at x 376. At 374, where the grey outline is drawn, childAt
        // finds the bottom bar, so the outline is not a child that takes presses.
        QTest::newRow("indicator's outline, which takes no press") << QPoint(374, 480) << "Frame2";
        QTest::newRow("canvas") << QPoint(25, 25) << "Canvas";
        // The canvas fills the area between the bars: the right bar starts at x 528 and the bottom
        // bar at y 456, so (527, 455) is its last visible pixel.
        QTest::newRow("canvas bottom right") << QPoint(527, 455) << "Canvas";
    }

    void stackingOrder()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, front);
        Disegna *window = Shown();
        const QWidget *child = window->childAt(point);
        // With no child under the point, an empty name is compared.
        QCOMPARE(child ? child->objectName() : QString(), front);
    }

    // What the bottom bar and the palette show: the restart button's
    // caption, the print button's picture and no caption, the back button's
    // arrow, the black ground, the grey outline round the indicator.
    void barsShow()
    {
        Disegna *window = Shown();
        const auto *restart = Controls::Named<QPushButton>(window, QStringLiteral("Command2"));
        QCOMPARE(restart->text(), QStringLiteral("Ricomincia"));
        QVERIFY(Controls::Named<QPushButton>(window, QStringLiteral("Command1"))->text().isEmpty());
        auto *back = Controls::Named<AniPushButton>(window, QStringLiteral("AniPushButton1_0"));
        QVERIFY(back->Caption().isEmpty());
        QCOMPARE(back->accessibleName(), QStringLiteral("Indietro"));
        // The arrow fills the face: where its mask is opaque, the face is the
        // arrow (the focus mark aside).
        back->clearFocus();
        // Only fully opaque pixels of the first arrow frame are compared. OR-ing 0xff000000 forces
        // the grabbed pixel's alpha to opaque, so only its colour has to match.
        const QImage arrow = Artwork::ArrowFrames().front()->convertToFormat(QImage::Format_ARGB32);
        const QImage face = back->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x)
                if (qAlpha(arrow.pixel(x, y)) == 255)
                    QCOMPARE(face.pixel(x, y) | 0xff000000u, arrow.pixel(x, y));
        // The bottom bar's ground, beside and between its controls, is black.
        const QImage shown = window->grab().toImage();
        for (const QPoint p : {QPoint(200, 470), QPoint(160, 510), QPoint(600, 490), QPoint(640, 500)})
            QCOMPARE(shown.pixel(p), Black);
        // The palette frame keeps the system's colours.
        QCOMPARE(shown.pixel(600, 428), QApplication::palette().color(QPalette::Window).rgb());
        // The grey outline shows around the indicator.
        QCOMPARE(shown.pixel(374, 480), qRgb(192, 192, 192));
        // The outline sits two pixels outside the indicator's rect (x 376 to 520, y 472 to 504) on
        // its left, top and right. At x 370 the bar's black shows again.
        QCOMPARE(shown.pixel(450, 470), qRgb(192, 192, 192));
        QCOMPARE(shown.pixel(522, 490), qRgb(192, 192, 192));
        QCOMPARE(shown.pixel(370, 480), Black);
        // The print button shows the printer where its mask is opaque.
        auto *printer = Controls::Named<ImageControl>(window, QStringLiteral("Picture1"));
        const QImage icon = Artwork::LoadPrinter()->convertToFormat(QImage::Format_ARGB32);
        const QImage button = printer->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        // The loop is bounded by the smaller of the two images in each direction, so a button
        // smaller than the icon is not read out of range.
        for (int y = 0; y < std::min(icon.height(), button.height()); ++y)
            for (int x = 0; x < std::min(icon.width(), button.width()); ++x)
                if (qAlpha(icon.pixel(x, y)) == 255) {
                    QCOMPARE(button.pixel(x, y) | 0xff000000u, icon.pixel(x, y));
                    ++opaque;
                }
        // Requiring more than 200 matched pixels keeps the check from passing on an icon with few
        // or no opaque pixels.
        QVERIFY(opaque > 200);
    }

    // The brush a fill paints with is the fill style's: transparent paints
    // nothing, and the window's press makes it solid for its fill alone.
    void fillStyleDecidesTheBrush()
    {
        Disegna *window = Shown();
        Canvas *canvas = window->TheCanvas();
        const QImage clean = canvas->Page()->Image();
        // Fill colours keep red in the low byte, as pencils decodes them, so 0x0000FF is red.
        // Style 1 is the style the page starts with.
        canvas->Page()->SetFillColor(0x0000FF);
        QCOMPARE(canvas->Page()->FillStyle(), 1);
        // With style 1 nothing changes. The same call under style 0 matches a red reference fill
        // seeded at Wall.
        canvas->Page()->ExtFloodFill(Wall.x(), Wall.y(), 0xFFFFFF);
        QCOMPARE(canvas->Page()->Image(), clean);
        canvas->Page()->SetFillStyle(0);
        canvas->Page()->ExtFloodFill(Wall.x(), Wall.y(), 0xFFFFFF);
        QImage red = clean;
        Reference::Fill(red, Wall, qRgb(255, 0, 0));
        QCOMPARE(canvas->Page()->Image(), red);
        canvas->Page()->SetFillStyle(1);
        // The style is back to 1, yet the window's press still fills the sky red, and afterwards
        // the style reads 1 again.
        ClickAt(window, Sky);
        QCOMPARE(canvas->Page()->FillStyle(), 1);
        Reference::Fill(red, Sky, qRgb(255, 0, 0));
        QCOMPARE(canvas->Page()->Image(), red);
    }

    void pencils_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("name");
        QTest::newRow("Image1") << 1 << 0x00004080u << "Matita marrone";
        QTest::newRow("Image2") << 2 << 0x000080FFu << "Matita arancione";
        QTest::newRow("Image3") << 3 << 0x00C00000u << "Matita blu";
        QTest::newRow("Image4") << 4 << 0x008080FFu << "Matita rosa salmone";
        QTest::newRow("Image5") << 5 << 0x0000FFFFu << "Matita gialla";
        QTest::newRow("Image6") << 6 << 0x00E0E0E0u << "Matita grigio chiaro";
        QTest::newRow("Image7") << 7 << 0x00808080u << "Matita grigia";
        QTest::newRow("Image8") << 8 << 0x00008080u << "Matita verde oliva";
        QTest::newRow("Image9") << 9 << 0x00C0C0FFu << "Matita rosa chiaro";
        QTest::newRow("Image10") << 10 << 0x000000FFu << "Matita rossa";
        QTest::newRow("Image11") << 11 << 0x00008000u << "Matita verde scuro";
        QTest::newRow("Image12") << 12 << 0x0000C000u << "Matita verde";
        QTest::newRow("Image13") << 13 << 0x00FFFFFFu << "Matita bianca";
        QTest::newRow("Image15") << 15 << 0x00FFFFC0u << "Matita azzurro chiaro";
    }

    void pencils()
    {
        QFETCH(int, number);
        QFETCH(quint32, colour);
        QFETCH(QString, name);
        Disegna *window = Shown();
        ImageControl *pencil = Pencil(window, number);
        QVERIFY(pencil);
        QCOMPARE(pencil->accessibleName(), name);
        QVERIFY(pencil->Stretch());
        QCOMPARE(*pencil->GetPicture(), *Artwork::LoadPencil(number));
        const QCursor hand = Artwork::PointingHand();
        // The pencil's cursor is a bitmap cursor whose image and hot spot are those of
        // Artwork::PointingHand.
        QCOMPARE(pencil->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(pencil->cursor().pixmap().toImage(), hand.pixmap().toImage());
        QCOMPARE(pencil->cursor().hotSpot(), hand.hotSpot());

        // A click anywhere on the picture, here its top-left corner.
        ClickAt(window, InClient(window, pencil).topLeft() + QPoint(1, 1));
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), colour);
        // This compares shared pointers: the indicator holds the pencil's own picture object, not
        // a copy.
        QCOMPARE(Indicator(window)->GetPicture(), pencil->GetPicture()); // the same object
        // One sound only, because Shown discarded the one played by the load.
        QCOMPARE(sounds_->names, QByteArrayList{"suoni\\FLOP.wav"});
        // Twice: the sound again, nothing else.
        ClickAt(window, InClient(window, pencil).center());
        QCOMPARE(sounds_->names.size(), 2);
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), colour);

        // The fill paints the value, whatever the picture shows.
        ClickAt(window, Sky);
        // Decodes the pencil value into an RGB pixel. For example, 0x00C00000 gives red 0, green 0
        // and blue 0xC0, which is qRgb(0, 0, 192).
        const QRgb rgb = qRgb(int(colour & 0xff), int((colour >> 8) & 0xff), int(colour >> 16));
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(Sky), colour == 0xFFFFFF ? White : rgb);
    }

    void fillsWithEveryButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void fillsWithEveryButton()
    {
        QFETCH(Qt::MouseButton, button);
        Disegna *window = Shown();
        Click(Pencil(window, 10));
        QImage expected = window->TheCanvas()->Page()->Image();
        Reference::Fill(expected, Wall, qRgb(255, 0, 0));
        // Repainted records the region the canvas paints while the click is handled, so the check
        // below covers only the area the fill touched.
        const QRegion repainted = Repainted(window->TheCanvas(), [&] { ClickAt(window, Wall, button); });
        QCOMPARE(window->TheCanvas()->Page()->Image(), expected);
        // Only the filled rectangle is repainted.
        QCOMPARE(repainted, QRegion(104, 134, 252, 272));
        // The grab is retried until the repaint has reached the screen image.
        QTRY_COMPARE(window->grab().toImage().pixel(Wall), qRgb(255, 0, 0));
    }

    void fillSequence()
    {
        Disegna *window = Shown();
        QImage expected = window->TheCanvas()->Page()->Image();
        // Black before any pencil; the whole outline with the frame.
        ClickAt(window, QPoint(101, 200));
        QCOMPARE(window->TheCanvas()->Page()->Image(), expected); // black on black
        Click(Pencil(window, 3));
        ClickAt(window, QPoint(101, 200));
        Reference::Fill(expected, QPoint(101, 200), qRgb(0, 0, 192));
        QCOMPARE(window->TheCanvas()->Page()->Image(), expected);
        // The outline is joined to the frame under the bars, so the blue fill reaches the page's
        // corner (0, 0).
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(0, 0), qRgb(0, 0, 192)); // under the bars too
        // The sky, including the strip under the bars, then refilled.
        ClickAt(window, QPoint(26, 26));
        Reference::Fill(expected, QPoint(26, 26), qRgb(0, 0, 192));
        QCOMPARE(window->TheCanvas()->Page()->Image(), expected);
        Click(Pencil(window, 12));
        ClickAt(window, Sky);
        // Pencil 12 is 0x0000C000, which decodes to qRgb(0, 192, 0).
        Reference::Fill(expected, Sky, qRgb(0, 192, 0));
        QCOMPARE(window->TheCanvas()->Page()->Image(), expected);
        // The dark grey beyond the drawing is a surface like any other.
        window->SetPicture(std::make_shared<const QImage>());
        ClickAt(window, QPoint(300, 300));
        QImage green(730, 517, QImage::Format_RGB32);
        green.fill(qRgb(0, 192, 0));
        QCOMPARE(window->TheCanvas()->Page()->Image(), green);
    }

    void pressesOnControlsFillNothing_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("top bar") << QPoint(300, 5);
        QTest::newRow("left bar") << QPoint(5, 300);
        QTest::newRow("right bar") << QPoint(540, 300);
        QTest::newRow("bottom bar") << QPoint(150, 470);
        QTest::newRow("bottom bar's top edge") << QPoint(150, 456);
        QTest::newRow("palette frame") << QPoint(600, 465);
        QTest::newRow("gap above the last pencil") << QPoint(600, 428);
        QTest::newRow("dot") << QPoint(272, 32);
        QTest::newRow("indicator") << QPoint(450, 490);
        QTest::newRow("indicator's outline") << QPoint(374, 480);
    }

    void pressesOnControlsFillNothing()
    {
        QFETCH(QPoint, point);
        // All white: any press reaching the canvas would fill all of it.
        QImage white(730, 517, QImage::Format_RGB32);
        white.fill(White);
        Disegna *window = Shown(std::make_shared<const QImage>(white));
        // Left, right and middle presses are tried at each point; the fill test shows all three
        // reach the canvas.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            ClickAt(window, point, button);
        QCOMPARE(window->TheCanvas()->Page()->Image(), white);
        // No sound either, so the press neither filled anything nor picked a pencil.
        QVERIFY(sounds_->names.isEmpty());
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), 0u);
    }

    void dotStaysWhiteOverTheSky()
    {
        Disegna *window = Shown();
        Click(Pencil(window, 10));
        ClickAt(window, Sky);
        // The page itself is red under the dot. The 1×1 Image14 control covers it on screen, so
        // the grab shows white there and red one pixel to the right.
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(272, 32), qRgb(255, 0, 0));
        const QImage shown = window->grab().toImage();
        QCOMPARE(shown.pixel(272, 32), White);
        QCOMPARE(shown.pixel(273, 32), qRgb(255, 0, 0));
    }

    void cornerOfTheVisibleCanvas()
    {
        Disegna *window = Shown();
        Click(Pencil(window, 10));
        ClickAt(window, QPoint(25, 25));
        // The sky reaches under the bars, to the frame's inner corner.
        const QRgb red = qRgb(255, 0, 0);
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(25, 25), red);
        // The fill stops at x 16 and y 18. (15, 18) and (16, 17) stay black, so the frame's inner
        // corner lies at (16, 18), inside the area the bars cover.
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(16, 18), red);
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(15, 18), Black);
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(16, 17), Black);
    }

    void pressPositions()
    {
        QImage white(730, 517, QImage::Format_RGB32);
        white.fill(White);
        Disegna *window = Shown(std::make_shared<const QImage>(white));
        // Outside the client area, or no number at all: nothing to fill.
        for (const QPointF &p : {QPointF(-0.5, 3), QPointF(3, 517), QPointF(730, 3),
                                 QPointF(std::nan(""), 3), QPointF(3, std::numeric_limits<double>::infinity())}) {
            PressAt(window, p);
            QCOMPARE(window->TheCanvas()->Page()->Image(), white);
        }
        // Fractional positions inside the page read the pixel they fall in, here (729, 516), which
        // is white. A position on or past the edge reads −1.
        QCOMPARE(window->TheCanvas()->Page()->Point(729.9f, 516.9f), qint64(0xFFFFFF));
        QCOMPARE(window->TheCanvas()->Page()->Point(730.f, 0.f), qint64(-1));
        // The last pixel, reached from inside it, fills the whole canvas black.
        PressAt(window, QPointF(729.9, 516.9));
        QImage black = white;
        black.fill(Black);
        QCOMPARE(window->TheCanvas()->Page()->Image(), black);
    }

    void restart()
    {
        Disegna *window = Shown();
        // Pencil 5 is 0x0000FFFF, which decodes to yellow.
        Click(Pencil(window, 5));
        const Picture pencil = Indicator(window)->GetPicture();
        ClickAt(window, Sky);
        ClickAt(window, Wall);
        sounds_->names.clear();
        QWidget *restart = Controls::Named(window, QStringLiteral("Command2"));
        Click(restart);
        QCOMPARE(sounds_->names, QByteArrayList{"suoni\\FLOP.wav"});
        QCOMPARE(window->TheCanvas()->Page()->Image(), CleanCanvas(window->GetPicture()));
        // Restart clears the page but keeps the chosen colour and indicator picture, and plays the
        // sound.
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), 0x0000FFFFu);
        QCOMPARE(Indicator(window)->GetPicture(), pencil);
        // On a clean drawing: the sound, and the canvas as it was.
        Click(restart);
        QCOMPARE(sounds_->names.size(), 2);
        QCOMPARE(window->TheCanvas()->Page()->Image(), CleanCanvas(window->GetPicture()));
        // Assigning the same picture again also clears.
        ClickAt(window, Sky);
        // Assigning the picture the window already holds still redraws the page clean, wiping the
        // sky fill made above.
        window->SetPicture(window->GetPicture());
        QCOMPARE(window->TheCanvas()->Page()->Image(), CleanCanvas(window->GetPicture()));
    }

    void print()
    {
        QTemporaryDir dir;
        Disegna *window = Shown();
        Click(Pencil(window, 10));
        ClickAt(window, Sky);
        sounds_->names.clear();
        const QImage before = window->TheCanvas()->Page()->Image();
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        Platform::SetPrintToPdf(pdf);
        // Both the print button and its picture print. The PDF is removed before each click, so
        // the file checked is the one that click wrote.
        for (const QString &control : {QStringLiteral("Command1"), QStringLiteral("Picture1")}) {
            QFile::remove(pdf);
            ClickAt(window, InClient(window, window->findChild<QWidget *>(control)).center());
            // Printing is queued, so the test waits up to 30 seconds for the queue to empty before
            // reading the file.
            QVERIFY(Platform::WaitForQueuedPrints(std::chrono::seconds(30)));
            QVERIFY2(QFile::exists(pdf), qPrintable(control));
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            // The trailing newline or space keeps "/Type /Pages" from matching, so exactly one
            // page object means one page per click.
            QCOMPARE(data.count(QByteArray("/Type /Page\n")) + data.count(QByteArray("/Type /Page ")), 1);
            // The page carries an image of the window's 730×517 size.
            QVERIFY(QRegularExpression(QStringLiteral("/Width 730\\s*/Height 517"))
                        .match(QString::fromLatin1(data)).hasMatch());
        }
        QCOMPARE(window->TheCanvas()->Page()->Image(), before);
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), 0x000000FFu);
        // Printing leaves the page, the colour and the sounds untouched.
        QVERIFY(sounds_->names.isEmpty());

        // The page shows the window, scaled to the printable width and centred.
        if (!PrintedPage::CanRender())
            QSKIP("pdftoppm is needed to look at the page");
        // Renders the PDF from the second click at 36 dots per inch; Inked gives the bounding box
        // of the drawn area.
        const QImage page = PrintedPage::Render(pdf, 36);
        QVERIFY(!page.isNull());
        const QRect drawn = PrintedPage::Inked(page);
        QVERIFY(drawn.width() > page.width() * 3 / 4);
        // The drawn area keeps the 730:517 aspect ratio, and its left and right margins match,
        // each within 2 pixels.
        QVERIFY(qAbs(drawn.width() * 517.0 / 730.0 - drawn.height()) <= 2);
        QVERIFY(qAbs(drawn.left() - (page.width() - 1 - drawn.right())) <= 2);
        // The red sky in the page at the sky's place.
        const QPoint sky(drawn.left() + Sky.x() * drawn.width() / 730, drawn.top() + Sky.y() * drawn.height() / 517);
        const QRgb printed = page.pixel(sky);
        QVERIFY2(qRed(printed) > 240 && qGreen(printed) < 16 && qBlue(printed) < 16,
                 qPrintable(QColor(printed).name()));
    }

    void printWithoutPrinterChangesNothing()
    {
        // The test runs only where no default printer exists. Cleanup has cleared the PDF target,
        // so this click goes down the real print path.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is set up here; no page is sent to it from a test");
        Disegna *window = Shown();
        const QImage before = window->TheCanvas()->Page()->Image();
        // Without a printer, PrintImage returns false.
        QVERIFY(!Platform::PrintImage(window->grab().toImage()));
        Click(Controls::Named(window, QStringLiteral("Command1")));
        QVERIFY(Platform::WaitForQueuedPrints(std::chrono::seconds(30)));
        QCOMPARE(window->TheCanvas()->Page()->Image(), before);
        // A failed print leaves the canvas as it was and the window open.
        QVERIFY(window->isVisible());
    }

    void back()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The form starts at (0, 0) so that moving it afterwards can be seen.
        form.move(0, 0);
        Disegna *window = Shown();
        Click(Pencil(window, 10));
        QPointer<Disegna> guard(window);
        // (704, 496) is inside the back button, which covers x 688 to 719 and y 480 to 511.
        ClickAt(window, QPoint(704, 496));
        QVERIFY(!Disegna::IsLoaded());
        QVERIFY(form.isVisible());
        const QPoint centred = form.pos();
        QVERIFY(centred != QPoint(0, 0));
        // Centring again leaves the form where it is, so the back button already centred it.
        Platform::CentreWindow(&form);
        QCOMPARE(form.pos(), centred);
        // Settle processes pending events. The guard turning null shows the window was deleted,
        // not just hidden.
        Settle();
        QVERIFY(guard.isNull());
        // The next use loads afresh: black, the black pencil, the own picture.
        sounds_->names.clear();
        Disegna *again = Disegna::Get(keptPages);
        QCOMPARE(again->TheCanvas()->Page()->FillColor(), 0u);
        // The new window does not keep pencil 10. Its indicator shows a different picture and its
        // colour is back to 0.
        QVERIFY(Indicator(again)->GetPicture() != Pencil(again, 10)->GetPicture());
        QCOMPARE(sounds_->names, QByteArrayList{"suoni\\FLOP.wav"});
    }

    void closeBox()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.move(3, 4);
        Disegna *window = Shown();
        QPointer<Disegna> guard(window);
        // Closing by the close box unloads the window like the back button does, but leaves the
        // form at (3, 4) and plays no sound.
        window->close();
        QVERIFY(!Disegna::IsLoaded());
        Settle();
        QVERIFY(guard.isNull());
        QCOMPARE(form.pos(), QPoint(3, 4));
        QVERIFY(sounds_->names.isEmpty());
    }
};

QTEST_MAIN(TestDisegna)
#include "tst_disegna.moc"
