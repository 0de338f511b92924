// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Layout is given in twips (1/1440 inch). At the standard 96 dots per inch,
// 15 twips make one pixel; the program keeps that rate whatever the display
// scale, so that every window has the same size in device-independent pixels.
namespace Platform {

inline constexpr int TwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return twips / TwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

// A control's Left, Top, Width and Height in twips, as a pixel rectangle.
constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

} // namespace Platform
