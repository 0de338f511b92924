// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageHistory.h"

#include "page/HistoryLog.h"

#include <limits>

// Keeps the open page's changes on the undo stack and the pages left in the shared store. Fill and
// RecordChange turn a change into a PageChange and Push it: Push stamps it from the store's
// counter and then calls Trim. A change that cannot be stored clears the stack instead. OpenPage
// pushes the page kept for its key. LeavePage and LeaveCleanPage move a change into the store.
// Trim compares stamps across the stack and the store and drops the oldest first until Bytes fits
// ByteCap.
QRect PageHistory::Fill(QImage &image, int x, int y, QRgb surface, QRgb brush)
{
    // painted_ is reused between fills, so runs from the previous fill must go first.
    painted_.clear();
    const QRect changed = Platform::ExtFloodFill(image, x, y, surface, brush, painted_);
    if (changed.isEmpty())
        return changed;
    if (!PageChange::Recordable(image)) {
        qCWarning(HistoryLog, "history emptied: a fill on a %dx%d canvas of format %d cannot be stored", image.width(),
                  image.height(), static_cast<int>(image.format()));
        Clear(); // a change that cannot be taken back ends what came before it
        return changed;
    }
    // The surface colour is the before side of the change and the brush is the after side.
    Push(PageChange::FromFill(painted_, changed, surface, brush));
    return changed;
}

void PageHistory::RecordChange(const QImage &before, const QImage &after)
{
    PageChange change;
    if (!PageChange::Diff(before, after, change)) {
        qCWarning(HistoryLog,
                  "history emptied: a change from a %dx%d canvas (format %d) to a %dx%d one (format %d) cannot be "
                  "stored: the sizes differ, the pixels are not of 32 bits, or it holds more than %d pairs of colours",
                  before.width(), before.height(), static_cast<int>(before.format()), after.width(), after.height(),
                  static_cast<int>(after.format()), std::numeric_limits<quint16>::max() + 1);
        Clear();
        return;
    }
    // Equal images give an empty change, which is not pushed.
    if (!change.IsEmpty())
        Push(std::move(change));
}

QRect PageHistory::Undo(QImage &image)
{
    return undo_.Undo(image);
}

QRect PageHistory::Redo(QImage &image)
{
    return undo_.Redo(image);
}

void PageHistory::Clear()
{
    undo_.Clear();
}

void PageHistory::OpenPage(int key, const QImage &image)
{
    Clear();
    key_ = key;
    if (key == NoKey)
        return;
    if (std::optional<PageChange> page = pages_.Take(key, image))
        undo_.Push(std::move(*page)); // as old as its leaving
}

void PageHistory::LeavePage(const QImage &image, const QImage &clean)
{
    PageChange page;
    // The change is diffed from the painted image to the clean one, so it is the restart, and
    // taking it back brings the colouring back.
    if (key_ == NoKey || !PageChange::Diff(image, clean, page) || page.IsEmpty()) {
        LeaveCleanPage();
        return;
    }
    page.stamp = pages_.NextStamp();
    // The key is copied because key_ is reset before Keep.
    const int key = key_;
    Clear();
    key_ = NoKey;
    pages_.Keep(key, std::move(page));
    Trim();
}

void PageHistory::LeaveCleanPage()
{
    if (key_ != NoKey) {
        // The last change is what made the page clean; taking it out keeps the colouring from
        // before it, with a fresh stamp.
        if (std::optional<PageChange> last = undo_.TakeLast()) {
            last->stamp = pages_.NextStamp();
            pages_.Keep(key_, std::move(*last));
        }
    }
    Clear();
    key_ = NoKey;
    Trim();
}

void PageHistory::Push(PageChange change)
{
    change.stamp = pages_.NextStamp();
    undo_.Push(std::move(change));
    Trim();
}

void PageHistory::Trim()
{
    // With no change held, the page left last stays.
    while (Bytes() > ByteCap) {
        const PageChange *change = undo_.Forgettable();
        const PageChange *page = pages_.Oldest();
        // A page may go only while a change can be undone or another page remains, so with no
        // change held the last page stays.
        const bool pageMayGo = page && (undo_.CanUndo() || pages_.Count() > 1);
        // The older of the two stamps goes first. When neither may go, Trim stops above the cap,
        // holding the newest change alone.
        if (pageMayGo && (!change || page->stamp < change->stamp))
            pages_.ForgetOldest();
        else if (change)
            undo_.ForgetOldest();
        else
            return;
    }
}
