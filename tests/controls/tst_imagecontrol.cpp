// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImageControl.h"

#include <QSignalSpy>
#include <QTest>

class TestImageControl : public QObject {
    Q_OBJECT

private slots:
    void drawsStretchedOrUnscaled()
    {
        QImage img(2, 1, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(255, 0, 0));
        img.setPixel(1, 0, qRgb(0, 0, 255));
        const Picture picture = std::make_shared<const QImage>(img);

        QWidget parent;
        parent.setStyleSheet(QStringLiteral("background: rgb(0,255,0)"));
        parent.resize(40, 20);
        ImageControl control(&parent);
        control.setGeometry(0, 0, 40, 20);
        control.SetPicture(picture);
        QCOMPARE(control.GetPicture().get(), picture.get()); // shared, not copied

        control.SetStretch(true);
        QImage shot = parent.grab().toImage();
        QCOMPARE(shot.pixelColor(5, 15), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(35, 15), QColor(0, 0, 255));

        control.SetStretch(false);
        shot = parent.grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(1, 0), QColor(0, 0, 255));
        QCOMPARE(shot.pixelColor(5, 15), QColor(0, 255, 0)); // container shows through
    }

    void clickNeedsPressAndReleaseInside()
    {
        ImageControl control;
        control.resize(30, 30);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QSignalSpy clicks(&control, &ImageControl::Click);
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(clicks.count(), 1);
        QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(clicks.count(), 1);
    }
};

QTEST_MAIN(TestImageControl)
#include "tst_imagecontrol.moc"
