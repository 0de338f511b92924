// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/imagewriters/BmpWriter.h"

#include <QTest>

class TestBmpWriter : public QObject {
    Q_OBJECT

    static quint32 U32(const QByteArray &b, int at)
    {
        // Four bytes at `at` as a little-endian unsigned 32-bit value; the top byte is cast to
        // quint32 before its shift, so that shift is done on an unsigned 32-bit value.
        return uchar(b[at]) | uchar(b[at + 1]) << 8 | uchar(b[at + 2]) << 16 | quint32(uchar(b[at + 3])) << 24;
    }

private slots:
    void oneBitDrawingSizes_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("bytes");
        // 1-bit rows are padded to 4 bytes: 552 pixels take 69 bytes, padded to 72, and 62 + 72 ×
        // 472 = 34046; 553 pixels take 70 bytes, also 72, and 62 + 72 × 474 = 34190.
        QTest::newRow("spring and summer") << 552 << 472 << 34046;
        QTest::newRow("autumn and winter") << 553 << 474 << 34190;
    }

    void oneBitDrawingSizes()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, bytes);
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixel(0, 0, qRgb(0, 0, 0));
        const QByteArray bmp = ImageWriters::EncodeIndexedBmp(img, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
        QCOMPARE(bmp.size(), bytes);
        // Offset 2 holds the file size, 14 the info header's size and 10 where the pixels start:
        // 14 + 40 + two 4-byte palette entries = 62.
        QCOMPARE(U32(bmp, 2), quint32(bytes));
        QCOMPARE(U32(bmp, 14), 40u);
        QCOMPARE(U32(bmp, 10), 62u);
        // Rows are bottom-up: the black top-left pixel is the high bit of the
        // first byte of the last row.
        const int lastRow = 62 + 72 * (h - 1);
        // 0x7F: only the high bit is clear, palette index 0 (black), and the other seven pixels
        // are index 1 (white).
        QCOMPARE(uchar(bmp[lastRow]), uchar(0x7F));
        // The first stored row is the picture's bottom row, all white.
        QCOMPARE(uchar(bmp[62]), uchar(0xFF));

        const QImage back = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back.size(), img.size());
        QCOMPARE(back, img);
    }

    void roundTripsThroughQt_data()
    {
        QTest::addColumn<int>("bits");
        QTest::newRow("4 bit") << 4;
        QTest::newRow("8 bit") << 8;
        QTest::newRow("24 bit") << 24;
    }

    void roundTripsThroughQt()
    {
        QFETCH(int, bits);
        // Each pixel's colour is palette[(x + y) % 4], giving diagonal stripes; a width of 7
        // leaves rows that need padding at 8 and 24 bits.
        const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(255, 255, 255)};
        QImage img(7, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                img.setPixel(x, y, palette[(x + y) % 4]);
        const QByteArray bmp = bits == 24 ? ImageWriters::EncodeTrueColourBmp(img)
                                          : ImageWriters::EncodeIndexedBmp(img, bits, palette);
        QVERIFY(!bmp.isEmpty());
        QCOMPARE(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), img);
    }

    void colourOutsidePaletteIsRefused()
    {
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(qRgb(10, 20, 30));
        // A colour missing from the palette makes the encoder return an empty array.
        QVERIFY(ImageWriters::EncodeIndexedBmp(img, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBmpWriter)
#include "tst_bmpwriter.moc"
