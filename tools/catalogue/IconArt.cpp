// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/IconArt.h"

#include "tools/catalogue/PixelMap.h"
#include "tools/imagewriters/GifWriter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace IconArt {
namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;

// A square ARGB image, fully transparent.
QImage Clear(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Squared colour distance weighted 3, 4 and 2 for red, green and blue. It is only compared, so no
// square root is taken. For example, black against (128, 0, 0) gives 3 * 128 * 128 = 49152.
int Distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

// Pixels with alpha below 128 become 0, fully transparent; every other pixel is forced opaque. At
// 4 bits each opaque pixel is replaced by its nearest standard palette colour. min_element keeps
// the first of equal distances, so ties go to the earlier palette entry.
ImageWriters::IconImage Indexed(const QImage &image, int bitsPerPixel)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QList<QRgb> standard = ImageWriters::StandardPalette16();
    QList<QRgb> opaque;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (qAlpha(line[x]) < 128) {
                line[x] = 0;
                continue;
            }
            QRgb c = line[x] | 0xFF000000u;
            if (bitsPerPixel == 4)
                c = *std::min_element(standard.begin(), standard.end(),
                                      [c](QRgb a, QRgb b) { return Distance(a, c) < Distance(b, c); });
            line[x] = c;
            // The list stops growing once it holds 257 colours. That is enough to show the image
            // has more than 256 without scanning a palette of unbounded size.
            if (!opaque.contains(c) && opaque.size() <= 256)
                opaque.append(c);
        }
    }
    // The 4-bit entry always carries the whole standard palette, not just the colours used.
    if (bitsPerPixel == 4)
        return {out, 4, standard};
    // Transparent pixels take entry 0, so black comes first; the rest in a
    // fixed order so the file never depends on how the picture was scanned.
    opaque.removeAll(Black);
    std::sort(opaque.begin(), opaque.end());
    opaque.prepend(Black);
    return {out, 8, opaque};
}

QImage DrawHand()
{
    // Seen from the back: the index finger raised, the other three folded
    // beside it, the thumb out to the left.
    static const QStringList rows = {
        "         BB                     ",
        "        BWWB                    ",
        "       BWWWWB                   ",
        "       BWWWWB                   ",
        "       BWWWWB                   ",
        "       BWWWWB                   ",
        "       BWWWWB                   ",
        "       BWWWWB                   ",
        "       BWWWWB                   ",
        "       BWWWWBBBB                ",
        "       BWWWWBWWWBBBB            ",
        "     BBBWWWWBWWWBWWWBBB         ",
        "    BWWBWWWWBWWWBWWWBWWB        ",
        "   BWWWBWWWWBWWWBWWWBWWWB       ",
        "  BWWWWWWWWWBWWWBWWWBWWWB       ",
        "  BWWWWWWWWWWWWWWWWWWWWWB       ",
        "  BWWWWWWWWWWWWWWWWWWWWWB       ",
        "   BWWWWWWWWWWWWWWWWWWWWB       ",
        "    BWWWWWWWWWWWWWWWWWWWB       ",
        "     BWWWWWWWWWWWWWWWWWWB       ",
        "      BWWWWWWWWWWWWWWWWWB       ",
        "       BWWWWWWWWWWWWWWWWB       ",
        "       BWWWWWWWWWWWWWWWB        ",
        "        BWWWWWWWWWWWWWWB        ",
        "        BWWWWWWWWWWWWWB         ",
        "        BWWWWWWWWWWWWWB         ",
        "        BWWWWWWWWWWWWWB         ",
        "        BWWWWWWWWWWWWWB         ",
        "        BWWWWWWWWWWWWWB         ",
        "        BWWWWWWWWWWWWWB         ",
        "        BBBBBBBBBBBBBBB         ",
    };
    QImage img = Clear(32);
    // Only 'B' and 'W' are given colours in the table passed to PixelMap::Paint.
    PixelMap::Paint(img, 0, 0, rows, {{'B', Black}, {'W', White}});
    return img;
}

