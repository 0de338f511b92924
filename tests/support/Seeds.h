// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ReferenceFill.h"

#include <QImage>
#include <QStringView>

// Seeds found by the part they play in a season's canvas, so that the
// drawings may be redrawn without moving them: the sky and the house wall
// (the two largest white areas), the smallest speck, the frame's corner
// (joined to every outline that touches it), the lone black pixel of the
// autumn and winter skies, and a snowflake's inside (a small white area that
// joins the sky only across corners). (-1, -1) when the canvas has no such part.
namespace Seeds {

inline QPoint ByRole(const QImage &canvas, QStringView role)
{
    const QRgb white = qRgb(255, 255, 255);
    const std::vector<Reference::Area> areas = Reference::Areas(canvas, white);
    if (areas.empty())
        return {-1, -1};
    if (role == u"sky")
        return areas.at(0).seed;
    if (role == u"wall" && areas.size() > 1)
        return areas.at(1).seed;
    if (role == u"speck")
        return areas.back().seed;
    if (role == u"outline")
        return {0, 0};
    if (role == u"lonepixel")
        return {387, 239};
    if (role == u"snowflake") {
        QImage reach = canvas;
        const QRgb mark = qRgb(255, 0, 0);
        Reference::Fill(reach, areas.at(0).seed, mark, true);
        for (size_t i = 1; i < areas.size(); ++i)
            if (reach.pixel(areas[i].seed) == mark)
                return areas[i].seed;
    }
    return {-1, -1};
}

} // namespace Seeds
