#pragma once

#include "platform/Picture.h"

#include <QPainter>

// A small stand-in for a season drawing: black frame under the bars, white
// sky, and a house whose wall is a white area of its own.
namespace Drawings {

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
