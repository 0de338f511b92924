// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/FloodFill.h"

#include <QImage>
#include <QRect>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

// The changes made to the colouring window's canvas since its page was put
// on it, to be taken back and brought back one at a time. A change keeps
// only the pixels it changed: runs of a row, each with its colour before and
// after. The changes held stay under ByteCap, forgetting the oldest first,
// except that the newest change is always kept: one change larger than the
// cap is held alone.
//
// The history works on one image: the changes it applies must be the ones
// recorded on that image, in order, with no other change in between.
class CanvasHistory {
public:
    static constexpr std::size_t ByteCap = std::size_t{2} << 20;

    // Fills the connected area of `surface` around (x, y) with `brush`, as
    // Platform::ExtFloodFill does, and records the fill. A fill that changes
    // nothing is no change: it leaves both lists as they were.
    QRect Fill(QImage &image, int x, int y, QRgb surface, QRgb brush);

    // Records that the whole image changed from `before` to `after` (images
    // of one size and a 32-bit format), as a restart changes it. Nothing is
    // recorded when they are equal.
    void RecordChange(const QImage &before, const QImage &after);

    // Takes back the last change, or brings back the last one taken back,
    // on `image`; returns the rectangle that changed, empty when there was
    // nothing to do.
    QRect Undo(QImage &image);
    QRect Redo(QImage &image);

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }

    // Forgets every change: a new page.
    void Clear();

    // What the changes held take in memory, in bytes.
    std::size_t Bytes() const { return bytes_; }

private:
    // Pixels x to x + n - 1 of row y, whose colours before and after are
    // the pair `colours` of the change.
    struct Run {
        quint16 y, x, n, colours;
    };
    struct Change {
        std::vector<Run> runs;
        std::vector<std::pair<QRgb, QRgb>> colours; // before, after
        QRect bounds;
        std::size_t Bytes() const;
    };

    void Push(Change change);
    // Moves the last change of `from` to `to`, applying it to `image`.
    static QRect Step(std::deque<Change> &from, std::deque<Change> &to, QImage &image, bool forward);
    static QRect Apply(QImage &image, const Change &change, bool forward);

    std::deque<Change> done_;   // oldest first
    std::deque<Change> undone_; // the last taken back at the end
    std::size_t bytes_ = 0;
    std::vector<Platform::FillRun> painted_; // reused between fills
};
