// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanDrawing.h"

#include <QPointer>

class Canvas;

// The drawing's areas for the scan, one after another in the keyboard's
// jump order: each area a fill can colour, leaving out the black outlines
// and specks under MinimumSize pixels in view. Its highlight is a frame
// round the area.
class DrawingScan : public ScanDrawing {
public:
    static constexpr int MinimumSize = 30;

    explicit DrawingScan(Canvas *canvas);

    ScanItems ScanAreas() override;

private:
    QPointer<Canvas> canvas_;
};
