// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FocusMark.h"

#include <QPainter>

namespace FocusMark {

void Draw(QPainter &painter, const QRect &rect)
{
    if (rect.width() < 6 || rect.height() < 6)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRegion outer = QRegion(rect).subtracted(QRegion(rect.adjusted(2, 2, -2, -2)));
    const QRegion inner = QRegion(rect.adjusted(2, 2, -2, -2)).subtracted(QRegion(rect.adjusted(3, 3, -3, -3)));
    for (const QRect &r : outer)
        painter.fillRect(r, Qt::black);
    for (const QRect &r : inner)
        painter.fillRect(r, Qt::white);
    painter.restore();
}

} // namespace FocusMark
