// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>

class ScreenPixelMap;

// An accessible object as the toolkit or the program describes it, placed in
// the screen's pixels. The toolkit reports places in its own units, which at
// a display scale other than 1 are not the pixels that a magnifier or a
// switch device's pointer works in. Each interface made once this is
// installed is wrapped as it is made: its rectangle, its characters' and
// its picture's places are reported in pixels, and a point in pixels finds
// the child that shows there. Role, names, states, actions and everything
// else are the wrapped interface's own.
class AccessibleScreenPixels : public QAccessibleInterface,
                               public QAccessibleTextInterface,
                               public QAccessibleImageInterface {
public:
    // Wraps every interface made once it is installed. The last factory
    // installed is the first asked: it goes after all others, so that it
    // wraps what they make.
    static QAccessibleInterface *Factory(const QString &className, QObject *object);

    // The interface a wrapper stands for; any other interface as it is.
    static QAccessibleInterface *Unwrapped(QAccessibleInterface *iface);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    void virtual_hook(int id, void *data) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleImageInterface
    QString imageDescription() const override;
    QSize imageSize() const override;
    QPoint imagePosition() const override;

private:
    explicit AccessibleScreenPixels(QAccessibleInterface *inner);
    ~AccessibleScreenPixels() override;

    // The wrapper of an interface the wrapped one hands out.
    static QAccessibleInterface *Wrap(QAccessibleInterface *iface);
    // An interface's rectangle in pixels, whether wrapped or not.
    static QRect ScreenRect(QAccessibleInterface *iface);
    ScreenPixelMap Map() const;
    QAccessibleTextInterface *InnerText() const;
    QAccessibleImageInterface *InnerImage() const;

    QAccessibleInterface *inner_;
    QAccessible::Id innerId_;
};
