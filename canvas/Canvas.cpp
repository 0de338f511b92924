// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/Canvas.h"

#include "controls/FocusMark.h"
#include "page/PageModel.h"
#include "page/PageWords.h"

#include <QAccessible>
#include <QBrush>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace {

constexpr int RingInner = 2; // the cursor's black ring's distance from its pixel
constexpr int ArmEnd = 12;   // how far its arms reach
// An area smaller than this is also ringed round its outside: its stripes
// alone, less what the cursor's mark covers, would be too few to see.
constexpr int RingedArea = 600;
// The highlight of the area under the cursor: thin black and white stripes
// side by side, so that they show on any colour and the colour between them.
const QBrush &HighlightBrush()
{
    static const QBrush brush = [] {
        QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        for (int y = 0; y < 8; ++y) {
            tile.setPixel((8 - y) % 8, y, qRgb(0, 0, 0));
            tile.setPixel((9 - y) % 8, y, qRgb(255, 255, 255));
        }
        return QBrush(tile);
    }();
    return brush;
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

// The pixels round a small area, up to RingReach steps outside it
// (sideways or across a corner), within the view: empty for an area large
// enough. A petal fits under the cursor's mark; four rings round it reach
// beyond the mark.
constexpr int RingReach = 4;
const QColor RingColour(255, 0, 255);

QRegion Grown(const QRegion &region, int by)
{
    QRegion grown = region;
    for (int dy = -by; dy <= by; ++dy)
        for (int dx = -by; dx <= by; ++dx)
            grown += region.translated(dx, dy);
    return grown;
}

QRegion RingsRound(const PageModel &model, int area)
{
    if (area < 0 || model.VisibleSize(area) >= RingedArea)
        return {};
    const QRegion region = model.Region(area);
    return (Grown(region, RingReach) - region) & Canvas::VisibleRect;
}

// Where the highlight of an area may paint: its bounds and its rings.
QRect HighlightBounds(const PageModel &model, int area)
{
    if (area < 0)
        return QRect();
    const QRect bounds = model.Bounds(area);
    return model.VisibleSize(area) < RingedArea ? bounds.adjusted(-RingReach, -RingReach, RingReach, RingReach)
                                                : bounds;
}

} // namespace


Canvas::Canvas(QWidget *parent, QSize size, PageDocument *page) : QWidget(parent), page_(page)
{
    setObjectName(QStringLiteral("Canvas"));
    setAccessibleName(PageWords::DrawingName());
    setFocusPolicy(Qt::TabFocus);
    // Every pixel is the page's: nothing of the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(QRect(QPoint(0, 0), size));
    lower();

    cursor_ = VisibleRect.center();
    connect(page_, &PageDocument::Changed, this, &Canvas::Changed);
    connect(page_, &PageDocument::Opened, this, &Canvas::Opened);
    connect(page_, &PageDocument::Announce, this, &Canvas::Announce);
}

void Canvas::Opened()
{
    // A new page starts the cursor where the arrows reach everything soonest.
    cursor_ = page_->StartPosition();
    update();
    DescriptionChanged();
}

