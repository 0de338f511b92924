// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/FloodFill.h"

#include <QImage>
#include <QRect>
#include <cstddef>
#include <utility>
#include <vector>

// One change of a page: the pixels it changed, as runs of a row, each with
// its colour before and after. It can be applied either way on an image
// that shows one side of it, and costs memory by what it changed, not by
// the size of the page.
class PageChange {
public:
    // The change a fill made, from the runs it painted.
    static PageChange FromFill(const std::vector<Platform::FillRun> &painted, const QRect &bounds, QRgb before,
                               QRgb after);

    // The change from `before` to `after`: images of one size, of 32-bit
    // pixels, with at most 65536 pairs of colours. False when it cannot be
    // recorded; an empty change when they are equal.
    static bool Diff(const QImage &before, const QImage &after, PageChange &change);

    // Recordable images: 32-bit pixels, rows and columns that fit 16 bits.
    static bool Recordable(const QImage &image);

    bool IsEmpty() const { return runs_.empty(); }
    QRect Bounds() const { return bounds_; }

    // Whether `image` shows, wherever the change changed it, the colours it
    // left there: whether it can be taken back on it.
    bool Fits(const QImage &image) const;

    // Paints the colours after (forward) or before it; returns the
    // rectangle painted, empty when the image cannot take it.
    QRect Apply(QImage &image, bool forward) const;

    // What it holds in memory.
    std::size_t Bytes() const;

    // When it was made, or its page left: a count the history keeps, by
    // which the oldest goes first.
    quint64 stamp = 0;

private:
    struct Run {
        quint16 y, x, n, colours;
    };
    std::vector<Run> runs_;
    std::vector<std::pair<QRgb, QRgb>> colours_; // before, after
    QRect bounds_;
};
