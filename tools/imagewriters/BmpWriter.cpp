// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/imagewriters/BmpWriter.h"
#include "tools/imagewriters/LittleEndian.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace ImageWriters {
namespace {

// Builds the 14-byte file header and the 40-byte info header; pixel data starts right after the
// palette, e.g. 1 bit with 2 entries gives offset 14 + 40 + 8 = 62.
QByteArray Headers(const QImage &image, int bits, int paletteEntries)
{
    const quint32 rowBytes = static_cast<quint32>(RowBytes(image.width(), bits));
    const quint32 pixelBytes = rowBytes * static_cast<quint32>(image.height());
    const quint32 offset = 14 + 40 + 4 * static_cast<quint32>(paletteEntries);
    QByteArray out;
    out.append("BM");
    Put32(out, offset + pixelBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<quint32>(image.width()));
    // A positive height marks the rows as stored bottom-up, matching the encoders below, which
    // write the last row first.
    Put32(out, static_cast<quint32>(image.height()));
    Put16(out, 1);
    Put16(out, static_cast<quint32>(bits));
    Put32(out, 0); // BI_RGB
    Put32(out, pixelBytes);
    Put32(out, 0); // no resolution: the picture is shown pixel for pixel
    Put32(out, 0);
    Put32(out, static_cast<quint32>(paletteEntries));
    Put32(out, 0);
    return out;
}

} // namespace

QByteArray EncodeIndexedBmp(const QImage &image, int bitsPerPixel, const QList<QRgb> &palette)
{
    // A palette larger than 2^bitsPerPixel could not be addressed by the indices, so it is refused
    // along with other depths and null images.
    if ((bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) || palette.isEmpty()
        || palette.size() > (1 << bitsPerPixel) || image.isNull())
        return {};

    QHash<QRgb, int> indexOf;
    // Inserting from the back lets the lowest index win when the palette repeats a colour; alpha
    // is forced opaque here and in the lookup below, so only RGB is compared.
    for (qsizetype i = palette.size() - 1; i >= 0; --i)
        indexOf.insert(palette[i] | 0xFF000000u, static_cast<int>(i));

    QByteArray out = Headers(image, bitsPerPixel, static_cast<int>(palette.size()));
    // Each entry is blue, green, red, then a zero byte, which is the 4 bytes per entry counted in
    // the header offset.
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }

    // Converting to RGB32 lets every scan line be read as QRgb words, whatever the source format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int rowBytes = RowBytes(image.width(), bitsPerPixel);
    const int perByte = 8 / bitsPerPixel;
    for (int y = rgb.height() - 1; y >= 0; --y) {
        // The row starts zeroed, so padding bytes stay zero and indices can be ORed in.
        QByteArray row(rowBytes, '\0');
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const auto it = indexOf.constFind(line[x] | 0xFF000000u);
            // Any pixel whose colour is not in the palette makes the whole result empty.
            if (it == indexOf.constEnd())
                return {};
            // The leftmost pixel takes the highest bits, e.g. 1 bit at x = 10 goes to byte 1 with
            // shift 5, and 4 bits at x = 3 go to byte 1 with shift 0.
            const int shift = (perByte - 1 - x % perByte) * bitsPerPixel;
            row[x / perByte] = char(uchar(row[x / perByte]) | uchar(it.value() << shift));
        }
        out.append(row);
    }
    return out;
}

QByteArray EncodeTrueColourBmp(const QImage &image)
{
    if (image.isNull())
        return {};
    // True colour has no palette, so pixels start at offset 54.
    QByteArray out = Headers(image, 24, 0);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int rowBytes = RowBytes(image.width(), 24);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Bytes are stored in blue, green, red order, and bytes past 3 × width stay as zero
            // padding.
            row[3 * x] = char(qBlue(line[x]));
            row[3 * x + 1] = char(qGreen(line[x]));
            row[3 * x + 2] = char(qRed(line[x]));
        }
        out.append(row);
    }
    return out;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    // QSaveFile replaces the target only on commit, so an early return leaves any existing file
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace ImageWriters
