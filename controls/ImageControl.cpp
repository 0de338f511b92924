// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

ImageControl::ImageControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void ImageControl::SetPicture(Picture picture)
{
    picture_ = std::move(picture);
    update();
}

void ImageControl::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void ImageControl::SetMouseIcon(const std::optional<QCursor> &cursor)
{
    setCursor(cursor ? *cursor : QCursor(Qt::ArrowCursor));
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (!picture_ || picture_->isNull())
        return;
    QPainter painter(this);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), *picture_);
    } else {
        painter.drawImage(QPoint(0, 0), *picture_);
    }
}

// A click is a press and a release of the left button over the control.
void ImageControl::mousePressEvent(QMouseEvent *event)
{
    pressedInside_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    event->accept();
    if (click)
        emit Click();
}
