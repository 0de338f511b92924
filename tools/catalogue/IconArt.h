// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/imagewriters/IcoWriter.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

// The catalogue's icon files, encoded, and the pictures in them.
namespace IconArt {

QImage DrawHand();
QImage DrawHandPencil(int size);
QImage DrawPrinter(int size);
QImage DrawFilmStrip(int size);

// Where the film strip's parts lie on a picture of the given size, in
// whole pixels: columns of the film and of the frames (first and last),
// the sprocket band's width, the holes' side, spacing and first top row,
// and the frames' height, spacing and the first one's top (above the
// picture: cut off).
struct FilmStripLayout {
    int left, right;
    int band, hole, pitch, holeTop;
    int frameLeft, frameRight;
    int frameHeight, gap, firstTop;
};
FilmStripLayout FilmStripAt(int size);
constexpr QRgb FilmColour = 0xFF404040;
QList<QColor> FilmFrameColours();
// A frame's colour at t along its diagonal, from nearly white at the
// top-left (0) to the full colour at the bottom-right (1).
QRgb FilmFrameShade(const QColor &colour, double t);

QByteArray HandIcon();
QByteArray HandPencilIcon();
QByteArray PrinterIcon();
QByteArray FilmStripIcon();

// An image entry with the given depth: a 16-colour image takes the standard
// palette's nearest colours, a 256-colour one the image's own colours (an
// image with more than 256 colours gives an entry that cannot be encoded).
ImageWriters::IconImage Indexed(const QImage &image, int bitsPerPixel);

} // namespace IconArt
