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
// on it, to be taken back and brought back one at a time; and the pages left
// earlier, the last one of each key (the window's seasons), to come back
// when a page of that key opens again. A change keeps only the pixels it
// changed: runs of a row, each with its colour before and after; a page is
// kept as the change from it to its clean page, the change a restart makes.
// The changes and the pages held stay under ByteCap together, forgetting the
// oldest first (a page kept is as old as its leaving), except that the
// newest change is always kept: one change larger than the cap is held alone.
//
// The history works on one image: the changes it applies must be the ones
// recorded on that image, in order, with no other change in between.
class CanvasHistory {
public:
    static constexpr std::size_t ByteCap = std::size_t{2} << 20;
    // The key of a page that is not kept when it is left.
    static constexpr int NoKey = -1;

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

    // Forgets every change of the open page; the pages kept stay.
    void Clear();

    // Opens a page of `key` on `image`, which shows it clean. The page last
    // left with that key, if one is kept and `image` is its clean page,
    // becomes the one change to take back: the restart that cleared it.
    void OpenPage(int key, const QImage &image);

    // Leaves the open page, which `image` shows and whose clean page is
    // `clean`: it is kept for its key in place of the page kept before, and
    // its changes are forgotten.
    void LeavePage(const QImage &image, const QImage &clean);

    // Leaves the open page as it is known to be: clean. There is nothing on
    // it to keep, so the page kept before for its key stays kept, if the
    // open page still holds it as a change.
    void LeavePage();

    // What the changes and the pages held take in memory, in bytes.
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
        // A page kept, from the page to its clean page: when it was left,
        // counting from 1. Zero for a change made on the open page.
        quint64 left = 0;
        std::size_t Bytes() const;
    };
    struct KeptPage {
        int key;
        Change change;
    };

    // The change from `before` to `after`, into `change`; false when it
    // cannot be recorded.
    static bool Diff(const QImage &before, const QImage &after, Change &change);
    // Whether `image` shows, wherever `change` changed it, the colours the
    // change left there.
    static bool Fits(const QImage &image, const Change &change);
    void Push(Change change);
    void Keep(int key, Change change);
    void Trim();
    // Moves the last change of `from` to `to`, applying it to `image`.
    static QRect Step(std::deque<Change> &from, std::deque<Change> &to, QImage &image, bool forward);
    static QRect Apply(QImage &image, const Change &change, bool forward);

    std::deque<Change> done_;   // oldest first
    std::deque<Change> undone_; // the last taken back at the end
    std::deque<KeptPage> kept_; // in the order they were left
    int key_ = NoKey;           // the open page's
    quint64 leaves_ = 0;        // pages left and kept so far
    std::size_t bytes_ = 0;
    std::vector<Platform::FillRun> painted_; // reused between fills
};
