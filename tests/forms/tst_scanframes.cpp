// SPDX-License-Identifier: GPL-3.0-or-later
// Every frame the scan shows, in each window, on each page: wholly in view
// inside what shows its item, drawn whole, and each pixel of its outer and
// inner edge standing out from the pixel beside it by 3:1 or more.
#include "canvas/Canvas.h"
#include "fakes/FakeMidiCommandLayer.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "scanning/HighlightOverlay.h"
#include "scanning/ScanFrame.h"
#include "scanning/Scanner.h"
#include "support/ColouringWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>

namespace {

struct Measure {
    bool inView = false;
    bool whole = false;
    bool encloses = false;
    double contrast = 21; // the least along both edges
    QPoint weakest;
};

// `shot` is the window as shown, `outer` the frame's outer rectangle, both
// in the window's coordinates; `bands` the frame's bands.
Measure MeasureFrame(const QImage &shot, const QRect &outer, const ScanFrame::Bands &bands, const QRect &view,
                     const QRect &item)
{
    Measure m;
    m.inView = !outer.isEmpty() && view.contains(outer);
    m.encloses = outer.contains(item & view);
    const int t = bands.Thickness();
    const auto depth = [&outer](QPoint p) {
        return std::min({p.x() - outer.left(), p.y() - outer.top(), outer.right() - p.x(), outer.bottom() - p.y()});
    };
    const auto inFrame = [&](QPoint p) { return outer.contains(p) && depth(p) < t; };
    m.whole = true;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            const QPoint p(x, y);
            const int d = depth(p);
            if (d >= bands.outerEdge && d < t - bands.innerEdge && shot.pixel(p) != ScanFrame::Middle.rgb())
                m.whole = false;
            if (d != 0 && d != t - 1)
                continue;
            // The pixel it lies next to across the frame's edge (across the
            // corner at a corner).
            const QPoint n = ScanFrame::Beside(outer.size(), t, p - outer.topLeft(), d == 0) + outer.topLeft();
            if (inFrame(n) || !shot.rect().contains(n))
                continue;
            const double c = ScanFrame::Contrast(shot.pixel(p), shot.pixel(n));
            if (c < m.contrast) {
                m.contrast = c;
                m.weakest = p;
            }
        }
    }
    return m;
}

QImage Shot(QWidget *window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect InWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint()), widget->size()) & widget->window()->rect();
}

} // namespace

class TestScanFrames : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeWaveOutput> sounds_;
    std::unique_ptr<FakeMidiCommandLayer> music_;
    int checked_ = 0;
    double least_ = 21;

    // Shows `item`'s frame over the window's controls and measures it.
    void CheckOverlay(QWidget *window, const ScanItem &item, const QRect &view, const QString &where)
    {
        Scanner::Show(item.target, true);
        HighlightOverlay *overlay = HighlightOverlay::Of(window, false);
        QVERIFY2(overlay && overlay->isVisible(), qPrintable(where));
        const QRect shown = HighlightOverlay::ShownRect(item.target.widget, item.target.rect);
        Check(Shot(window), overlay->Outer(), HighlightOverlay::Bands, view, shown, where);
        Scanner::Show(item.target, false);
        QVERIFY(!overlay->isVisible());
    }

    void Check(const QImage &shot, const QRect &outer, const ScanFrame::Bands &bands, const QRect &view,
               const QRect &item, const QString &where)
    {
        const Measure m = MeasureFrame(shot, outer, bands, view, item);
        const QString what = QStringLiteral("%1: frame (%2,%3 %4x%5) in (%6,%7 %8x%9), contrast %10 at (%11,%12)")
                                 .arg(where)
                                 .arg(outer.x())
                                 .arg(outer.y())
                                 .arg(outer.width())
                                 .arg(outer.height())
                                 .arg(view.x())
                                 .arg(view.y())
                                 .arg(view.width())
                                 .arg(view.height())
                                 .arg(m.contrast, 0, 'f', 2)
                                 .arg(m.weakest.x())
                                 .arg(m.weakest.y());
        QVERIFY2(m.inView, qPrintable(what));
        QVERIFY2(m.whole, qPrintable(what));
        QVERIFY2(m.encloses, qPrintable(what));
        QVERIFY2(m.contrast >= 3.0, qPrintable(what));
        ++checked_;
        least_ = std::min(least_, m.contrast);
    }

    // The drawing's highlights, a group's and then its items', all the way
    // down, each inside the drawing's visible part.
    void CheckDrawing(Disegna *window, const ScanItems &items, const QString &where)
    {
        Canvas *canvas = window->TheCanvas();
        const QRect view = Canvas::VisibleRect.translated(canvas->mapTo(window, QPoint()));
        for (const ScanItem &item : items) {
            const QString here = where + QStringLiteral(" / ") + item.name;
            CheckOverlay(window, item, view, here);
            if (QTest::currentTestFailed())
                return;
            if (item.IsGroup())
                CheckDrawing(window, item.children(), here);
        }
    }

