// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ShapeControl.h"

#include <QPainter>

ShapeControl::ShapeControl(QWidget *parent) : QWidget(parent)
{
    // Presses and moves go through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeControl::SetBorderColor(const QColor &color)
{
    borderColor_ = color;
    update();
}

void ShapeControl::SetBorderWidth(int width)
{
    // Widths below 1 become 1.
    borderWidth_ = std::max(1, width);
    Place();
}

void ShapeControl::SetShapeRect(const QRect &rect)
{
    shape_ = rect;
    Place();
}

void ShapeControl::Place()
{
    // Half the width, rounded down, lies outside the shape: width 5 gives 2, so a 100 by 50 shape
    // makes a 104 by 54 control.
    const int out = borderWidth_ / 2;
    setGeometry(shape_.adjusted(-out, -out, out, out));
    update();
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The band is the control minus its inset by the full width: with width 5 it is 5 pixels
    // thick, 2 outside the shape's edge and 3 inside.
    const QRegion band = QRegion(rect()).subtracted(QRegion(rect().adjusted(borderWidth_, borderWidth_,
                                                                          -borderWidth_, -borderWidth_)));
    for (const QRect &r : band)
        painter.fillRect(r, borderColor_);
}
