// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FocusMark.h"

#include <QPainter>
#include <QWidget>
#include <array>
#include <cmath>

namespace FocusMark {
namespace {

// A channel's share of the light it gives, as contrast is measured.
std::array<double, 256> LinearChannels()
{
    std::array<double, 256> linear{};
    for (int c = 0; c < 256; ++c) {
        const double s = c / 255.0;
        linear[static_cast<size_t>(c)] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
    return linear;
}

} // namespace

QRgb Over(QRgb colour)
{
    static const std::array<double, 256> linear = LinearChannels();
    const double l = 0.2126 * linear[static_cast<size_t>(qRed(colour))]
                     + 0.7152 * linear[static_cast<size_t>(qGreen(colour))]
                     + 0.0722 * linear[static_cast<size_t>(qBlue(colour))];
    // Black's contrast (l + 0.05) / 0.05 and white's 1.05 / (l + 0.05) meet
    // where (l + 0.05)² = 0.05 × 1.05, at about 4.58:1 each.
    return (l + 0.05) * (l + 0.05) >= 0.05 * 1.05 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

void Draw(QPainter &painter, const QRect &rect, const QImage &under)
{
    constexpr int Inset = Edge + Width;
    if (rect.width() <= 2 * Inset || rect.height() <= 2 * Inset || under.isNull())
        return;
    const qreal ratio = under.devicePixelRatio();
    // The edges on the pixels of `under`, each rounded as the painter rounds
    // a control's edge there.
    const auto onUnder = [ratio](const QRect &r) {
        return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                     QPoint(qRound((r.right() + 1) * ratio) - 1, qRound((r.bottom() + 1) * ratio) - 1));
    };
    const QRect outer = onUnder(rect) & under.rect();
    const QRect ring = onUnder(rect.adjusted(Edge, Edge, -Edge, -Edge));
    const QRect inner = onUnder(rect.adjusted(Inset, Inset, -Inset, -Inset));
    if (outer.isEmpty())
        return;

    // Four strips round the inside, rather than one picture as large as
    // the canvas's view for every repaint of its cursor.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect strips[4] = {
        QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), inner.top() - 1)),
        QRect(QPoint(outer.left(), inner.bottom() + 1), QPoint(outer.right(), outer.bottom())),
        QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
        QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
    };
    for (const QRect &strip : strips) {
        const QRect part = strip & outer;
        if (part.isEmpty())
            continue;
        QImage mark(part.size(), QImage::Format_RGB32);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(mark.scanLine(y - part.top()));
            for (int x = part.left(); x <= part.right(); ++x) {
                const QRgb over = Over(under.pixel(x, y));
                line[x - part.left()] = ring.contains(x, y) ? over : over ^ 0x00ffffffu;
            }
        }
        mark.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(part.left() / ratio, part.top() / ratio), mark);
    }
    painter.restore();
}

QImage Face(const QWidget &widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    QImage face(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(ratio);
    // Text in the widget's font comes out the size the screen shows it.
    face.setDotsPerMeterX(qRound(widget.logicalDpiX() / 0.0254));
    face.setDotsPerMeterY(qRound(widget.logicalDpiY() / 0.0254));
    // What shows through where the face paints nothing: the window colour
    // the widget inherits is its parent's ground.
    face.fill(widget.palette().color(widget.backgroundRole()));
    return face;
}

} // namespace FocusMark
