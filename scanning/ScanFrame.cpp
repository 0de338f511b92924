// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ScanFrame.h"

#include <algorithm>
#include <cmath>

const QColor ScanFrame::Middle(255, 0, 255);

namespace {

double Luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        // Turns each 0–255 channel into linear light before the channels are weighted.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

} // namespace

QRect ScanFrame::Outer(const QRect &bounds, const QRect &view, int thickness)
{
    if (bounds.isEmpty() || view.isEmpty())
        return QRect();
    const QRect shown = bounds & view;
    if (shown.isEmpty())
        return QRect();
    // For example, bounds (10,10) 20x20 in a 100x100 view with thickness 6 gives (4,4) 32x32.
    // Bounds at (2,2) give (0,0) 28x28, so the frame lies partly on what it frames.
    return shown.adjusted(-thickness, -thickness, thickness, thickness) & view;
}

QRect ScanFrame::OuterInView(const QRect &bounds, const QRect &view, int thickness)
{
    // Shrinks the view by one pixel on every side before framing.
    return Outer(bounds, view.adjusted(1, 1, -1, -1), thickness);
}

double ScanFrame::Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // Black against white gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb ScanFrame::EdgeAgainst(QRgb neighbour)
{
    // On a tie, black is chosen.
    return Contrast(White, neighbour) > Contrast(Black, neighbour) ? White : Black;
}

QPoint ScanFrame::Beside(QSize size, int thickness, QPoint p, bool outward)
{
    // Outward, a border pixel at 0 steps to -1; inward, a pixel at thickness - 1 steps to
    // thickness.
    const int to = outward ? 0 : thickness - 1;
    const int step = outward ? -1 : 1;
    QPoint across;
    if (p.x() == to)
        across.rx() = step;
    else if (p.x() == size.width() - 1 - to)
        across.rx() = -step;
    // The two axes are tested separately, so a corner pixel moves diagonally.
    if (p.y() == to)
        across.ry() = step;
    else if (p.y() == size.height() - 1 - to)
        across.ry() = -step;
    return p + across;
}

QImage ScanFrame::Picture(const QRect &outer, const Bands &bands, const QImage &under, QPoint origin)
{
    QImage picture(outer.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (outer.isEmpty())
        return picture;
    const int w = outer.width(), h = outer.height(), t = bands.Thickness();
    // Distance to the nearest outer side, 0 on the outermost ring of pixels.
    const auto depth = [w, h](int x, int y) { return std::min({x, y, w - 1 - x, h - 1 - y}); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int d = depth(x, y);
            // Pixels at depth t or more lie in the hole and stay transparent.
            if (d >= t)
                continue;
            // With Bands{1,4,1}, depths 1 to 4 are magenta, depth 0 is the outer edge and depth 5
            // is the inner edge.
            if (d >= bands.outerEdge && d < t - bands.innerEdge) {
                picture.setPixel(x, y, Middle.rgb());
                continue;
            }
            // An edge's pixel takes its colour from the pixel at the edge's
            // border in line with it, straight out (or in) across the band.
            const bool out = d < bands.outerEdge;
            const int to = out ? 0 : t - 1;
            // Snaps the pixel onto its edge's border line along the side it lies on. With
            // one-pixel edges this leaves it where it is.
            const int ex = x == d ? to : x == w - 1 - d ? w - 1 - to : x;
            const int ey = y == d ? to : y == h - 1 - d ? h - 1 - to : y;
            // Past the window's edge there is nothing to stand out from.
            const QPoint p = Beside(outer.size(), t, QPoint(ex, ey), out) + outer.topLeft() - origin;
            // A neighbour that `under` does not hold gives black.
            picture.setPixel(x, y, under.rect().contains(p) ? EdgeAgainst(under.pixel(p)) : Black);
        }
    }
    return picture;
}