QImage DrawHandPencil(int size)
{
    // A fist seen from the side, the pencil across its top under the thumb,
    // the cuff at the lower right and the line just drawn trailing off.
    static const QStringList large = {
        "                                ",
        "                                ",
        "                                ",
        "                                ",
        "                                ",
        "              KKKKK             ",
        "             KWWWWWK            ",
        "            KWWWWWWWK           ",
        "       KKKKKKWWWWWWWWKKKKKKKKKK ",
        "     KSSYYYKWWWWWWWWWKYYYYYYYYYK",
        "    KKSSOOOKWWWWWWWWWKOOOOOOOOOK",
        "     KKKKKKKWWWWWWWWWKKKKKKKKKK ",
        "    G    KWWWWWWWWWWWWWK        ",
        "         KWWWWWWWWWWWWWWK       ",
        "   G     KKKKKKWWWWWWWWWWK      ",
        "         KWWWWWWWWWWWWWWWWK     ",
        "  G      KKKKKKWWWWWWWWWWWK     ",
        "         KWWWWWWWWWWWWWWWKKK    ",
        "  G       KKKKKWWWWWWWWWKKKKK   ",
        "          KWWWWWWWWWWWKKKKKKK   ",
        " G         KKKKWWWWWWKKKKKKKKK  ",
        "            KKKKKKKKKKKKKKKKKK  ",
        "G                 KKKKKKKKKKK   ",
        "                    KKKKKKKK    ",
        "                      KKKK      ",
    };
    static const QStringList small = {
        "                ",
        "                ",
        "       KKK      ",
        "      KWWWK     ",
        "  KKKKKWWWKKKKK ",
        " KSOOOKWWWKOOOOK",
        "  KKKKKWWWKKKKK ",
        "  G  KWWWWWWK   ",
        "     KKKWWWWWK  ",
        " G   KWWWWWWKKK ",
        "      KKWWWKKKKK",
        "G      KKKKKKKK ",
        "          KKKK  ",
    };
    QImage img = Clear(size);
    // The 32-wide map is used from size 32 up, the 16-wide one below it. The small map has no 'Y',
    // so the pencil colour only affects the large picture.
    const QRgb pencil = size >= 32 ? qRgb(255, 255, 0) : qRgb(128, 128, 0);
    PixelMap::Paint(img, 0, 0, size >= 32 ? large : small,
                    {{'K', Black}, {'W', White}, {'Y', pencil}, {'O', qRgb(128, 128, 0)},
                     {'S', qRgb(192, 192, 192)}, {'G', qRgb(128, 128, 128)}});
    return img;
}

