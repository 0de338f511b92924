// SPDX-License-Identifier: GPL-3.0-or-later
#include "art/Artwork.h"
#include "tools/catalogue/Catalogue.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The committed catalogue pictures: rebuilt from source byte for byte, in
// the formats the program's readers expect, and loaded from the resources.
class TestCatalogue : public QObject {
    Q_OBJECT

    static QString ArtFile(const QString &name) { return QStringLiteral(BRINDOLIA_ART_DIR "/") + name; }

    // Reads a committed picture from the art directory. If the file cannot be opened it returns an
    // empty array, which the callers treat as a missing file or a mismatch.
    static QByteArray Bytes(const QString &name)
    {
        QFile file(ArtFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Reads little-endian values. For example, the bytes CA 00 give 202. U32 joins two such
    // halves, with the low half at `at` and the high half at `at + 2`.
    static quint32 U16(const QByteArray &b, qsizetype at) { return uchar(b[at]) | uchar(b[at + 1]) << 8; }
    static quint32 U32(const QByteArray &b, qsizetype at) { return U16(b, at) | U16(b, at + 2) << 16; }

    // An ICO file holds several images. The reader skips `index` of them before reading, so the
    // directory order picks the image. Converting to ARGB32 makes the alpha of every pixel
    // readable whatever format the file had.
    static QImage ImageAt(const QString &path, int index)
    {
        QImageReader reader(path);
        for (int i = 0; i < index; ++i)
            reader.jumpToNextImage();
        return reader.read().convertToFormat(QImage::Format_ARGB32);
    }

    // Only alpha 0 counts as see-through; a partly transparent pixel counts as solid.
    static bool Transparent(const QImage &img, int x, int y) { return qAlpha(img.pixel(x, y)) == 0; }

    struct IconEntry {
        int size;
        int bits;
    };

private slots:
    // Writes every catalogue file into a fresh temporary directory, then compares each one with
    // the committed copy. The expected count of 26 has to change whenever a picture is added to or
    // dropped from the catalogue.
    void regeneratesCommittedFilesExactly()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString failed;
        QVERIFY2(Catalogue::WriteAll(dir.path(), &failed), qPrintable(failed));
        // Generate is called again only to learn the file names. The loop relies on WriteAll
        // having written a file under each of those names.
        const QList<Catalogue::ArtFile> files = Catalogue::Generate();
        QCOMPARE(files.size(), 26);
        for (const Catalogue::ArtFile &file : files) {
            QFile written(dir.filePath(file.name));
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QByteArray committed = Bytes(file.name);
            // An empty committed file is reported apart from a content difference, so a file
            // missing from art/ is easy to tell from a changed one.
            QVERIFY2(!committed.isEmpty(), qPrintable(file.name + QStringLiteral(" is not in art/")));
            QVERIFY2(written.readAll() == committed, qPrintable(file.name + QStringLiteral(" differs")));
        }
    }

    // Pencil 14 is left out here, just as artworkLoadsFromTheResources expects LoadPencil(14) to
    // give a null image.
    void gifStructure_data()
    {
        QTest::addColumn<QString>("file");
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15})
            QTest::newRow(qPrintable(QString::number(n))) << QStringLiteral("pencil%1.gif").arg(n);
        QTest::newRow("black") << QStringLiteral("pencil-black.gif");
    }

    void gifStructure()
    {
        QFETCH(QString, file);
        const QByteArray gif = Bytes(file);
        QVERIFY(gif.startsWith("GIF89a"));
        // The logical screen width sits at byte 6 and the height at byte 8: 202 by 44 for every
        // pencil.
        QCOMPARE(U16(gif, 6), 202u);
        QCOMPARE(U16(gif, 8), 44u);
        // The packed byte 0x87 sets the top bit, meaning a global colour table follows. Its low
        // bits, 7, give 2^(7+1) = 256 entries of 3 bytes, which is 768 bytes.
        QCOMPARE(uchar(gif[10]) & 0x87, 0x87); // a global table of 2^(7+1) entries
        // Straight after the table: the one image, no extension block.
        qsizetype at = 13 + 768;
        // 13 is the 6-byte signature plus the 7-byte screen descriptor. So offset 781 must hold
        // the 0x2C image separator, which rules out any extension block before the image.
        QCOMPARE(uchar(gif[at]), uchar(0x2C));
        // The descriptor holds the separator and the left and top positions, and then the width at
        // +5 and the height at +7.
        QCOMPARE(U16(gif, at + 5), 202u);
        QCOMPARE(U16(gif, at + 7), 44u);
        // In this packed byte, bit 0x80 would mark a local colour table and bit 0x40 interlacing.
        QCOMPARE(uchar(gif[at + 9]) & 0xC0, 0); // no local table, not interlaced
        at += 11;                               // descriptor and LZW code size
        // Each data sub-block starts with its length byte, so a block of length 254 advances 255
        // bytes. The walk stops on the zero-length terminator.
        while (at < gif.size() && gif[at] != 0)
            at += 1 + uchar(gif[at]);
        // The terminator is followed only by the 0x3B trailer, so the file must end exactly two
        // bytes after it.
        QCOMPARE(at + 2, gif.size());
        QCOMPARE(uchar(gif[at + 1]), uchar(0x3B));
    }

    // Each QPoint packs one directory entry: x is the square size in pixels and y the bits per
    // pixel, in directory order.
    void icoStructure_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<QPoint>>("entries"); // size, bits
        QTest::newRow("hand") << QStringLiteral("hand.ico") << QList<QPoint>{{32, 4}};
        QTest::newRow("printer") << QStringLiteral("printer.ico")
                                 << QList<QPoint>{{48, 4}, {16, 8}, {32, 8}, {48, 8}, {16, 4}, {32, 4}};
        QTest::newRow("film strip") << QStringLiteral("filmstrip.ico") << QList<QPoint>{{16, 8}, {32, 8}};
        QTest::newRow("hand and pencil") << QStringLiteral("hand-pencil.ico") << QList<QPoint>{{32, 4}, {16, 4}};
        QTest::newRow("arrow up") << QStringLiteral("arrow1.ico") << QList<QPoint>{{32, 4}};
        QTest::newRow("arrow down") << QStringLiteral("arrow2.ico") << QList<QPoint>{{32, 4}};
    }

    void icoStructure()
    {
        QFETCH(QString, file);
        QFETCH(QList<QPoint>, entries);
        const QByteArray ico = Bytes(file);
        // The header is two reserved bytes, then type 1 for an icon, then the entry count. The
        // 16-byte directory entries start at offset 6.
        QCOMPARE(U16(ico, 2), 1u);
        QCOMPARE(int(U16(ico, 4)), int(entries.size()));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const int size = entries[i].x();
            const int bits = entries[i].y();
            const qsizetype e = 6 + 16 * i;
            QCOMPARE(int(uchar(ico[e])), size);
            QCOMPARE(int(uchar(ico[e + 1])), size);
            // The colour-count byte is 16 for 4-bit images. For 8-bit images it is 0, because 256
            // does not fit in a byte.
            QCOMPARE(int(uchar(ico[e + 2])), bits == 4 ? 16 : 0);
            QCOMPARE(int(U16(ico, e + 6)), bits);
            // The entry's byte 12 gives the image offset, and the entry's byte 8 gives the image
            // length.
            const qsizetype at = U32(ico, e + 12);
            QCOMPARE(int(U32(ico, at + 4)), size);
            // The stored height is doubled because the colour bitmap and the 1-bit AND mask are
            // counted together.
            QCOMPARE(int(U32(ico, at + 8)), 2 * size); // colours and mask
            QCOMPARE(int(U16(ico, at + 14)), bits);
            // Rows are padded to 4 bytes. A 48-pixel 4-bit row is 192 bits, which is 6 words or 24
            // bytes. Its mask row is 48 bits, padded to 2 words or 8 bytes.
            const int colourRow = ((size * bits + 31) / 32) * 4;
            const int maskRow = ((size + 31) / 32) * 4;
            // The image length is a 40-byte header, plus 2^bits palette entries of 4 bytes, plus
            // the rows. For 32 pixels at 4 bits: 40 + 64 + (16 + 4) * 32 = 744.
            QCOMPARE(int(U32(ico, e + 8)), 40 + 4 * (1 << bits) + (colourRow + maskRow) * size);

            // Every image has both see-through and solid pixels.
            const QImage img = ImageAt(ArtFile(file), int(i));
            // The test decodes the image with the same index as the directory entry, so it assumes
            // Qt returns images in directory order.
            QCOMPARE(img.size(), QSize(size, size));
            int clear = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    clear += Transparent(img, x, y) ? 1 : 0;
            // Requiring a count strictly between 0 and size² rejects both a fully opaque image and
            // a fully transparent one.
            QVERIFY(clear > 0 && clear < size * size);
        }
    }

    void bmpStructure_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QSize>("size");
        QTest::newRow("dot") << QStringLiteral("dot.bmp") << 8 << QSize(1, 1);
        QTest::newRow("bear at rest") << QStringLiteral("bear1.bmp") << 24 << QSize(56, 84);
        QTest::newRow("bear smiling") << QStringLiteral("bear2.bmp") << 24 << QSize(56, 84);
        QTest::newRow("cross raised") << QStringLiteral("cross1.bmp") << 4 << QSize(24, 22);
        QTest::newRow("cross sunken") << QStringLiteral("cross2.bmp") << 4 << QSize(24, 22);
    }

    // Checks the file size field against the real length, then the 40-byte info header, the
    // dimensions and the bit count. Compression 0 means uncompressed rows.
    void bmpStructure()
    {
        QFETCH(QString, file);
        QFETCH(int, bits);
        QFETCH(QSize, size);
        const QByteArray bmp = Bytes(file);
        QVERIFY(bmp.startsWith("BM"));
        QCOMPARE(int(U32(bmp, 2)), int(bmp.size()));
        QCOMPARE(U32(bmp, 14), 40u);
        QCOMPARE(int(U32(bmp, 18)), size.width());
        // The expected height is positive, so the rows must be stored bottom-up.
        QCOMPARE(int(U32(bmp, 22)), size.height());
        QCOMPARE(int(U16(bmp, 28)), bits);
        QCOMPARE(U32(bmp, 30), 0u);
    }

    void pencilFacets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QRgb>("main");
        QTest::addColumn<QRgb>("light");
        QTest::addColumn<QRgb>("dark");
        QTest::addColumn<bool>("outlined");
        // The outlined column defaults to false. Only pencils 13 and 15 pass true.
        const auto row = [](const char *file, QRgb main, QRgb light, QRgb dark, bool outlined = false) {
            QTest::newRow(file) << QString::fromLatin1(file) << main << light << dark << outlined;
        };
        row("pencil1.gif", qRgb(132, 66, 4), qRgb(188, 154, 124), qRgb(68, 34, 4));
        row("pencil2.gif", qRgb(252, 134, 68), qRgb(252, 190, 156), qRgb(132, 70, 36));
        row("pencil3.gif", qRgb(4, 134, 252), qRgb(124, 190, 252), qRgb(4, 70, 132));
        row("pencil4.gif", qRgb(252, 2, 252), qRgb(252, 122, 252), qRgb(132, 2, 132));
        row("pencil5.gif", qRgb(252, 254, 4), qRgb(252, 254, 124), qRgb(132, 134, 4));
        row("pencil6.gif", qRgb(196, 198, 196), qRgb(228, 226, 228), qRgb(108, 106, 108));
        row("pencil7.gif", qRgb(132, 134, 132), qRgb(188, 190, 188), qRgb(68, 70, 68));
        row("pencil8.gif", qRgb(132, 134, 4), qRgb(188, 190, 124), qRgb(68, 70, 4));
        row("pencil9.gif", qRgb(252, 182, 220), qRgb(252, 214, 236), qRgb(132, 94, 116));
        row("pencil10.gif", qRgb(252, 2, 4), qRgb(252, 122, 124), qRgb(132, 2, 4));
        row("pencil11.gif", qRgb(4, 134, 4), qRgb(124, 190, 124), qRgb(4, 70, 4));
        row("pencil12.gif", qRgb(4, 214, 4), qRgb(124, 234, 124), qRgb(4, 114, 4));
        row("pencil13.gif", qRgb(252, 254, 236), qRgb(252, 254, 244), qRgb(132, 134, 132), true);
        row("pencil15.gif", qRgb(180, 230, 252), qRgb(212, 242, 252), qRgb(92, 122, 132), true);
        row("pencil-black.gif", qRgb(4, 2, 4), qRgb(124, 122, 124), qRgb(4, 2, 4));
    }

    void pencilFacets()
    {
        QFETCH(QString, file);
        QFETCH(QRgb, main);
        QFETCH(QRgb, light);
        QFETCH(QRgb, dark);
        QFETCH(bool, outlined);
        // Converting to RGB32 drops the palette and alpha, so each pixel compares directly with a
        // qRgb value.
        const QImage img = QImage(ArtFile(file)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(img.size(), QSize(202, 44));
        // The shaft is sampled at three columns: light in rows 4–9, main in rows 15–28 and dark in
        // rows 34–41. Row 0 is white, row 3 is a near-black outline only on outlined pencils, and
        // row 43 is grey.
        for (int x : {60, 120, 180}) {
            for (int y = 15; y <= 28; ++y)
                QCOMPARE(img.pixel(x, y), main);
            for (int y = 4; y <= 9; ++y)
                QCOMPARE(img.pixel(x, y), light);
            for (int y = 34; y <= 41; ++y)
                QCOMPARE(img.pixel(x, y), dark);
            QCOMPARE(img.pixel(x, 0), qRgb(255, 255, 255));
            QCOMPARE(img.pixel(x, 3), outlined ? qRgb(4, 2, 4) : qRgb(255, 255, 255));
            QCOMPARE(img.pixel(x, 43), qRgb(132, 134, 132));
        }
        // Lead, ring and the wooden cone from the left.
        QCOMPARE(img.pixel(0, 22), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(8, 20), light);
        QCOMPARE(img.pixel(18, 20), main);
        // The cone colours at x = 32 are fixed, so they are the same for every pencil, unlike the
        // facet colours taken from the row.
        QCOMPARE(img.pixel(32, 18), qRgb(220, 222, 180));
        QCOMPARE(img.pixel(32, 30), qRgb(116, 118, 92));
    }

    void handPointsUpFromTheTopEdge()
    {
        const QImage hand = ImageAt(ArtFile(QStringLiteral("hand.ico")), 0);
        // On row 0, only columns 9 and 10 of 8..11 are opaque. The fingertip is two pixels wide,
        // and its left pixel matches the cursor hot spot checked in artworkLoadsFromTheResources.
        QVERIFY(!Transparent(hand, 9, 0) && !Transparent(hand, 10, 0));
        QVERIFY(Transparent(hand, 8, 0) && Transparent(hand, 11, 0));
        bool wrist = false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (Transparent(hand, x, y))
                    continue;
                // OR-ing in full alpha lets the colour compare ignore whatever alpha the decoder
                // left.
                const QRgb c = hand.pixel(x, y) | 0xFF000000u;
                QVERIFY(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255));
                // Row 31 must be empty and row 30 must hold at least one opaque pixel (the wrist
                // flag), so the hand ends exactly one row above the bottom.
                QVERIFY(y <= 30);
                wrist = wrist || y == 30;
            }
        QVERIFY(wrist);
    }

    void filmStripLeavesTransparentMarginsAndHoles()
    {
        // Index 1 is the 32-pixel entry, because filmstrip.ico lists 16 and then 32.
        const QImage strip = ImageAt(ArtFile(QStringLiteral("filmstrip.ico")), 1);
        QCOMPARE(strip.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            // Columns 0–2 and 28–31 are clear on every row, and columns 3 and 27 are solid on
            // every row, so the strip spans 3..27.
            for (int x : {0, 1, 2, 28, 29, 30, 31})
                QVERIFY(Transparent(strip, x, y));
            QVERIFY(!Transparent(strip, 3, y) && !Transparent(strip, 27, y));
        }
        int leftHoles = 0;
        int rightHoles = 0;
        for (int y = 0; y < 32; ++y) {
            // Sprocket holes are counted as clear pixels down columns 4 and 26. There must be at
            // least 8, and the same number on both sides.
            leftHoles += Transparent(strip, 4, y) ? 1 : 0;
            rightHoles += Transparent(strip, 26, y) ? 1 : 0;
        }
        QVERIFY(leftHoles >= 8);
        QCOMPARE(rightHoles, leftHoles);
        // Frames run from red at the top to blue at the bottom, lightest at
        // their top-left corner.
        const QRgb top = strip.pixel(20, 1);
        const QRgb bottom = strip.pixel(20, 30);
        QVERIFY(qRed(top) > 200 && qBlue(top) < 120);
        QVERIFY(qBlue(bottom) > 200 && qRed(bottom) < 120);
        // Blue is compared between a top-left point of a frame and a point lower right in it, to
        // check the shading.
        QVERIFY(qBlue(strip.pixel(8, 6)) > qBlue(strip.pixel(22, 13)));
    }

    void bearSmilesOnlyAtTheMouth()
    {
        const QImage rest = QImage(ArtFile(QStringLiteral("bear1.bmp"))).convertToFormat(QImage::Format_RGB32);
        const QImage held = QImage(ArtFile(QStringLiteral("bear2.bmp"))).convertToFormat(QImage::Format_RGB32);
        QRect changed;
        bool red = false;
        for (int y = 0; y < 84; ++y)
            for (int x = 0; x < 56; ++x)
                if (rest.pixel(x, y) != held.pixel(x, y)) {
                    // The union grows the bounding box of every changed pixel. It starts from a
                    // null rectangle, which the first union replaces.
                    changed |= QRect(x, y, 1, 1);
                    red = red || held.pixel(x, y) == qRgb(255, 0, 0);
                }
        QVERIFY(!changed.isEmpty());
        // Every change must fit in a 12 by 5 box, and at least one changed pixel must be pure red.
        QVERIFY(changed.width() <= 12 && changed.height() <= 5);
        QVERIFY(red);
        // Light-yellow background on every edge; the feet touch the bottom.
        for (const QPoint p : {QPoint(0, 0), QPoint(55, 0), QPoint(0, 83), QPoint(55, 83), QPoint(27, 5)})
            QCOMPARE(rest.pixel(p), qRgb(255, 255, 128));
        bool foot = false;
        for (int x = 0; x < 56; ++x)
            foot = foot || rest.pixel(x, 83) != qRgb(255, 255, 128);
        QVERIFY(foot);
    }

    void artworkLoadsFromTheResources()
    {
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}) {
            const Picture pencil = Artwork::LoadPencil(n);
            // Picture is tested for truth and dereferenced like a pointer. LoadPencil(14) is
            // dereferenced too, so it still returns something whose image is null.
            QVERIFY(pencil);
            QCOMPARE(pencil->size(), QSize(202, 44));
        }
        // Pixel (100, 20) lies in the main band, rows 15–28, so it must match the black pencil's
        // main colour from pencilFacets.
        QCOMPARE(Artwork::LoadBlackPencil()->pixel(100, 20) | 0xFF000000u, qRgb(4, 2, 4));
        QVERIFY(Artwork::LoadPencil(14)->isNull());

        const Picture printer = Artwork::LoadPrinter();
        QCOMPARE(printer->size(), QSize(32, 32));
        QCOMPARE(qAlpha(printer->pixel(0, 0)), 0);

        const Picture dot = Artwork::LoadDot();
        QCOMPARE(dot->size(), QSize(1, 1));
        QCOMPARE(dot->pixel(0, 0) | 0xFF000000u, qRgb(255, 255, 255));

        const QCursor hand = Artwork::PointingHand();
        QCOMPARE(hand.shape(), Qt::BitmapCursor);
        QCOMPARE(hand.pixmap().size(), QSize(32, 32));
        // The hot spot is the left of the two opaque top-row pixels found in
        // handPointsUpFromTheTopEdge.
        QCOMPARE(hand.hotSpot(), QPoint(9, 0));

        const QList<QSize> sizes = Artwork::FilmStrip().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
    }

    void framesComeInPairs_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("masked");
        QTest::newRow("bear") << 0 << QSize(56, 84) << false;
        QTest::newRow("arrow") << 1 << QSize(32, 32) << true;
        QTest::newRow("cross tile") << 2 << QSize(24, 22) << false;
    }

    void framesComeInPairs()
    {
        QFETCH(int, which);
        QFETCH(QSize, size);
        QFETCH(bool, masked);
        // `which` selects the frame source: 0 for the bear, 1 for the arrows and 2 for the cross
        // tile.
        const std::vector<Picture> frames = which == 0   ? Artwork::BearFrames()
                                            : which == 1 ? Artwork::ArrowFrames()
                                                         : Artwork::CrossTileFrames();
        QCOMPARE(frames.size(), size_t(2));
        // This compares the two images, not the Picture handles.
        QVERIFY(*frames[0] != *frames[1]);
        for (const Picture &frame : frames) {
            QCOMPARE(frame->size(), size);
            const int w = size.width() - 1;
            const int h = size.height() - 1;
            for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
                QCOMPARE(qAlpha(frame->pixel(corner)) == 0, masked);
        }
    }
};

// The class is declared in this .cpp file, so its moc output must be included here for Q_OBJECT to
// link.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
