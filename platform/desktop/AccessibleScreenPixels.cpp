// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/AccessibleScreenPixels.h"

#include "platform/desktop/ScreenPixelMap.h"

#include <QRegion>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace {

// The objects whose wrapped interface is being made: asked again for one of
// them, the factory leaves it to the others.
QSet<const QObject *> &Making()
{
    static QSet<const QObject *> making;
    return making;
}

QWindow *WindowOf(const QAccessibleInterface *iface)
{
    // A menu item has no window of its own: its menu's is the one.
    for (int depth = 0; iface && depth < 64; ++depth, iface = iface->parent()) {
        if (QWindow *window = iface->window())
            return window;
    }
    return nullptr;
}

// What shows of `units`, a rectangle of `widget` on the desktop: nothing
// outside its containers (the colouring window's bottom bar starts left of
// the window), nothing under a control in front of it (the bar beside the
// palette covers its first column, each pencil the top row of the next).
QRect ShownPart(const QRect &units, const QWidget *widget)
{
    QRegion shown(units);
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        shown &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings[i]);
            if (sibling && sibling->isVisible() && !sibling->isWindow())
                shown -= QRect(sibling->mapToGlobal(QPoint(0, 0)), sibling->size());
        }
    }
    return shown.boundingRect();
}

} // namespace

QAccessibleInterface *AccessibleScreenPixels::Factory(const QString &className, QObject *object)
{
    // Once per object, at its own class rather than again at each base.
    if (!object || Making().contains(object) || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // The interface the other factories make, which the cache keeps beside
    // its wrapper and forgets with it.
    Making().insert(object);
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
    Making().remove(object);
    if (!inner || dynamic_cast<AccessibleScreenPixels *>(inner))
        return nullptr;
    return new AccessibleScreenPixels(inner);
}

AccessibleScreenPixels::AccessibleScreenPixels(QAccessibleInterface *inner)
    : inner_(inner), innerId_(QAccessible::uniqueId(inner))
{
}

AccessibleScreenPixels::~AccessibleScreenPixels()
{
    // The cache forgets all of an object's interfaces when the object goes,
    // or only the one it found last: the wrapped one goes with its wrapper.
    if (QAccessible::accessibleInterface(innerId_) == inner_)
        QAccessible::deleteAccessibleInterface(innerId_);
}

QAccessibleInterface *AccessibleScreenPixels::Unwrapped(QAccessibleInterface *iface)
{
    if (auto *wrapper = dynamic_cast<AccessibleScreenPixels *>(iface))
        return wrapper->inner_;
    return iface;
}

QAccessibleInterface *AccessibleScreenPixels::Wrap(QAccessibleInterface *iface)
{
    if (!iface || dynamic_cast<AccessibleScreenPixels *>(iface))
        return iface;
    // Only what stands for an object can be found again by it: the cells of
    // a list or table, made and dropped by their view, stay as they are.
    QObject *object = iface->object();
    if (!object)
        return iface;
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(object);
    if (auto *wrapper = dynamic_cast<AccessibleScreenPixels *>(known))
        return wrapper;
    // Made without the factories, as a menu's items are: wrapped now, and
    // the wrapper is what the object finds from now on.
    auto *wrapper = new AccessibleScreenPixels(iface);
    QAccessible::registerAccessibleInterface(wrapper);
    return wrapper;
}

QRect AccessibleScreenPixels::ScreenRect(QAccessibleInterface *iface)
{
    if (!iface || dynamic_cast<AccessibleScreenPixels *>(iface))
        return iface ? iface->rect() : QRect();
    return ScreenPixelMap::OfWindow(WindowOf(iface)).ToScreen(iface->rect());
}

ScreenPixelMap AccessibleScreenPixels::Map() const
{
    return ScreenPixelMap::OfWindow(WindowOf(inner_));
}

bool AccessibleScreenPixels::isValid() const
{
    return QAccessible::accessibleInterface(innerId_) == inner_ && inner_->isValid();
}

QObject *AccessibleScreenPixels::object() const
{
    return inner_->object();
}

QWindow *AccessibleScreenPixels::window() const
{
    return inner_->window();
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
AccessibleScreenPixels::relations(QAccessible::Relation match) const
{
    auto related = inner_->relations(match);
    for (auto &pair : related)
        pair.first = Wrap(pair.first);
    return related;
}

QAccessibleInterface *AccessibleScreenPixels::focusChild() const
{
    return Wrap(inner_->focusChild());
}

QAccessibleInterface *AccessibleScreenPixels::childAt(int x, int y) const
{
    // The child in front that holds the point, on the rectangles reported.
    // The toolkit takes the first in its list, the one at the back, where
    // controls overlap: each pencil lies over a row of the next.
    const QPoint point(x, y);
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface *candidate = child(i);
        if (candidate && candidate->isValid() && ScreenRect(candidate).contains(point))
            return candidate;
    }
    return nullptr;
}

QAccessibleInterface *AccessibleScreenPixels::parent() const
{
    return Wrap(inner_->parent());
}

QAccessibleInterface *AccessibleScreenPixels::child(int index) const
{
    return Wrap(inner_->child(index));
}

int AccessibleScreenPixels::childCount() const
{
    return inner_->childCount();
}

int AccessibleScreenPixels::indexOfChild(const QAccessibleInterface *child) const
{
    return inner_->indexOfChild(Unwrapped(const_cast<QAccessibleInterface *>(child)));
}

QString AccessibleScreenPixels::text(QAccessible::Text t) const
{
    return inner_->text(t);
}

void AccessibleScreenPixels::setText(QAccessible::Text t, const QString &text)
{
    inner_->setText(t, text);
}

QRect AccessibleScreenPixels::rect() const
{
    const QRect units = inner_->rect();
    const auto *widget = qobject_cast<const QWidget *>(inner_->object());
    const QRect shown = widget && !units.isNull() ? ShownPart(units, widget) : units;
    return shown.isNull() ? shown : Map().ToScreen(shown);
}

QAccessible::Role AccessibleScreenPixels::role() const
{
    return inner_->role();
}

QAccessible::State AccessibleScreenPixels::state() const
{
    return inner_->state();
}

QColor AccessibleScreenPixels::foregroundColor() const
{
    return inner_->foregroundColor();
}

QColor AccessibleScreenPixels::backgroundColor() const
{
    return inner_->backgroundColor();
}

void *AccessibleScreenPixels::interface_cast(QAccessible::InterfaceType type)
{
    void *own = inner_->interface_cast(type);
    if (!own)
        return nullptr;
    // The two that speak of places answer here, in pixels.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::ImageInterface)
        return static_cast<QAccessibleImageInterface *>(this);
    return own;
}

void AccessibleScreenPixels::virtual_hook(int id, void *data)
{
    inner_->virtual_hook(id, data);
}

QAccessibleTextInterface *AccessibleScreenPixels::InnerText() const
{
    return inner_->textInterface();
}

QAccessibleImageInterface *AccessibleScreenPixels::InnerImage() const
{
    return inner_->imageInterface();
}

void AccessibleScreenPixels::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    InnerText()->selection(selectionIndex, startOffset, endOffset);
}

