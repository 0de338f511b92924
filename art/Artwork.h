// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/Picture.h"

#include <QCursor>
#include <QIcon>
#include <vector>

// The pictures the windows show, carried inside the program. Every Load
// call gives a new picture object: the window or store that asks keeps it
// and hands it on by reference.
namespace Artwork {

// Season drawings by season index 0 (spring) to 3 (winter).
Picture LoadSeasonDrawing(int seasonIndex);

// Palette pencils by control number: 1 to 13 and 15.
Picture LoadPencil(int controlNumber);
Picture LoadBlackPencil();

// The printer picture for the print button's 32 x 32 box.
Picture LoadPrinter();

// The one white pixel that lies over the canvas.
Picture LoadDot();

// Pointer of the palette pencils and the season buttons.
QCursor PointingHand();

// Window icon of the main and colouring windows.
QIcon FilmStrip();

// Two frames each: at rest, held down.
std::vector<Picture> BearFrames();
std::vector<Picture> ArrowFrames();
std::vector<Picture> CrossTileFrames();

} // namespace Artwork
