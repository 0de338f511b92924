// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/DrawingScan.h"

#include "canvas/Canvas.h"
#include "page/PageModel.h"
#include "page/PageWords.h"

#include <QRegion>

namespace {

// Every area under a node of the scan tree.
void AreasUnder(const PageModel &model, int node, QRegion &region)
{
    const ScanTree::Node &n = model.Scan().At(node);
    if (n.item >= 0)
        region += model.Region(model.Colourable()[static_cast<size_t>(n.item)]);
    for (int child : n.children)
        AreasUnder(model, child, region);
}

} // namespace

DrawingScan::DrawingScan(Canvas *canvas) : canvas_(canvas) {}

ScanItems DrawingScan::ScanAreas()
{
    if (!canvas_ || canvas_->Model().Scan().NodeCount() == 0)
        return {};
    return Children(0);
}

ScanItems DrawingScan::Children(int node)
{
    ScanItems items;
    if (!canvas_)
        return items;
    // The drawing does not change while the scan is among its areas: a
    // selection fills, and the scan starts again from the window's top.
    const PageModel &model = canvas_->Model();
    if (node >= model.Scan().NodeCount())
        return items;
    for (int child : model.Scan().At(node).children)
        items.push_back(Item(model, child));
    return items;
}

ScanItem DrawingScan::Item(const PageModel &model, int node)
{
    const ScanTree::Node &n = model.Scan().At(node);
    QRegion region;
    AreasUnder(model, node, region);
    const QPointer<Canvas> canvas = canvas_;
    // The canvas tints the areas; the frame round them, as a control's,
    // stays inside the drawing's visible part.
    const ScanTarget target{canvas_.data(), n.bounds,
                            [canvas, region](bool shown) {
                                if (canvas)
                                    canvas->SetScanHighlight(shown ? region : QRegion());
                            },
                            canvas_.data(), Canvas::VisibleRect};
    if (n.item >= 0) {
        const int area = model.Colourable()[static_cast<size_t>(n.item)];
        const QPoint anchor = model.Anchor(area);
        return ScanItem::Action(PageWords::Area(model, area), target,
                                [canvas, anchor] {
                                    if (!canvas)
                                        return;
                                    canvas->SetCursorPosition(anchor);
                                    canvas->PressAtCursor();
                                },
                                area);
    }
    return ScanItem::Group(PageWords::DrawingPart(n.bounds.center(), model.Visible()),
                           target, [this, node] { return Children(node); });
}
