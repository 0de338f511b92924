// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/imagewriters/GifWriter.h"

#include <QHash>
#include <vector>

namespace ImageWriters {
namespace {

// With an 8-bit minimum code size, codes 0 to 255 stand for single palette indices, so the clear
// code is 256 and the end code 257.
constexpr int MinCodeSize = 8;
constexpr int ClearCode = 1 << MinCodeSize;
constexpr int EndCode = ClearCode + 1;
// GIF codes are at most 12 bits wide, so 4096 is the most codes the table can hold before Lzw must
// start over.
constexpr int MaxCodes = 4096;

// Little-endian 16-bit write: 300 gives the bytes 0x2C then 0x01.
void Put16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Codes are packed least significant bit first and cut into data
// sub-blocks of at most 255 bytes.
class BitPacker {
public:
    void Put(int code, int size)
    {
        // Each code goes above the bits still pending. Whole bytes are taken off at once, so fewer
        // than 8 bits stay pending between calls, and a 12-bit code plus 7 pending bits fits in
        // the 32-bit accumulator.
        accumulator_ |= quint32(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            bytes_.append(char(accumulator_ & 0xFF));
            accumulator_ >>= 8;
            bits_ -= 8;
        }
    }

    // Any pending bits are flushed, zero-padded, into a last byte. The stream is then cut into
    // sub-blocks, each preceded by its length, so 600 bytes become blocks of 255, 255 and 90,
    // followed by a zero-length block that ends the data.
    QByteArray Blocks()
    {
        if (bits_ > 0) {
            bytes_.append(char(accumulator_ & 0xFF));
            accumulator_ = 0;
            bits_ = 0;
        }
        QByteArray out;
        for (qsizetype at = 0; at < bytes_.size(); at += 255) {
            const qsizetype n = std::min<qsizetype>(255, bytes_.size() - at);
            out.append(char(n));
            out.append(bytes_.mid(at, n));
        }
        out.append(char(0));
        return out;
    }

private:
    QByteArray bytes_;
    quint32 accumulator_ = 0;
    int bits_ = 0;
};

QByteArray Lzw(const std::vector<uchar> &indices)
{
    BitPacker packer;
    // The key packs the prefix code and the next index as current << 8 | index, and the value is
    // the code given to that extended string; a prefix of up to 4095 shifted by 8 still fits in an
    // int.
    QHash<int, int> table;
    int codeSize = MinCodeSize + 1;
    int next = EndCode + 1;
    packer.Put(ClearCode, codeSize);
    // The decoder learns each entry one code later than we make it, so the
    // code size grows once the entry it has not seen yet no longer fits.
    const auto grow = [&] {
        if (next > (1 << codeSize) && codeSize < 12)
            ++codeSize;
    };
    // current is the code of the longest string matched so far, and -1 means no pixel has been
    // read yet; an image with no pixels emits only the clear and end codes.
    int current = -1;
    for (const uchar index : indices) {
        if (current < 0) {
            current = index;
            continue;
        }
        const int key = (current << 8) | index;
        const auto it = table.constFind(key);
        if (it != table.constEnd()) {
            current = it.value();
            continue;
        }
        // The extended string is unknown, so the prefix is emitted, the extended string takes the
        // next free code, and matching restarts from this index alone.
        packer.Put(current, codeSize);
        table.insert(key, next++);
        grow();
        // At 4096 codes a clear code is sent at the current width. The table, width and next code
        // then return to their starting values, which is what a decoder does when it reads the
        // clear code.
        if (next == MaxCodes) {
            packer.Put(ClearCode, codeSize);
            table.clear();
            codeSize = MinCodeSize + 1;
            next = EndCode + 1;
        }
        current = index;
    }
    // The last match is flushed. next is advanced for the entry the decoder would add after that
    // code, so grow can widen the end code just as the decoder expects.
    if (current >= 0) {
        packer.Put(current, codeSize);
        ++next;
        grow();
    }
    packer.Put(EndCode, codeSize);
    return packer.Blocks();
}

} // namespace

QByteArray EncodeGif(const QImage &image, const QList<QRgb> &palette)
{
    // Sizes above 0xFFFF do not fit the 16-bit fields, and the global table holds at most 256
    // entries, so such input gives an empty result.
    if (image.isNull() || palette.isEmpty() || palette.size() > 256 || image.width() > 0xFFFF
        || image.height() > 0xFFFF)
        return {};

    QHash<QRgb, uchar> indexOf;
    // Filling from the back lets the lowest index win when a colour is listed twice. Alpha is
    // forced opaque here and on every pixel, so only RGB is compared.
    for (qsizetype i = palette.size() - 1; i >= 0; --i)
        indexOf.insert(palette[i] | 0xFF000000u, uchar(i));

    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uchar> indices;
    indices.reserve(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const auto it = indexOf.constFind(line[x] | 0xFF000000u);
            if (it == indexOf.constEnd())
                return {};
            indices.push_back(it.value());
        }
    }

    QByteArray out("GIF89a");
    Put16(out, rgb.width());
    Put16(out, rgb.height());
    out.append(char(0xF7)); // global table, 8-bit colour resolution, 256 entries
    out.append(char(0));    // background colour index
    out.append(char(0));    // square pixels
    // The table always has 256 entries, matching the size given in the flags byte; entries past
    // the palette are black.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2C));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, rgb.width());
    Put16(out, rgb.height());
    out.append(char(0)); // no local table, not interlaced
    out.append(char(MinCodeSize));
    out.append(Lzw(indices));
    out.append(char(0x3B));
    return out;
}

// Scanning stops as soon as a 257th distinct colour appears, so a caller can test size() > 256
// without a full scan. Alpha is ignored as in EncodeGif, so a result of at most 256 colours can be
// passed straight in as the palette.
QList<QRgb> ColoursOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> colours;
    QHash<QRgb, bool> seen;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            if (seen.contains(c))
                continue;
            seen.insert(c, true);
            colours.append(c);
            if (colours.size() > 256)
                return colours;
        }
    }
    return colours;
}

} // namespace ImageWriters
