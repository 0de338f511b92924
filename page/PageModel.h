// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/AreaShapes.h"
#include "page/ArrowRoutes.h"
#include "page/FillAreas.h"
#include "page/PagePart.h"
#include "page/ScanTree.h"

#include <QImage>
#include <QRegion>
#include <optional>
#include <span>
#include <vector>

// The drawing as a child colours it without pointing precisely: its areas
// through the window, which of them are for colouring, where a cursor sent
// to each lands, and the ways to go from one to another with Page Down and
// Page Up, the arrows and one-switch scanning. Built from the canvas as it
// is; after any change of the canvas it is built anew.
//
// Areas are numbered as FillAreas numbers them. The areas for
// colouring ("colourable", the stops) are those not black and of SpeckSize
// visible pixels or more (or the size the model is built with); the others
// (the outline, specks) stay reachable a pixel at a time.
class PageModel {
public:
    // Below this many visible pixels an area is a speck. Specks on the pages
    // are stray pixels and gaps where lines meet (1 to 4 pixels); the
    // smallest shapes drawn to be coloured, the petals of the spring flowers
    // (24 to 27), are stops: the canvas rings a small area round its
    // outside, so that its highlight shows round the cursor's mark.
    static constexpr int SpeckSize = 20;

    // The arrows start out from StartPosition().
    PageModel(const QImage &canvas, const QRect &visible);
    // The arrows start out from `arrowOrigin`; areas of `stopSize` visible
    // pixels or more are stops (to weigh another threshold than SpeckSize).
    PageModel(const QImage &canvas, const QRect &visible, QPoint arrowOrigin, int stopSize = SpeckSize);

    QRect Visible() const { return view_; }
    // The fewest visible pixels of an area to colour.
    int StopSize() const { return stopSize_; }

    // Every area with a pixel in view.
    int AreaCount() const { return areas_.Count(); }
    int AreaAt(QPoint p) const { return areas_.At(p); } // -1 out of view
    bool IsColourable(int area) const;
    QRgb Colour(int area) const { return areas_.Colour(area); }
    int VisibleSize(int area) const { return areas_.VisibleSize(area); }
    // Where the cursor lands on the area: its visible pixel farthest from
    // its edge (see AreaShapes).
    QPoint Anchor(int area) const { return shapes_.Anchor(area); }
    QRect Bounds(int area) const { return shapes_.Bounds(area); }
    // The area's visible pixels, for its highlight.
    std::span<const Platform::FillRun> Runs(int area) const { return shapes_.Runs(area); }
    QRegion Region(int area) const { return shapes_.Region(area); }
    // The middle of the area's visible pixels (their mean).
    QPoint Centre(int area) const;
    // The colourable areas in Page Down order: reading order of anchors.
    const std::vector<int> &Colourable() const { return colourable_; }
    // An area's place in Colourable(), -1 for one not colourable.
    int ColourableIndex(int area) const;

    // The area the cursor starts on when the drawing opens: the colourable
    // one whose anchor lies nearest the middle of the view (-1 when there is
    // none), and where the cursor starts: its anchor, or the middle.
    int Start() const { return start_; }
    QPoint StartPosition() const;

    // Page Down and Page Up: the colourable area after (before) the one
    // under the cursor, round the ends; from a pixel of no colourable area,
    // the first whose anchor comes after (the last before) it in reading
    // order. -1 when there is no colourable area.
    int Next(QPoint cursor) const;
    int Previous(QPoint cursor) const;

    // The colourable area an arrow takes the cursor to, -1 when none lies
    // that way (see ArrowRoutes). The arrows go by what the child sees: from
    // a colourable area, from its middle; from a pixel of any other, from
    // the pixel, and then to another area than the cursor's.
    int ArrowTarget(QPoint cursor, ArrowRoutes::Direction direction) const;
    // Where the arrows are seen to point from with the cursor there: the
    // middle of the colourable area under it, else the cursor itself.
    QPoint ArrowSeenFrom(QPoint cursor) const;
    // The arrows' routes are quickest from where the child starts looking:
    // the widget sets the origin wherever the cursor comes to rest by other
    // means than an arrow (a pixel step, a jump, a press of the mouse), and
    // builds the model after a fill with the cursor as origin. Anywhere in
    // one colourable area gives the same routes.
    void SetArrowOrigin(QPoint origin);
    QPoint ArrowOrigin() const { return arrowOrigin_; }
    const ArrowRoutes &Routes() const { return routes_; }

    // One-switch scanning; items are positions in Colourable().
    // Built when first asked for: only the scan needs it, and it costs
    // more than the rest of the model, which is built again after every fill.
    const ScanTree &Scan() const;

    // Names the areas after the parts the drawing is drawn with, given with
    // the visible size of each part's area on the clean page: an area is
    // named after the largest part whose pixel lies in it, so that two
    // areas a fill has joined are told by the larger part.
    void NameAreas(std::span<const PagePart> parts, std::span<const int> cleanSizes);
    // The part an area is named after; null for none.
    const PagePart *PartOf(int area) const;
    // How many areas to colour are named after a part of `kind`.
    int ColourableOfKind(const QString &kind) const;

private:
    void BuildRoutes(QPoint origin);
    ScanTree BuildScan() const;

    QRect view_;
    int stopSize_ = SpeckSize;
    FillAreas areas_;
    AreaShapes shapes_;
    std::vector<int> colourable_;
    std::vector<int> colourableIndex_; // per area
    int start_ = -1;
    std::vector<QPoint> seen_; // per place in Colourable(): its middle
    QPoint arrowOrigin_;
    ArrowRoutes routes_;
    mutable std::optional<ScanTree> scan_;
    std::vector<PagePart> parts_;
    std::vector<int> partOf_; // per area: its part in parts_, or -1
};
