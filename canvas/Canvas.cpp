// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/Canvas.h"

#include "canvas/AccessibleCanvas.h"
#include "controls/FocusMark.h"
#include "page/Palette.h"
#include "platform/imaging/FloodFill.h"

#include <QAccessible>
#include <QBrush>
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
// An area of this many visible pixels or more is a large one to the ear,
// and of fewer than SmallArea a small one.
constexpr int LargeArea = 10000;
constexpr int SmallArea = 300;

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

QString DirectionWords(ArrowRoutes::Direction direction)
{
    switch (direction) {
    case ArrowRoutes::Left:
        return QStringLiteral("a sinistra");
    case ArrowRoutes::Right:
        return QStringLiteral("a destra");
    case ArrowRoutes::Up:
        return QStringLiteral("in alto");
    case ArrowRoutes::Down:
        break;
    }
    return QStringLiteral("in basso");
}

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
    // A new page starts the cursor where the arrows reach everything soonest.
    model_.emplace(image_, VisibleRect);
    modelKey_ = image_.cacheKey();
    cursor_ = model_->StartPosition();
    DescriptionChanged();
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
    const QRect changed = history_.Fill(image_, x, y, Palette::ToRgb(surface), Palette::ToRgb(fillColor_));
    Changed(changed);
    const QString colour = Palette::ColourWord(Palette::ToRgb(fillColor_));
    if (!changed.isEmpty())
        emit Announce(QStringLiteral("Colorata di %1").arg(colour));
    else if (surface == fillColor_)
        emit Announce(QStringLiteral("Già di questo colore: %1").arg(colour));
}

void Canvas::Undo()
{
    const QRect changed = history_.Undo(image_);
    Changed(changed);
    emit Announce(changed.isEmpty() ? QStringLiteral("Niente da annullare") : QStringLiteral("Annullato"));
}

void Canvas::Redo()
{
    const QRect changed = history_.Redo(image_);
    Changed(changed);
    emit Announce(changed.isEmpty() ? QStringLiteral("Niente da ripristinare") : QStringLiteral("Ripristinato"));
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
    mayDiffer_ = true;
    update(changed);
    // The areas may have joined or parted: the highlight follows.
    if (hasFocus())
        update(shownMarks_ | MarksAt(cursor_));
    DescriptionChanged();
}

const PageModel &Canvas::Model()
{
    // Every change of the image detaches it and gives it a new key. The
    // arrows then start from where the cursor is.
    if (!model_ || modelKey_ != image_.cacheKey()) {
        model_.emplace(image_, VisibleRect, cursor_);
        modelKey_ = image_.cacheKey();
    }
    return *model_;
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
    if (model_)
        model_->SetArrowOrigin(cursor_);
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
        model_->SetArrowOrigin(cursor_);
    DescriptionChanged();
    emit Announce(Where(!fromArrow && model.AreaAt(cursor_) == was));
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
        emit Announce(QStringLiteral("Nessuna area da colorare più %1").arg(DirectionWords(direction)));
        return;
    }
    MoveCursor(model.Anchor(area), true);
}

void Canvas::PressAtCursor()
{
    emit MouseDown(Qt::LeftButton, 0, static_cast<float>(cursor_.x()) + 0.5f, static_cast<float>(cursor_.y()) + 0.5f);
}

QString Canvas::Description()
{
    return Where(false);
}

QString Canvas::AreaWords(int area)
{
    const PageModel &model = Model();
    QString word = Palette::AreaWord(model.Colour(area));
    if (word.isEmpty())
        word = QStringLiteral("di un altro colore");
    const int size = model.VisibleSize(area);
    const QString how = size >= LargeArea ? QStringLiteral(" grande") : size < SmallArea ? QStringLiteral(" piccola") : QString();
    return QStringLiteral("Area %1%2, %3").arg(word, how, model.Location(area));
}

void Canvas::SetScanHighlight(const QRegion &region)
{
    const auto reach = [](const QRegion &r) { return r.isEmpty() ? QRect() : r.boundingRect().adjusted(-6, -6, 6, 6); };
    update(reach(scanHighlight_) | reach(region));
    scanHighlight_ = region & VisibleRect;
}

QString Canvas::Where(bool sameArea)
{
    const PageModel &model = Model();
    const int area = model.AreaAt(cursor_);
    if (area < 0)
        return QString();
    if (sameArea)
        return QStringLiteral("Punto %1, %2").arg(cursor_.x()).arg(cursor_.y());
    const QRgb colour = model.Colour(area);
    // Its place in Page Down's order, so that two areas alike and near each
    // other sound different, and a listener knows how many there are.
    if (model.IsColourable(area))
        return QStringLiteral("%1, %2 di %3")
            .arg(AreaWords(area))
            .arg(model.ColourableIndex(area) + 1)
            .arg(model.Colourable().size());
    // The outline, or a speck too small to colour but by a pixel step.
    const QString where = PageModel::LocationWords(cursor_, VisibleRect);
    if ((colour & RGB_MASK) == 0)
        return QStringLiteral("Contorno nero, %1").arg(where);
    QString word = Palette::ColourWord(colour);
    if (word.isEmpty())
        word = QStringLiteral("di un altro colore");
    return QStringLiteral("Puntino %1, %2").arg(word, where);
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

void Canvas::RepaintMarks(QPoint to)
{
    if (!hasFocus())
        return;
    // Within one area the highlight stays as it is: only the rings move.
    const bool sameArea = model_ && modelKey_ == image_.cacheKey() && model_->AreaAt(to) == model_->AreaAt(cursor_);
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
    return (MarkRect(position) | model.Bounds(model.AreaAt(position))) & VisibleRect;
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
    if (marksHidden_)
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
    shownMarks_ = (MarkRect(cursor_) | model.Bounds(area)) & VisibleRect;
    if (area >= 0) {
        painter.save();
        // The pixel under the cursor and its neighbours stay as they are.
        const int clear = RingInner + 2;
        painter.setClipRegion((model.Region(area) & VisibleRect)
                              - QRegion(cursor_.x() - clear, cursor_.y() - clear, 2 * clear + 1, 2 * clear + 1));
        painter.fillRect(model.Bounds(area), HighlightBrush());
        painter.restore();
    }
    // The drawing's focus mark: the program's ring round the view, under
    // the cursor's mark, which must stay whole at the view's edge.
    FocusMark::Draw(painter, VisibleRect, image_);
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
