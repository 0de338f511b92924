// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/AreaShapes.h"

#include <algorithm>
#include <cstdint>

namespace {

// A 3-4 chamfer: within 8% of the straight-line distance, at the cost of
// two passes of additions. Far lies beyond any depth in a window under
// 5000 pixels.
constexpr std::uint16_t Straight = 3, Diagonal = 4, Far = 0x3fff;

} // namespace

AreaShapes::AreaShapes(const FillAreas &areas)
{
    const QRect view = areas.Visible();
    const int n = areas.Count();
    if (n == 0)
        return;
    const int w = view.width(), h = view.height();

    // The window's runs laid out area by area, each area's in reading order.
    runStart_.assign(static_cast<size_t>(n) + 1, 0);
    std::vector<int> top(static_cast<size_t>(n), -1), bottom(static_cast<size_t>(n)), left(static_cast<size_t>(n),
                                                                                            view.right() + 1),
        right(static_cast<size_t>(n), -1);
    for (const FillAreas::Run &run : areas.Runs()) {
        const size_t i = static_cast<size_t>(run.area);
        ++runStart_[i + 1];
        if (top[i] < 0)
            top[i] = run.y;
        bottom[i] = run.y;
        left[i] = std::min(left[i], run.x);
        right[i] = std::max(right[i], run.x + run.n - 1);
    }
    for (int a = 0; a < n; ++a)
        runStart_[static_cast<size_t>(a) + 1] += runStart_[static_cast<size_t>(a)];
    runs_.resize(static_cast<size_t>(runStart_.back()));
    {
        std::vector<int> next(runStart_.begin(), runStart_.end() - 1);
        for (const FillAreas::Run &run : areas.Runs())
            runs_[static_cast<size_t>(next[static_cast<size_t>(run.area)]++)] = {run.y, run.x, run.n};
    }
    bounds_.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < bounds_.size(); ++i)
        bounds_[i] = QRect(QPoint(left[i], top[i]), QPoint(right[i], bottom[i]));

    // Distance to the nearest pixel on an area's edge: one whose neighbour
    // across a side is another area or out of view.
    // Kept from one analysis to the next: it runs after every fill, and
    // fresh memory costs more to map than the passes over it.
    thread_local std::vector<std::uint16_t> distance;
    distance.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto dRow = [&](int y) { return distance.data() + static_cast<size_t>(y) * static_cast<size_t>(w); };
    for (int y = 0; y < h; ++y) {
        std::uint16_t *d = dRow(y);
        if (y == 0 || y == h - 1 || w < 3) {
            std::fill(d, d + w, 0);
            continue;
        }
        const int *up = areas.LabelRow(view.top() + y - 1), *row = areas.LabelRow(view.top() + y),
                  *down = areas.LabelRow(view.top() + y + 1);
        d[0] = d[w - 1] = 0;
        for (int x = 1; x < w - 1; ++x) {
            const int a = row[x];
            const bool edge = (row[x - 1] != a) | (row[x + 1] != a) | (up[x] != a) | (down[x] != a);
            d[x] = edge ? 0 : Far;
        }
    }
    // Each pass first takes the row it follows, which vectorises, then
    // carries along the row itself.
    for (int y = 1; y < h - 1; ++y) {
        std::uint16_t *d = dRow(y);
        const std::uint16_t *up = dRow(y - 1);
        for (int x = 1; x < w - 1; ++x)
            d[x] = std::min({d[x], static_cast<std::uint16_t>(up[x] + Straight),
                             static_cast<std::uint16_t>(up[x - 1] + Diagonal),
                             static_cast<std::uint16_t>(up[x + 1] + Diagonal)});
        for (int x = 1; x < w - 1; ++x)
            d[x] = std::min(d[x], static_cast<std::uint16_t>(d[x - 1] + Straight));
    }
    for (int y = h - 2; y >= 1; --y) {
        std::uint16_t *d = dRow(y);
        const std::uint16_t *down = dRow(y + 1);
        for (int x = 1; x < w - 1; ++x)
            d[x] = std::min({d[x], static_cast<std::uint16_t>(down[x] + Straight),
                             static_cast<std::uint16_t>(down[x - 1] + Diagonal),
                             static_cast<std::uint16_t>(down[x + 1] + Diagonal)});
        for (int x = w - 2; x >= 1; --x)
            d[x] = std::min(d[x], static_cast<std::uint16_t>(d[x + 1] + Straight));
    }

    // Among pixels as deep (the ridge of a long shape), the one nearest the
    // middle of the area, rather than the ridge's end.
    anchor_.assign(static_cast<size_t>(n), QPoint(-1, -1));
    depth_.assign(static_cast<size_t>(n), -1);
    for (int a = 0; a < n; ++a) {
        qint64 count = 0, sumX = 0, sumY = 0;
        for (const Platform::FillRun &run : Runs(a)) {
            count += run.n;
            sumX += static_cast<qint64>(run.n) * run.x + static_cast<qint64>(run.n) * (run.n - 1) / 2;
            sumY += static_cast<qint64>(run.n) * run.y;
        }
        // Squared distance from the middle, times the count squared.
        auto offMiddle = [&](int x, int y) {
            const qint64 dx = x * count - sumX, dy = y * count - sumY;
            return dx * dx + dy * dy;
        };
        int best = -1;
        QPoint at;
        qint64 bestOff = 0;
        for (const Platform::FillRun &run : Runs(a)) {
            const std::uint16_t *d = dRow(run.y - view.top()) + (run.x - view.left());
            std::uint16_t deepest = 0;
            for (int i = 0; i < run.n; ++i)
                deepest = std::max(deepest, d[i]);
            if (deepest < best)
                continue;
            for (int i = 0; i < run.n; ++i) {
                if (d[i] != deepest)
                    continue;
                const qint64 off = offMiddle(run.x + i, run.y);
                if (deepest > best || off < bestOff) {
                    best = deepest;
                    bestOff = off;
                    at = QPoint(run.x + i, run.y);
                }
            }
        }
        anchor_[static_cast<size_t>(a)] = at;
        depth_[static_cast<size_t>(a)] = best;
    }
}

