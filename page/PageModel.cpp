// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageModel.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Strict reading order: the upper row first, then the left column within a row. Equal points are
// not before each other, so std::sort can use it. For example, (50, 10) reads before (5, 11).
bool ReadsBefore(QPoint a, QPoint b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

} // namespace

// The point (-1, -1) is the sign the main constructor reads as "start from StartPosition()".
// Passing it explicitly has the same effect.
PageModel::PageModel(const QImage &canvas, const QRect &visible)
    : PageModel(canvas, visible, QPoint(-1, -1))
{
}

// The view is clipped to the canvas. shapes_ is built from areas_, so the header must keep
// declaring areas_ before shapes_ for this initialisation order to hold.
PageModel::PageModel(const QImage &canvas, const QRect &visible, QPoint arrowOrigin, int stopSize)
    : view_(visible & canvas.rect()), stopSize_(stopSize), areas_(canvas, visible), shapes_(areas_)
{
    // Every area starts at -1 here, so an area that never becomes a stop reports -1 from
    // ColourableIndex.
    colourableIndex_.assign(static_cast<size_t>(AreaCount()), -1);
    for (int a = 0; a < AreaCount(); ++a)
        if ((Colour(a) & RGB_MASK) != 0 && VisibleSize(a) >= stopSize_)
            colourable_.push_back(a);
    // Page Down order: stops sorted by the reading order of their anchors. colourableIndex_ is
    // then filled as the inverse of this order.
    std::sort(colourable_.begin(), colourable_.end(),
              [this](int a, int b) { return ReadsBefore(Anchor(a), Anchor(b)); });
    for (size_t i = 0; i < colourable_.size(); ++i)
        colourableIndex_[static_cast<size_t>(colourable_[i])] = static_cast<int>(i);

    const QRect view = Visible();
    const QPoint middle(view.left() + view.width() / 2, view.top() + view.height() / 2);
    // The value 0 is never compared before it is set, because the start_ < 0 test takes the first
    // stop.
    qint64 nearest = 0;
    for (int a : colourable_) {
        const QPoint d = Anchor(a) - middle;
        // Squared distance in 64 bits, so large coordinates cannot overflow an int product.
        const qint64 distance = static_cast<qint64>(d.x()) * d.x() + static_cast<qint64>(d.y()) * d.y();
        // In reading order already: the first of those as near stays.
        if (start_ < 0 || distance < nearest) {
            start_ = a;
            nearest = distance;
        }
    }

    // The routes need places apart: an area whose middle another's has
    // taken (a ring round a disc) goes by the pixel where the cursor lands
    // in it, and failing that by the nearest free pixel to its right.
    std::set<std::pair<int, int>> taken;
    // seen_ runs parallel to colourable_: entry i is the point the arrows use for stop i. Each
    // entry is distinct from all the others.
    seen_.reserve(colourable_.size());
    for (int a : colourable_) {
        // For example, a disc and the ring round it can share a middle at (40, 40). The stop
        // placed second uses its anchor, and moves right to (41, y), (42, y)… while that point is
        // taken.
        QPoint p = Centre(a);
        if (taken.count({p.x(), p.y()}))
            p = Anchor(a);
        while (taken.count({p.x(), p.y()}))
            p.rx() += 1;
        taken.insert({p.x(), p.y()});
        seen_.push_back(p);
    }
    // Routes come last because they read seen_ and colourable_.
    BuildRoutes(arrowOrigin == QPoint(-1, -1) ? StartPosition() : arrowOrigin);
}

const ScanTree &PageModel::Scan() const
{
    // scan_ is built lazily. NameAreas clears it, so the next call groups by the new names.
    if (!scan_)
        scan_.emplace(BuildScan());
    return *scan_;
}

ScanTree PageModel::BuildScan() const
{
    std::vector<ScanTree::Item> items;
    items.reserve(colourable_.size());
    // Parts of one kind that share a number (a blossom's petals) are one
    // bunch.
    std::map<std::pair<QString, int>, int> bunches;
    for (int a : colourable_) {
        // An unnamed area keeps an empty scene and bunch -1.
        ScanTree::Item item{Anchor(a), Bounds(a), VisibleSize(a), {}, -1};
        if (const PagePart *part = PartOf(a)) {
            item.scene = part->scene;
            // bunches.size() is read before the insertion. The first new (kind, number) gets 0,
            // the next new one 1, and a repeat gets the id already stored.
            item.bunch = bunches.try_emplace({part->kind, part->number}, static_cast<int>(bunches.size())).first->second;
        }
        items.push_back(std::move(item));
    }
    // Items follow colourable_, so an item's position is its place in Colourable().
    return ScanTree(std::move(items), Visible());
}

