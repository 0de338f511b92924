// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "support/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// The colouring window on a display that doubles every pixel.
class TestDisegnaScaled : public QObject {
    Q_OBJECT

private slots:
    void sharpPixelsAndExactClicks()
    {
        FakeWaveOutput sounds;
        Disegna *window = Disegna::Get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->devicePixelRatio(), 2.0);

        // Stripes one pixel wide: any smoothing would blend them.
        QImage stripes(553, 474, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        window->SetPicture(std::make_shared<const QImage>(stripes));

        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(1460, 1034));
        for (int y = 30; y < 400; y += 37)
            for (int x = 30; x < 520; ++x)
                for (int d = 0; d < 4; ++d)
                    QCOMPARE(shown.pixel(2 * x + d % 2, 2 * y + d / 2), window->PersistentImage().pixel(x, y));

        // A press on either half of a doubled pixel lands on that pixel: the
        // white column 101 turns red, from the top to the picture's last row.
        Controls::Click(Controls::Named(window, QStringLiteral("Image10")));
        QCOMPARE(window->FillColor(), 0x0000FFu);
        const QRgb red = qRgb(255, 0, 0);
        for (const qreal offset : {0.0, 0.5}) {
            const QPointF pos(101 + offset, 200 + offset);
            QMouseEvent press(QEvent::MouseButtonPress, pos, window->mapToGlobal(pos), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
            const QImage &canvas = window->PersistentImage();
            for (int y = 0; y < 474; ++y) {
                QCOMPARE(canvas.pixel(101, y), red);
                QCOMPARE(canvas.pixel(100, y), qRgb(0, 0, 0));
                QCOMPARE(canvas.pixel(102, y), qRgb(0, 0, 0));
            }
            QCOMPARE(canvas.pixel(101, 474), qRgb(64, 64, 64));
            window->SetPicture(window->GetPicture());
        }
        Disegna::Unload();
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestDisegnaScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_disegna_scaled.moc"
