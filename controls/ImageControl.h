// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/Picture.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAccessibleInterface;

class PushButton;

// An image control: shows a picture, either unscaled at its top-left corner
// or stretched to the control's size, with an optional custom pointer, and
// reports clicks. It takes no focus unless its window gives it a focus
// policy; with the focus it shows a focus mark, and Space, Return and Enter
// click it. One with a click handler is a button to assistive technology,
// with a press action; one without is a picture.
class ImageControl : public QWidget {
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

    // What assistive technology is given for an image control, as above,
    // for the application to install.
    static QAccessibleInterface *AccessibleFactory(const QString &className, QObject *object);

    void SetPicture(Picture picture);
    const Picture &GetPicture() const { return picture_; }

    void SetStretch(bool stretch);
    bool Stretch() const { return stretch_; }

    // A custom pointer over the whole control; none means the standard arrow.
    void SetMouseIcon(const std::optional<QCursor> &cursor);

    // Something handles its click.
    bool Clickable() const;
    // A click that comes from no pointer: a key or an assistive technology.
    void Press();

    // The button the control lies on, as a picture on its face: while the
    // button has the focus, the part of its mark the control would hide
    // shows on the control.
    void SetLyingOn(PushButton *button);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PaintPicture(QPainter &painter) const;
    // The part of the control that shows, in its own coordinates.
    QRect ShownRect() const;

    Picture picture_;
    bool stretch_ = false;
    bool pressedInside_ = false;
    QPointer<PushButton> lyingOn_;
    const QObject *lyingOnObject_ = nullptr;
};
