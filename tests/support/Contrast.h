// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

// Contrast between colours as accessibility guidelines measure it, and the
// count of pixels a change of picture alters by at least a given ratio.
namespace Contrast {

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
inline double Luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// From 1 (the same) to 21 (black and white).
inline double Ratio(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of `area` that differ by at least `ratio` between two pictures
// of the same size.
inline int Changed(const QImage &before, const QImage &after, const QRect &area, double ratio)
{
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    const QRect inside = area & a.rect() & b.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Ratio(a.pixel(x, y), b.pixel(x, y)) >= ratio)
                ++count;
    return count;
}

} // namespace Contrast