QImage DrawPrinter(int size)
{
    // The smallest is drawn pixel by pixel; the larger ones on a 16 x 16
    // grid scaled up by whole pixels, with one-pixel edges so they stay crisp
    // (an edge ends 1/u short of a far side to stay inside the face).
    QImage img = Clear(size);
    if (size == 16) {
        static const QStringList rows = {
            "    GGGGGGG     ",
            "    GWWWWWG     ",
            "    GWBBBWG     ",
            "    GWWWWWG     ",
            "    GWBBBWG     ",
            "    GWWWWWG     ",
            " KKKGWBBWWGKK   ",
            " KKTKKKKKKKKTK  ",
            " KSKTTTTTTTTTTK ",
            " KSSKKKKKKKKKKKK",
            " KSSKFFFFFFLFRFK",
            " KSSKFFFFFFFFFFK",
            " KSSKFFDDDDDFFFK",
            "  KSKFFFFFFFFFFK",
            "   KKFFFFFFFFFFK",
            "    KKKKKKKKKKKK",
        };
        PixelMap::Paint(img, 0, 0, rows,
                        {{'K', qRgb(40, 40, 40)}, {'G', qRgb(128, 128, 128)}, {'W', White},
                         {'B', qRgb(0, 0, 255)}, {'T', qRgb(236, 236, 236)}, {'S', qRgb(150, 150, 150)},
                         {'F', qRgb(200, 200, 200)}, {'D', qRgb(80, 80, 80)}, {'L', qRgb(0, 255, 0)},
                         {'R', qRgb(255, 0, 0)}});
        return img;
    }
    // u is the scale of the 16 x 16 grid: 2 for size 32, 3 for size 48. The painter is not
    // antialiased, so faces and edges land on whole pixels.
    const int u = size / 16;
    QPainter p(&img);
    const auto at = [u](double x, double y) { return QPointF(x * u, y * u); };
    // Faces are filled with no pen, so they cover only the pixels inside the polygon. A face 1/u
    // tall, as with the slot, the ink lines and the paper exit, is exactly one pixel high.
    const auto face = [&](const QColor &colour, const QList<QPointF> &corners) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPolygonF polygon;
        for (const QPointF &c : corners)
            polygon << at(c.x(), c.y());
        p.drawPolygon(polygon);
    };
    const auto edge = [&](const QColor &colour, double x1, double y1, double x2, double y2) {
        p.setPen(QPen(colour, 0));
        p.drawLine(at(x1, y1), at(x2, y2));
    };
    const QColor outline(40, 40, 40);
    const QColor side(150, 150, 150);
    const QColor top(236, 236, 236);
    const QColor front(200, 200, 200);

    // Body: left side, top and front, seen from the front left.
    face(side, {{1, 6}, {4, 9}, {4, 15}, {1, 12}});
    face(top, {{1, 6}, {11, 6}, {15, 9}, {4, 9}});
    face(front, {{4, 9}, {15, 9}, {15, 15}, {4, 15}});
    // For u = 3, r is 14.667, which maps to column 44. The front face ends at 45, so it covers
    // columns up to 44 and the right outline lands on its last column.
    const double r = 15 - 1.0 / u;
    const double b = 15 - 1.0 / u;
    edge(outline, 1, 6, 11 - 1.0 / u, 6);
    edge(outline, 11 - 1.0 / u, 6, r, 9);
    edge(outline, 1, 6, 4, 9);
    edge(outline, 4, 9, r, 9);
    edge(outline, 1, 6, 1, 12);
    edge(outline, 1, 12, 4, b);
    edge(outline, 4, 9, 4, b);
    edge(outline, 4, b, r, b);
    edge(outline, r, 9, r, b);

    // The sheet standing in the slot, with lines of writing.
    face(outline, {{4, 7.5}, {12, 7.5}, {12, 7.5 + 1.0 / u}, {4, 7.5 + 1.0 / u}});
    face(Qt::white, {{5, 0}, {11, 0}, {11, 7.5}, {5, 7.5}});
    edge(QColor(128, 128, 128), 5, 0, 11 - 1.0 / u, 0);
    edge(QColor(128, 128, 128), 5, 0, 5, 7.5 - 1.0 / u);
    edge(QColor(128, 128, 128), 11 - 1.0 / u, 0, 11 - 1.0 / u, 7.5 - 1.0 / u);
    const QColor ink(0, 0, 255);
    // Three ink lines at grid rows 2, 3.5 and 5. The last ends at 8.5 instead of 9.5.
    for (int line = 0; line < 3; ++line) {
        const double y = 2 + 1.5 * line;
        face(ink, {{6.5, y}, {line == 2 ? 8.5 : 9.5, y}, {line == 2 ? 8.5 : 9.5, y + 1.0 / u},
                   {6.5, y + 1.0 / u}});
    }

    // Paper exit and the two lights on the front panel.
    face(QColor(80, 80, 80), {{6, 12.5}, {11, 12.5}, {11, 12.5 + 1.0 / u}, {6, 12.5 + 1.0 / u}});
    face(QColor(0, 255, 0), {{11, 10.5}, {12, 10.5}, {12, 11.5}, {11, 11.5}});
    // The red light is shifted right by 1/u, one pixel, leaving a gap after the green light that
    // ends at 12.
    face(QColor(255, 0, 0), {{12.5 + 1.0 / u, 10.5}, {13.5 + 1.0 / u, 10.5}, {13.5 + 1.0 / u, 11.5},
                             {12.5 + 1.0 / u, 11.5}});
    // Ends the painter before the image is returned, so all drawing is finished.
    p.end();
    return img;
}

FilmStripLayout FilmStripAt(int size)
{
    // For size 32: film on columns 3..27, holes 2 pixels on a 4-row pitch, frames on columns
    // 8..22, 8 rows tall with a 2-row gap, the first starting at row -4. For size 16: film on
    // columns 1..13, holes 1 pixel on a 2-row pitch, frames on columns 4..10, 4 rows tall with a
    // 1-row gap, starting at row -2.
    FilmStripLayout l{};
    const bool big = size >= 32;
    l.left = big ? 3 : 1;
    l.right = size - (big ? 4 : 2) - 1;
    l.band = big ? 4 : 3;
    l.hole = big ? 2 : 1;
    l.pitch = big ? 4 : 2;
    l.holeTop = 1;
    l.frameLeft = l.left + l.band + (big ? 1 : 0);
    l.frameRight = l.right - l.band - (big ? 1 : 0);
    l.frameHeight = big ? 8 : 4;
    l.gap = big ? 2 : 1;
    l.firstTop = big ? -4 : -2;
    return l;
}