private slots:
    void init()
    {
        sounds_ = std::make_unique<FakeWaveOutput>();
        music_ = std::make_unique<FakeMidiCommandLayer>();
        checked_ = 0;
        least_ = 21;
    }

    void cleanup()
    {
        ColouringWindow::Close();
        music_.reset();
        sounds_.reset();
    }

    // The seasons in the client area; "Esci" on the File menu, opened under
    // its title while the highlight is on it and closed after.
    void mainWindow()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect client = InWindow(form.findChild<QWidget *>(QStringLiteral("Form1Client")));
        const ScanItems top = Scanner::Get().TopOf(&form);
        QCOMPARE(top.size(), size_t(5));
        for (size_t i = 0; i < 4; ++i)
            CheckOverlay(&form, top[i], client, top[i].name);

        auto *menu = form.findChild<QMenu *>(QStringLiteral("mnufile"));
        auto *exit = form.findChild<QAction *>(QStringLiteral("mnufilea"));
        QVERIFY(!menu->isVisible());
        Scanner::Show(top[4].target, true);
        QVERIFY(menu->isVisible());
        // Under the menu bar's File, as a click opens it.
        const QRect title = form.menuBar()->actionGeometry(menu->menuAction());
        QCOMPARE(menu->geometry().topLeft(), form.menuBar()->mapToGlobal(title.bottomLeft() + QPoint(0, 1)));
        HighlightOverlay *overlay = HighlightOverlay::Of(menu, false);
        QVERIFY(overlay && overlay->isVisible());
        Check(Shot(menu), overlay->Outer(), HighlightOverlay::Bands, menu->rect(), menu->actionGeometry(exit),
              QStringLiteral("Esci"));
        Scanner::Show(top[4].target, false);
        QVERIFY(!menu->isVisible());
        QCOMPARE(checked_, 5);
    }

    // The colouring window on each season's page: its three groups, the
    // groups of pencils and each pencil in the palette, each command in the
    // bottom bar, and every highlight on the drawing.
    void colouringWindow_data()
    {
        QTest::addColumn<int>("season");
        for (int season = 0; season < 4; ++season)
            QTest::addRow("season %d", season) << season;
    }

    void colouringWindow()
    {
        QFETCH(int, season);
        const Picture page = Drawings::Season(season);
        QVERIFY(page);
        Disegna *window = ColouringWindow::Shown(page, false, season);
        QVERIFY(window);
        const QRect all = window->rect();
        const QRect palette = InWindow(window->findChild<QWidget *>(QStringLiteral("Frame1")));
        const QRect bar = InWindow(window->findChild<QWidget *>(QStringLiteral("Frame2")));

        const ScanItems top = Scanner::Get().TopOf(window);
        QCOMPARE(top.size(), size_t(3));
        for (const ScanItem &item : top)
            CheckOverlay(window, item, all, item.name);
        for (const ScanItem &group : top[1].children()) {
            CheckOverlay(window, group, palette, group.name);
            for (const ScanItem &pencil : group.children())
                CheckOverlay(window, pencil, palette, pencil.name);
        }
        for (const ScanItem &command : top[2].children())
            CheckOverlay(window, command, bar, command.name);
        const int controls = checked_;
        QCOMPARE(controls, 3 + 4 + 14 + 3);

        CheckDrawing(window, top[0].children(), top[0].name);
        qInfo("season %d: %d frames, the least contrast at an edge %.2f:1", season, checked_, least_);
    }
};

QTEST_MAIN(TestScanFrames)
#include "tst_scanframes.moc"
