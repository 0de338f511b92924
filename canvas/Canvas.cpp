// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/Canvas.h"

#include "canvas/AccessibleCanvas.h"
#include "page/Palette.h"
#include "platform/imaging/FloodFill.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor BackColor(64, 64, 64); // &H00404040&

constexpr int RingInner = 2; // the cursor's black ring's distance from its pixel
constexpr int ArmEnd = 12;   // how far its arms reach

// The background, then the picture unscaled at the top-left.
void PaintCleanPage(QImage &image, const Picture &picture)
{
    image.fill(BackColor);
    if (picture && !picture->isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), *picture);
    }
}

// Qt hands a widget its press position rounded to whole units; at a
// display scale above 1 that is the neighbour for a press on the right or
// lower part of a pixel. From the exact position: the device pixel under the
// pointer, and the canvas pixel the painter shows there, the one its centre
// falls in; a centre on the line between two goes to the upper or left one,
// as Qt's painter draws it. Returns the centre of that canvas pixel.
QPointF UnderPointer(QPointF exact, qreal ratio)
{
    if (!(ratio > 0))
        return exact;
    const auto pixel = [ratio](qreal v) {
        // Device pixel n reports n / ratio, which may come back a hair
        // below n when multiplied again.
        const qreal device = std::floor(v * ratio + 1e-6);
        return std::ceil((device + 0.5) / ratio) - 0.5;
    };
    return QPointF(pixel(exact.x()), pixel(exact.y()));
}

} // namespace

// The cursor's mark is a guide on the screen, not part of the picture:
// hidden while the picture is taken.
class Canvas::MarksHidden {
public:
    explicit MarksHidden(Canvas *canvas) : canvas_(canvas), was_(canvas->marksHidden_)
    {
        canvas_->marksHidden_ = true;
    }
    ~MarksHidden() { canvas_->marksHidden_ = was_; }
    MarksHidden(const MarksHidden &) = delete;
    MarksHidden &operator=(const MarksHidden &) = delete;

private:
    Canvas *canvas_;
    bool was_;
};

Canvas::Canvas(QWidget *parent, QSize size, PageHistory &history) : QWidget(parent), history_(history)
{
    AccessibleCanvas::Install();
    setObjectName(QStringLiteral("Canvas"));
    setAccessibleName(QStringLiteral("Disegno da colorare"));
    setFocusPolicy(Qt::TabFocus);
    // Every pixel is the image's: nothing of the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(QRect(QPoint(0, 0), size));
    lower();

    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(BackColor);
    cursor_ = VisibleRect.center();
    history_.OpenPage(NoSeason, image_);
}

void Canvas::SetPicture(Picture picture, int season)
{
    LeavePage();
    picture_ = std::move(picture);
    season_ = season;
    PaintPicture();
    history_.OpenPage(season_, image_);
}

void Canvas::PaintPicture()
{
    PaintCleanPage(image_, picture_);
    mayDiffer_ = false;
    update();
    DescriptionChanged();
}

void Canvas::Restart()
{
    // A canvas untouched since its picture was painted is the clean page
    // already (the window may be only loading): nothing to record. Anything
    // else is compared, even with nothing left to take back, since the
    // history may have forgotten the changes that made it.
    if (!mayDiffer_) {
        PaintPicture();
        return;
    }
    const QImage before = image_;
    PaintPicture();
    history_.RecordChange(before, image_);
}

void Canvas::LeavePage()
{
    if (!mayDiffer_) {
        history_.LeaveCleanPage();
        return;
    }
    QImage clean(image_.size(), image_.format());
    PaintCleanPage(clean, picture_);
    history_.LeavePage(image_, clean);
}

qint64 Canvas::Point(float x, float y) const
{
    // A pixel covers [x, x + 1): at any display scale the press lands on
    // the pixel drawn under the pointer.
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(image_.width()) && y < static_cast<float>(image_.height())))
        return -1;
    return Palette::FromRgb(image_.pixel(static_cast<int>(x), static_cast<int>(y)));
}

void Canvas::ExtFloodFill(int x, int y, quint32 surface)
{
    if (fillStyle_ != 0)
        return;
    Changed(history_.Fill(image_, x, y, Palette::ToRgb(surface), Palette::ToRgb(fillColor_)));
}

void Canvas::Undo()
{
    Changed(history_.Undo(image_));
}

void Canvas::Redo()
{
    Changed(history_.Redo(image_));
}

void Canvas::Changed(const QRect &changed)
{
    if (changed.isEmpty())
        return;
    mayDiffer_ = true;
    update(changed);
    DescriptionChanged();
}

const FillAreas &Canvas::Areas()
{
    // Every change of the image detaches it and gives it a new key.
    if (!areas_ || areasKey_ != image_.cacheKey()) {
        areas_.emplace(image_, VisibleRect);
        areasKey_ = image_.cacheKey();
    }
    return *areas_;
}

void Canvas::SetCursorPosition(QPoint position)
{
    position.setX(std::clamp(position.x(), VisibleRect.left(), VisibleRect.right()));
    position.setY(std::clamp(position.y(), VisibleRect.top(), VisibleRect.bottom()));
    if (position == cursor_)
        return;
    UpdateMark(cursor_);
    cursor_ = position;
    UpdateMark(cursor_);
    DescriptionChanged();
}

