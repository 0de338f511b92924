// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

// The surface fill of the colouring window's drawing surface.
namespace Platform {

// Paints with `brush` the 4-connected area of pixels whose colour is exactly
// `surface` that holds (x, y), on a 32-bit image (RGB32 or ARGB32; colours
// compared as whole 32-bit words). Nothing happens when the seed lies outside
// the image, does not have the surface colour, the brush already is that
// colour, or the image has another format. Returns the smallest rectangle
// holding every changed pixel, empty when none changed.
QRect ExtFloodFill(QImage &image, int x, int y, QRgb surface, QRgb brush);

// Pixels x to x + n - 1 of row y.
struct FillRun {
    int y, x, n;
};

// The same, also appending to `painted` the runs it painted: each changed
// pixel lies in exactly one of them, and no two of them touch on one row.
QRect ExtFloodFill(QImage &image, int x, int y, QRgb surface, QRgb brush, std::vector<FillRun> &painted);

// The fill uses 32-byte vectors where the processor has them; tests turn
// them off to check the narrower path on the same machine.
void SetFloodFillWideVectors(bool allowed);

} // namespace Platform
