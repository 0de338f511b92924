// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CanvasHistory.h"

#include "forms/HistoryLog.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// The largest value a quint16 field of Run holds, 65535; it bounds the image's width and height
// and the index of a colour pair.
constexpr int Limit = std::numeric_limits<quint16>::max();

// Only these formats store each pixel in 4 bytes, so a scan line can be read and written as
// quint32 values.
bool Is32Bit(const QImage &image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// Rows, columns and lengths are kept in 16 bits; a larger image is no canvas.
bool Recordable(const QImage &image)
{
    return Is32Bit(image) && image.width() <= Limit && image.height() <= Limit;
}

// The caller keeps y inside the image and the image in a 32-bit format.
const quint32 *Row(const QImage &image, int y)
{
    return reinterpret_cast<const quint32 *>(image.constScanLine(y));
}

} // namespace

std::size_t CanvasHistory::Change::Bytes() const
{
    // Counts capacity, not size, so reserved slots weigh too; bytes_ stays right only while a held
    // change's capacity does not change between being added and being subtracted.
    return sizeof(Change) + runs.capacity() * sizeof(Run) + colours.capacity() * sizeof(colours[0]);
}

QRect CanvasHistory::Fill(QImage &image, int x, int y, QRgb surface, QRgb brush)
{
    // Emptied here rather than freed, so the buffer's capacity carries over between fills.
    painted_.clear();
    const QRect changed = Platform::ExtFloodFill(image, x, y, surface, brush, painted_);
    if (changed.isEmpty())
        return changed;
    if (!Recordable(image)) {
        qCWarning(HistoryLog, "history emptied: a fill on a %dx%d canvas of format %d cannot be stored", image.width(),
                  image.height(), static_cast<int>(image.format()));
        Clear(); // a change that cannot be taken back ends what came before it
        return changed;
    }
    Change change;
    change.runs.reserve(painted_.size());
    for (const Platform::FillRun &r : painted_)
        change.runs.push_back({static_cast<quint16>(r.y), static_cast<quint16>(r.x), static_cast<quint16>(r.n), 0});
    change.colours = {{surface, brush}};
    change.bounds = changed;
    Push(std::move(change));
    return changed;
}

void CanvasHistory::RecordChange(const QImage &before, const QImage &after)
{
    Change change;
    if (!Diff(before, after, change)) {
        qCWarning(HistoryLog,
                  "history emptied: a change from a %dx%d canvas (format %d) to a %dx%d one (format %d) cannot be "
                  "stored: the sizes differ, the pixels are not of 32 bits, or it holds more than %d pairs of colours",
                  before.width(), before.height(), static_cast<int>(before.format()), after.width(), after.height(),
                  static_cast<int>(after.format()), Limit + 1);
        Clear();
        return;
    }
    // Equal images give no runs: nothing is pushed, so the changes taken back stay available too.
    if (!change.runs.empty())
        Push(std::move(change));
}

bool CanvasHistory::Diff(const QImage &before, const QImage &after, Change &change)
{
    if (before.size() != after.size() || !Recordable(before) || !Recordable(after))
        return false;
    // Maps a pair, packed with from in the high 32 bits and to in the low, to its index in
    // colours, so each distinct pair is stored once.
    std::unordered_map<quint64, quint16> pairs;
    auto pairIndex = [&](quint32 from, quint32 to, bool &full) -> quint16 {
        const quint64 key = quint64{from} << 32 | to;
        const auto found = pairs.find(key);
        if (found != pairs.end())
            return found->second;
        // Indices 0 to 65535 fit a quint16, so up to Limit + 1 pairs are stored; the next new pair
        // sets full and the whole diff fails.
        if (change.colours.size() > Limit) {
            full = true;
            return 0;
        }
        const auto index = static_cast<quint16>(change.colours.size());
        change.colours.emplace_back(from, to);
        pairs.emplace(key, index);
        return index;
    };

    bool full = false;
    const int w = before.width();
    for (int y = 0; y < before.height() && !full; ++y) {
        const quint32 *b = Row(before, y);
        const quint32 *a = Row(after, y);
        // An unchanged row costs one comparison and adds no run.
        if (std::equal(b, b + w, a))
            continue;
        int x = 0;
        while (x < w) {
            if (b[x] == a[x]) {
                ++x;
                continue;
            }
            const quint32 from = b[x], to = a[x];
            const int start = x;
            // A run lasts while both old and new colour stay the same: before A A A B, after C C C
            // C gives a run at 0 of 3 with pair (A, C) and one at 3 of 1 with pair (B, C).
            while (x < w && b[x] == from && a[x] == to)
                ++x;
            change.runs.push_back({static_cast<quint16>(y), static_cast<quint16>(start),
                                   static_cast<quint16>(x - start), pairIndex(from, to, full)});
            // bounds starts as an empty QRect, which the union ignores, so it ends as the smallest
            // rectangle round all runs.
            change.bounds |= QRect(start, y, x - start, 1);
        }
    }
    if (full)
        return false;
    // Trimmed so that Bytes, which counts capacity, counts only what is held.
    change.runs.shrink_to_fit();
    change.colours.shrink_to_fit();
    return true;
}

bool CanvasHistory::Fits(const QImage &image, const Change &change)
{
    // Only each run's after colour is checked; a kept page runs from the drawing to its clean
    // page, so this tells whether the image shows that clean page.
    if (!Is32Bit(image) || !image.rect().contains(change.bounds))
        return false;
    for (const Run &run : change.runs) {
        const quint32 *row = Row(image, run.y) + run.x;
        const quint32 after = change.colours[run.colours].second;
        if (!std::all_of(row, row + run.n, [after](quint32 pixel) { return pixel == after; }))
            return false;
    }
    return true;
}

