// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <array>
#include <utility>
#include <vector>

// Where an arrow key takes a cursor among a set of places (the middles of
// the areas a child colours, as the child sees them): always to a place that
// lies the way the arrow points, by the same rule a person uses to pick the
// arrow toward a place.
//
// From the origin, where the child starts looking, the arrows walk down a
// tree: each press goes to a place that splits the places lying that way
// (among those the press before left) about evenly among its own four
// ways, so that whatever place the child aims at, pressing the arrow
// toward it lands on it within a few presses, the way halving as it goes.
// Each press goes to the place after which the places that way take the
// fewest presses in all (looking one step ahead, the steps below split
// most evenly); of those, the most even, then the one seen first that
// way (nearest straight ahead); a large shape seen first goes before them
// unless it splits far worse, so that Up from the house wall goes to the
// roof above it, not past it. Where the tree has no branch, and from any
// pixel but the origin and the places, a press goes to the nearest place
// that way along the arrow's axis: that alone always arrives, though in
// more presses, and replaces any branch of the tree that a person pressing
// toward some place from some other place would otherwise go round in a
// circle on.
class ArrowRoutes {
public:
    enum Direction { Left, Right, Up, Down };

    // The arrow pointing from one pixel toward another: along the axis of
    // the larger displacement, the horizontal one when both are equal.
    static Direction Toward(QPoint from, QPoint to);

    ArrowRoutes() = default;
    // `places` must differ from one another; `sizes`, the sizes of their
    // areas, tell the large shapes (see Grow()).
    ArrowRoutes(std::vector<QPoint> places, QPoint origin, std::vector<int> sizes = {});

    QPoint Origin() const { return origin_; }
    // The place an arrow from `from` goes to, -1 when none lies that way;
    // from a pixel off the origin and the places, never to `besides` (the
    // place of the area the pixel is in: the child means another).
    int Target(QPoint from, Direction direction, int besides = -1) const;
    // Steps of the tree that were given up to keep every route arriving.
    int Replaced() const { return replaced_; }

    // A place whose area holds at least 1/LargeShare of all the places'
    // pixels is a large shape: the roof, a hill, a crown; not a window, a
    // snowflake or a petal.
    static constexpr int LargeShare = 32;

    // A way with more places than this is split by evenness alone: looking
    // ahead costs the cube of their number.
    static constexpr size_t LookAheadLimit = 128;

private:
    bool Large(int place) const;
    std::array<std::vector<int>, 4> Ways(QPoint from, const std::vector<int> &region) const;
    int Choose(QPoint from, Direction direction, const std::vector<int> &way, bool lookAhead) const;
    qint64 Presses(int node, const std::vector<int> &region) const;
    int Nearest(QPoint from, Direction direction, int besides = -1) const;
    int Size(int place) const;
    QPoint At(int node) const;
    int NodeOf(QPoint p) const;
    void Grow();
    bool BreakCircles();

    std::vector<QPoint> places_;
    std::vector<int> sizes_;
    qint64 totalSize_ = 0;
    QPoint origin_;
    int root_ = -1; // the origin's place, or places_.size() when it is none
    // Per place, and the origin after them: where each arrow goes, and
    // whether the tree chose it.
    std::vector<std::array<int, 4>> step_;
    std::vector<std::array<bool, 4>> fromTree_;
    std::vector<std::pair<qint64, int>> byPosition_; // sorted
    int replaced_ = 0;
};
