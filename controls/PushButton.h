// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// A push button with the program's focus mark in place of the style's, a
// tint of its frame that hardly shows on the black bar.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(QWidget *parent = nullptr);
    explicit PushButton(const QString &text, QWidget *parent = nullptr);

    // Where the mark lies.
    QRect MarkRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void PaintFace(QPainter &painter) const;
};
