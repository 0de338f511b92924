// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/FrameArt.h"

#include "tools/catalogue/IconArt.h"
#include "tools/imagewriters/BmpWriter.h"
#include "tools/imagewriters/IcoWriter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace FrameArt {
namespace {

const QColor Background(255, 255, 128);
const QColor Fur(188, 138, 109);
const QColor Outline(128, 92, 72);
const QColor Muzzle(235, 195, 173);
const QColor Shade(204, 161, 135);
const QColor InnerEar(244, 159, 155);

constexpr int BearWidth = 56;
constexpr int BearHeight = 84;
// The bear is drawn on the left and mirrored about this column pair.
constexpr int MirrorSum = 53;

// Fills an ellipse inside r. An invalid edge colour, such as a default QColor(), means no outline
// at all, while pen width 0 gives a one-pixel cosmetic outline.
void Shape(QPainter &p, const QRect &r, const QColor &fill, const QColor &edge)
{
    p.setPen(edge.isValid() ? QPen(edge, 0) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawEllipse(r);
}

// Copies column x to column 53 - x for x from 0 to 26, so columns 27..53 are replaced by columns
// 26..0. Anything drawn there before this call is lost, and columns 54 and 55 of the 56-wide image
// are left as drawn.
void MirrorLeftHalf(QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x <= (MirrorSum - 1) / 2; ++x)
            img.setPixel(MirrorSum - x, y, img.pixel(x, y));
}

} // namespace

QImage DrawBear(bool smiling)
{
    QImage img(BearWidth, BearHeight, QImage::Format_RGB32);
    img.fill(Background);
    {
        QPainter p(&img);

        // Legs and feet, the soles' edge on the bottom row.
        Shape(p, QRect(10, 64, 16, 17), Fur, Outline);
        Shape(p, QRect(8, 74, 18, 9), Fur, Outline);
        Shape(p, QRect(11, 76, 11, 6), Muzzle, QColor());

        // Arms bent, elbows out, drawn before the body so it hides the shoulders.
        QPainterPath arm;
        arm.moveTo(16, 47);
        arm.lineTo(5, 56);
        arm.lineTo(12, 64);
        // The arm is a two-segment polyline turned into an 8-wide outline with round caps and
        // joins. simplified() merges the overlap at the elbow so the fill gets a single outline.
        QPainterPathStroker stroker;
        stroker.setWidth(8);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        p.setPen(QPen(Outline, 0));
        p.setBrush(Fur);
        p.drawPath(stroker.createStroke(arm).simplified());

        // Body with its big light belly and a shadow under the chin.
        Shape(p, QRect(11, 40, 32, 34), Fur, Outline);
        Shape(p, QRect(16, 42, 22, 8), Shade, QColor());
        Shape(p, QRect(17, 47, 20, 24), Muzzle, Outline);
        p.setPen(QPen(Outline, 0));
        // After mirroring, these two pixels at column 26 and their copies at column 27 form a 2 x
        // 2 mark.
        p.drawPoint(26, 60);
        p.drawPoint(26, 61);

        // Paws resting on the hips, in front of the body.
        Shape(p, QRect(9, 59, 8, 8), Fur, Outline);
        p.setPen(QPen(Shade, 0));
        p.drawPoint(12, 64);
        p.drawPoint(13, 65);

        // Ears behind the head.
        Shape(p, QRect(5, 12, 13, 13), Fur, Outline);
        Shape(p, QRect(9, 16, 7, 7), InnerEar, QColor());

        // Head, with cheeks shaded at the sides.
        Shape(p, QRect(10, 16, 34, 29), Fur, Outline);
        Shape(p, QRect(12, 33, 6, 6), Shade, QColor());

        // Muzzle, eyes and nose.
        Shape(p, QRect(18, 31, 18, 13), Muzzle, Outline);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The eye and the left half of the nose; mirroring supplies the other eye and widens the
        // nose from columns 24..26 to 24..29.
        p.drawRect(19, 26, 3, 4);
        p.drawRect(24, 32, 3, 3);
        p.drawRect(25, 35, 2, 1);
        p.setPen(QPen(Qt::white, 0));
        p.drawPoint(19, 26);
        p.setPen(QPen(QColor(Qt::black), 0));
        p.drawPoint(23, 33);
        // Whisker dots.
        p.drawPoint(21, 36);
        p.drawPoint(20, 38);
    }

    // The mouth, 12 x 5 pixels from (21, 37): a short closed line, or an
    // open smile.
    const QRgb black = qRgb(0, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    // Both mouths are drawn only up to column 26; the mirror at the end copies them to columns 27
    // and beyond.
    if (!smiling) {
        img.setPixel(26, 36, black);
        img.setPixel(26, 37, black);
        img.setPixel(25, 38, black);
        img.setPixel(24, 38, black);
        img.setPixel(23, 37, black);
    } else {
        img.setPixel(26, 36, black);
        for (int x = 21; x <= 26; ++x)
            img.setPixel(x, 37, black);
        // Puts back the colour directly above (21, 37), so the smile's top row runs from 22 to 26
        // and its corner is rounded off.
        img.setPixel(21, 37, img.pixel(21, 36));
        for (int x = 22; x <= 26; ++x)
            img.setPixel(x, 38, x == 22 ? black : red);
        for (int x = 23; x <= 26; ++x)
            img.setPixel(x, 39, x == 23 ? black : red);
        for (int x = 24; x <= 26; ++x)
            img.setPixel(x, 40, black);
        img.setPixel(26, 39, red);
    }
    MirrorLeftHalf(img);
    return img;
}

QImage DrawArrow(bool pressed)
{
    // Transparent pixels here become the icon's mask, since Indexed turns any pixel with alpha
    // below 128 into entry 0.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QRgb navy = qRgb(0, 0, 128);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb silver = qRgb(192, 192, 192);
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb white = qRgb(255, 255, 255);

    // Rasterises a polygon into a 32 x 32 image; in() then treats any pixel with nonzero alpha as
    // inside, and any point outside the image as outside.
    const auto maskOf = [](const QPolygon &polygon) {
        QImage mask(32, 32, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        QPainter p(&mask);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::black);
        p.drawPolygon(polygon);
        return mask;
    };
    const auto in = [](const QImage &mask, int x, int y) {
        return mask.valid(x, y) && qAlpha(mask.pixel(x, y)) > 0;
    };

    if (!pressed) {
        // Front face outlined in navy and dithered white and light grey,
        // standing out by two navy pixels with a black shadow beyond.
        const QPolygon front({{0, 9}, {14, 9}, {14, 0}, {28, 14}, {14, 28}, {14, 19}, {0, 19}});
        const QImage face = maskOf(front);
        // The first pass paints the face shifted by (3, 3) in black, then shifted by (1, 1) and
        // (2, 2) in navy over it. Black therefore shows only where the 3-pixel offset alone
        // reaches.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (in(face, x - 3, y - 3))
                    img.setPixel(x, y, black);
                if (in(face, x - 1, y - 1) || in(face, x - 2, y - 2))
                    img.setPixel(x, y, navy);
            }
        // The second pass paints the face itself over the offsets. A pixel with any of its four
        // neighbours outside is navy; interior pixels alternate white and silver by the parity of
        // x + y. For example, (5, 12) gives 17, which is odd, so silver.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (!in(face, x, y))
                    continue;
                const bool edge = !in(face, x - 1, y) || !in(face, x + 1, y) || !in(face, x, y - 1)
                                  || !in(face, x, y + 1);
                img.setPixel(x, y, edge ? navy : (x + y) % 2 == 0 ? white : silver);
            }
        return img;
    }

    // The pressed arrow, 24 x 22 from (4, 5): black, its left and lower
    // edges grey, its upper edges light grey.
    const QImage shape = maskOf(QPolygon({{4, 11}, {15, 11}, {15, 5}, {26, 15}, {27, 15}, {27, 16}, {26, 16},
                                          {15, 26}, {15, 20}, {4, 20}}));
    const auto inside = [&](int x, int y) { return in(shape, x, y); };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!inside(x, y))
                continue;
            QRgb c = black;
            // The left and lower test comes first, so a pixel on both a lower and an upper edge is
            // grey rather than silver.
            if (!inside(x - 1, y) || !inside(x, y + 1))
                c = grey;
            else if (!inside(x, y - 1))
                c = silver;
            img.setPixel(x, y, c);
        }
    return img;
}