void CanvasHistory::Push(Change change)
{
    // A new change ends what was taken back.
    for (const Change &c : undone_)
        bytes_ -= c.Bytes();
    // Subtracted before clearing, so bytes_ keeps matching what the lists hold.
    undone_.clear();
    bytes_ += change.Bytes();
    done_.push_back(std::move(change));
    Trim();
}

void CanvasHistory::Trim()
{
    // A page kept is older than every change made on the open page, and
    // older than another kept page when it was left before it. The newest
    // change stays whatever its size, so that the child's last step can
    // always be taken back; with no change, the page left last stays.
    const auto older = [](const Change &page, const Change &change) {
        return change.left == 0 || page.left < change.left;
    };
    while (bytes_ > ByteCap) {
        const bool changeMayGo = done_.size() > 1;
        const bool pageMayGo = !kept_.empty() && (!done_.empty() || kept_.size() > 1);
        // Pages left as 1 and 2 with a single open-page change over the cap: page 1 goes, then
        // page 2, and if still over, the change stays alone.
        if (pageMayGo && (!changeMayGo || older(kept_.front().change, done_.front()))) {
            bytes_ -= kept_.front().change.Bytes();
            kept_.pop_front();
        } else if (changeMayGo) {
            bytes_ -= done_.front().Bytes();
            done_.pop_front();
        } else {
            // Nothing may go, so bytes_ is left above ByteCap.
            return;
        }
    }
}

void CanvasHistory::OpenPage(int key, const QImage &image)
{
    // The changes of the page open before are dropped first; kept pages stay.
    Clear();
    key_ = key;
    const auto kept = std::find_if(kept_.begin(), kept_.end(), [key](const KeptPage &p) { return p.key == key; });
    if (key == NoKey || kept == kept_.end())
        return;
    // Undo then writes the change's before colours and brings the left drawing back.
    if (Fits(image, kept->change)) {
        done_.push_back(std::move(kept->change)); // its bytes go with it
    } else {
        // Kept from another drawing: it cannot come back on this one.
        bytes_ -= kept->change.Bytes();
    }
    kept_.erase(kept);
}

void CanvasHistory::LeavePage(const QImage &image, const QImage &clean)
{
    Change page;
    // An image equal to its clean page, or a change that cannot be recorded, leaves nothing new to
    // keep; the page held as a change, if any, is kept again instead.
    if (key_ == NoKey || !Diff(image, clean, page) || page.runs.empty()) {
        LeavePage();
        return;
    }
    // Pre-increment numbers the first page 1, so left 0 still marks a change on the open page.
    page.left = ++leaves_;
    const int key = key_;
    Clear(); // the page kept before goes too, if the open page held it
    key_ = NoKey;
    Keep(key, std::move(page));
    Trim();
}

void CanvasHistory::LeavePage()
{
    for (std::deque<Change> *changes : {&done_, &undone_}) {
        // A change with nonzero left is a kept page brought back by OpenPage; after an Undo it may
        // sit in either list, and only the first found in each is kept again.
        const auto page = std::find_if(changes->begin(), changes->end(), [](const Change &c) { return c.left != 0; });
        if (page != changes->end()) {
            bytes_ -= page->Bytes();
            // Subtracted here because Keep adds the bytes back; its left is unchanged, so it
            // regains its place by age among the kept pages.
            Keep(key_, std::move(*page));
            changes->erase(page);
        }
    }
    Clear();
    key_ = NoKey;
}

void CanvasHistory::Keep(int key, Change page)
{
    // Any page already kept for this key is dropped, so each key has at most one kept page.
    for (auto p = kept_.begin(); p != kept_.end();) {
        if (p->key == key) {
            bytes_ -= p->change.Bytes();
            p = kept_.erase(p);
        } else {
            ++p;
        }
    }
    bytes_ += page.Bytes();
    // Inserted before the first page left later, keeping kept_ in ascending order of left, so its
    // front is the oldest, as Trim expects.
    const auto at = std::find_if(kept_.begin(), kept_.end(), [&page](const KeptPage &p) { return p.change.left > page.left; });
    kept_.insert(at, KeptPage{key, std::move(page)});
}

QRect CanvasHistory::Undo(QImage &image)
{
    // Undo writes each run's before colour, Redo its after colour.
    return Step(done_, undone_, image, false);
}

QRect CanvasHistory::Redo(QImage &image)
{
    return Step(undone_, done_, image, true);
}

QRect CanvasHistory::Step(std::deque<Change> &from, std::deque<Change> &to, QImage &image, bool forward)
{
    if (from.empty())
        return {};
    const QRect changed = Apply(image, from.back(), forward);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return changed;
}

QRect CanvasHistory::Apply(QImage &image, const Change &change, bool forward)
{
    // An image not in a 32-bit format, or one that does not contain the change's bounds, is left
    // unchanged and an empty rectangle is returned.
    if (!Is32Bit(image) || !image.rect().contains(change.bounds))
        return {};
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const Run &run : change.runs) {
        const auto &pair = change.colours[run.colours];
        // Rows are addressed through bytesPerLine, which may exceed four bytes times the width.
        std::fill_n(reinterpret_cast<quint32 *>(bits + stride * run.y) + run.x, run.n,
                    forward ? pair.second : pair.first);
    }
    return change.bounds;
}

void CanvasHistory::Clear()
{
    // Only the open page's changes are forgotten; kept pages and their bytes remain.
    for (const std::deque<Change> *changes : {&done_, &undone_})
        for (const Change &c : *changes)
            bytes_ -= c.Bytes();
    done_.clear();
    undone_.clear();
}
