// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/HighlightOverlay.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

const QColor HighlightOverlay::Colour = ScanFrame::Middle;

namespace {

// Of finds a window's overlay by this name among its direct children.
const QString OverlayName = QStringLiteral("ScanHighlight");

// Covers the whole window but shows only a frame: a screen reader or a
// switch tool looking for what lies at a point must not find it.
class AccessibleOverlay : public QAccessibleWidget {
public:
    explicit AccessibleOverlay(QWidget *overlay) : QAccessibleWidget(overlay, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The overlay is reported as invisible and unfocusable. Together with the empty rect
        // below, a lookup at any point passes through it.
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    QRect rect() const override { return QRect(); }
};

} // namespace

QAccessibleInterface *HighlightOverlay::AccessibleFactory(const QString &className, QObject *object)
{
    // Null for every other class leaves them to Qt's other factories or its defaults.
    if (className == QLatin1String("HighlightOverlay") && object && object->isWidgetType())
        return new AccessibleOverlay(static_cast<QWidget *>(object));
    return nullptr;
}

HighlightOverlay *HighlightOverlay::Of(QWidget *window, bool make)
{
    if (!window)
        return nullptr;
    // Only direct children are searched, so an overlay belonging to a child window inside this one
    // is never taken as its own.
    if (auto *overlay = window->findChild<HighlightOverlay *>(OverlayName, Qt::FindDirectChildrenOnly))
        return overlay;
    return make ? new HighlightOverlay(window) : nullptr;
}

HighlightOverlay::HighlightOverlay(QWidget *window) : QWidget(window)
{
    setObjectName(OverlayName);
    // Presses and clicks reach the controls beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    // Resizes of the window reach eventFilter, which keeps the overlay covering the whole window.
    window->installEventFilter(this);
    // The overlay stays hidden until Frame gives it something to show.
    hide();
}

QRect HighlightOverlay::ShownRect(const QWidget *widget, const QRect &rect)
{
    if (!widget)
        return QRect();
    QRect shown = rect.isEmpty() ? widget->rect() : rect;
    // Moves the rectangle into each parent's coordinates and clips it to that parent, up to the
    // window. For example, a 100x20 child at (10,10) in a 50-wide parent at (5,5) gives (15,15)
    // 40x20.
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
        shown = shown.translated(w->pos()) & w->parentWidget()->rect();
    return shown;
}

QRect HighlightOverlay::Outer() const
{
    return outer_;
}

QRegion HighlightOverlay::Ring() const
{
    const QRect outer = Outer();
    if (outer.isEmpty())
        return QRegion();
    // With Thickness 6, a 100x40 outer rectangle leaves a 6-pixel band round an 88x28 hole.
    return QRegion(outer).subtracted(QRegion(outer.adjusted(Thickness, Thickness, -Thickness, -Thickness)));
}

void HighlightOverlay::Frame(const QRect &rect, const QRect &within)
{
    // The ring is taken before the change, so the repaint below clears the old ring as well as
    // drawing the new one.
    const QRegion before = Ring();
    framed_ = rect;
    setGeometry(parentWidget()->rect());
    // An empty `within` means the whole overlay. Otherwise it is clipped to the overlay first.
    outer_ = ScanFrame::Outer(framed_, within.isEmpty() ? this->rect() : within & this->rect(), Thickness);
    if (outer_.isEmpty()) {
        framed_ = QRect();
        picture_ = QImage();
        hide();
        return;
    }
    // One pixel beyond the ring on each side, so each outer edge pixel has the pixel it lies next
    // to in the sample. It is clipped where the ring meets the window's side.
    const QRect reach = outer_.adjusted(-1, -1, 1, 1) & this->rect();
    picture_ = ScanFrame::Picture(outer_, Bands, Beneath(reach), reach.topLeft());
    // Raised above any control added since the overlay was made.
    raise();
    show();
    // Only the union of the old and new rings is repainted.
    update(before | Ring());
}

QImage HighlightOverlay::Beneath(const QRect &area)
{
    // The window painted without the frame, at one pixel a point so that
    // each edge pixel is matched with the point it lies on.
    sampling_ = true;
    // With sampling_ set, paintEvent draws nothing, so the grab holds the window without the
    // frame.
    QImage shown = parentWidget()->grab(area).toImage();
    sampling_ = false;
    // On a scaled screen the grab can hold more pixels than points; shrinking it back keeps one
    // pixel per point.
    if (shown.size() != area.size())
        shown = shown.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return shown.convertToFormat(QImage::Format_RGB32);
}

void HighlightOverlay::paintEvent(QPaintEvent *)
{
    if (sampling_ || outer_.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(outer_.topLeft(), picture_);
}

bool HighlightOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched, never consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// Passing false means a picture taken of a window without an overlay never creates one.
HighlightOverlay::Hidden::Hidden(QWidget *window) : overlay_(HighlightOverlay::Of(window, false))
{
    if (overlay_ && overlay_->isVisible()) {
        wasVisible_ = true;
        overlay_->hide();
    }
}

HighlightOverlay::Hidden::~Hidden()
{
    // Shown again only if this guard hid it. The QPointer is null if the overlay was deleted in
    // between.
    if (overlay_ && wasVisible_)
        overlay_->show();
}
