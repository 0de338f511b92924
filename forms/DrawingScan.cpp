// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/DrawingScan.h"

#include "canvas/Canvas.h"
#include "page/Palette.h"

#include <vector>

DrawingScan::DrawingScan(Canvas *canvas) : canvas_(canvas) {}

ScanItems DrawingScan::ScanAreas()
{
    if (!canvas_)
        return {};
    const FillAreas &areas = canvas_->Areas();
    std::vector<QRect> bounds(static_cast<size_t>(areas.Count()));
    const QRect view = Canvas::VisibleRect;
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            if (const int area = areas.At(QPoint(x, y)); area >= 0)
                bounds[static_cast<size_t>(area)] |= QRect(x, y, 1, 1);

    ScanItems items;
    for (int area = 0; area < areas.Count(); ++area) {
        const QRgb colour = areas.Colour(area);
        if (qRgb(qRed(colour), qGreen(colour), qBlue(colour)) == qRgb(0, 0, 0)
            || areas.VisibleSize(area) < MinimumSize)
            continue;
        QString word = Palette::AreaWord(colour);
        if (word.isEmpty())
            word = QStringLiteral("di un altro colore");
        const QPoint first = areas.First(area);
        const QPointer<Canvas> canvas = canvas_;
        items.push_back(ScanItem::Action(QStringLiteral("Area %1").arg(word),
                                         ScanTarget{canvas_.data(), bounds[static_cast<size_t>(area)], {}},
                                         [canvas, first] {
                                             if (!canvas)
                                                 return;
                                             canvas->SetCursorPosition(first);
                                             canvas->PressAtCursor();
                                         },
                                         area));
    }
    return items;
}
