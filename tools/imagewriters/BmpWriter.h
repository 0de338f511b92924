// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Windows bitmap files written byte for byte as we mean them: a 14-byte file
// header, the 40-byte information header, the colour table, then the rows
// bottom-up, each padded to a multiple of 4 bytes. Uncompressed.
namespace ImageWriters {

// Indexed bitmaps (1, 4 or 8 bits): every pixel's colour must be one of the
// palette entries exactly, or the result is empty. The palette is written
// as given (at most 2^bits entries).
QByteArray EncodeIndexedBmp(const QImage &image, int bitsPerPixel, const QList<QRgb> &palette);

// 24-bit true-colour bitmap, no colour table; alpha is dropped.
QByteArray EncodeTrueColourBmp(const QImage &image);

// Writes the bytes to a file; false if it could not be written whole.
bool WriteBytes(const QString &path, const QByteArray &bytes);

} // namespace ImageWriters
