// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QPainter;

// The program's own focus mark, for controls the style draws no mark on:
// a black ring two pixels wide with a white ring inside it, so that it shows
// on light and dark pictures alike.
namespace FocusMark {

// Draws the mark just inside `rect`.
void Draw(QPainter &painter, const QRect &rect);

} // namespace FocusMark
