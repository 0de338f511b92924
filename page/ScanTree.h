// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

// The groups that automatic scanning highlights on a drawing, one level
// after another, down to the areas to colour. A group of one area is that
// area.
//
// Areas of a scene of the picture (the house, the sky) go by what the
// picture shows: the drawing opens to its scenes, those with the most
// areas first, and each scene to its parts. A scene with too many parts
// for few steps is cut along straight lines into sides of it, as often as
// that saves steps, keeping a blossom's petals together where that costs
// none; a side that is one whole blossom is a bunch. Areas of no scene go
// by place: a group is the areas of one part of the picture, cut from its
// neighbours along a straight line, so that its highlight reads as a place;
// those that stretch over most of the picture belong to no part and come
// first.
class ScanTree {
public:
    struct Item {
        QPoint anchor;
        QRect bounds;
        int size = 0;
        QString scene; // the scene the area is a part of, empty for none
        int bunch = -1; // areas of one scene with one bunch (a blossom's petals) belong together; -1 for none
    };
    enum class Kind {
        Area,  // one item
        Place, // areas of no scene, cut apart by place
        Scene, // every area of a scene
        Side,  // the areas of a scene on one side of a straight line
        Bunch, // every area of one bunch
    };
    struct Node {
        int item = -1;             // the item of an area, -1 for a group
        std::vector<int> children; // nodes, in the order highlighted
        QRect bounds;              // round all the areas under the node
        Kind kind = Kind::Area;
        QString scene; // the scene of a Scene, Side or Bunch group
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
    // A way to lay out a scene's areas, before its nodes are made: an item,
    // or a group and its children in the order highlighted.
    struct Plan {
        int item = -1;
        Kind kind = Kind::Area;
        std::vector<Plan> children;
        int leaves = 1;
        int size = 0;        // the visible pixels of all its areas
        long long cost = 0;  // the highlights inside it to each of its items, added up
    };

    void Fill(int node, std::vector<int> items);
    void FillScenes(std::vector<int> items);
    std::vector<std::vector<int>> Cut(std::vector<int> items, int parts) const;
    static Plan Group(Kind kind, std::vector<Plan> children);
    class Arranger;
    int Emit(const Plan &plan, const QString &scene);
    int Add(const std::vector<int> &items);
    void Count(int node, int steps);

    std::vector<Item> items_;
    std::vector<Node> nodes_;
    std::vector<int> steps_;
};
