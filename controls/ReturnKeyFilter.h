// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractButton;

// Makes Return and Enter press a focused push button as Space does. Qt's
// push buttons take Return only inside dialogs; elsewhere the key would go
// unanswered.
class ReturnKeyFilter : public QObject {
    Q_OBJECT

public:
    // The filter lives as long as the button.
    static void Install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ReturnKeyFilter(QObject *parent) : QObject(parent) {}
};
