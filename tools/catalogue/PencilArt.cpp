// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/PencilArt.h"

#include <QPainter>
#include <cmath>

namespace PencilArt {
namespace {

constexpr int Width = 202;
constexpr int Height = 44;

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF040204;
constexpr QRgb Shadow = 0xFF848684;     // (132, 134, 132)
constexpr QRgb Groove = 0xFF9C9E9C;
constexpr QRgb WoodLight = 0xFFDCDEB4;  // (220, 222, 180)
constexpr QRgb WoodDark = 0xFF74765C;   // (116, 118, 92)
constexpr QRgb WoodGrain = 0xFFC4C29C;
constexpr QRgb Bevel = 0xFFD4D6D4;
constexpr QRgb BevelDark = 0xFFB4B6B4;

// The body's rows.
constexpr int BodyTop = 4;
constexpr int BodyBottom = 41;
constexpr int Middle = 22; // the point's row

// Columns from the left.
constexpr int Tip = 3;
constexpr int LeadEnd = 14;
constexpr int RingEnd = 21;
constexpr int PaintMiddle = 43; // the sharpened edge of the paint, at the middle row
constexpr int PaintOuter = 50;  // ... and at the top and bottom of the body
constexpr int BodyEnd = 186;
constexpr int CapEnd = 199;

// Top and bottom edges of the sharpened cone, a straight line from the
// body's corners to the tip.
double ConeTop(int x)
{
    return Middle - double(Middle - BodyTop) * (x - Tip) / double(PaintOuter - Tip);
}

double ConeBottom(int x)
{
    return (Middle + 1) + double(BodyBottom - Middle - 1) * (x - Tip) / double(PaintOuter - Tip);
}

// Where the paint begins on row y: a point aimed to the left.
int PaintEdge(int y)
{
    const double half = (BodyBottom - BodyTop) / 2.0;
    const double centre = (BodyTop + BodyBottom) / 2.0;
    const double t = std::abs(y - centre) / half;
    return PaintMiddle + int(std::lround(t * (PaintOuter - PaintMiddle)));
}

bool InCone(int x, int y)
{
    return x >= Tip && y >= std::lround(ConeTop(x)) && y <= std::lround(ConeBottom(x));
}

// The colour of the painted body on row y.
QRgb BandColour(const PencilColours &c, int y, bool blackPencil)
{
    if (y <= 9)
        return c.light;
    if (y <= 13)
        return blackPencil ? White : Groove;
    if (y == 14)
        return c.light;
    if (y <= 28)
        return c.main;
    if (y <= 33)
        return Black;
    return c.dark;
}

} // namespace

QList<PencilColours> Pencils()
{
    return {
        {QStringLiteral("pencil1.gif"), qRgb(132, 66, 4), qRgb(188, 154, 124), qRgb(68, 34, 4), false},
        {QStringLiteral("pencil2.gif"), qRgb(252, 134, 68), qRgb(252, 190, 156), qRgb(132, 70, 36), false},
        {QStringLiteral("pencil3.gif"), qRgb(4, 134, 252), qRgb(124, 190, 252), qRgb(4, 70, 132), false},
        {QStringLiteral("pencil4.gif"), qRgb(252, 2, 252), qRgb(252, 122, 252), qRgb(132, 2, 132), false},
        {QStringLiteral("pencil5.gif"), qRgb(252, 254, 4), qRgb(252, 254, 124), qRgb(132, 134, 4), false},
        {QStringLiteral("pencil6.gif"), qRgb(196, 198, 196), qRgb(228, 226, 228), qRgb(108, 106, 108), false},
        {QStringLiteral("pencil7.gif"), qRgb(132, 134, 132), qRgb(188, 190, 188), qRgb(68, 70, 68), false},
        {QStringLiteral("pencil8.gif"), qRgb(132, 134, 4), qRgb(188, 190, 124), qRgb(68, 70, 4), false},
        {QStringLiteral("pencil9.gif"), qRgb(252, 182, 220), qRgb(252, 214, 236), qRgb(132, 94, 116), false},
        {QStringLiteral("pencil10.gif"), qRgb(252, 2, 4), qRgb(252, 122, 124), qRgb(132, 2, 4), false},
        {QStringLiteral("pencil11.gif"), qRgb(4, 134, 4), qRgb(124, 190, 124), qRgb(4, 70, 4), false},
        {QStringLiteral("pencil12.gif"), qRgb(4, 214, 4), qRgb(124, 234, 124), qRgb(4, 114, 4), false},
        {QStringLiteral("pencil13.gif"), qRgb(252, 254, 236), qRgb(252, 254, 244), qRgb(132, 134, 132), true},
        {QStringLiteral("pencil15.gif"), qRgb(180, 230, 252), qRgb(212, 242, 252), qRgb(92, 122, 132), true},
        {QStringLiteral("pencil-black.gif"), qRgb(4, 2, 4), qRgb(124, 122, 124), qRgb(4, 2, 4), false},
    };
}

QImage DrawPencil(const PencilColours &c)
{
    const bool blackPencil = c.main == Black;
    QImage img(Width, Height, QImage::Format_RGB32);
    img.fill(White);

    // Shadow under the point and the cone, then along the bottom.
    for (int x = Tip + 1; x <= CapEnd; ++x) {
        const int below = x < PaintOuter ? int(std::lround(ConeBottom(x))) + 1 : BodyBottom + 1;
        for (int y = below; y <= std::min(below + 1, Height - 1); ++y)
            img.setPixel(x, y, Shadow);
    }

    for (int y = BodyTop; y <= BodyBottom; ++y) {
        const int paint = PaintEdge(y);
        for (int x = Tip; x <= CapEnd; ++x) {
            if (x < paint && !InCone(x, y))
                continue;
            QRgb colour;
            if (x <= LeadEnd) {
                // The lead: lit tint above, the pencil's colour on its lower flank.
                colour = y <= Middle + 1 ? c.light : c.main;
                if (blackPencil && y > Middle + 1)
                    colour = Black;
            } else if (x <= RingEnd) {
                colour = y <= Middle + 2 ? c.main : c.dark;
                if (x == RingEnd)
                    colour = c.dark;
            } else if (x < paint) {
                // Bare wood, lit above and in shade below; a grain line
                // runs along the cone.
                const int split = Middle + 3 + (x - RingEnd) / 6;
                colour = y <= split ? WoodLight : WoodDark;
                if (y == int(std::lround(ConeTop(x))) + 3 && x > RingEnd + 2)
                    colour = WoodGrain;
            } else if (x <= BodyEnd) {
                colour = BandColour(c, y, blackPencil);
            } else {
                // The flat end, turned away from the light.
                colour = y <= 13 ? c.main : c.dark;
                if (blackPencil && y <= 13)
                    colour = qRgb(124, 122, 124);
                if (x == BodyEnd + 1)
                    colour = Black;
            }
            img.setPixel(x, y, colour);
        }
    }

    if (c.outlined) {
        for (int x = PaintEdge(BodyTop); x <= CapEnd; ++x) {
            img.setPixel(x, BodyTop - 1, Black);
            img.setPixel(x, BodyBottom + 1, Black);
        }
        for (int y = BodyTop - 1; y <= BodyBottom + 1; ++y) {
            img.setPixel(PaintEdge(y) - 1, y, Black);
            img.setPixel(CapEnd, y, Black);
        }
        for (int y = BodyTop; y <= BodyBottom; ++y)
            img.setPixel(PaintEdge(y), y, Black);
    }

    // The raised edge of the picture at the right.
    for (int y = 0; y < Height; ++y) {
        img.setPixel(Width - 2, y, Bevel);
        img.setPixel(Width - 1, y, BevelDark);
    }
    return img;
}

} // namespace PencilArt
