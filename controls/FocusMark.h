// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

// The program's own focus mark: a ring just inside a rectangle, each of
// its pixels black or white, whichever stands out more from what it covers,
// and round it a line of the other colour, which keeps the ring apart from
// what lies round the control: a black ring on the back button's light face
// would melt into the black bar. Every pixel of the ring differs from the
// unfocused picture by at least 4.5:1, on the bar as on a light face or a
// drawing, and the ring is wide enough that those pixels add up to more
// than a two-pixel outline of the control.
namespace FocusMark {

// The ring's width and the line's, in the painter's units.
constexpr int Width = 3;
constexpr int Edge = 1;

// Draws the line along the inside of `rect` and the ring within it. `under` is what the painter's area
// shows without the mark, from the painter's origin, at its own device
// pixel ratio: a widget's face as painted on Face(), or a canvas's image,
// one pixel per unit. The mark is made of the pixels of `under`, each
// coloured after the one it covers, so that it holds at any display scale.
// Only what lies within both `rect` and `under` is drawn.
void Draw(QPainter &painter, const QRect &rect, const QImage &under);

// A picture of the widget's size at its device pixel ratio, filled with the
// ground its parent shows through it, for the widget to paint its face on.
QImage Face(const QWidget &widget);

// The colour of the ring over `colour`.
QRgb Over(QRgb colour);

} // namespace FocusMark
