// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/PageModel.h"

#include <QPoint>
#include <algorithm>
#include <vector>

// Two ways a person picks the arrow toward an area to colour, pressed until
// the cursor is on it. Each gives the presses it took, or -1 when it got
// stuck (no arrow that way moved the cursor on) or took more than `cap`.
namespace ArrowAims {

// What a child does: looks at the area under the cursor and at the area
// wanted, and presses the arrow pointing from the middle of the one to the
// middle of the other, along the longer way. When that press does not take
// the cursor to another area, or takes it back to one it has been on, the
// child presses the other arrow that points toward the area instead (both
// presses count). From a pixel of no area to colour, the child looks from
// the cursor itself.
inline int ChildPresses(const PageModel &page, QPoint start, int goal, int cap = 50)
{
    QPoint cursor = start;
    std::vector<int> visited{page.AreaAt(cursor)};
    const QPoint to = page.Centre(goal);
    int presses = 0;
    while (page.AreaAt(cursor) != goal) {
        const int here = page.AreaAt(cursor);
        const QPoint from = page.IsColourable(here) ? page.Centre(here) : cursor;
        const int dx = to.x() - from.x(), dy = to.y() - from.y();
        const ArrowRoutes::Direction first = ArrowRoutes::Toward(from, to);
        const bool horizontal = first == ArrowRoutes::Left || first == ArrowRoutes::Right;
        auto leadsOn = [&](int area) {
            return area >= 0 && area != here && std::find(visited.begin(), visited.end(), area) == visited.end();
        };
        int next = page.ArrowTarget(cursor, first);
        ++presses;
        if (!leadsOn(next)) {
            // The other way toward it; none when the area lies straight
            // along the first.
            const int across = horizontal ? dy : dx;
            if (across == 0)
                return -1;
            const ArrowRoutes::Direction other = horizontal ? (dy > 0 ? ArrowRoutes::Down : ArrowRoutes::Up)
                                                            : (dx > 0 ? ArrowRoutes::Right : ArrowRoutes::Left);
            next = page.ArrowTarget(cursor, other);
            ++presses;
            if (!leadsOn(next))
                return -1;
        }
        if (presses > cap)
            return -1;
        cursor = page.Anchor(next);
        visited.push_back(next);
    }
    return presses;
}

// What a person who knows where the cursor lands does: presses the arrow
// from the cursor toward the area's anchor, until the cursor is there.
inline int AnchorPresses(const PageModel &page, QPoint start, int goal, int cap = 50)
{
    QPoint at = start;
    int presses = 0;
    while (at != page.Anchor(goal)) {
        const int next = page.ArrowTarget(at, ArrowRoutes::Toward(at, page.Anchor(goal)));
        if (next < 0 || ++presses > cap)
            return -1;
        at = page.Anchor(next);
    }
    return presses;
}

} // namespace ArrowAims
