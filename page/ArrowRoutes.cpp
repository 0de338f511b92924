// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ArrowRoutes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

qint64 Key(QPoint p)
{
    return (static_cast<qint64>(p.y()) << 32) | static_cast<quint32>(p.x());
}

// How far `to` lies along the arrow, and how far off its axis.
int Along(QPoint from, QPoint to, ArrowRoutes::Direction d)
{
    switch (d) {
    case ArrowRoutes::Left:
        return from.x() - to.x();
    case ArrowRoutes::Right:
        return to.x() - from.x();
    case ArrowRoutes::Up:
        return from.y() - to.y();
    case ArrowRoutes::Down:
        return to.y() - from.y();
    }
    return 0;
}

int Across(QPoint from, QPoint to, ArrowRoutes::Direction d)
{
    return d == ArrowRoutes::Left || d == ArrowRoutes::Right ? std::abs(to.y() - from.y())
                                                             : std::abs(to.x() - from.x());
}

// How near straight ahead `to` lies: off the axis counts double, so that of
// two places as far the one in line comes first.
int Seen(QPoint from, QPoint to, ArrowRoutes::Direction d)
{
    return Along(from, to, d) + 2 * Across(from, to, d);
}

bool ReadsBefore(QPoint a, QPoint b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

} // namespace

ArrowRoutes::Direction ArrowRoutes::Toward(QPoint from, QPoint to)
{
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    if (std::abs(dx) >= std::abs(dy))
        return dx > 0 ? Right : Left;
    return dy > 0 ? Down : Up;
}

ArrowRoutes::ArrowRoutes(std::vector<QPoint> places, QPoint origin, std::vector<int> sizes)
    : places_(std::move(places)), sizes_(std::move(sizes)), origin_(origin)
{
    for (int size : sizes_)
        totalSize_ += size;
    const int n = static_cast<int>(places_.size());
    byPosition_.reserve(places_.size());
    for (int i = 0; i < n; ++i)
        byPosition_.emplace_back(Key(places_[static_cast<size_t>(i)]), i);
    std::sort(byPosition_.begin(), byPosition_.end());
    root_ = NodeOf(origin_);
    if (root_ < 0)
        root_ = n;
    step_.assign(static_cast<size_t>(n) + 1, {-1, -1, -1, -1});
    fromTree_.assign(static_cast<size_t>(n) + 1, {false, false, false, false});
    Grow();
    for (int node = 0; node <= n; ++node)
        for (int d = Left; d <= Down; ++d)
            if (!fromTree_[static_cast<size_t>(node)][static_cast<size_t>(d)])
                step_[static_cast<size_t>(node)][static_cast<size_t>(d)] = Nearest(At(node), Direction(d));
    while (BreakCircles()) {
    }
}

int ArrowRoutes::Size(int place) const
{
    return static_cast<size_t>(place) < sizes_.size() ? sizes_[static_cast<size_t>(place)] : 0;
}

bool ArrowRoutes::Large(int place) const
{
    return totalSize_ > 0 && static_cast<qint64>(Size(place)) * LargeShare >= totalSize_;
}

QPoint ArrowRoutes::At(int node) const
{
    return node < static_cast<int>(places_.size()) ? places_[static_cast<size_t>(node)] : origin_;
}

int ArrowRoutes::NodeOf(QPoint p) const
{
    const auto it = std::lower_bound(byPosition_.begin(), byPosition_.end(), std::make_pair(Key(p), -1));
    return it != byPosition_.end() && it->first == Key(p) ? it->second : -1;
}

int ArrowRoutes::Target(QPoint from, Direction direction, int besides) const
{
    int node = from == origin_ ? root_ : NodeOf(from);
    if (node < 0)
        return Nearest(from, direction, besides);
    return step_[static_cast<size_t>(node)][static_cast<size_t>(direction)];
}

// The place that way least far along the arrow: whatever place lies that
// way, this one is no farther along, and no farther across than along, so
// a person pressing toward a place gets closer to it at every press (by
// the distance along the axis of the press counted a little heavier than
// the other) and always arrives.
int ArrowRoutes::Nearest(QPoint from, Direction direction, int besides) const
{
    int best = -1;
    for (int i = 0; i < static_cast<int>(places_.size()); ++i) {
        const QPoint p = places_[static_cast<size_t>(i)];
        if (i == besides || p == from || Toward(from, p) != direction)
            continue;
        if (best >= 0) {
            const QPoint b = places_[static_cast<size_t>(best)];
            const int along = Along(from, p, direction), bestAlong = Along(from, b, direction);
            if (along != bestAlong ? along > bestAlong
                                   : Across(from, p, direction) != Across(from, b, direction)
                                         ? Across(from, p, direction) > Across(from, b, direction)
                                         : !ReadsBefore(p, b))
                continue;
        }
        best = i;
    }
    return best;
}

std::array<std::vector<int>, 4> ArrowRoutes::Ways(QPoint from, const std::vector<int> &region) const
{
    std::array<std::vector<int>, 4> ways;
    for (int i : region)
        ways[static_cast<size_t>(Toward(from, places_[static_cast<size_t>(i)]))].push_back(i);
    return ways;
}

// The presses the places of `region` take from `node` in all, down the tree
// grown from it with each step chosen as the most even (no looking ahead).
qint64 ArrowRoutes::Presses(int node, const std::vector<int> &region) const
{
    qint64 presses = static_cast<qint64>(region.size());
    const std::array<std::vector<int>, 4> ways = Ways(At(node), region);
    for (int d = Left; d <= Down; ++d) {
        const std::vector<int> &way = ways[static_cast<size_t>(d)];
        if (way.empty())
            continue;
        const int best = Choose(At(node), Direction(d), way, false);
        std::vector<int> rest;
        rest.reserve(way.size() - 1);
        for (int o : way)
            if (o != best)
                rest.push_back(o);
        presses += Presses(best, rest);
    }
    return presses;
}

