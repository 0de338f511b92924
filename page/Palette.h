// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>
#include <QString>
#include <span>

// The colours a page can show, with their Italian names (which
// PageWords says): the fourteen
// pencils, by the number of their image control, and the two colours no
// pencil sets (black, the outlines and the first fill colour; the window's
// dark grey, beyond the drawing). Colour values are kept as the program
// stores them, &H00BBGGRR.
namespace Palette {

struct Entry {
    int pencil;             // control number of its pencil (1 to 13, 15); 0 for none
    quint32 colour;         // &H00BBGGRR
    const char *colourWord; // "il colore rosso"
    const char *areaWord;   // "un'area rossa"
};

// The pencils from the top of the column down, then the two others.
std::span<const Entry> Entries();
std::span<const Entry> Pencils();

// The entry of a colour, or of a pencil; null when there is none.
const Entry *ForColour(quint32 colour);
const Entry *ForPencil(int pencil);

// &H00BBGGRR and Qt's colours.
QRgb ToRgb(quint32 colour);
quint32 FromRgb(QRgb rgb);

} // namespace Palette
