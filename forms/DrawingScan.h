// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanDrawing.h"

#include <QPointer>

class Canvas;
class PageModel;

// The drawing's areas for the scan, as the page model groups them: parts
// of the picture cut apart along straight lines, then the areas to colour
// in each, the largest spanning the picture (the sky) first. The canvas
// shows each highlight itself, over the areas of the group or the area.
class DrawingScan : public ScanDrawing {
public:
    explicit DrawingScan(Canvas *canvas);

    ScanItems ScanAreas() override;

private:
    ScanItems Children(int node);
    ScanItem Item(const PageModel &model, int node);

    QPointer<Canvas> canvas_;
};
