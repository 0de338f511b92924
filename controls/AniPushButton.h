// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/Picture.h"

#include <QAbstractButton>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <optional>
#include <vector>

// A push button whose face shows a caption and one of an ordered list of
// pictures: frame 1 at rest, frame 2 while held down. A frame's alpha
// channel is its transparency mask. One press per completed click, carrying
// the button's index in its control array (-1 when it belongs to none).
// With the focus, Return and Enter press it as Space does.
class AniPushButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit AniPushButton(QWidget *parent = nullptr);

    void SetIndex(qint16 index) { index_ = index; }
    qint16 Index() const { return index_; }

    void SetCaption(const QString &caption);
    QString Caption() const { return text(); }
    void SetCaptionFont(const QFont &font);
    QFont CaptionFont() const { return captionFont_; }
    void SetCaptionColor(const QColor &color);
    QColor CaptionColor() const { return captionColor_; }
    void SetFaceColor(const QColor &color);
    QColor FaceColor() const { return faceColor_; }

    void SetFrames(std::vector<Picture> frames);
    const std::vector<Picture> &Frames() const { return frames_; }
    // The frame the face shows now: 0 at rest, 1 while held down.
    int CurrentFrame() const;

    // A custom pointer over the button; none means the system default.
    void SetMouseIcon(const std::optional<QCursor> &cursor);
    bool HasMouseIcon() const { return mouseIcon_.has_value(); }

    QSize sizeHint() const override;

signals:
    void Press(qint16 index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawBevel(QPainter &painter, bool sunken) const;
    // Paints everything but the focus mark; true when a frame fills the face.
    bool PaintFace(QPainter &painter) const;

    qint16 index_ = -1;
    QFont captionFont_;
    QColor captionColor_ = Qt::black;
    QColor faceColor_ = QColor(192, 192, 192);
    std::vector<Picture> frames_;
    std::optional<QCursor> mouseIcon_;
};