int AccessibleScreenPixels::selectionCount() const
{
    return InnerText()->selectionCount();
}

void AccessibleScreenPixels::addSelection(int startOffset, int endOffset)
{
    InnerText()->addSelection(startOffset, endOffset);
}

void AccessibleScreenPixels::removeSelection(int selectionIndex)
{
    InnerText()->removeSelection(selectionIndex);
}

void AccessibleScreenPixels::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    InnerText()->setSelection(selectionIndex, startOffset, endOffset);
}

int AccessibleScreenPixels::cursorPosition() const
{
    return InnerText()->cursorPosition();
}

void AccessibleScreenPixels::setCursorPosition(int position)
{
    InnerText()->setCursorPosition(position);
}

QString AccessibleScreenPixels::text(int startOffset, int endOffset) const
{
    return InnerText()->text(startOffset, endOffset);
}

QString AccessibleScreenPixels::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int *startOffset, int *endOffset) const
{
    return InnerText()->textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString AccessibleScreenPixels::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int *startOffset, int *endOffset) const
{
    return InnerText()->textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString AccessibleScreenPixels::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return InnerText()->textAtOffset(offset, boundaryType, startOffset, endOffset);
}

int AccessibleScreenPixels::characterCount() const
{
    return InnerText()->characterCount();
}

QRect AccessibleScreenPixels::characterRect(int offset) const
{
    return Map().ToScreen(InnerText()->characterRect(offset));
}

int AccessibleScreenPixels::offsetAtPoint(const QPoint &point) const
{
    return InnerText()->offsetAtPoint(Map().ToLogical(point));
}

void AccessibleScreenPixels::scrollToSubstring(int startIndex, int endIndex)
{
    InnerText()->scrollToSubstring(startIndex, endIndex);
}

QString AccessibleScreenPixels::attributes(int offset, int *startOffset, int *endOffset) const
{
    return InnerText()->attributes(offset, startOffset, endOffset);
}

QString AccessibleScreenPixels::imageDescription() const
{
    return InnerImage()->imageDescription();
}

QSize AccessibleScreenPixels::imageSize() const
{
    return Map().ToScreen(QRect(InnerImage()->imagePosition(), InnerImage()->imageSize())).size();
}

QPoint AccessibleScreenPixels::imagePosition() const
{
    return Map().ToScreen(InnerImage()->imagePosition());
}
