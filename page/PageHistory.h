// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/PageStore.h"
#include "page/UndoStack.h"
#include "platform/imaging/FloodFill.h"

#include <QImage>
#include <QRect>
#include <cstddef>
#include <vector>

// The colouring page's history: the changes of the open page (an undo
// stack, its own) and the pages left earlier (the run's store, one page a
// key, which it is handed), under one memory cap. The two together stay under ByteCap, forgetting the oldest
// first (a page kept is as old as its leaving), except that the newest
// change is always kept: one change larger than the cap is held alone.
class PageHistory {
public:
    static constexpr std::size_t ByteCap = std::size_t{2} << 20;
    // The key of a page that is not kept when it is left.
    static constexpr int NoKey = -1;

    // The pages left go to `pages`, which outlives the history, so that a
    // page left comes back when its season opens again.
    explicit PageHistory(PageStore &pages) : pages_(pages) {}
    PageHistory(const PageHistory &) = delete;
    PageHistory &operator=(const PageHistory &) = delete;

    // Fills the connected area of `surface` around (x, y) with `brush`, as
    // Platform::ExtFloodFill does, and records the fill. A fill that changes
    // nothing is no change.
    QRect Fill(QImage &image, int x, int y, QRgb surface, QRgb brush);

    // Records that the whole image changed from `before` to `after`, as a
    // restart changes it. Nothing is recorded when they are equal.
    void RecordChange(const QImage &before, const QImage &after);

    QRect Undo(QImage &image);
    QRect Redo(QImage &image);
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }

    // Forgets every change of the open page; the pages kept stay.
    void Clear();

    // Opens a page of `key` on `image`, which shows it clean. The page last
    // left with that key, if one is kept and `image` is its clean page,
    // becomes the one change to take back: the restart that cleared it.
    void OpenPage(int key, const QImage &image);

    // Leaves the open page, which `image` shows and whose clean page is
    // `clean`: it is kept for its key in place of the page kept before.
    void LeavePage(const QImage &image, const QImage &clean);

    // Leaves the open page while it shows its clean page. The last change
    // made is what cleaned it (a restart, or the page that came back): the
    // page before it is kept, so that a slip of "Ricomincia" is never final.
    void LeaveCleanPage();

    // What the changes and the pages held take in memory, in bytes.
    std::size_t Bytes() const { return undo_.Bytes() + pages_.Bytes(); }

private:
    void Push(PageChange change);
    void Trim();

    UndoStack undo_;
    PageStore &pages_;
    int key_ = NoKey; // the open page's
    std::vector<Platform::FillRun> painted_; // reused between fills
};