void Canvas::JumpToArea(int step)
{
    const FillAreas &areas = Areas();
    const int area = step < 0 ? areas.Previous(cursor_) : areas.Next(cursor_);
    if (area >= 0)
        SetCursorPosition(areas.First(area));
}

void Canvas::PressAtCursor()
{
    emit MouseDown(Qt::LeftButton, 0, static_cast<float>(cursor_.x()) + 0.5f, static_cast<float>(cursor_.y()) + 0.5f);
}

QString Canvas::Description()
{
    const FillAreas &areas = Areas();
    const int area = areas.At(cursor_);
    if (area < 0)
        return QString();
    QString word = Palette::AreaWord(areas.Colour(area));
    if (word.isEmpty())
        word = QStringLiteral("di un altro colore");
    const int size = areas.VisibleSize(area);
    return QStringLiteral("Cursore sul punto %1, %2: area %3 di %4, %5 di %6")
        .arg(cursor_.x())
        .arg(cursor_.y())
        .arg(word, size == 1 ? QStringLiteral("1 punto") : QStringLiteral("%1 punti").arg(size))
        .arg(area + 1)
        .arg(areas.Count());
}

void Canvas::DescriptionChanged()
{
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QImage Canvas::VisiblePicture()
{
    // Drawn as the screen draws it, one pixel per canvas pixel whatever the
    // display's scale, with what lies over the canvas (the white dot).
    QImage visible(VisibleRect.size(), QImage::Format_RGB32);
    const MarksHidden hidden(this);
    QWidget *window = parentWidget() ? parentWidget() : this;
    QPainter painter(&visible);
    window->render(&painter, QPoint(), QRegion(VisibleRect.translated(pos())));
    return visible;
}

QImage Canvas::WindowPicture()
{
    const MarksHidden hidden(this);
    QWidget *window = parentWidget() ? parentWidget() : this;
    return window->grab().toImage();
}

QRect Canvas::MarkRect(QPoint position)
{
    return QRect(position - QPoint(ArmEnd + 1, ArmEnd + 1), QSize(2 * ArmEnd + 3, 2 * ArmEnd + 3));
}

void Canvas::UpdateMark(QPoint position)
{
    update(MarkRect(position) & VisibleRect);
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One image pixel per canvas pixel; at larger display scales each
    // becomes a sharp block. The whole image is drawn, within the device
    // pixels the paint event covers, so that each device pixel shows the
    // same canvas pixel whatever part is repainted: the rule a press follows.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image_);
    if (marksHidden_ || !hasFocus())
        return;
    // The cursor's mark, kept inside the view: rings black, white, black,
    // round the pixel and its neighbours, and arms, black with white edges,
    // to find the rings at a glance.
    painter.setClipRect(VisibleRect);
    const QPoint c = cursor_;
    const QColor rings[3] = {Qt::black, Qt::white, Qt::black};
    for (int i = 0; i < 3; ++i) {
        const int d = RingInner + i;
        const QRegion ring = QRegion(c.x() - d, c.y() - d, 2 * d + 1, 2 * d + 1)
                                 .subtracted(QRegion(c.x() - d + 1, c.y() - d + 1, 2 * d - 1, 2 * d - 1));
        for (const QRect &r : ring)
            painter.fillRect(r, rings[i]);
    }
    const int from = RingInner + 3;
    for (const QRect &arm : {QRect(c.x() - 1, c.y() - ArmEnd, 3, ArmEnd - from + 1),
                             QRect(c.x() - 1, c.y() + from, 3, ArmEnd - from + 1),
                             QRect(c.x() - ArmEnd, c.y() - 1, ArmEnd - from + 1, 3),
                             QRect(c.x() + from, c.y() - 1, ArmEnd - from + 1, 3)}) {
        painter.fillRect(arm, Qt::white);
        painter.fillRect(arm.width() == 3 ? arm.adjusted(1, 0, -1, 0) : arm.adjusted(0, 1, 0, -1), Qt::black);
    }
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF pos =
        UnderPointer(event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0))), devicePixelRatioF());
    emit MouseDown(static_cast<int>(event->button()), static_cast<int>(event->modifiers()),
                   static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void Canvas::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const int step = mods == Qt::ShiftModifier ? FastStep : 1;
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Left:
            SetCursorPosition(cursor_ - QPoint(step, 0));
            return;
        case Qt::Key_Right:
            SetCursorPosition(cursor_ + QPoint(step, 0));
            return;
        case Qt::Key_Up:
            SetCursorPosition(cursor_ - QPoint(0, step));
            return;
        case Qt::Key_Down:
            SetCursorPosition(cursor_ + QPoint(0, step));
            return;
        default:
            break;
        }
    }
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_PageDown:
            JumpToArea(1);
            return;
        case Qt::Key_PageUp:
            JumpToArea(-1);
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Holding the key down presses once.
            if (!event->isAutoRepeat())
                PressAtCursor();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void Canvas::focusInEvent(QFocusEvent *event)
{
    UpdateMark(cursor_);
    QWidget::focusInEvent(event);
}

void Canvas::focusOutEvent(QFocusEvent *event)
{
    UpdateMark(cursor_);
    QWidget::focusOutEvent(event);
}
