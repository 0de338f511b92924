// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanFrame.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAccessibleInterface;

// The scan's highlight over a window: a thick frame round the item, bright
// magenta between two edges, each black or white against what it lies next
// to (ScanFrame), drawn over every control of the window. It is transparent to presses,
// takes no focus and is nothing to assistive technology. One to a window,
// made on first use and gone with it.
class HighlightOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr ScanFrame::Bands Bands{1, 4, 1};
    static constexpr int Thickness = Bands.Thickness();
    static const QColor Colour; // the middle band's

    // The window's overlay, made when `make` and there is none yet.
    static HighlightOverlay *Of(QWidget *window, bool make = true);
    // What assistive technology is given for an overlay (nothing to see),
    // for the application to install.
    static QAccessibleInterface *AccessibleFactory(const QString &className, QObject *object);

    // Frames `rect`, in the window's coordinates, from outside; the frame
    // comes inside where `within` (the window when empty), what shows the
    // item, leaves no room. Empty: no frame. The edges' colours are chosen
    // against what the window shows round them now.
    void Frame(const QRect &rect, const QRect &within = QRect());
    QRect Framed() const { return framed_; }
    // The ring painted, in the window's coordinates.
    QRect Outer() const;

    // The part of `rect` (the whole widget when empty), in the widget's
    // coordinates, that its parents leave in view, in its window's coordinates.
    static QRect ShownRect(const QWidget *widget, const QRect &rect = QRect());

    // Keeps the highlight off a picture taken of the window.
    class Hidden {
    public:
        explicit Hidden(QWidget *window);
        ~Hidden();
        Hidden(const Hidden &) = delete;
        Hidden &operator=(const Hidden &) = delete;

    private:
        QPointer<HighlightOverlay> overlay_;
        bool wasVisible_ = false;
    };

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HighlightOverlay(QWidget *window);
    QRegion Ring() const;
    // What the window shows over `area` without the frame, one pixel a point.
    QImage Beneath(const QRect &area);

    QRect framed_;
    QRect outer_;
    QImage picture_; // the frame as painted, the size of outer_
    bool sampling_ = false;
};
