// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// The scan's frame, as a rule shared by the frame over a window's controls
// and the one the drawing paints round a part of its picture: it lies
// wholly in view, round what it frames where there is room and inside it
// where there is not, and each of its edges stands out from what it lies
// next to. A frame is bands from the outside in: an edge, the magenta
// middle, an edge. Each edge pixel is black or white, whichever contrasts
// more with the pixel it lies next to outside the frame (Beside), so that
// it shows on a black bar, a white button or a magenta pencil alike.
class ScanFrame {
public:
    struct Bands {
        int outerEdge;
        int middle;
        int innerEdge;
        constexpr int Thickness() const { return outerEdge + middle + innerEdge; }
    };
    static const QColor Middle;

    // The frame's outer rectangle round `bounds`, `thickness` out from it,
    // moved in on each side where that would leave `view`.
    static QRect Outer(const QRect &bounds, const QRect &view, int thickness);
    // The same for a frame painted by a view that does not know what shows
    // round it: it keeps off the view's border pixels, so that what its
    // edge lies next to is the view's own.
    static QRect OuterInView(const QRect &bounds, const QRect &view, int thickness);

    // The contrast ratio of two colours by their relative luminance, as the
    // web's accessibility guidelines define it: 1 to 21.
    static double Contrast(QRgb a, QRgb b);
    // Black or white, whichever contrasts more with `neighbour`: 4.5:1 at
    // the least.
    static QRgb EdgeAgainst(QRgb neighbour);

    // The pixel an edge's border pixel `p` lies next to, in the coordinates
    // of a frame of `size`: straight across its side, out of the frame
    // (`outward`) or into the hole it frames; at a corner, across both.
    static QPoint Beside(QSize size, int thickness, QPoint p, bool outward);

    // The frame whose outer rectangle is `outer`, as a picture of its size,
    // clear inside; `under` is what shows beneath it and round it, its top
    // left at `origin` in the coordinates of `outer`. A pixel beside an edge
    // that `under` does not hold is left out of that edge's choice.
    static QImage Picture(const QRect &outer, const Bands &bands, const QImage &under, QPoint origin);
};
