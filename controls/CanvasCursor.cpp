// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CanvasCursor.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace {

// These two names identify the jump actions, listed after the press action; localizedActionName
// gives their spoken names.
const QString NextAreaAction = QStringLiteral("NextArea");
const QString PreviousAreaAction = QStringLiteral("PreviousArea");

// Rings are drawn at distances 2, 3 and 4, so the innermost one surrounds a 3×3 block: the pixel
// and its eight neighbours stay uncovered.
constexpr int RingInner = 2;  // the black ring's distance from the pixel
constexpr int ArmEnd = 12;    // how far the arms reach

class AccessibleCanvasCursor : public QAccessibleWidget {
public:
    // The Canvas role is fixed here; this interface is made only for CanvasCursor objects.
    explicit AccessibleCanvasCursor(CanvasCursor *cursor) : QAccessibleWidget(cursor, QAccessible::Canvas) {}

    QString text(QAccessible::Text t) const override
    {
        // The description is whatever the describer returns when asked, and is empty when no
        // describer is set.
        if (t == QAccessible::Description)
            return Cursor()->Description();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction(), NextAreaAction, PreviousAreaAction} + QAccessibleWidget::actionNames();
    }

    QString localizedActionName(const QString &name) const override
    {
        if (name == pressAction())
            return QStringLiteral("Colora");
        if (name == NextAreaAction)
            return QStringLiteral("Area successiva");
        if (name == PreviousAreaAction)
            return QStringLiteral("Area precedente");
        return QAccessibleWidget::localizedActionName(name);
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == pressAction())
            return QStringLiteral("Colora l'area sotto il cursore");
        if (name == NextAreaAction)
            return QStringLiteral("Porta il cursore sull'area seguente");
        if (name == PreviousAreaAction)
            return QStringLiteral("Porta il cursore sull'area precedente");
        return QAccessibleWidget::localizedActionDescription(name);
    }

    void doAction(const QString &name) override
    {
        // Each action calls the same method as its key, so a screen reader's action and the
        // keyboard give the same result.
        if (name == pressAction())
            Cursor()->Press();
        else if (name == NextAreaAction)
            Cursor()->Jump(1);
        else if (name == PreviousAreaAction)
            Cursor()->Jump(-1);
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QStringLiteral("Space"), QStringLiteral("Return")};
        if (name == NextAreaAction)
            return {QStringLiteral("Page_Down")};
        if (name == PreviousAreaAction)
            return {QStringLiteral("Page_Up")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    // The static_cast holds because AccessibleFactory builds this interface only for objects whose
    // class name is CanvasCursor.
    CanvasCursor *Cursor() const { return static_cast<CanvasCursor *>(widget()); }
};

QAccessibleInterface *AccessibleFactory(const QString &className, QObject *object)
{
    // Returning null for every other class lets Qt go on to its other factories.
    if (className == QLatin1String("CanvasCursor") && object && object->isWidgetType())
        return new AccessibleCanvasCursor(static_cast<CanvasCursor *>(object));
    return nullptr;
}

} // namespace

CanvasCursor::CanvasCursor(QWidget *parent) : QWidget(parent)
{
    // The function-local static installs the factory once, however many cursors are made; the
    // comma expression turns the call into a bool that can initialise it.
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleFactory), true);
    Q_UNUSED(factoryInstalled);
    // The picture under it takes the presses; the mouse never meets the cursor.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Tab focus only: the mouse passes straight through to the picture, so a click could never
    // focus it anyway.
    setFocusPolicy(Qt::TabFocus);
}

void CanvasCursor::SetPosition(QPoint position)
{
    // Geometry is in the parent's coordinates, like position_; with an empty geometry the position
    // is kept as it is.
    const QRect bounds = geometry();
    if (bounds.isEmpty())
        return;
    // Example: with geometry (25, 25, 503×431) the right edge is 527, so x = 600 clamps to 527.
    position.setX(std::clamp(position.x(), bounds.left(), bounds.right()));
    position.setY(std::clamp(position.y(), bounds.top(), bounds.bottom()));
    // An unchanged position emits nothing and makes no accessibility event, so a step against an
    // edge stays silent.
    if (position == position_)
        return;
    // Both the old and the new mark areas are repainted, so the old mark is erased before the new
    // one shows.
    UpdateMark(position_);
    position_ = position;
    UpdateMark(position_);
    emit Moved(position_);
    DescriptionChanged();
}

void CanvasCursor::SetMarkHidden(bool hidden)
{
    markHidden_ = hidden;
    UpdateMark(position_);
}

void CanvasCursor::SetDescriber(std::function<QString()> describer)
{
    describer_ = std::move(describer);
    DescriptionChanged();
}

