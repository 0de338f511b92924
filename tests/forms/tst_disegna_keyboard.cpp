// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring window without a mouse: the tab stops, the palette from
// the keyboard, the canvas cursor and its jumps from area to area, what the
// window tells assistive technology, and the keys it already had.
#include "canvas/AccessibleCanvas.h"
#include "platform/desktop/Announcer.h"
#include "platform/desktop/AccessibleWindows.h"
#include "controls/ImageControl.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "platform/print/PrintService.h"
#include "scanning/Scanner.h"
#include "support/ColouringWindow.h"
#include "support/Controls.h"
#include "support/Drawings.h"
#include "support/ManualClock.h"
#include "support/PrintedPage.h"
#include "support/ReferenceFill.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QByteArray Flop = "suoni\\FLOP.wav";

// The small stand-in drawing with a lone black pixel in the sky and a lone
// white pixel in the black under the house wall: two areas to colour, the
// sky and the wall, and three that are not (the outline, the dot, the speck).
const QPoint Dot(400, 60);
const QPoint Speck(102, 420);

Picture WithSpecks()
{
    QImage image = *Drawings::Synthetic();
    image.setPixel(Dot, Black);
    image.setPixel(Speck, White);
    return std::make_shared<const QImage>(image);
}

using ColouringWindow::CanvasOf;
using ColouringWindow::FocusName;
using ColouringWindow::Pencil;

