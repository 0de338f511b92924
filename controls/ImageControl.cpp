// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImageControl.h"

#include "controls/FocusMark.h"
#include "controls/PushButton.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace {

class AccessibleImageControl : public QAccessibleWidget {
public:
    explicit AccessibleImageControl(ImageControl *control)
        : QAccessibleWidget(control, control->Clickable() ? QAccessible::Button : QAccessible::Graphic)
    {
    }

    // A control whose handler was connected after the interface was made
    // still reports itself as what it is now.
    QAccessible::Role role() const override
    {
        return Control()->Clickable() ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (Control()->Clickable())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && Control()->Clickable())
            Control()->Press();
        else
            QAccessibleWidget::doAction(actionName);
    }

    // No keys named: a screen reader would read them after every name
    // ("Matita blu pulsante Invio"); Space and Return press any button.
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return {};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    ImageControl *Control() const { return static_cast<ImageControl *>(widget()); }
};

} // namespace

QAccessibleInterface *ImageControl::AccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ImageControl") && object && object->isWidgetType())
        return new AccessibleImageControl(static_cast<ImageControl *>(object));
    return nullptr;
}

ImageControl::ImageControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void ImageControl::SetPicture(Picture picture)
{
    picture_ = std::move(picture);
    update();
}

void ImageControl::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void ImageControl::SetMouseIcon(const std::optional<QCursor> &cursor)
{
    setCursor(cursor ? *cursor : QCursor(Qt::ArrowCursor));
}

bool ImageControl::Clickable() const
{
    static const QMetaMethod click = QMetaMethod::fromSignal(&ImageControl::Click);
    return isSignalConnected(click);
}

void ImageControl::Press()
{
    emit Click();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintPicture(painter);
    // Round the part that shows: controls in front or a container's edge
    // would hide a mark drawn round the whole control. Lying on a button,
    // the picture shows the part of the button's mark it would hide.
    QRect mark;
    if (hasFocus())
        mark = ShownRect();
    else if (lyingOn_ && lyingOn_->hasFocus())
        mark = lyingOn_->MarkRect().translated(lyingOn_->pos() - pos());
    if (mark.isNull())
        return;
    QImage face = FocusMark::Face(*this);
    {
        QPainter facePainter(&face);
        PaintPicture(facePainter);
    }
    FocusMark::Draw(painter, mark, face);
}

void ImageControl::PaintPicture(QPainter &painter) const
{
    if (!picture_ || picture_->isNull())
        return;
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), *picture_);
    } else {
        painter.drawImage(QPoint(0, 0), *picture_);
    }
}

void ImageControl::SetLyingOn(PushButton *button)
{
    if (lyingOn_)
        lyingOn_->removeEventFilter(this);
    lyingOn_ = button;
    lyingOnObject_ = button;
    if (lyingOn_)
        lyingOn_->installEventFilter(this);
    update();
}

bool ImageControl::eventFilter(QObject *watched, QEvent *event)
{
    // Told apart by address alone: the button gives up its focus while it
    // is being destroyed, when it is no longer a PushButton to cast to.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && watched == lyingOnObject_)
        update();
    return QWidget::eventFilter(watched, event);
}

QRect ImageControl::ShownRect() const
{
    // Qt leaves in its visible region what lies under siblings in front
    // that are not opaque, such as the pencil above in the palette.
    QRegion shown = visibleRegion();
    if (const QWidget *parent = parentWidget()) {
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<ImageControl *>(this)) + 1; i > 0 && i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings[i]);
            if (sibling && sibling->isVisible() && !sibling->isWindow())
                shown -= QRegion(sibling->geometry().translated(-pos()));
        }
    }
    return shown.boundingRect();
}

// A click is a press and a release of the left button over the control.
void ImageControl::mousePressEvent(QMouseEvent *event)
{
    pressedInside_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    event->accept();
    if (click)
        emit Click();
}

void ImageControl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        // Holding the key down clicks once.
        if (!event->isAutoRepeat())
            Press();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImageControl::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void ImageControl::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}
