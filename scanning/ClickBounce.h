// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <chrono>
#include <optional>

class QMouseEvent;

// A click that opens a window must not be followed by its own bounce, or
// a child's second press, acting on the window it opened: for the
// switch's bounce time after the release of a click that acted, presses of
// the mouse go nowhere, with their releases. Measured by the events' time
// stamps where they have them, so that a program busy opening the window
// does not shorten it.
class ClickBounce : public QObject {
    Q_OBJECT

public:
    // Watches the application's mouse from now on, until it goes: made
    // before the first click it is to hear about, by the window whose
    // clicks open others.
    explicit ClickBounce(QObject *parent = nullptr);
    ~ClickBounce() override;

    // The click coming up now has acted.
    void Acted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Up {
        quint64 stamp = 0;
        Clock::time_point at;
    };

    bool Bounces(const QMouseEvent *press) const;

    Up lastUp_;
    std::optional<Up> acted_; // the release of the click that acted
    Qt::MouseButtons swallowed_; // buttons whose release must not go on
};
