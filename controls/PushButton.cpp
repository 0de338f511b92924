// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/PushButton.h"

#include "controls/FocusMark.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

PushButton::PushButton(QWidget *parent) : QPushButton(parent) {}

PushButton::PushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QRect PushButton::MarkRect() const
{
    // Over the style's frame: a caption such as "Ricomincia" fills the
    // button nearly from edge to edge.
    return rect();
}

void PushButton::PaintFace(QPainter &painter) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void PushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintFace(painter);
    if (!hasFocus())
        return;
    QImage face = FocusMark::Face(*this);
    {
        QPainter facePainter(&face);
        PaintFace(facePainter);
    }
    FocusMark::Draw(painter, MarkRect(), face);
}
