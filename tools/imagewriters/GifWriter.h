// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// GIF89a files written byte for byte as we mean them: the logical screen
// with a 256-entry global colour table, then exactly one image at 0, 0,
// not interlaced, without a local table and without any extension block.
namespace ImageWriters {

// Every pixel's colour must be one of the palette entries exactly, or the
// result is empty. A palette shorter than 256 entries is padded with black.
QByteArray EncodeGif(const QImage &image, const QList<QRgb> &palette);

// The colours of an image in order of first appearance (row by row), at
// most 257 so that a caller can tell an image with too many colours.
QList<QRgb> ColoursOf(const QImage &image);

} // namespace ImageWriters
