// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/imagewriters/GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

class TestGifWriter : public QObject {
    Q_OBJECT

private slots:
    void structureBytes()
    {
        QImage img(5, 3, QImage::Format_RGB32);
        img.fill(qRgb(10, 20, 30));
        img.setPixel(4, 2, qRgb(200, 100, 0));
        const QByteArray gif = ImageWriters::EncodeGif(img, {qRgb(10, 20, 30), qRgb(200, 100, 0)});
        QVERIFY(gif.startsWith("GIF89a"));
        // Width at offset 6 and height at 8 are 16-bit little-endian; only their low bytes are
        // checked here.
        QCOMPARE(uchar(gif[6]), uchar(5));
        QCOMPARE(uchar(gif[8]), uchar(3));
        // 0xF7 = global table present (0x80), colour resolution 7 (0x70), size field 7, so the
        // table has 2^(7+1) = 256 entries of 3 bytes.
        QCOMPARE(uchar(gif[10]), uchar(0xF7));
        // Padded table: entry 1 as given, entry 2 black.
        QCOMPARE(gif.mid(13 + 3, 3), QByteArray("\xC8\x64\x00", 3));
        // Entries past the two given colours are zero, i.e. black.
        QCOMPARE(gif.mid(13 + 6, 3), QByteArray(3, '\0'));
        // The image descriptor follows the 6-byte signature, the 7-byte screen descriptor and the
        // 768-byte table.
        const int descriptor = 13 + 768;
        QCOMPARE(uchar(gif[descriptor]), uchar(0x2C));
        QCOMPARE(uchar(gif[descriptor + 9]), uchar(0)); // no local table, not interlaced
        // The byte after the 10-byte descriptor is the minimum code size, 8 even though only two
        // colours are used.
        QCOMPARE(uchar(gif[descriptor + 10]), uchar(8));
        // The file ends with the trailer byte 0x3B.
        QCOMPARE(uchar(gif.back()), uchar(0x3B));
    }

    // Large and varied enough for the code size to grow to 12 bits and the
    // table to be cleared several times.
    void roundTripsThroughQt_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("colours");
        QTest::addColumn<bool>("noisy");
        QTest::newRow("one pixel") << 1 << 1 << 1 << false;
        QTest::newRow("flat") << 202 << 44 << 1 << false;
        QTest::newRow("stripes") << 202 << 44 << 5 << false;
        QTest::newRow("noise 16") << 300 << 200 << 16 << true;
        QTest::newRow("noise 256") << 300 << 200 << 256 << true;
    }

    void roundTripsThroughQt()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, colours);
        QFETCH(bool, noisy);
        QList<QRgb> palette;
        for (int i = 0; i < colours; ++i)
            palette.append(qRgb(i, 255 - i, (i * 37) & 0xFF));
        // A fixed seed makes the noisy images the same on every run.
        QRandomGenerator random(7);
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, palette[noisy ? int(random.bounded(colours)) : (y / 3) % colours]);
        QByteArray gif = ImageWriters::EncodeGif(img, palette);
        QVERIFY(!gif.isEmpty());
        QBuffer buffer(&gif);
        QImageReader reader(&buffer, "gif");
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), img);
    }

    void refusesUnknownColoursAndLargePalettes()
    {
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(qRgb(1, 2, 3));
        // A colour not in the palette is refused.
        QVERIFY(ImageWriters::EncodeGif(img, {qRgb(0, 0, 0)}).isEmpty());
        // 257 entries is over GIF's 256-colour limit, refused even though the image's colour is
        // among them.
        QVERIFY(ImageWriters::EncodeGif(img, QList<QRgb>(257, qRgb(1, 2, 3))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGifWriter)
#include "tst_gifwriter.moc"
