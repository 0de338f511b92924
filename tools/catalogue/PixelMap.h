// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QStringList>

// Small pictures drawn pixel by pixel from rows of characters, one
// character a pixel; characters without a colour leave the pixel alone.
namespace PixelMap {

void Paint(QImage &image, int left, int top, const QStringList &rows, const QHash<QChar, QRgb> &colours);

} // namespace PixelMap
