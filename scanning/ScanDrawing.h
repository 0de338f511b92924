// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanItem.h"

// What a drawing gives the scan under its "Disegno": its areas, in groups
// or one after another, as the drawing is at the moment the scan enters
// it. Each area's item fills the area with the current pencil as a click
// on it does, and either shows its own highlight or names the rectangle of
// the drawing to frame.
class ScanDrawing {
public:
    virtual ~ScanDrawing() = default;
    virtual ScanItems ScanAreas() = 0;
};
