// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/imagewriters/IcoWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

class TestIcoWriter : public QObject {
    Q_OBJECT

    static quint32 U16(const QByteArray &b, int at) { return uchar(b[at]) | uchar(b[at + 1]) << 8; }
    // Built from two little-endian 16-bit halves, the high half shifted up by 16.
    static quint32 U32(const QByteArray &b, int at) { return U16(b, at) | U16(b, at + 2) << 16; }

    // A square with a transparent frame of one pixel and a diagonal of a
    // second colour.
    static QImage Sample(int size, QRgb fill, QRgb line)
    {
        QImage img(size, size, QImage::Format_ARGB32);
        // Only the one-pixel border stays transparent; the drawing loops cover rows and columns 1
        // to size-2.
        img.fill(Qt::transparent);
        for (int y = 1; y < size - 1; ++y)
            for (int x = 1; x < size - 1; ++x)
                img.setPixel(x, y, x == y ? line : fill);
        return img;
    }

private slots:
    void directoryAndRoundTrip()
    {
        const QList<QRgb> standard = ImageWriters::StandardPalette16();
        QList<QRgb> wide;
        for (int i = 0; i < 256; ++i)
            wide.append(qRgb(i, i / 2, 255 - i));
        // Three images of different sizes and depths; the test expects them back in this order.
        const QList<ImageWriters::IconImage> images = {
            {Sample(48, standard[4], standard[15]), 4, standard},
            {Sample(16, wide[200], wide[3]), 8, wide},
            {Sample(32, standard[9], standard[0]), 4, standard},
        };
        QByteArray ico = ImageWriters::EncodeIco(images);
        QVERIFY(!ico.isEmpty());
        // Icon directory header: reserved 0, type 1 for icons, then the image count.
        QCOMPARE(U16(ico, 0), 0u);
        QCOMPARE(U16(ico, 2), 1u);
        QCOMPARE(U16(ico, 4), 3u);
        const int sizes[] = {48, 16, 32};
        const int bits[] = {4, 8, 4};
        for (int i = 0; i < 3; ++i) {
            // Each 16-byte directory entry follows the 6-byte header.
            const int e = 6 + 16 * i;
            QCOMPARE(int(uchar(ico[e])), sizes[i]);
            QCOMPARE(int(uchar(ico[e + 1])), sizes[i]);
            // The colour count byte is 16 for a 4-bit image and 0 for 256 colours.
            QCOMPARE(int(uchar(ico[e + 2])), bits[i] == 4 ? 16 : 0);
            QCOMPARE(int(U16(ico, e + 6)), bits[i]);
            // Entry offset 12 holds where the image's data starts and offset 8 its size.
            const int at = int(U32(ico, e + 12));
            // Rows are padded to 32 bits: 48 pixels at 4 bits are 192 bits, 24 bytes; the 1-bit
            // mask row of 48 bits takes 8 bytes.
            const int colourRow = ((sizes[i] * bits[i] + 31) / 32) * 4;
            const int maskRow = ((sizes[i] + 31) / 32) * 4;
            QCOMPARE(U32(ico, at), 40u);
            // The bitmap header's height is twice the image's, covering colour rows and mask rows.
            QCOMPARE(int(U32(ico, at + 8)), 2 * sizes[i]);
            // For the 48-pixel 4-bit image: 40 + 4 × 16 + (24 + 8) × 48 = 1640 bytes.
            QCOMPARE(int(U32(ico, e + 8)), 40 + 4 * (1 << bits[i]) + (colourRow + maskRow) * sizes[i]);
            // The mask's bottom row is all transparent over the picture's width.
            const int mask = at + 40 + 4 * (1 << bits[i]) + colourRow * sizes[i];
            // Mask rows run bottom-up too, and the bottom row lies in the transparent frame, so
            // its first byte has every bit set.
            QCOMPARE(uchar(ico[mask]), uchar(0xFF));
        }
        // The third entry's offset plus its size is the file's length, so its data comes last.
        QCOMPARE(int(U32(ico, 6 + 32 + 12) + U32(ico, 6 + 32 + 8)), int(ico.size()));

        QBuffer buffer(&ico);
        QImageReader reader(&buffer, "ico");
        // The reader finds all three images and returns them in directory order.
        QCOMPARE(reader.imageCount(), 3);
        for (const ImageWriters::IconImage &entry : images) {
            const QImage back = reader.read();
            QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), entry.image);
            reader.jumpToNextImage();
        }
    }

    void refusesBadInput()
    {
        const QList<QRgb> standard = ImageWriters::StandardPalette16();
        // An empty list gives an empty result.
        QVERIFY(ImageWriters::EncodeIco({}).isEmpty());
        // The fill colour is not in the standard palette.
        QVERIFY(ImageWriters::EncodeIco({{Sample(16, qRgb(1, 2, 3), standard[0]), 4, standard}}).isEmpty());
        // A 1-bit depth is refused.
        QVERIFY(ImageWriters::EncodeIco({{Sample(16, standard[1], standard[0]), 1, standard}}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIcoWriter)
#include "tst_icowriter.moc"