int ArrowRoutes::Choose(QPoint from, Direction dir, const std::vector<int> &way, bool lookAhead) const
{
    // How evenly each would split the rest among its own four ways: the
    // sum of squares of the counts, the less the more even.
    std::vector<qint64> cost(way.size());
    qint64 leastCost = -1;
    for (size_t k = 0; k < way.size(); ++k) {
        const QPoint pc = places_[static_cast<size_t>(way[k])];
        std::array<qint64, 4> count{};
        for (int o : way)
            if (o != way[k])
                ++count[static_cast<size_t>(Toward(pc, places_[static_cast<size_t>(o)]))];
        cost[k] = count[0] * count[0] + count[1] * count[1] + count[2] * count[2] + count[3] * count[3];
        if (leastCost < 0 || cost[k] < leastCost)
            leastCost = cost[k];
    }
    // What the child sees first that way: the place nearest straight
    // ahead. A large shape there (the roof above the wall) is the step,
    // unless it splits the rest far less evenly than the best.
    auto seenBefore = [&](int a, int b) {
        const QPoint pa = places_[static_cast<size_t>(a)], pb = places_[static_cast<size_t>(b)];
        const int sa = Seen(from, pa, dir), sb = Seen(from, pb, dir);
        return sa != sb ? sa < sb : ReadsBefore(pa, pb);
    };
    size_t seenK = 0;
    for (size_t k = 1; k < way.size(); ++k)
        if (seenBefore(way[k], way[seenK]))
            seenK = k;
    if (Large(way[seenK]) && cost[seenK] <= 2 * leastCost)
        return way[seenK];
    // Else, looking ahead, the one after which the places of the way take
    // the fewest presses in all; of those as few, the most even, and of
    // those the one seen first.
    std::vector<qint64> presses(way.size(), 0);
    qint64 fewest = 0;
    if (lookAhead && way.size() > 1 && way.size() <= LookAheadLimit) {
        std::vector<int> rest;
        for (size_t k = 0; k < way.size(); ++k) {
            rest.clear();
            for (int o : way)
                if (o != way[k])
                    rest.push_back(o);
            presses[k] = Presses(way[k], rest);
            if (k == 0 || presses[k] < fewest)
                fewest = presses[k];
        }
    }
    int best = -1;
    size_t bestK = 0;
    for (size_t k = 0; k < way.size(); ++k) {
        if (presses[k] != fewest)
            continue;
        if (best < 0 || cost[k] < cost[bestK] || (cost[k] == cost[bestK] && seenBefore(way[k], best))) {
            best = way[k];
            bestK = k;
        }
    }
    return best;
}

void ArrowRoutes::Grow()
{
    // Each node with the places it leads to: those of its parent's that lie
    // the way from the parent to it.
    struct Branch {
        int node;
        std::vector<int> region;
    };
    std::vector<Branch> work;
    {
        std::vector<int> all;
        for (int i = 0; i < static_cast<int>(places_.size()); ++i)
            if (i != root_)
                all.push_back(i);
        work.push_back({root_, std::move(all)});
    }
    while (!work.empty()) {
        const Branch branch = std::move(work.back());
        work.pop_back();
        const QPoint from = At(branch.node);
        const std::array<std::vector<int>, 4> ways = Ways(from, branch.region);
        for (int d = Left; d <= Down; ++d) {
            const std::vector<int> &way = ways[static_cast<size_t>(d)];
            if (way.empty())
                continue;
            const int best = Choose(from, Direction(d), way, true);
            step_[static_cast<size_t>(branch.node)][static_cast<size_t>(d)] = best;
            fromTree_[static_cast<size_t>(branch.node)][static_cast<size_t>(d)] = true;
            std::vector<int> rest;
            rest.reserve(way.size() - 1);
            for (int o : way)
                if (o != best)
                    rest.push_back(o);
            if (!rest.empty())
                work.push_back({best, std::move(rest)});
        }
    }
}

// Follows a person pressing toward each place from each node. A circle can
// only run through a step of the tree, since the nearest steps alone
// always arrive; every tree step on one becomes the nearest step, and the
// search runs again until no circle is left. True when it replaced any.
bool ArrowRoutes::BreakCircles()
{
    const int n = static_cast<int>(places_.size());
    std::vector<int> seenFor(static_cast<size_t>(n) + 1, -1);
    std::vector<int> path;
    bool broke = false;
    int stamp = 0;
    for (int start = 0; start <= n; ++start) {
        if (start == n && root_ != n)
            break; // the origin is a place
        for (int target = 0; target < n; ++target, ++stamp) {
            const QPoint goal = places_[static_cast<size_t>(target)];
            path.clear();
            int node = start;
            while (node != target) {
                if (seenFor[static_cast<size_t>(node)] == stamp) {
                    const auto from = std::find(path.begin(), path.end(), node);
                    for (auto it = from; it != path.end(); ++it) {
                        const Direction d = Toward(At(*it), goal);
                        if (fromTree_[static_cast<size_t>(*it)][static_cast<size_t>(d)]) {
                            fromTree_[static_cast<size_t>(*it)][static_cast<size_t>(d)] = false;
                            step_[static_cast<size_t>(*it)][static_cast<size_t>(d)] = Nearest(At(*it), d);
                            ++replaced_;
                            broke = true;
                        }
                    }
                    break;
                }
                seenFor[static_cast<size_t>(node)] = stamp;
                path.push_back(node);
                node = step_[static_cast<size_t>(node)][static_cast<size_t>(Toward(At(node), goal))];
            }
        }
    }
    return broke;
}