QString CanvasCursor::Description() const
{
    return describer_ ? describer_() : QString();
}

void CanvasCursor::DescriptionChanged()
{
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void CanvasCursor::Press()
{
    emit Pressed(position_);
}

void CanvasCursor::Jump(int step)
{
    // Only a request: whoever handles JumpRequested works out the area and moves the cursor with
    // SetPosition.
    emit JumpRequested(step);
}

QRect CanvasCursor::MarkRect(QPoint position)
{
    // Covers the arms' reach of 12 plus one pixel on every side: around (100, 100) it is the 27×27
    // square from (87, 87).
    return QRect(position - QPoint(ArmEnd + 1, ArmEnd + 1), QSize(2 * ArmEnd + 3, 2 * ArmEnd + 3));
}

void CanvasCursor::UpdateMark(QPoint position)
{
    // The mark rectangle is in parent coordinates; subtracting pos() turns it into the widget's
    // own.
    update(MarkRect(position).translated(-pos()));
}

void CanvasCursor::paintEvent(QPaintEvent *)
{
    if (markHidden_ || !hasFocus())
        return;
    QPainter painter(this);
    // The mark is drawn in the widget's own coordinates, while position_ is in the parent's.
    const QPoint c = position_ - pos();
    // Rings: black, white, black, round the pixel and its neighbours.
    const QColor rings[3] = {Qt::black, Qt::white, Qt::black};
    for (int i = 0; i < 3; ++i) {
        const int d = RingInner + i;
        // Subtracting the square one size smaller leaves a one-pixel outline at distance d: for d
        // = 2, a 5×5 square minus its inner 3×3.
        const QRegion ring = QRegion(c.x() - d, c.y() - d, 2 * d + 1, 2 * d + 1)
                                 .subtracted(QRegion(c.x() - d + 1, c.y() - d + 1, 2 * d - 1, 2 * d - 1));
        for (const QRect &r : ring)
            painter.fillRect(r, rings[i]);
    }
    // Arms, black with white edges, to find the rings at a glance.
    const int from = RingInner + 3;
    for (const QRect &arm : {QRect(c.x() - 1, c.y() - ArmEnd, 3, ArmEnd - from + 1),
                             QRect(c.x() - 1, c.y() + from, 3, ArmEnd - from + 1),
                             QRect(c.x() - ArmEnd, c.y() - 1, ArmEnd - from + 1, 3),
                             QRect(c.x() + from, c.y() - 1, ArmEnd - from + 1, 3)}) {
        painter.fillRect(arm, Qt::white);
        // A width of 3 means a vertical arm, so its left and right columns stay white; a
        // horizontal arm keeps its top and bottom rows white, leaving a black core one pixel wide.
        painter.fillRect(arm.width() == 3 ? arm.adjusted(1, 0, -1, 0) : arm.adjusted(0, 1, 0, -1), Qt::black);
    }
}

void CanvasCursor::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is removed so that keypad arrows and Enter behave like the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const int step = mods == Qt::ShiftModifier ? FastStep : 1;
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Left:
            // Steps past an edge are clamped by SetPosition: at x = 30 with the left edge at 25,
            // Shift+Left stops at 25, not 20.
            SetPosition(position_ - QPoint(step, 0));
            return;
        case Qt::Key_Right:
            SetPosition(position_ + QPoint(step, 0));
            return;
        case Qt::Key_Up:
            SetPosition(position_ - QPoint(0, step));
            return;
        case Qt::Key_Down:
            SetPosition(position_ + QPoint(0, step));
            return;
        default:
            break;
        }
    }
    // Page keys and the press keys work only with no modifier at all; Shift+Space goes on to
    // QWidget's handling.
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_PageDown:
            Jump(1);
            return;
        case Qt::Key_PageUp:
            Jump(-1);
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Holding the key down presses once.
            if (!event->isAutoRepeat())
                Press();
            return;
        default:
            break;
        }
    }
    // Keys handled above return early; every other key goes to QWidget's handling.
    QWidget::keyPressEvent(event);
}

void CanvasCursor::focusInEvent(QFocusEvent *event)
{
    // paintEvent draws the mark only while the cursor has the focus, so gaining or losing the
    // focus must repaint it.
    UpdateMark(position_);
    QWidget::focusInEvent(event);
}

void CanvasCursor::focusOutEvent(QFocusEvent *event)
{
    UpdateMark(position_);
    QWidget::focusOutEvent(event);
}

void CanvasCursor::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A move or resize can leave position_ outside the new rectangle; calling SetPosition clamps
    // it back in and announces the change.
    SetPosition(position_);
}

void CanvasCursor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SetPosition(position_);
}
