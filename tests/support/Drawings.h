// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/Picture.h"
#include "platform/imaging/Pictures.h"

#include <QPainter>
#include <QString>

// Drawings for the colouring window's canvas: the season pages as the program
// carries them, a small stand-in, and the clean canvas a picture gives.
namespace Drawings {

// The colouring window's client area, one canvas pixel per client pixel, and
// its dark grey background.
inline constexpr int CanvasWidth = 730;
inline constexpr int CanvasHeight = 517;
inline const QRgb CanvasGrey = qRgb(64, 64, 64);

// A season's page by season index, read from the generated files that the
// program builds in. A missing file gives a null picture, which callers check.
inline Picture Season(int season)
{
    static const char *const names[] = {"spring", "summer", "autumn", "winter"};
    if (season < 0 || season > 3)
        return std::make_shared<const QImage>();
    return Platform::LoadPicture(QStringLiteral(BRINDOLIA_ART_DIR "/%1.bmp").arg(QLatin1String(names[season])));
}

// What the canvas shows for a picture before any fill: the background, then
// the picture unscaled at the top-left.
inline QImage CleanCanvas(const QImage &picture)
{
    QImage canvas(CanvasWidth, CanvasHeight, QImage::Format_RGB32);
    canvas.fill(CanvasGrey);
    if (!picture.isNull())
        QPainter(&canvas).drawImage(QPoint(0, 0), picture);
    return canvas;
}

inline QImage CleanCanvas(const Picture &picture)
{
    return CleanCanvas(picture ? *picture : QImage());
}

// A season's clean canvas; null if its page cannot be read.
inline QImage SeasonCanvas(int season)
{
    const Picture page = Season(season);
    return page->isNull() ? QImage() : CleanCanvas(page);
}

// A small stand-in for a season drawing: black frame under the bars, white
// sky, and a house whose wall is a white area of its own.
inline Picture Synthetic()
{
    QImage image(553, 474, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 553, 18, Qt::black);   // top
    p.fillRect(0, 0, 16, 474, Qt::black);   // left
    p.fillRect(0, 456, 553, 18, Qt::black); // bottom
    p.fillRect(532, 0, 21, 474, Qt::black); // right
    p.fillRect(100, 130, 260, 330, Qt::black); // joined to the frame
    p.fillRect(104, 134, 252, 272, Qt::white); // the wall
    p.end();
    return std::make_shared<const QImage>(std::move(image));
}

} // namespace Drawings
