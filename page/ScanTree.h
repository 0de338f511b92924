// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

// The groups that automatic scanning highlights on a drawing, one level
// after another, down to the areas to colour. A group is the areas of one
// part of the picture, cut from its neighbours along a straight line, so
// that its highlight reads as a place; areas that stretch over most of the
// picture (the sky) belong to no part and come first. A group of one area
// is that area.
class ScanTree {
public:
    struct Item {
        QPoint anchor;
        QRect bounds;
        int size = 0;
    };
    struct Node {
        int item = -1;             // the item of an area, -1 for a group
        std::vector<int> children; // nodes, in the order highlighted
        QRect bounds;              // round all the areas under the node
    };

    // Areas per group at the bottom level, and groups per group above it:
    // three to four highlights a level keep the steps to any area fewest.
    static constexpr int LeafItems = 4;
    static constexpr int Branches = 3;

    ScanTree() = default;
    ScanTree(std::vector<Item> items, const QRect &view);

    // Node 0 is the drawing.
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    const Node &At(int node) const { return nodes_[static_cast<size_t>(node)]; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    // The highlights shown until the item is chosen: the drawing's own one,
    // then at each level the item's or its group's place among its
    // siblings, counted from 1.
    int Steps(int item) const { return steps_[static_cast<size_t>(item)]; }

private:
    void Fill(int node, std::vector<int> items);
    std::vector<std::vector<int>> Cut(std::vector<int> items, int parts) const;
    int Add(const std::vector<int> &items);
    void Count(int node, int steps);

    std::vector<Item> items_;
    std::vector<Node> nodes_;
    std::vector<int> steps_;
};
