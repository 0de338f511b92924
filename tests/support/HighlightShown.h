// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas/Canvas.h"
#include "page/PageModel.h"

#include <QImage>

// What a child sees of the highlight of the area under the cursor: the
// pixels the canvas, with the focus, shows otherwise than the page, less
// those under the cursor's mark and the focus mark round the view.
namespace HighlightShown {

inline int At(Canvas &canvas, QPoint cursor)
{
    canvas.SetCursorPosition(cursor);
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage &page = canvas.Page()->Image();
    const QRegion hidden = Canvas::MarkRegion(cursor) + Canvas::FocusFrame();
    int count = 0;
    const QRect view = Canvas::VisibleRect;
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            if (shown.pixel(x, y) != page.pixel(x, y) && !hidden.contains(QPoint(x, y)))
                ++count;
    return count;
}

// The fewest shown over every area to colour, the cursor on its anchor,
// and the area where it is fewest.
struct Least {
    int pixels = -1;
    int area = -1;
};

inline Least OverThePage(Canvas &canvas)
{
    Least least;
    const std::vector<int> areas = canvas.Model().Colourable();
    for (int area : areas) {
        const int pixels = At(canvas, canvas.Model().Anchor(area));
        if (least.pixels < 0 || pixels < least.pixels)
            least = {pixels, area};
    }
    return least;
}

} // namespace HighlightShown
