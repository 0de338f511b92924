// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/imagewriters/IcoWriter.h"
#include "tools/imagewriters/LittleEndian.h"

#include <QHash>

namespace ImageWriters {
namespace {

// The threshold splits alpha in half: 127 counts as transparent and 128 as opaque.
bool Transparent(QRgb c)
{
    return qAlpha(c) < 128;
}

// Builds one image body: the 40-byte header, the full colour table, the colour rows and then the
// mask rows. It returns empty for an unsupported depth, a null image, a side above 256, or an
// empty or oversized palette, and EncodeIco then fails as a whole.
QByteArray EncodeEntry(const IconImage &entry)
{
    const int bits = entry.bitsPerPixel;
    const QImage &source = entry.image;
    if ((bits != 4 && bits != 8) || source.isNull() || source.width() > 256 || source.height() > 256
        || entry.palette.isEmpty() || entry.palette.size() > (1 << bits))
        return {};

    QHash<QRgb, int> indexOf;
    for (qsizetype i = entry.palette.size() - 1; i >= 0; --i)
        indexOf.insert(entry.palette[i] | 0xFF000000u, static_cast<int>(i));

    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    // Rows are rounded up to whole 32-bit words. A 20-pixel 4-bit row is 80 bits, so it takes 12
    // bytes, and its 20-bit mask row takes 4 bytes.
    const int colourRow = RowBytes(w, bits);
    const int maskRow = RowBytes(w, 1);
    const int entries = 1 << bits;

    QByteArray out;
    Put32(out, 40);
    Put32(out, static_cast<quint32>(w));
    // The height field covers the colour rows and the mask rows together, hence twice the image
    // height.
    Put32(out, static_cast<quint32>(2 * h));
    Put16(out, 1);
    Put16(out, static_cast<quint32>(bits));
    Put32(out, 0); // BI_RGB
    // The size field covers the pixel data and the mask data: with the 20-pixel example, (12 + 4)
    // × 20 rows is 320 bytes.
    Put32(out, static_cast<quint32>((colourRow + maskRow) * h));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // The table always has 2^bits entries, stored as blue, green, red and a zero byte; entries
    // past the palette are black.
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < entry.palette.size() ? entry.palette[i] : qRgb(0, 0, 0);
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }

    // Pixels are packed most significant first. At 4 bits, x = 0 takes the high nibble (shift 4)
    // and x = 1 the low one (shift 0).
    const int perByte = 8 / bits;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int index = 0;
            // A transparent pixel keeps index 0 and skips the lookup, so its colour need not be in
            // the palette. Any other colour that is not found aborts the entry.
            if (!Transparent(line[x])) {
                const auto it = indexOf.constFind(line[x] | 0xFF000000u);
                if (it == indexOf.constEnd())
                    return {};
                index = it.value();
            }
            const int shift = (perByte - 1 - x % perByte) * bits;
            row[x / perByte] = char(uchar(row[x / perByte]) | uchar(index << shift));
        }
        out.append(row);
    }
    // The mask is also written bottom-up, one bit per pixel, with the leftmost pixel in bit 7; a
    // set bit marks a transparent pixel.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (Transparent(line[x]))
                row[x / 8] = char(uchar(row[x / 8]) | uchar(0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

} // namespace

QByteArray EncodeIco(const QList<IconImage> &images)
{
    // The image count is a 16-bit field.
    if (images.isEmpty() || images.size() > 0xFFFF)
        return {};
    QList<QByteArray> bodies;
    // Every body is encoded before the directory is written, because each directory entry needs
    // its body's size and file offset.
    for (const IconImage &entry : images) {
        bodies.append(EncodeEntry(entry));
        if (bodies.last().isEmpty())
            return {};
    }

    QByteArray out;
    Put16(out, 0);
    Put16(out, 1); // icon, not cursor
    Put16(out, static_cast<quint32>(images.size()));
    // The first body starts after the 6-byte header and one 16-byte entry per image, for example
    // at 38 for two images; each later offset adds the previous body's size.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const IconImage &entry = images[i];
        out.append(char(entry.image.width() & 0xFF)); // 256 is written as 0
        out.append(char(entry.image.height() & 0xFF));
        out.append(char(entry.bitsPerPixel == 4 ? 16 : 0));
        out.append(char(0));
        Put16(out, 1);
        Put16(out, static_cast<quint32>(entry.bitsPerPixel));
        Put32(out, static_cast<quint32>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<quint32>(bodies[i].size());
    }
    for (const QByteArray &body : bodies)
        out.append(body);
    return out;
}

QList<QRgb> StandardPalette16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

} // namespace ImageWriters
