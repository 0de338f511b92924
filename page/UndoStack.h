// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/PageChange.h"

#include <QImage>
#include <QRect>
#include <cstddef>
#include <deque>
#include <optional>

// The changes made to the open page, to be taken back and brought back one
// at a time. It works on one image: the changes it applies must be the ones
// pushed on that image, in order, with no other change in between.
class UndoStack {
public:
    // A new change ends what was taken back.
    void Push(PageChange change);

    // Take back the last change, or bring back the last one taken back, on
    // `image`; return the rectangle that changed, empty when there was
    // nothing to do.
    QRect Undo(QImage &image);
    QRect Redo(QImage &image);

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }

    void Clear();

    // The last change made, taken out: it is no longer to be taken back.
    std::optional<PageChange> TakeLast();

    // The oldest change that may be forgotten: never the newest, so that
    // the child's last step can always be taken back. Null when none may go.
    const PageChange *Forgettable() const;
    void ForgetOldest();

    std::size_t Bytes() const { return bytes_; }

private:
    std::deque<PageChange> done_;   // oldest first
    std::deque<PageChange> undone_; // the last taken back at the end
    std::size_t bytes_ = 0;
};
