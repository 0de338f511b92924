// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

// A keyboard cursor on a picture that the window paints under it: one
// pixel of the parent, always inside the control's own rectangle, which
// the control covers without taking a single mouse event. With the focus it
// marks the pixel with rings and arms that leave the pixel and its
// neighbours in view. The arrow keys move it a pixel, ten with Shift;
// Page Down and Page Up ask for the next or the previous area; Space,
// Return and Enter press at the pixel. To assistive technology it is a
// canvas whose press action presses and whose other two actions jump.
class CanvasCursor : public QWidget {
    Q_OBJECT

public:
    static constexpr int FastStep = 10; // pixels a Shift+arrow moves

    explicit CanvasCursor(QWidget *parent);

    // In the parent's coordinates.
    QPoint Position() const { return position_; }
    // Clamped to the control's rectangle.
    void SetPosition(QPoint position);

    // No mark, focus or not: for a picture of the window.
    void SetMarkHidden(bool hidden);

    // Read out as the description whenever assistive technology asks.
    void SetDescriber(std::function<QString()> describer);
    QString Description() const;
    // The description may read differently now (the picture changed).
    void DescriptionChanged();

    void Press();
    void Jump(int step); // +1 the next area, -1 the previous one

    // Where the mark shows around a pixel, in the parent's coordinates.
    static QRect MarkRect(QPoint position);

signals:
    void Moved(QPoint position);
    void Pressed(QPoint position);
    void JumpRequested(int step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateMark(QPoint position);

    QPoint position_;
    bool markHidden_ = false;
    std::function<QString()> describer_;
};
