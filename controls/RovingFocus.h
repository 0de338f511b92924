// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

// One keyboard stop for a column of controls, as a toolbar has: Tab reaches
// only the current control; the arrow keys move the focus along the column
// (Up and Left back, Down and Right on, stopping at the ends) and Home and
// End to its ends, making the control they reach the current one.
class RovingFocus : public QObject {
    Q_OBJECT

public:
    // The first control starts as the current one. The column's order in
    // the window's tab chain is the caller's to set.
    RovingFocus(std::vector<QWidget *> column, QObject *parent);

    // Tab lands on this control from now on; the focus stays where it is.
    void SetCurrent(QWidget *control);
    QWidget *Current() const { return current_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QPointer<QWidget>> column_;
    QPointer<QWidget> current_;
};