void PageModel::NameAreas(std::span<const PagePart> parts, std::span<const int> cleanSizes)
{
    parts_.assign(parts.begin(), parts.end());
    partOf_.assign(static_cast<size_t>(AreaCount()), -1);
    std::vector<int> largest(static_cast<size_t>(AreaCount()), -1);
    // A part whose point is out of view is skipped. A missing clean size counts as 0. On equal
    // sizes the earlier part keeps the area, because the test is a strict >. For example, parts
    // with sizes 400 and 900 in one area name it after the 900 one.
    for (size_t i = 0; i < parts_.size(); ++i) {
        const int area = AreaAt(parts_[i].point);
        if (area < 0)
            continue;
        const int size = i < cleanSizes.size() ? cleanSizes[i] : 0;
        auto &named = partOf_[static_cast<size_t>(area)];
        auto &most = largest[static_cast<size_t>(area)];
        if (named < 0 || size > most) {
            named = static_cast<int>(i);
            most = size;
        }
    }
    scan_.reset(); // grouped by the names from now on
}

const PagePart *PageModel::PartOf(int area) const
{
    // Until NameAreas runs, partOf_ is empty, so every area gives null.
    if (area < 0 || static_cast<size_t>(area) >= partOf_.size() || partOf_[static_cast<size_t>(area)] < 0)
        return nullptr;
    return &parts_[static_cast<size_t>(partOf_[static_cast<size_t>(area)])];
}

int PageModel::ColourableOfKind(const QString &kind) const
{
    return static_cast<int>(std::count_if(colourable_.begin(), colourable_.end(), [&](int a) {
        const PagePart *part = PartOf(a);
        return part && part->kind == kind;
    }));
}

bool PageModel::IsColourable(int area) const
{
    return ColourableIndex(area) >= 0;
}

int PageModel::ColourableIndex(int area) const
{
    return area >= 0 && area < AreaCount() ? colourableIndex_[static_cast<size_t>(area)] : -1;
}

QPoint PageModel::StartPosition() const
{
    if (start_ >= 0)
        return Anchor(start_);
    const QRect view = Visible();
    return QPoint(view.left() + view.width() / 2, view.top() + view.height() / 2);
}

QPoint PageModel::Centre(int area) const
{
    qint64 x = 0, y = 0, n = 0;
    // A run of n pixels from x sums its x values to n(2x+n-1)/2, kept doubled. Adding n before
    // dividing by 2n rounds the mean half up. For example, x=10, n=4, y=5 gives 92, 40 and 4, so
    // the result is (12, 5).
    for (const Platform::FillRun &run : Runs(area)) {
        // Twice the run's middle, to stay in whole numbers.
        x += static_cast<qint64>(run.n) * (2 * run.x + run.n - 1);
        y += static_cast<qint64>(run.n) * 2 * run.y;
        n += run.n;
    }
    // An area with no visible pixels has no middle, so it gives (-1, -1).
    if (n == 0)
        return QPoint(-1, -1);
    return QPoint(static_cast<int>((x + n) / (2 * n)), static_cast<int>((y + n) / (2 * n)));
}

int PageModel::Next(QPoint cursor) const
{
    if (colourable_.empty())
        return -1;
    const int n = static_cast<int>(colourable_.size());
    const int at = ColourableIndex(AreaAt(cursor));
    // On a stop, the next place wraps round, from the last stop to the first.
    if (at >= 0)
        return colourable_[static_cast<size_t>((at + 1) % n)];
    for (int a : colourable_)
        if (ReadsBefore(cursor, Anchor(a)))
            return a;
    // No anchor after the cursor: wrap to the first stop.
    return colourable_.front();
}

int PageModel::Previous(QPoint cursor) const
{
    if (colourable_.empty())
        return -1;
    const int n = static_cast<int>(colourable_.size());
    const int at = ColourableIndex(AreaAt(cursor));
    // Adding n first keeps the remainder non-negative: at 0 with n 5 gives 4.
    if (at >= 0)
        return colourable_[static_cast<size_t>((at + n - 1) % n)];
    for (auto it = colourable_.rbegin(); it != colourable_.rend(); ++it)
        if (ReadsBefore(Anchor(*it), cursor))
            return *it;
    return colourable_.back();
}

QPoint PageModel::ArrowSeenFrom(QPoint cursor) const
{
    const int place = ColourableIndex(AreaAt(cursor));
    return place >= 0 ? seen_[static_cast<size_t>(place)] : cursor;
}

int PageModel::ArrowTarget(QPoint cursor, ArrowRoutes::Direction direction) const
{
    // The cursor's own place, or -1 off any stop, goes along with the seen-from point. The place
    // found is mapped back to an area number.
    const int place = routes_.Target(ArrowSeenFrom(cursor), direction, ColourableIndex(AreaAt(cursor)));
    return place < 0 ? -1 : colourable_[static_cast<size_t>(place)];
}

void PageModel::SetArrowOrigin(QPoint origin)
{
    // Any point in the same stop maps to the same middle, so moving within one stop does not
    // rebuild the routes. The raw origin is still recorded either way.
    if (ArrowSeenFrom(origin) != routes_.Origin())
        BuildRoutes(origin);
    arrowOrigin_ = origin;
}

void PageModel::BuildRoutes(QPoint origin)
{
    arrowOrigin_ = origin;
    std::vector<int> sizes;
    sizes.reserve(colourable_.size());
    // Sizes run parallel to seen_, one per place.
    for (int a : colourable_)
        sizes.push_back(VisibleSize(a));
    routes_ = ArrowRoutes(seen_, ArrowSeenFrom(origin), std::move(sizes));
}
