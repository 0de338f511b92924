// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring window at a display scale: the suite runs this test at 1,
// 1.25, 1.5 and 2 (QT_SCALE_FACTOR). Each device pixel of the screen shows
// the canvas pixel its centre falls in, and a press on a device pixel, as the
// window system delivers it, fills the area of the canvas pixel shown there.
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "support/Controls.h"

#include <QBackingStore>
#include <QTest>
#include <cmath>

namespace {

const QRgb Red = qRgb(255, 0, 0);

// Every pixel tells where it is: x and y in its colour.
QImage Coded()
{
    QImage image(553, 474, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) << 4 | (y >> 8)));
    return image;
}

QPoint Decode(QRgb c)
{
    return QPoint(qRed(c) | (qBlue(c) >> 4) << 8, qGreen(c) | (qBlue(c) & 0xf) << 8);
}

// Stripes one canvas pixel wide, black and white, across x or down y: each
// stripe is an area of its own.
QImage Stripes(bool columns)
{
    QImage image(553, 474, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (columns ? x : y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

// The canvas pixel a device pixel shows: the one its centre falls in, the
// upper or left one where the centre lies on the line between two.
int Shown(int device, qreal ratio)
{
    return static_cast<int>(std::ceil((device + 0.5) / ratio)) - 1;
}

// A device pixel that shows a canvas pixel.
int DeviceOf(int canvas, qreal ratio)
{
    return static_cast<int>(std::floor((canvas + 0.5) * ratio));
}

// A press of the left button at device pixel (dx, dy) of the window, given
// to Qt as the window system gives it: in the window's units, not rounded.
void PressAtDevicePixel(QWidget *window, int dx, int dy)
{
    const qreal ratio = window->devicePixelRatioF();
    const QPointF local(dx / ratio, dy / ratio);
    const QPointF global = window->windowHandle()->mapToGlobal(QPoint(0, 0)) + local;
    qt_handleMouseEvent(window->windowHandle(), local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, ++QTest::lastMouseTimestamp);
    qt_handleMouseEvent(window->windowHandle(), local, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, ++QTest::lastMouseTimestamp);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
}

// What the screen shows of the window, in device pixels: the window's
// backing store, which the offscreen platform keeps as an image.
QImage OnScreen(QWidget *window)
{
    QPaintDevice *device = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return QImage();
    return static_cast<const QImage *>(device)->convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestDisegnaScaled : public QObject {
    Q_OBJECT

    FakeWaveOutput sounds_;
    PageStore pages_;
    Disegna *window_ = nullptr;

private slots:
    void initTestCase()
    {
        window_ = Disegna::Get(pages_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        qInfo("device pixel ratio %g", window_->devicePixelRatioF());
        QCOMPARE(OnScreen(window_).size(), QSize(qRound(730 * window_->devicePixelRatioF()), qRound(517 * window_->devicePixelRatioF())));
        QCOMPARE(window_->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    }

    void cleanupTestCase()
    {
        Disegna::Unload();
    }

    // The whole picture, and the screen once fills have repainted a few
    // single pixels: every device pixel of the canvas in view shows the
    // canvas pixel its centre falls in.
    void devicePixelsShowTheCanvas()
    {
        const qreal ratio = window_->devicePixelRatioF();
        window_->SetPicture(std::make_shared<const QImage>(Coded()));
        const QImage whole = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(whole.size(), QSize(qRound(730 * ratio), qRound(517 * ratio)));
        const QRect visible = Canvas::VisibleRect;
        const QRect dot(272, 32, 1, 1); // Image14 lies over the canvas there
        auto mismatch = [&](const QImage &shown, const QRect &canvasPart, const QRect &filled) -> QString {
            for (int dy = DeviceOf(canvasPart.top(), ratio); Shown(dy, ratio) <= canvasPart.bottom(); ++dy)
                for (int dx = DeviceOf(canvasPart.left(), ratio); Shown(dx, ratio) <= canvasPart.right(); ++dx) {
                    const QPoint canvas(Shown(dx, ratio), Shown(dy, ratio));
                    if (dot.contains(canvas) || !canvasPart.contains(canvas))
                        continue;
                    const QRgb c = shown.pixel(dx, dy);
                    if (filled.contains(canvas) ? c != Red : Decode(c) != canvas)
                        return QStringLiteral("device pixel %1, %2 shows %3, %4, not canvas pixel %5, %6")
                            .arg(dx).arg(dy).arg(Decode(c).x()).arg(Decode(c).y()).arg(canvas.x()).arg(canvas.y());
                }
            return QString();
        };
        QString wrong = mismatch(whole, visible, QRect());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Each pixel of the coded picture is an area of its own: nine fills
        // repaint nine single pixels.
        Controls::Click(Controls::Named(window_, QStringLiteral("Image10")));
        const QRect filled(100, 200, 3, 3);
        for (int y = filled.top(); y <= filled.bottom(); ++y)
            for (int x = filled.left(); x <= filled.right(); ++x) {
                PressAtDevicePixel(window_, DeviceOf(x, ratio), DeviceOf(y, ratio));
                QCOMPARE(window_->TheCanvas()->Page()->Image().pixel(x, y), Red);
            }
        const QRect around = filled.adjusted(-4, -4, 4, 4);
        QTRY_VERIFY(mismatch(OnScreen(window_), around, filled).isEmpty());
        wrong = mismatch(OnScreen(window_), around, filled);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Presses on every device pixel across a few stripes, as the window
    // system delivers them: each fills the stripe the screen shows there,
    // down to the last device pixel of a stripe.
    void pressesFillTheAreaShown_data()
    {
        QTest::addColumn<bool>("columns");
        QTest::newRow("across stripes") << true;
        QTest::newRow("down stripes") << false;
    }

    void pressesFillTheAreaShown()
    {
        QFETCH(bool, columns);
        const qreal ratio = window_->devicePixelRatioF();
        const Picture stripes = std::make_shared<const QImage>(Stripes(columns));
        Controls::Click(Controls::Named(window_, QStringLiteral("Image10")));
        const int across = qRound(300 * ratio); // a device row or column in the middle of the stripes' run
        for (int d = qFloor(100 * ratio); d < qCeil(106 * ratio); ++d) {
            window_->SetPicture(stripes);
            const QPoint device = columns ? QPoint(d, across) : QPoint(across, d);
            QRgb shown = 0;
            QTRY_VERIFY((shown = OnScreen(window_).pixel(device)) == qRgb(0, 0, 0) || shown == qRgb(255, 255, 255));
            PressAtDevicePixel(window_, device.x(), device.y());
            const int stripe = Shown(d, ratio);
            const QPoint hit = columns ? QPoint(stripe, 300) : QPoint(300, stripe);
            const QPoint step = columns ? QPoint(1, 0) : QPoint(0, 1);
            const QImage &canvas = window_->TheCanvas()->Page()->Image();
            QVERIFY2(canvas.pixel(hit) == Red, qPrintable(QStringLiteral("device pixel %1 filled no stripe %2").arg(d).arg(stripe)));
            QVERIFY(canvas.pixel(hit - step) != Red && canvas.pixel(hit + step) != Red);
            // The stripe filled is the one the screen showed under the pointer.
            QCOMPARE(Stripes(columns).pixel(hit), shown);
            QTRY_COMPARE(OnScreen(window_).pixel(device), Red);
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestDisegnaScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_disegna_scaled.moc"
