// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ScanTree.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

ScanTree::ScanTree(std::vector<Item> items, const QRect &view)
    : items_(std::move(items))
{
    steps_.assign(items_.size(), 0);
    nodes_.push_back({});
    std::vector<int> wide, rest;
    for (int i = 0; i < ItemCount(); ++i) {
        const QRect &b = items_[static_cast<size_t>(i)].bounds;
        nodes_[0].bounds |= b;
        // Spanning two thirds of the view both ways: no part holds it.
        (3 * b.width() >= 2 * view.width() && 3 * b.height() >= 2 * view.height() ? wide : rest).push_back(i);
    }
    std::stable_sort(wide.begin(), wide.end(), [this](int a, int b) {
        return items_[static_cast<size_t>(a)].size > items_[static_cast<size_t>(b)].size;
    });
    for (int i : wide) {
        nodes_.push_back({i, {}, items_[static_cast<size_t>(i)].bounds});
        nodes_[0].children.push_back(NodeCount() - 1);
    }
    Fill(0, std::move(rest));
    Count(0, 1);
}

// The node's children after those it has: the items themselves when few,
// else the parts they are cut into (no more than they need), each a group
// filled the same way.
void ScanTree::Fill(int node, std::vector<int> items)
{
    const int n = static_cast<int>(items.size());
    if (n <= LeafItems) {
        // Within a small group the larger areas first: the ones a child
        // most often comes for.
        std::stable_sort(items.begin(), items.end(), [this](int a, int b) {
            return items_[static_cast<size_t>(a)].size > items_[static_cast<size_t>(b)].size;
        });
        for (int i : items) {
            const int child = Add({i});
            nodes_[static_cast<size_t>(node)].children.push_back(child);
        }
        return;
    }
    for (std::vector<int> &part : Cut(std::move(items), std::min(Branches, (n + LeafItems - 1) / LeafItems))) {
        const int child = Add(part);
        nodes_[static_cast<size_t>(node)].children.push_back(child);
        if (part.size() > 1)
            Fill(child, std::move(part));
    }
}

int ScanTree::Add(const std::vector<int> &items)
{
    Node node;
    if (items.size() == 1)
        node.item = items.front();
    for (int i : items)
        node.bounds |= items_[static_cast<size_t>(i)].bounds;
    nodes_.push_back(std::move(node));
    return NodeCount() - 1;
}

// Cuts the items in `parts` by straight lines between their anchors, each
// across the longer side of what it cuts; the parts in reading order of
// the cuts (the left or upper side first).
std::vector<std::vector<int>> ScanTree::Cut(std::vector<int> items, int parts) const
{
    const int n = static_cast<int>(items.size());
    if (parts <= 1 || n <= 1)
        return {std::move(items)};
    int minX = items_[static_cast<size_t>(items[0])].anchor.x(), maxX = minX;
    int minY = items_[static_cast<size_t>(items[0])].anchor.y(), maxY = minY;
    for (int i : items) {
        const QPoint a = items_[static_cast<size_t>(i)].anchor;
        minX = std::min(minX, a.x());
        maxX = std::max(maxX, a.x());
        minY = std::min(minY, a.y());
        maxY = std::max(maxY, a.y());
    }
    const bool across = maxX - minX >= maxY - minY;
    auto along = [&](int i) {
        const QPoint a = items_[static_cast<size_t>(i)].anchor;
        return across ? std::make_pair(a.x(), a.y()) : std::make_pair(a.y(), a.x());
    };
    std::sort(items.begin(), items.end(), [&](int a, int b) { return along(a) < along(b); });

    const int first = parts / 2;
    // The widest gap, narrowed by the square of how near the cut falls to
    // the even share (in units of 1 / parts items): evenness keeps the
    // steps to any area few, and a gap wide enough is still worth an uneven
    // cut, as four areas together and one apart.
    const int share = n * first;
    int cut = -1;
    long long bestScore = -1;
    for (int c = 1; c < n; ++c) {
        const int gap = along(items[static_cast<size_t>(c)]).first - along(items[static_cast<size_t>(c) - 1]).first;
        if (gap == 0)
            continue; // a line between anchors, never through two
        const long long evenness = n * parts - 2 * std::abs(c * parts - share);
        const long long score = gap * evenness * evenness;
        if (score > bestScore) {
            bestScore = score;
            cut = c;
        }
    }
    if (cut < 0)
        cut = std::max(1, std::min(n - 1, share / parts));
    std::vector<int> head(items.begin(), items.begin() + cut), tail(items.begin() + cut, items.end());
    std::vector<std::vector<int>> out = Cut(std::move(head), first);
    for (std::vector<int> &p : Cut(std::move(tail), parts - first))
        out.push_back(std::move(p));
    return out;
}

void ScanTree::Count(int node, int steps)
{
    const Node &n = nodes_[static_cast<size_t>(node)];
    if (n.item >= 0)
        steps_[static_cast<size_t>(n.item)] = steps;
    for (size_t i = 0; i < n.children.size(); ++i)
        Count(n.children[i], steps + static_cast<int>(i) + 1);
}
