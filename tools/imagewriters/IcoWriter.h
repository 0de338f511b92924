// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Icon files written byte for byte as we mean them: the directory, then each
// image as a bitmap (40-byte header with doubled height, colour table,
// colour rows bottom-up) followed by its 1-bit AND mask.
namespace ImageWriters {

struct IconImage {
    // Pixels with alpha below 128 are transparent: their mask bit is set
    // and their colour is palette entry 0. Every other pixel's colour must
    // be one of the palette entries exactly.
    QImage image;
    int bitsPerPixel = 4; // 4 or 8
    // At most 2^bitsPerPixel entries; the table is padded with black.
    QList<QRgb> palette;
};

// Images in the order given; empty if any image cannot be encoded.
QByteArray EncodeIco(const QList<IconImage> &images);

// The standard 16-colour palette in its usual order.
QList<QRgb> StandardPalette16();

} // namespace ImageWriters