QPoint AreaShapes::Anchor(int area) const
{
    return area >= 0 && area < Count() ? anchor_[static_cast<size_t>(area)] : QPoint(-1, -1);
}

int AreaShapes::Depth(int area) const
{
    return area >= 0 && area < Count() ? depth_[static_cast<size_t>(area)] / Straight : 0;
}

QRect AreaShapes::Bounds(int area) const
{
    return area >= 0 && area < Count() ? bounds_[static_cast<size_t>(area)] : QRect();
}

std::span<const Platform::FillRun> AreaShapes::Runs(int area) const
{
    if (area < 0 || area >= Count())
        return {};
    return std::span<const Platform::FillRun>(runs_).subspan(
        static_cast<size_t>(runStart_[static_cast<size_t>(area)]),
        static_cast<size_t>(runStart_[static_cast<size_t>(area) + 1] - runStart_[static_cast<size_t>(area)]));
}

QRegion AreaShapes::Region(int area) const
{
    // Rows whose runs repeat the row above make one taller band, as a
    // region keeps them.
    std::vector<QRect> rects;
    const std::span<const Platform::FillRun> runs = Runs(area);
    size_t band = 0; // the first rectangle of the last band
    for (size_t r = 0; r < runs.size();) {
        size_t end = r + 1;
        while (end < runs.size() && runs[end].y == runs[r].y)
            ++end;
        const size_t count = end - r;
        bool repeats = !rects.empty() && rects.size() - band == count && rects[band].bottom() + 1 == runs[r].y;
        for (size_t i = 0; repeats && i < count; ++i)
            repeats = rects[band + i].left() == runs[r + i].x && rects[band + i].width() == runs[r + i].n;
        if (repeats) {
            for (size_t i = band; i < rects.size(); ++i)
                rects[i].setBottom(rects[i].bottom() + 1);
        } else {
            band = rects.size();
            for (size_t i = r; i < end; ++i)
                rects.push_back(QRect(runs[i].x, runs[i].y, runs[i].n, 1));
        }
        r = end;
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}
