// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AniPushButton.h"

#include "controls/FocusMark.h"
#include "controls/ReturnKeyFilter.h"

#include <QPainter>

namespace {

// DrawBevel takes two pixels on each side, a black outline and then a light or dark line, so
// captions and pictures start at this inset.
constexpr int Bevel = 2;   // raised border, in pixels
constexpr int Spacing = 8; // between picture and caption

} // namespace

AniPushButton::AniPushButton(QWidget *parent) : QAbstractButton(parent)
{
    // Strong focus lets both Tab and a click give the button the focus, so paintEvent can draw its
    // focus mark.
    setFocusPolicy(Qt::StrongFocus);
    // Opaque painting fits because PaintFace fills the whole rectangle with the face colour before
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ReturnKeyFilter::Install(this);
    // Only a completed click presses, carrying index_, which is -1 until SetIndex is called.
    connect(this, &QAbstractButton::clicked, this, [this] { emit Press(index_); });
    // Repaints on press and release because the frame, the bevel and the one-pixel shift all
    // follow isDown().
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void AniPushButton::SetCaption(const QString &caption)
{
    setText(caption);
    // An empty accessible name takes the caption; a name that is not empty is left as it is.
    if (accessibleName().isEmpty() || accessibleName() == text())
        setAccessibleName(caption);
    update();
}

void AniPushButton::SetCaptionFont(const QFont &font)
{
    captionFont_ = font;
    update();
}

void AniPushButton::SetCaptionColor(const QColor &color)
{
    captionColor_ = color;
    update();
}

void AniPushButton::SetFaceColor(const QColor &color)
{
    faceColor_ = color;
    update();
}

void AniPushButton::SetFrames(std::vector<Picture> frames)
{
    frames_ = std::move(frames);
    update();
}

int AniPushButton::CurrentFrame() const
{
    // The second frame needs both the button held and at least two frames, so a single frame shows
    // at rest and held alike.
    return isDown() && frames_.size() > 1 ? 1 : 0;
}

void AniPushButton::SetMouseIcon(const std::optional<QCursor> &cursor)
{
    mouseIcon_ = cursor;
    // Without a custom pointer, unsetCursor lets the button show its parent's pointer.
    if (mouseIcon_)
        setCursor(*mouseIcon_);
    else
        unsetCursor();
}

QSize AniPushButton::sizeHint() const
{
    // Keeps the size it has been given, so layouts leave it alone; only an invalid size falls back
    // to 64×32.
    return size().isValid() ? size() : QSize(64, 32);
}

void AniPushButton::DrawBevel(QPainter &painter, bool sunken) const
{
    const QRect r = rect();
    // Sunken swaps the two colours, so the light edge moves from top-left to bottom-right and the
    // face looks pushed in.
    const QColor light = sunken ? QColor(128, 128, 128) : QColor(255, 255, 255);
    const QColor dark = sunken ? QColor(255, 255, 255) : QColor(128, 128, 128);
    painter.setPen(Qt::black);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(light);
    painter.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    painter.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    painter.setPen(dark);
    painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
}

void AniPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool fillsFace = PaintFace(painter);
    if (!hasFocus())
        return;
    // The program's own mark rather than the style's, which tints the
    // whole face: inside the bevel, or round a frame that fills the face.
    QImage face = FocusMark::Face(*this);
    {
        QPainter facePainter(&face);
        PaintFace(facePainter);
    }
    // A filling frame has no bevel, so the mark goes round the whole button; otherwise it lies
    // just inside the bevel.
    FocusMark::Draw(painter, fillsFace ? rect() : rect().adjusted(Bevel, Bevel, -Bevel, -Bevel), face);
}

bool AniPushButton::PaintFace(QPainter &painter) const
{
    // Filled first, so the transparent parts of a frame show the face colour.
    painter.fillRect(rect(), faceColor_);

    const QImage *frame = nullptr;
    if (!frames_.empty()) {
        // The index is always in range: CurrentFrame gives 1 only when there are at least two
        // frames.
        const Picture &picture = frames_[static_cast<size_t>(CurrentFrame())];
        if (picture && !picture->isNull())
            frame = picture.get();
    }

    // A frame as large as the face fills it (the back button's arrow): no
    // border, no caption. Otherwise the picture sits at the left and the
    // caption beside it, both centred vertically, on a raised face.
    const bool fillsFace = frame != nullptr && frame->width() >= width() && frame->height() >= height();
    if (fillsFace) {
        // Centring can give a negative offset and crop evenly: a 70×40 frame on a 64×32 button is
        // drawn at (-3, -4).
        painter.drawImage(QPoint((width() - frame->width()) / 2, (height() - frame->height()) / 2),
                          *frame);
        return true;
    }
    DrawBevel(painter, isDown());
    const int shift = isDown() ? 1 : 0;
    // On a 64×32 button the inner area is 60×28 at (2, 2); held down it moves to (3, 3), moving
    // picture and caption together.
    const QRect inner = rect().adjusted(Bevel + shift, Bevel + shift, -Bevel + shift, -Bevel + shift);
    QRect textRect = inner;
    if (frame != nullptr) {
        const QPoint at(inner.left() + Spacing, inner.top() + (inner.height() - frame->height()) / 2);
        painter.drawImage(at, *frame);
        // The caption takes the space between the picture plus Spacing and the inner right edge
        // less Spacing; with no picture it takes the whole inner area.
        textRect.setLeft(at.x() + frame->width() + Spacing);
        textRect.setRight(inner.right() - Spacing);
    }
    if (!text().isEmpty()) {
        painter.setFont(captionFont_);
        painter.setPen(captionColor_);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
    }
    return false;
}