void Canvas::DescriptionChanged()
{
    // For the clients that keep the description: it reads afresh. (Qt sends
    // the canvas itself with the event, not the words: a screen reader
    // speaks each step from the announcement.)
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void Canvas::Changed(const QRect &changed)
{
    if (changed.isEmpty())
        return;
    update(changed);
    // The areas may have joined or parted: the highlight follows.
    if (hasFocus())
        update(shownMarks_ | MarksAt(cursor_));
    DescriptionChanged();
}

const PageModel &Canvas::Model()
{
    // After a change the arrows start from where the cursor is.
    return page_->Model(cursor_);
}

void Canvas::SetCursorPosition(QPoint position)
{
    position.setX(std::clamp(position.x(), VisibleRect.left(), VisibleRect.right()));
    position.setY(std::clamp(position.y(), VisibleRect.top(), VisibleRect.bottom()));
    if (position != cursor_) {
        RepaintMarks(position);
        cursor_ = position;
        DescriptionChanged();
    }
    page_->SetArrowOrigin(cursor_);
}

void Canvas::MoveCursor(QPoint position, bool fromArrow)
{
    const PageModel &model = Model();
    const int was = model.AreaAt(cursor_);
    position.setX(std::clamp(position.x(), VisibleRect.left(), VisibleRect.right()));
    position.setY(std::clamp(position.y(), VisibleRect.top(), VisibleRect.bottom()));
    RepaintMarks(position);
    cursor_ = position;
    // An arrow walks its routes; anywhere else the cursor comes to rest,
    // the routes start afresh from there.
    if (!fromArrow)
        page_->SetArrowOrigin(cursor_);
    DescriptionChanged();
    emit Announce(PageWords::UnderCursor(model, cursor_, !fromArrow && model.AreaAt(cursor_) == was));
}

void Canvas::JumpToArea(int step)
{
    const PageModel &model = Model();
    const int area = step < 0 ? model.Previous(cursor_) : model.Next(cursor_);
    if (area >= 0)
        MoveCursor(model.Anchor(area), false);
}

void Canvas::Arrow(ArrowRoutes::Direction direction)
{
    const PageModel &model = Model();
    const int area = model.ArrowTarget(cursor_, direction);
    if (area < 0) {
        emit Announce(PageWords::NothingThatWay(direction));
        return;
    }
    MoveCursor(model.Anchor(area), true);
}

void Canvas::PressAtCursor()
{
    page_->Press(cursor_);
}

QString Canvas::Description()
{
    return PageWords::UnderCursor(Model(), cursor_, false);
}

void Canvas::SetScanHighlight(const QRegion &region)
{
    const auto reach = [](const QRegion &r) { return r.isEmpty() ? QRect() : r.boundingRect().adjusted(-6, -6, 6, 6); };
    update(reach(scanHighlight_) | reach(region));
    scanHighlight_ = region & VisibleRect;
}

QImage Canvas::VisiblePicture()
{
    // Drawn as the screen draws it, one pixel per canvas pixel whatever the
    // display's scale, with what lies over the canvas (the white dot).
    QImage visible(VisibleRect.size(), QImage::Format_RGB32);
    const QScopedValueRollback<bool> hidden(marksShown_, false);
    QWidget *window = parentWidget() ? parentWidget() : this;
    QPainter painter(&visible);
    window->render(&painter, QPoint(), QRegion(VisibleRect.translated(pos())));
    return visible;
}

QImage Canvas::WindowPicture()
{
    const QScopedValueRollback<bool> hidden(marksShown_, false);
    QWidget *window = parentWidget() ? parentWidget() : this;
    return window->grab().toImage();
}

QRegion Canvas::MarkRegion(QPoint c)
{
    const int outer = RingInner + 2, from = RingInner + 3;
    QRegion mark = QRegion(c.x() - outer, c.y() - outer, 2 * outer + 1, 2 * outer + 1)
                       .subtracted(QRegion(c.x() - RingInner + 1, c.y() - RingInner + 1, 2 * RingInner - 1,
                                           2 * RingInner - 1));
    mark += QRect(c.x() - 1, c.y() - ArmEnd, 3, ArmEnd - from + 1);
    mark += QRect(c.x() - 1, c.y() + from, 3, ArmEnd - from + 1);
    mark += QRect(c.x() - ArmEnd, c.y() - 1, ArmEnd - from + 1, 3);
    mark += QRect(c.x() + from, c.y() - 1, ArmEnd - from + 1, 3);
    return mark & VisibleRect;
}

QRect Canvas::MarkRect(QPoint position)
{
    return QRect(position - QPoint(ArmEnd + 1, ArmEnd + 1), QSize(2 * ArmEnd + 3, 2 * ArmEnd + 3));
}

void Canvas::RepaintMarks(QPoint to)
{
    if (!hasFocus())
        return;
    // Within one area the highlight stays as it is: only the rings move.
    const PageModel &model = Model();
    const bool sameArea = model.AreaAt(to) == model.AreaAt(cursor_);
    if (sameArea) {
        update((MarkRect(cursor_) | MarkRect(to)) & VisibleRect);
        return;
    }
    update(shownMarks_ | MarksAt(to));
}

QRegion Canvas::FocusFrame()
{
    constexpr int reach = FocusMark::Width + FocusMark::Edge;
    return QRegion(VisibleRect).subtracted(QRegion(VisibleRect.adjusted(reach, reach, -reach, -reach)));
}

QRect Canvas::MarksAt(QPoint position)
{
    const PageModel &model = Model();
    return (MarkRect(position) | HighlightBounds(model, model.AreaAt(position))) & VisibleRect;
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One image pixel per canvas pixel; at larger display scales each
    // becomes a sharp block. The whole image is drawn, within the device
    // pixels the paint event covers, so that each device pixel shows the
    // same canvas pixel whatever part is repainted: the rule a press follows.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), page_->Image());
    if (!marksShown_)
        return;
    if (!scanHighlight_.isEmpty()) {
        // The scan's part of the picture, tinted; the scan's frame round it
        // lies over the window, above the controls on the canvas.
        painter.save();
        painter.setClipRegion(scanHighlight_);
        painter.fillRect(scanHighlight_.boundingRect(), QColor(255, 0, 255, 110));
        painter.restore();
    }
    if (!hasFocus())
        return;
    // The area a press would fill, striped over its colour.
    const PageModel &model = Model();
    const int area = model.AreaAt(cursor_);
    shownMarks_ = (MarkRect(cursor_) | HighlightBounds(model, area)) & VisibleRect;
    if (area >= 0) {
        painter.save();
        // The pixel under the cursor and its neighbours stay as they are.
        const int clear = RingInner + 2;
        painter.setClipRegion((model.Region(area) & VisibleRect)
                              - QRegion(cursor_.x() - clear, cursor_.y() - clear, 2 * clear + 1, 2 * clear + 1));
        painter.fillRect(model.Bounds(area), HighlightBrush());
        painter.restore();
    }
    // A small area is ringed too, in the scan's magenta, which is no
    // pencil's colour and shows on the outline as on the ground beyond.
    for (const QRect &r : RingsRound(model, area))
        painter.fillRect(r, RingColour);
    // The drawing's focus mark: the program's ring round the view, under
    // the cursor's mark, which must stay whole at the view's edge.
    FocusMark::Draw(painter, VisibleRect, page_->Image());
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
    // The keyboard's cursor goes where the pointer pressed, for whoever
    // goes on with the keys.
    if (VisibleRect.contains(pos.toPoint()))
        SetCursorPosition(QPoint(static_cast<int>(pos.x()), static_cast<int>(pos.y())));
    emit MouseDown(static_cast<int>(event->button()), static_cast<int>(event->modifiers()),
                   static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void Canvas::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    ArrowRoutes::Direction direction = ArrowRoutes::Left;
    QPoint step;
    switch (key) {
    case Qt::Key_Left:
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        direction = ArrowRoutes::Right;
        step = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        direction = ArrowRoutes::Up;
        step = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        direction = ArrowRoutes::Down;
        step = QPoint(0, 1);
        break;
    default:
        break;
    }
    if (!step.isNull()) {
        if (mods == Qt::NoModifier) {
            Arrow(direction);
            return;
        }
        if (mods == Qt::ShiftModifier || mods == Qt::ControlModifier) {
            MoveCursor(cursor_ + step * (mods == Qt::ControlModifier ? FastStep : 1), false);
            return;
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
    update(QRegion(MarksAt(cursor_)) | FocusFrame());
    QWidget::focusInEvent(event);
}

void Canvas::focusOutEvent(QFocusEvent *event)
{
    update(QRegion(shownMarks_) | FocusFrame());
    QWidget::focusOutEvent(event);
}
