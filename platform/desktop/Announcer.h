// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QAccessibleInterface;

// Has a screen reader say a sentence once, leaving the keyboard focus where
// it is: what a key did on the drawing, the colour a pencil chose. It is a
// hidden status bar of its window holding one notification, which shows
// again with each sentence: a screen reader speaks a notification as it
// shows, and leaves its role unsaid inside a status bar.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);

    // What assistive technology is given for the announcer and its
    // notices, for the application to install.
    static QAccessibleInterface *AccessibleFactory(const QString &className, QObject *object);

    void Announce(const QString &sentence);
    QString Sentence() const { return sentence_; }

signals:
    // Each sentence as it is announced, for whoever listens in the program.
    void Announced(const QString &sentence);

private:
    QWidget *notice_;
    QString sentence_;
};