QList<QColor> FilmFrameColours()
{
    return {QColor(255, 0, 0), QColor(255, 220, 0), QColor(0, 176, 0), QColor(0, 64, 255)};
}

QRgb FilmFrameShade(const QColor &colour, double t)
{
    // The colour is moved toward white by w, which is 90% at t = 0 and nothing at t = 1; adding
    // 0.5 rounds to the nearest integer. For example, red at t = 0 gives green = 255 * 0.9 + 0.5,
    // so 230, making (255, 230, 230).
    const double w = 0.9 * (1.0 - t);
    return qRgb(int(colour.red() + (255 - colour.red()) * w + 0.5),
                int(colour.green() + (255 - colour.green()) * w + 0.5),
                int(colour.blue() + (255 - colour.blue()) * w + 0.5));
}

QImage DrawFilmStrip(int size)
{
    QImage img = Clear(size);
    const FilmStripLayout l = FilmStripAt(size);
    for (int y = 0; y < size; ++y)
        for (int x = l.left; x <= l.right; ++x)
            img.setPixel(x, y, FilmColour);

    // Sprocket holes punched through.
    for (int y = l.holeTop; y < size; y += l.pitch)
        for (int dy = 0; dy < l.hole && y + dy < size; ++dy)
            for (int dx = 0; dx < l.hole; ++dx) {
                // Holes are centred in each sprocket band at an offset of (band - hole) / 2. At
                // size 32 that offset is 1, so the holes are columns 4..5 on the left and 25..26
                // on the right. Each hole row is made fully transparent.
                img.setPixel(l.left + (l.band - l.hole) / 2 + dx, y + dy, qRgba(0, 0, 0, 0));
                img.setPixel(l.right - (l.band - l.hole) / 2 - dx, y + dy, qRgba(0, 0, 0, 0));
            }

    // Four frames, the first and last cut off by the picture's edges, each
    // lit from its top-left corner.
    const QList<QColor> colours = FilmFrameColours();
    for (int f = 0; f < 4; ++f) {
        // At size 32 the tops are -4, 6, 16 and 26. The row loop clips them to the picture,
        // leaving 4 rows of the first frame and 6 of the last.
        const int top = l.firstTop + f * (l.frameHeight + l.gap);
        // With span = (22 - 8) + 7 = 21 at size 32, t reaches exactly 1 at the bottom-right pixel.
        // t is measured from the frame's true top even when that top is cut off, so the first
        // visible row of frame 0 starts at t = 4/21.
        const double span = (l.frameRight - l.frameLeft) + (l.frameHeight - 1);
        for (int y = std::max(0, top); y < std::min(size, top + l.frameHeight); ++y)
            for (int x = l.frameLeft; x <= l.frameRight; ++x)
                img.setPixel(x, y, FilmFrameShade(colours[f], ((x - l.frameLeft) + (y - top)) / span));
    }
    return img;
}

QByteArray HandIcon()
{
    return ImageWriters::EncodeIco({Indexed(DrawHand(), 4)});
}

QByteArray HandPencilIcon()
{
    // Two 4-bit entries, the 32 picture first and then the 16.
    return ImageWriters::EncodeIco({Indexed(DrawHandPencil(32), 4), Indexed(DrawHandPencil(16), 4)});
}

QByteArray PrinterIcon()
{
    // Six entries, in this order: sizes 48, 16 and 32 at both 4 and 8 bits, with 48 at 4 bits
    // first. Each call redraws its picture.
    return ImageWriters::EncodeIco({Indexed(DrawPrinter(48), 4), Indexed(DrawPrinter(16), 8),
                                    Indexed(DrawPrinter(32), 8), Indexed(DrawPrinter(48), 8),
                                    Indexed(DrawPrinter(16), 4), Indexed(DrawPrinter(32), 4)});
}

QByteArray FilmStripIcon()
{
    // Two 8-bit entries, each with a palette built from its own picture's colours.
    return ImageWriters::EncodeIco({Indexed(DrawFilmStrip(16), 8), Indexed(DrawFilmStrip(32), 8)});
}

} // namespace IconArt
