// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageChange.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// Records one change of a page as runs of a single row, each run naming a shared pair of colours
// (before, after) by a 16-bit index. FromFill builds a change from the runs a fill painted, all
// using one pair. Diff builds a change by comparing two images of one size row by row. Fits checks
// that an image still shows the after colours before a change is taken back. Apply paints either
// side of the change over its runs. Rows, columns, run lengths and pair indices are all stored as
// quint16, which is why Recordable bounds the image size.
constexpr int Limit = std::numeric_limits<quint16>::max();

bool Is32Bit(const QImage &image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

const quint32 *Row(const QImage &image, int y)
{
    return reinterpret_cast<const quint32 *>(image.constScanLine(y));
}

} // namespace

bool PageChange::Recordable(const QImage &image)
{
    // Width and height of at most 65535 keep every x, y and run length within a quint16.
    return Is32Bit(image) && image.width() <= Limit && image.height() <= Limit;
}

PageChange PageChange::FromFill(const std::vector<Platform::FillRun> &painted, const QRect &bounds, QRgb before,
                                QRgb after)
{
    PageChange change;
    change.runs_.reserve(painted.size());
    for (const Platform::FillRun &r : painted)
        change.runs_.push_back({static_cast<quint16>(r.y), static_cast<quint16>(r.x), static_cast<quint16>(r.n), 0});
    change.colours_ = {{before, after}};
    change.bounds_ = bounds;
    return change;
}

bool PageChange::Diff(const QImage &before, const QImage &after, PageChange &change)
{
    // Resetting first means a failed call always leaves `change` empty.
    change = PageChange();
    if (before.size() != after.size() || !Recordable(before) || !Recordable(after))
        return false;
    std::unordered_map<quint64, quint16> pairs;
    bool full = false;
    auto pairIndex = [&](quint32 from, quint32 to) -> quint16 {
        // The before colour fills the high 32 bits and the after colour the low ones, so each
        // distinct pair gets one key.
        const quint64 key = quint64{from} << 32 | to;
        const auto found = pairs.find(key);
        if (found != pairs.end())
            return found->second;
        // Indices 0 to 65535 are handed out, which is 65536 pairs. Asking for a 65537th sets
        // `full`, which stops the row loop.
        if (change.colours_.size() > Limit) {
            full = true;
            return 0;
        }
        const auto index = static_cast<quint16>(change.colours_.size());
        change.colours_.emplace_back(from, to);
        pairs.emplace(key, index);
        return index;
    };

    const int w = before.width();
    for (int y = 0; y < before.height() && !full; ++y) {
        const quint32 *b = Row(before, y);
        const quint32 *a = Row(after, y);
        // A row with no changed pixel is skipped with a single comparison.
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
            // A run ends where either side's colour changes. For example, before A A B and after C
            // C C give two runs: x 0 with n 2 (A to C) and x 2 with n 1 (B to C).
            while (x < w && b[x] == from && a[x] == to)
                ++x;
            change.runs_.push_back({static_cast<quint16>(y), static_cast<quint16>(start),
                                    static_cast<quint16>(x - start), pairIndex(from, to)});
            // bounds_ starts as a null QRect, so the first union is just that run's rectangle.
            change.bounds_ |= QRect(start, y, x - start, 1);
        }
    }
    if (full) {
        change = PageChange();
        return false;
    }
    // Bytes counts capacity, so the spare room left by push_back is given back.
    change.runs_.shrink_to_fit();
    change.colours_.shrink_to_fit();
    return true;
}

bool PageChange::Fits(const QImage &image) const
{
    if (!Is32Bit(image) || !image.rect().contains(bounds_))
        return false;
    for (const Run &run : runs_) {
        const quint32 *row = Row(image, run.y) + run.x;
        const quint32 after = colours_[run.colours].second;
        // Only pixels under the runs are checked; the rest of the image may differ.
        if (!std::all_of(row, row + run.n, [after](quint32 pixel) { return pixel == after; }))
            return false;
    }
    return true;
}

QRect PageChange::Apply(QImage &image, bool forward) const
{
    if (!Is32Bit(image) || !image.rect().contains(bounds_))
        return {};
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const Run &run : runs_) {
        const auto &pair = colours_[run.colours];
        // Apply does not call Fits: going backward paints the before colours over whatever the
        // runs cover.
        std::fill_n(reinterpret_cast<quint32 *>(bits + stride * run.y) + run.x, run.n,
                    forward ? pair.second : pair.first);
    }
    return bounds_;
}

std::size_t PageChange::Bytes() const
{
    // Capacity, not size, is counted, since reserved room is held in memory too.
    return sizeof(PageChange) + runs_.capacity() * sizeof(Run) + colours_.capacity() * sizeof(colours_[0]);
}
