// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

// The areas a press of the surface fill can reach through a window onto an
// image: each 4-connected area of one exact colour, as ExtFloodFill spreads,
// that shows at least one pixel inside `visible`. An area that continues
// outside the window, even one whose visible parts meet only out there, is
// one area. Areas are numbered in reading order of their first visible pixel
// (rows from the top, each from the left), so the numbers stay put for the
// same picture, down to areas of a single pixel.
class FillAreas {
public:
    // A 32-bit image (RGB32 or ARGB32); any other format has no areas.
    FillAreas(const QImage &image, const QRect &visible);

    int Count() const { return static_cast<int>(first_.size()); }
    // The first visible pixel of an area: where a press fills it.
    QPoint First(int area) const;
    QRgb Colour(int area) const;
    // Visible pixels of an area.
    int VisibleSize(int area) const;
    // The area of a visible pixel, -1 outside the window.
    int At(QPoint p) const;
    // The window, inside the image.
    QRect Visible() const { return visible_; }
    // The areas of a row's pixels in the window, from its left edge on, for
    // passes over the whole window; null for a row outside it.
    const int *LabelRow(int y) const;
    // Pixels x to x + n - 1 of row y, all of one area.
    struct Run {
        int y, x, n, area;
    };
    // The window's pixels as the fewest such runs, in reading order.
    const std::vector<Run> &Runs() const { return runs_; }

    // The area after (or before) the one of pixel p, round the end of the
    // list; the first (or last) area for a pixel outside the window, and -1
    // when there is none.
    int Next(QPoint p) const;
    int Previous(QPoint p) const;

private:
    QRect visible_;
    std::vector<int> label_; // per pixel of the window
    std::vector<Run> runs_;
    std::vector<QPoint> first_;
    std::vector<QRgb> colour_;
    std::vector<int> visibleSize_;
};

