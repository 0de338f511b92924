// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class PageParts;

// The four pages of the colouring book, drawn from code. Each page comes out
// in pure black and white, pixel for pixel the same on every run, so that
// the committed files can always be rebuilt and compared.
namespace Drawings {

// Season index: 0 spring, 1 summer, 2 autumn, 3 winter.
QString FileName(int season);

// The file of the page's parts, beside its picture.
QString PartsFileName(int season);

// The page as an RGB32 image holding only black and white pixels, and the
// parts it is drawn with into `parts` if given; a null image if the page
// could not be brought to its intended areas or its parts do not fit them.
QImage DrawSeason(int season, PageParts *parts = nullptr);

// The page as a 1-bit Windows bitmap (entry 0 black, entry 1 white), and
// its parts as text; both empty if the page could not be drawn.
struct SeasonFiles {
    QByteArray bitmap;
    QByteArray parts;
};
SeasonFiles EncodeSeason(int season);

} // namespace Drawings
