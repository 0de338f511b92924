// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/FillAreas.h"
#include "platform/imaging/FloodFill.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <span>
#include <vector>

// What each area shows through the window: its pixels as runs, the
// rectangle round them, and its anchor, the pixel deepest inside them, where
// a cursor sent to the area lands clear of its outline.
class AreaShapes {
public:
    AreaShapes() = default;
    explicit AreaShapes(const FillAreas &areas);

    int Count() const { return static_cast<int>(anchor_.size()); }
    // The visible pixel farthest from the edge of the area's visible part
    // (the window's edge is an edge too); of those as far, the nearest the
    // mean of the visible pixels, then the first in reading order. (-1, -1)
    // for no area.
    QPoint Anchor(int area) const;
    // The anchor's distance from that edge in whole pixels, 0 for an anchor
    // on it (every pixel of a line one or two pixels wide is).
    int Depth(int area) const;
    QRect Bounds(int area) const;
    // The visible pixels, rows from the top, each from the left.
    std::span<const Platform::FillRun> Runs(int area) const;
    // The same pixels, as few rectangles as rows that repeat allow.
    QRegion Region(int area) const;

private:
    std::vector<Platform::FillRun> runs_; // area by area
    std::vector<int> runStart_;           // per area, and the end
    std::vector<QPoint> anchor_;
    std::vector<int> depth_; // in thirds of a pixel
    std::vector<QRect> bounds_;
};