QByteArray ArrowIcon(bool pressed)
{
    // One 4-bit image, its colours snapped to the standard 16-colour palette.
    return ImageWriters::EncodeIco({IconArt::Indexed(DrawArrow(pressed), 4)});
}

QImage DrawCrossTile(bool pressed)
{
    // The tile has a silver face and a black one-pixel border. Inside it is a bevel whose top and
    // left are white and whose bottom and right are grey; pressed swaps the two.
    QImage img(24, 22, QImage::Format_RGB32);
    img.fill(qRgb(192, 192, 192));
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb lit = pressed ? grey : white;
    const QRgb dim = pressed ? white : grey;
    for (int x = 0; x < 24; ++x) {
        img.setPixel(x, 0, black);
        img.setPixel(x, 21, black);
    }
    for (int y = 0; y < 22; ++y) {
        img.setPixel(0, y, black);
        img.setPixel(23, y, black);
    }
    for (int x = 1; x < 23; ++x) {
        img.setPixel(x, 1, lit);
        img.setPixel(x, 20, dim);
    }
    for (int y = 1; y < 21; ++y) {
        img.setPixel(1, y, lit);
        img.setPixel(22, y, dim);
    }
    // The bottom-left corner was last written lit by the left-column loop; this makes it dim. The
    // top-right corner is already dim from the right-column loop.
    img.setPixel(1, 20, dim);
    img.setPixel(22, 1, dim);

    // The plus, outlined in white; pressed, it sinks by a pixel.
    const int s = pressed ? 1 : 0;
    const QRgb sign = pressed ? qRgb(0, 128, 0) : qRgb(255, 0, 0);
    // QRect(x, y, w, h) has right() = x + w - 1. The raised vertical bar covers columns 10..13 and
    // rows 4..17, and the horizontal bar covers columns 5..18 and rows 9..12.
    const QRect bars[] = {QRect(10 + s, 4 + s, 4, 14), QRect(5 + s, 9 + s, 14, 4)};
    // White goes down for both bars grown by one pixel before either bar is filled. The white
    // therefore outlines the whole plus without crossing its middle. Pressed, the outline reaches
    // row 19 and column 20, still inside the bevel.
    for (const QRect &bar : bars)
        for (int y = bar.top() - 1; y <= bar.bottom() + 1; ++y)
            for (int x = bar.left() - 1; x <= bar.right() + 1; ++x)
                img.setPixel(x, y, white);
    for (const QRect &bar : bars)
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = bar.left(); x <= bar.right(); ++x)
                img.setPixel(x, y, sign);
    return img;
}

QByteArray CrossTileBmp(bool pressed)
{
    // 4-bit bitmap using the standard 16-colour palette.
    return ImageWriters::EncodeIndexedBmp(DrawCrossTile(pressed), 4, ImageWriters::StandardPalette16());
}

} // namespace FrameArt
