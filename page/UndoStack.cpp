// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/UndoStack.h"

namespace {

// An empty `from` returns an empty rectangle and changes nothing. The moved change keeps counting
// in bytes_, since it only passes from one list to the other.
QRect Step(std::deque<PageChange> &from, std::deque<PageChange> &to, QImage &image, bool forward)
{
    if (from.empty())
        return {};
    // Applied before the move, since from.back() is moved out next.
    const QRect changed = from.back().Apply(image, forward);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return changed;
}

} // namespace

void UndoStack::Push(PageChange change)
{
    // Changes taken back can no longer be redone, so their bytes leave the total.
    for (const PageChange &c : undone_)
        bytes_ -= c.Bytes();
    undone_.clear();
    bytes_ += change.Bytes();
    done_.push_back(std::move(change));
}

QRect UndoStack::Undo(QImage &image)
{
    return Step(done_, undone_, image, false);
}

QRect UndoStack::Redo(QImage &image)
{
    return Step(undone_, done_, image, true);
}

void UndoStack::Clear()
{
    done_.clear();
    undone_.clear();
    bytes_ = 0;
}

std::optional<PageChange> UndoStack::TakeLast()
{
    if (done_.empty())
        return std::nullopt;
    PageChange last = std::move(done_.back());
    done_.pop_back();
    bytes_ -= last.Bytes();
    return last;
}

const PageChange *UndoStack::Forgettable() const
{
    // The front is the oldest; with fewer than two changes none may go.
    return done_.size() > 1 ? &done_.front() : nullptr;
}

void UndoStack::ForgetOldest()
{
    if (done_.size() <= 1)
        return;
    bytes_ -= done_.front().Bytes();
    done_.pop_front();
}
