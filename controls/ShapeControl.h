// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A rectangle shape: an outline of a colour and width round a rectangle,
// transparent inside. It takes no part in events: a press on it goes to
// what lies under it.
class ShapeControl : public QWidget {
    Q_OBJECT

public:
    explicit ShapeControl(QWidget *parent = nullptr);

    void SetBorderColor(const QColor &color);
    void SetBorderWidth(int width);
    // The shape's rectangle in the parent; the outline's pen is centred on
    // its edge, so the control reaches half the width beyond it.
    void SetShapeRect(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Place();

    QColor borderColor_ = Qt::black;
    int borderWidth_ = 1;
    QRect shape_;
};
