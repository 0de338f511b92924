// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/Picture.h"

#include <QWidget>
#include <optional>

// An image control: shows a picture, either unscaled at its top-left corner
// or stretched to the control's size, with an optional custom pointer, and
// reports clicks. It takes no focus and draws nothing where it has no picture.
class ImageControl : public QWidget {
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

    void SetPicture(Picture picture);
    const Picture &GetPicture() const { return picture_; }

    void SetStretch(bool stretch);
    bool Stretch() const { return stretch_; }

    // A custom pointer over the whole control; none means the standard arrow.
    void SetMouseIcon(const std::optional<QCursor> &cursor);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Picture picture_;
    bool stretch_ = false;
    bool pressedInside_ = false;
};
