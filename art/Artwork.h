// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/Picture.h"

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QPoint>
#include <QString>
#include <vector>

// The pictures the windows show, carried inside the program. Every Load
// call gives a new picture object: the window or store that asks keeps it
// and hands it on by reference.
namespace Artwork {

// Season drawings by season index 0 (spring) to 3 (winter).
Picture LoadSeasonDrawing(int seasonIndex);

// A part a season drawing is drawn with, as its generator recorded it.
struct SeasonPart {
    QString kind;  // what it is: "roof", "petal", "snowflake", "speck" ...
    QString scene; // what it belongs to in the picture: "house", "sky", "tree" or "hills"
    int number;    // which one of its kind; the petals of one blossom share it
    QPoint point;  // a pixel of its white area inside the colouring window's view
};

// The parts of a season drawing, one for each white area that shows in the
// colouring window. Built in with the drawing; a list that cannot be read
// is empty, and the drawing is then coloured without names.
std::vector<SeasonPart> LoadSeasonParts(int seasonIndex);
// The same from a list's text: comment lines starting with '#', then one
// "kind scene number x y" a line. Empty if any line is not so.
std::vector<SeasonPart> ReadSeasonParts(const QByteArray &text);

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
