// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanDrawing.h"

#include <QPointer>

class Canvas;
class PageModel;

// The drawing's areas for the scan, as the page model groups them: the
// scenes of the picture, then their sides and blossoms, then the parts, each
// said by its name; on a picture without parts, parts of the picture cut
// apart along straight lines, said by where they lie. The canvas shows each
// highlight itself, over the areas of the group or the area.
class DrawingScan : public ScanDrawing {
public:
    explicit DrawingScan(Canvas *canvas);

    ScanItems ScanAreas() override;

private:
    ScanItems Children(int node);
    ScanItem Item(const PageModel &model, int node, const QRect &within);

    QPointer<Canvas> canvas_;
};
