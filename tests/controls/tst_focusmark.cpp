// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FocusMark.h"

#include "support/Contrast.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <functional>

namespace {

using Ground = std::function<QRgb(int x, int y)>;

const QSize Area(70, 50);
const QRect Control(5, 5, 60, 40);
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

// The pixels a rectangle of units covers at `ratio`, each edge rounded.
QRect Pixels(const QRect &units, qreal ratio)
{
    return QRect(QPoint(qRound(units.left() * ratio), qRound(units.top() * ratio)),
                 QPoint(qRound((units.right() + 1) * ratio) - 1, qRound((units.bottom() + 1) * ratio) - 1));
}

QString At(int x, int y)
{
    return QStringLiteral(" at %1, %2").arg(x).arg(y);
}

} // namespace

Q_DECLARE_METATYPE(Ground)

// The mark over any ground, at any scale, and when the picture under it is
// coarser than the screen (a canvas at 2): every pixel of the ring stands
// out by the guaranteed 4.5:1 and the ring covers more than a two-pixel
// outline of the control; the line round it is of the other colour;
// nothing else changes, even where the rectangle reaches past the picture
// (the print button's mark over the printer lying on it).
class TestFocusMark : public QObject {
    Q_OBJECT

private slots:
    void standsOutOnAnyGround_data()
    {
        QTest::addColumn<Ground>("ground");
        QTest::addColumn<qreal>("underRatio");
        QTest::addColumn<qreal>("screenRatio");
        QTest::addColumn<QRect>("control");

        const auto solid = [](QRgb c) { return Ground([c](int, int) { return c; }); };
        // The grey whose contrast with black and with white is about the same.
        const Ground grey = solid(qRgb(118, 118, 118));
        const Ground checks = [](int x, int y) { return (x + y) % 2 ? Black : White; };
        const Ground noise = [](int x, int y) {
            QRandomGenerator random(quint32(x * 7919 + y));
            return QRgb(random.generate() | 0xff000000u);
        };
        for (const auto &[name, ratio] : {std::pair{"1", 1.0}, std::pair{"1.5", 1.5}, std::pair{"2", 2.0}}) {
            const QByteArray scale = QByteArray(" at ") + name;
            QTest::newRow(QByteArray("black bar" + scale).constData()) << solid(Black) << ratio << ratio << Control;
            QTest::newRow(QByteArray("white" + scale).constData()) << solid(White) << ratio << ratio << Control;
            QTest::newRow(QByteArray("button face" + scale).constData())
                << solid(qRgb(192, 192, 192)) << ratio << ratio << Control;
            QTest::newRow(QByteArray("even grey" + scale).constData()) << grey << ratio << ratio << Control;
            QTest::newRow(QByteArray("checks" + scale).constData()) << checks << ratio << ratio << Control;
            QTest::newRow(QByteArray("noise" + scale).constData()) << noise << ratio << ratio << Control;
            QTest::newRow(QByteArray("past the picture" + scale).constData())
                << noise << ratio << ratio << QRect(-6, 2, 45, 37);
        }
        QTest::newRow("canvas checks at 2") << checks << 1.0 << 2.0 << Control;
        QTest::newRow("canvas noise at 2") << noise << 1.0 << 2.0 << Control;
        QTest::newRow("canvas noise at 1.5") << noise << 1.0 << 1.5 << Control;
    }

    void standsOutOnAnyGround()
    {
        QFETCH(Ground, ground);
        QFETCH(qreal, underRatio);
        QFETCH(qreal, screenRatio);
        QFETCH(QRect, control);

        QImage under(Area * underRatio, QImage::Format_RGB32);
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x)
                under.setPixel(x, y, ground(x, y));
        under.setDevicePixelRatio(underRatio);

        QImage screen(Area * screenRatio, QImage::Format_RGB32);
        screen.setDevicePixelRatio(screenRatio);
        QPainter(&screen).drawImage(QRect(QPoint(), Area), under);
        const QImage before = screen.copy();
        {
            QPainter painter(&screen);
            FocusMark::Draw(painter, control, under);
        }

        const int e = FocusMark::Edge;
        const int w = FocusMark::Width;
        const QRect edge = Pixels(control, screenRatio);
        const QRect ring = Pixels(control.adjusted(e, e, -e, -e), screenRatio);
        const QRect inside = Pixels(control.adjusted(e + w, e + w, -e - w, -e - w), screenRatio);
        int standsOut = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb was = before.pixel(x, y);
                const QRgb is = screen.pixel(x, y);
                if (!edge.contains(x, y) || inside.contains(x, y)) {
                    QVERIFY2(was == is, qPrintable(QStringLiteral("changed outside the mark") + At(x, y)));
                } else if (ring.contains(x, y)) {
                    QVERIFY2(Contrast::Ratio(was, is) >= 4.5,
                             qPrintable(QStringLiteral("the ring changes by %1:1").arg(Contrast::Ratio(was, is)) + At(x, y)));
                    ++standsOut;
                } else {
                    QVERIFY2(is == Black || is == White, qPrintable(QStringLiteral("the line") + At(x, y)));
                }
            }
        }
        if (!QRect(QPoint(), Area).contains(control))
            return;
        // A two-pixel outline of the control, in the screen's pixels.
        const double needed = 2.0 * 2 * (control.width() + control.height()) * screenRatio * screenRatio;
        QVERIFY2(standsOut >= needed, qPrintable(QStringLiteral("%1 of %2").arg(standsOut).arg(needed)));
    }

    // The ring against the colours the program shows, and the line round it.
    void colourAgainstEachGround_data()
    {
        QTest::addColumn<QRgb>("ground");
        QTest::addColumn<QRgb>("mark");
        QTest::newRow("black") << Black << White;
        QTest::newRow("navy caption") << qRgb(0, 0, 128) << White;
        QTest::newRow("canvas grey") << qRgb(64, 64, 64) << White;
        QTest::newRow("yellow") << qRgb(255, 255, 0) << Black;
        QTest::newRow("button face") << qRgb(192, 192, 192) << Black;
        // Either side of the grey where the two contrasts meet.
        QTest::newRow("darker even grey") << qRgb(117, 117, 117) << White;
        QTest::newRow("lighter even grey") << qRgb(119, 119, 119) << Black;
    }

    void colourAgainstEachGround()
    {
        QFETCH(QRgb, ground);
        QFETCH(QRgb, mark);
        QCOMPARE(FocusMark::Over(ground), mark);
        QVERIFY(Contrast::Ratio(ground, mark) >= 4.5);

        QImage under(QSize(20, 20), QImage::Format_RGB32);
        under.fill(ground);
        QImage screen = under.copy();
        {
            QPainter painter(&screen);
            FocusMark::Draw(painter, under.rect(), under);
        }
        QCOMPARE(screen.pixel(0, 10), mark ^ 0x00ffffffu);
        QCOMPARE(screen.pixel(FocusMark::Edge, 10), mark);
    }
};

QTEST_MAIN(TestFocusMark)
#include "tst_focusmark.moc"
