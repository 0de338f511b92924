#pragma once

#include "tools/imagewriters/IcoWriter.h"

#include <QByteArray>
#include <QImage>

// The catalogue's icon files, encoded, and the pictures in them.
namespace IconArt {

QImage DrawHand();
QImage DrawHandPencil(int size);
QImage DrawPrinter(int size);
QImage DrawFilmStrip(int size);

QByteArray HandIcon();
QByteArray HandPencilIcon();
QByteArray PrinterIcon();
QByteArray FilmStripIcon();

// An image entry with the given depth: a 16-colour image takes the standard
// palette's nearest colours, a 256-colour one the image's own colours (an
// image with more than 256 colours gives an entry that cannot be encoded).
ImageWriters::IconImage Indexed(const QImage &image, int bitsPerPixel);

} // namespace IconArt