QAccessibleInterface *Accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestDisegnaKeyboard : public QObject {
    Q_OBJECT

    FakeWaveOutput sounds_;
    // The switch's clock: each case presses Space or Return a person's
    // pace after the last case did, past the bounce time that drops a press.
    ManualClock switchClock_;

    Disegna *Shown()
    {
        Disegna *window = ColouringWindow::Shown(WithSpecks(), true);
        sounds_.names.clear();
        return window;
    }

    // Tab from the window's first stop until `name` has the focus.
    static bool TabTo(Disegna *window, const QString &name)
    {
        for (int i = 0; i < 8 && FocusName() != name; ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        return FocusName() == name;
    }

private slots:
    // What the program installs at start-up, for what these cases read; the
    // switch on a hand-moved clock.
    void initTestCase()
    {
        QAccessible::installFactory(&Platform::AccessibleWindowsFactory);
        QAccessible::installFactory(&Announcer::AccessibleFactory);
        QAccessible::installFactory(&ImageControl::AccessibleFactory);
        QAccessible::installFactory(&AccessibleCanvas::Factory);
        Scanner::Get().SetClock(&switchClock_);
    }
    void cleanupTestCase() { Scanner::Get().SetClock(nullptr); }
    void init() { switchClock_.Advance(SwitchFilter::BounceTime); }

    void cleanup()
    {
        ColouringWindow::Close();
    }

    // The places the layout gives come first, from the back button, then
    // the palette as one stop and the canvas; Shift+Tab goes back the same way.
    void tabStops()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        QCOMPARE(FocusName(), QStringLiteral("AniPushButton1_0"));
        const QStringList forward = {QStringLiteral("Command2"), QStringLiteral("Command1"), QStringLiteral("Image1"),
                                     QStringLiteral("Canvas"), QStringLiteral("AniPushButton1_0")};
        for (const QString &name : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(FocusName(), name);
        }
        for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(FocusName(), *it);
        }
        // Frames, bars, the dot, the indicator and the printer picture are no stops.
        for (const char *name : {"Frame1", "Frame2", "Picture2_0", "Picture2_1", "Picture2_2", "Image14", "Image17", "Picture1"})
            QCOMPARE(Controls::Named(window, QLatin1String(name))->focusPolicy(), Qt::NoFocus);
    }

    // What assistive technology sees: a window titled as shown, two
    // panels, buttons with a press action for everything a click works on,
    // and pictures for the rest.
    void accessibleControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("presses");
        QTest::newRow("window") << QString() << int(QAccessible::Window) << "E ora prova a colorare  con il mouse" << false;
        QTest::newRow("palette") << "Frame1" << int(QAccessible::Grouping) << "Matite" << false;
        QTest::newRow("bottom bar") << "Frame2" << int(QAccessible::Grouping) << "Comandi" << false;
        QTest::newRow("back") << "AniPushButton1_0" << int(QAccessible::Button) << "Indietro" << true;
        QTest::newRow("restart") << "Command2" << int(QAccessible::Button) << "Ricomincia" << true;
        QTest::newRow("print") << "Command1" << int(QAccessible::Button) << "Stampa" << true;
        QTest::newRow("printer picture") << "Picture1" << int(QAccessible::Button) << "Stampa" << true;
        QTest::newRow("a pencil") << "Image3" << int(QAccessible::Button) << "Matita blu" << true;
        QTest::newRow("indicator") << "Image17" << int(QAccessible::Graphic) << "Colore attuale: nero" << false;
        QTest::newRow("canvas") << "Canvas" << int(QAccessible::Canvas) << "Disegno da colorare" << true;
    }

    void accessibleControls()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, presses);
        Disegna *window = Shown();
        QObject *object = control.isEmpty() ? static_cast<QObject *>(window) : Controls::Named(window, control);
        QVERIFY(object);
        QAccessibleInterface *iface = Accessible(object);
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QCOMPARE(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()), presses);
    }

    // The arrows move along the palette and stop at its ends; the pencil
    // they reach, or the one last pressed with the mouse, is where Tab
    // enters the palette next time.
    void paletteArrows()
    {
        Disegna *window = Shown();
        QVERIFY(TabTo(window, QStringLiteral("Image1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("Image1"));
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("Image10"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(FocusName(), QStringLiteral("Image15"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(FocusName(), QStringLiteral("Image15"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(FocusName(), QStringLiteral("Image13"));
        // Arrows with a modifier are not the palette's.
        for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, modifier);
            QCOMPARE(FocusName(), QStringLiteral("Image13"));
        }
        // Moving is not choosing.
        QVERIFY(sounds_.names.isEmpty());
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), 0u);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("Canvas"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FocusName(), QStringLiteral("Image13"));
        // A click elsewhere in the palette moves the stop but not the focus.
        Controls::Click(Pencil(window, 5));
        QCOMPARE(FocusName(), QStringLiteral("Image13"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FocusName(), QStringLiteral("Image5"));
    }

    // A pencil chosen from the keyboard gives what a click gives: the
    // sound, the colour, the pencil in the indicator, and an indicator that
    // names the colour.
    void pencilFromTheKeyboard_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("indicator");
        const int keys[3] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
        const struct {
            int number;
            quint32 colour;
            const char *word;
        } rows[14] = {{1, 0x004080, "marrone"}, {2, 0x0080FF, "arancione"}, {3, 0xC00000, "blu"},
                      {4, 0x8080FF, "rosa salmone"}, {5, 0x00FFFF, "giallo"}, {6, 0xE0E0E0, "grigio chiaro"},
                      {7, 0x808080, "grigio"}, {8, 0x008080, "verde oliva"}, {9, 0xC0C0FF, "rosa chiaro"},
                      {10, 0x0000FF, "rosso"}, {11, 0x008000, "verde scuro"}, {12, 0x00C000, "verde"},
                      {13, 0xFFFFFF, "bianco"}, {15, 0xFFFFC0, "azzurro chiaro"}};
        for (int i = 0; i < 14; ++i)
            QTest::addRow("Image%d", rows[i].number)
                << rows[i].number << keys[i % 3] << rows[i].colour
                << QStringLiteral("Colore attuale: %1").arg(QString::fromUtf8(rows[i].word));
    }

    void pencilFromTheKeyboard()
    {
        QFETCH(int, number);
        QFETCH(int, key);
        QFETCH(quint32, colour);
        QFETCH(QString, indicator);
        Disegna *window = Shown();
        ImageControl *image17 = Controls::Named<ImageControl>(window, QStringLiteral("Image17"));
        QCOMPARE(Accessible(image17)->text(QAccessible::Name), QStringLiteral("Colore attuale: nero"));
        QVERIFY(TabTo(window, QStringLiteral("Image1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        if (number != 15)
            for (QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home); FocusName() != QStringLiteral("Image%1").arg(number);)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("Image%1").arg(number));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(sounds_.names, QByteArrayList{Flop});
        QCOMPARE(window->TheCanvas()->Page()->FillColor(), colour);
        QCOMPARE(image17->GetPicture(), Pencil(window, number)->GetPicture());
        QCOMPARE(Accessible(image17)->text(QAccessible::Name), indicator);
        QCOMPARE(Accessible(image17)->role(), QAccessible::Graphic);
        // The pencil's own press action does the same once more.
        QAccessibleInterface *pencil = Accessible(Pencil(window, number));
        QCOMPARE(pencil->role(), QAccessible::Button);
        pencil->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(sounds_.names.size(), 2);
    }

    // Space, Return and Enter on the canvas fill under the cursor exactly as
    // a click there does, down to a single pixel.
    void canvasPressIsAClick_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("key");
        QTest::newRow("sky") << QPoint(300, 80) << int(Qt::Key_Space);
        QTest::newRow("wall") << QPoint(200, 200) << int(Qt::Key_Return);
        QTest::newRow("outline") << QPoint(101, 300) << int(Qt::Key_Enter);
        QTest::newRow("black dot") << Dot << int(Qt::Key_Space);
        QTest::newRow("white speck") << Speck << int(Qt::Key_Space);
        QTest::newRow("top left of the view") << QPoint(25, 25) << int(Qt::Key_Space);
        QTest::newRow("bottom right of the view") << QPoint(527, 455) << int(Qt::Key_Space);
    }

    void canvasPressIsAClick()
    {
        QFETCH(QPoint, at);
        QFETCH(int, key);
        Disegna *window = Shown();
        Controls::Click(Pencil(window, 10));
        Controls::ClickAt(window, at);
        const QImage clicked = window->TheCanvas()->Page()->Image();
        QVERIFY(clicked.pixel(at) == Red);
        window->SetPicture(window->GetPicture());

        QVERIFY(TabTo(window, QStringLiteral("Canvas")));
        CanvasOf(window)->SetCursorPosition(at);
        QCOMPARE(CanvasOf(window)->CursorPosition(), at);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(window->TheCanvas()->Page()->Image(), clicked);
        // One change, as a click is: Ctrl+Z takes it back whole.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->TheCanvas()->Page()->Image(), Drawings::CleanCanvas(window->GetPicture()));
    }

    // The cursor stays in the canvas in view, whatever keys come.
    void cursorBounds()
    {
        Disegna *window = Shown();
        QVERIFY(TabTo(window, QStringLiteral("Canvas")));
        Canvas *cursor = CanvasOf(window);
        // It opens well inside the area nearest the middle: the wall.
        const PageModel &model = cursor->Model();
        QCOMPARE(cursor->CursorPosition(), model.Anchor(model.AreaAt(Canvas::VisibleRect.center())));
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(cursor, Qt::Key_Left, Qt::ControlModifier);
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(cursor, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(cursor->CursorPosition(), QPoint(25, 25));
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(cursor, Qt::Key_Right, Qt::ControlModifier);
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(cursor, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(cursor->CursorPosition(), QPoint(527, 455));
        QTest::keyClick(cursor, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(cursor->CursorPosition(), QPoint(526, 455));
        // Moving fills nothing and changes no colour.
        QCOMPARE(window->TheCanvas()->Page()->Image(), Drawings::CleanCanvas(window->GetPicture()));
        QVERIFY(sounds_.names.isEmpty());
    }

    // Page Down and Page Up go from area to colour to area to colour, round
    // the ends: the sky and the wall, never the outline, the dot or the
    // speck, which the fine moves still reach and fill; after a fill joins
    // areas, the stops follow the canvas as it now is.
    void jumpsFromAreaToArea()
    {
        Disegna *window = Shown();
        QVERIFY(TabTo(window, QStringLiteral("Canvas")));
        Canvas *cursor = CanvasOf(window);
        QAccessibleInterface *canvas = Accessible(cursor);
        QCOMPARE(canvas->role(), QAccessible::Canvas);
        QCOMPARE(canvas->text(QAccessible::Name), QStringLiteral("Disegno da colorare"));
        QCOMPARE(canvas->text(QAccessible::Description), QStringLiteral("Area bianca grande, al centro, 2 di 2"));
        const PageModel &model = cursor->Model();
        const QPoint sky = model.Anchor(model.AreaAt(QPoint(300, 80)));
        const QPoint wall = model.Anchor(model.AreaAt(QPoint(200, 200)));
        QCOMPARE(cursor->CursorPosition(), wall);
        QList<QPoint> visited;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(cursor, Qt::Key_PageDown);
            visited.append(cursor->CursorPosition());
        }
        QCOMPARE(visited, (QList<QPoint>{sky, wall, sky}));
        QCOMPARE(canvas->text(QAccessible::Description), QStringLiteral("Area bianca grande, tutt'intorno, 1 di 2"));
        QTest::keyClick(cursor, Qt::Key_PageUp);
        QCOMPARE(cursor->CursorPosition(), wall);
        canvas->actionInterface()->doAction(QStringLiteral("PreviousArea"));
        QCOMPARE(cursor->CursorPosition(), sky);

        // The speck, reached a pixel at a time, in red: one pixel.
        Controls::Click(Pencil(window, 10));
        QVERIFY(TabTo(window, QStringLiteral("Canvas")));
        cursor->SetCursorPosition(Speck + QPoint(-1, 0));
        QTest::keyClick(cursor, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(canvas->text(QAccessible::Description), QStringLiteral("Puntino bianco, in basso a sinistra"));
        canvas->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QImage expected = Drawings::CleanCanvas(WithSpecks());
        expected.setPixel(Speck, Red);
        QCOMPARE(window->TheCanvas()->Page()->Image(), expected);
        QCOMPARE(canvas->text(QAccessible::Description), QStringLiteral("Puntino rosso, in basso a sinistra"));

        // The sky filled black (as if no pencil) joins the outline: the
        // wall alone is left to jump to; taken back, the sky is again.
        window->TheCanvas()->Page()->SetFillColor(0x000000);
        cursor->SetCursorPosition(QPoint(300, 80));
        QTest::keyClick(cursor, Qt::Key_Space);
        QCOMPARE(window->TheCanvas()->Page()->Image().pixel(300, 80), Black);
        QCOMPARE(canvas->text(QAccessible::Description), QStringLiteral("Contorno nero, in alto"));
        QTest::keyClick(cursor, Qt::Key_PageDown);
        QCOMPARE(cursor->CursorPosition(), wall);
        QTest::keyClick(cursor, Qt::Key_PageDown);
        QCOMPARE(cursor->CursorPosition(), wall);
        QTest::keyClick(cursor, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(cursor, Qt::Key_PageDown);
        QCOMPARE(cursor->CursorPosition(), sky);
    }

    // The mark is a guide on the screen: the picture that Ctrl+S saves and
    // Ctrl+C copies while the canvas has the focus is the drawing without it.
    void keptPictureLeavesTheMarkOut()
    {
        Disegna *window = Shown();
        QVERIFY(TabTo(window, QStringLiteral("Canvas")));
        const QPoint at = CanvasOf(window)->CursorPosition();
        QTRY_COMPARE(window->grab().toImage().pixel(at + QPoint(2, 0)), Black);
        QImage expected = window->TheCanvas()->Page()->Image().copy(Canvas::VisibleRect);
        expected.setPixel(QPoint(272, 32) - Canvas::VisibleRect.topLeft(), White); // Image14
        QCOMPARE(window->TheCanvas()->VisiblePicture().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(FocusName(), QStringLiteral("Canvas"));
    }

    // The mark is a guide on the screen: a page printed while the canvas
    // has the focus shows the drawing without it.
    void printLeavesTheMarkOut()
    {
        if (!PrintedPage::CanRender())
            QSKIP("pdftoppm is needed to look at the page");
        Disegna *window = Shown();
        QImage white(730, 517, QImage::Format_RGB32);
        white.fill(White);
        window->SetPicture(std::make_shared<const QImage>(white));
        QVERIFY(TabTo(window, QStringLiteral("Canvas")));
        const QPoint at = CanvasOf(window)->CursorPosition();
        QTRY_COMPARE(window->grab().toImage().pixel(at + QPoint(2, 0)), Black);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        Platform::SetPrintToPdf(pdf);
        // The button's press action clicks it a moment later, as a key would.
        auto *print = Controls::Named<QPushButton>(window, QStringLiteral("Command1"));
        QSignalSpy clicked(print, &QPushButton::clicked);
        Accessible(print)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.count(), 1);
        QVERIFY(Platform::WaitForQueuedPrints(std::chrono::seconds(30)));
        Platform::SetPrintToPdf(QString());
        QCOMPARE(FocusName(), QStringLiteral("Canvas"));
        const QImage page = PrintedPage::Render(pdf, 150);
        QVERIFY(!page.isNull());
        const QRect drawn = PrintedPage::Inked(page);
        QVERIFY(drawn.width() > page.width() / 2);
        const QRect visible = Canvas::VisibleRect;
        const qreal scale = drawn.width() / 730.0;
        const QRect canvasOnPage(drawn.left() + qCeil(visible.left() * scale) + 2, drawn.top() + qCeil(visible.top() * scale) + 2,
                                 int(visible.width() * scale) - 4, int(visible.height() * scale) - 4);
        for (int y = canvasOnPage.top(); y <= canvasOnPage.bottom(); ++y)
            for (int x = canvasOnPage.left(); x <= canvasOnPage.right(); ++x)
                if (qGray(page.pixel(x, y)) < 200)
                    QFAIL(qPrintable(QStringLiteral("a dark pixel on the printed canvas at %1, %2").arg(x).arg(y)));
    }
};

QTEST_MAIN(TestDisegnaKeyboard)
#include "tst_disegna_keyboard.moc"
