// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <deque>
#include <vector>

// Plain, obviously correct helpers the fill tests measure against.
namespace Reference {

// Breadth-first 4-connected fill of the seed's colour; returns the changed
// rectangle like the real fill.
inline QRect Fill(QImage &image, QPoint seed, QRgb brush, bool acrossCorners = false)
{
    // A seed outside the image changes nothing and gives an empty rectangle.
    if (!image.valid(seed))
        return {};
    const QRgb surface = image.pixel(seed);
    // Without this return the loop would never end: each painted pixel would still match `surface`
    // and be queued again and again.
    if (surface == brush)
        return {};
    QRect changed;
    std::deque<QPoint> queue{seed};
    // Pixels are painted when queued, not when taken out, so a painted pixel no longer matches
    // `surface` and none is queued twice.
    image.setPixel(seed, brush);
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        // The changed rectangle grows to the bounding box of every painted pixel: painting (2,3)
        // and (5,3) gives QRect(2,3,4,1).
        changed |= QRect(p, QSize(1, 1));
        // The first four are the side neighbours and the last four the diagonals, which are only
        // looked at when `acrossCorners` is set.
        const QPoint next[8] = {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1),
                                p + QPoint(1, 1), p - QPoint(1, 1), p + QPoint(1, -1), p - QPoint(1, -1)};
        for (int k = 0; k < (acrossCorners ? 8 : 4); ++k) {
            const QPoint n = next[k];
            if (image.valid(n) && image.pixel(n) == surface) {
                image.setPixel(n, brush);
                queue.push_back(n);
            }
        }
    }
    return changed;
}

// The 4-connected areas of one colour: a seed pixel and the size of each.
struct Area {
    QPoint seed;
    int size;
};

inline std::vector<Area> Areas(const QImage &image, QRgb colour, bool acrossCorners = false)
{
    std::vector<Area> areas;
    // One flag per pixel, row by row: `index` maps (x,y) to y*width+x, so on a 10-wide image (3,2)
    // is flag 23.
    std::vector<char> seen(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()), 0);
    auto index = [&](QPoint p) { return static_cast<size_t>(p.y()) * static_cast<size_t>(image.width()) + static_cast<size_t>(p.x()); };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint start(x, y);
            // A pixel already counted in an earlier area, or of another colour, starts no new
            // area, so each seed is its area's first pixel in reading order.
            if (seen[index(start)] || image.pixel(start) != colour)
                continue;
            int size = 0;
            std::deque<QPoint> queue{start};
            seen[index(start)] = 1;
            while (!queue.empty()) {
                const QPoint p = queue.front();
                queue.pop_front();
                ++size;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Skips the centre (both steps zero) and, unless `acrossCorners` is set,
                        // the four diagonals (both steps non-zero).
                        if ((dx == 0) == (dy == 0) && !(acrossCorners && dx != 0))
                            continue;
                        const QPoint n = p + QPoint(dx, dy);
                        if (n == p || !image.valid(n) || seen[index(n)] || image.pixel(n) != colour)
                            continue;
                        seen[index(n)] = 1;
                        queue.push_back(n);
                    }
                }
            }
            areas.push_back({start, size});
        }
    }
    // Largest first, so Seeds takes index 0 as the sky and index 1 as the wall; stable_sort keeps
    // areas of equal size in the reading order of their seeds.
    std::stable_sort(areas.begin(), areas.end(), [](const Area &a, const Area &b) { return a.size > b.size; });
    return areas;
}

} // namespace Reference
