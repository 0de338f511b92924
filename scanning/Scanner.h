// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanClock.h"
#include "scanning/ScanEngine.h"
#include "scanning/ScanItem.h"
#include "scanning/SwitchFilter.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QWindow;

// One-switch scanning for the whole program. The switch is held to start
// and to stop it; meanwhile the highlight steps through the window in use,
// each step heard as a soft tick and its item's name said, and a tap
// selects. The windows give their own items; a message box's buttons are
// scanned as they are, its default first. Nothing of it is kept after the
// program ends.
class Scanner : public QObject {
    Q_OBJECT

public:
    // Sounds of the scan, beside the program's other sounds.
    static constexpr const char *StepSound = "suoni\\passo.wav";
    static constexpr const char *StartSound = "suoni\\avvio.wav";
    static constexpr const char *StopSound = "suoni\\fine.wav";

    // The program's scanning, made on first use, with its switch watched
    // from then on; it goes with the application.
    static Scanner &Get();

    // The top items of `window`, asked for each time the scan begins there.
    void SetTop(QWidget *window, std::function<ScanItems()> top);
    // What the scan begins with in `window`: its own top, a message box's
    // buttons, or nothing.
    ScanItems TopOf(QWidget *window) const;

    // The clock the scan runs on (tests); null gives back the event loop's.
    // Stops the scan.
    void SetClock(ScanClock *clock);

    void Start();
    void Stop();
    bool IsScanning() const { return engine_->IsRunning(); }
    ScanEngine &Engine() { return *engine_; }
    // The window whose items the scan goes through.
    QWidget *ScannedWindow() const { return scanned_; }

    // Shows an item's highlight, or takes it away.
    static void Show(const ScanTarget &target, bool shown);

    // "Un passo ogni 1,25 secondi".
    static QString PaceSentence(ScanClock::Duration step);

private:
    explicit Scanner(QObject *parent);

    void Build(ScanClock &clock);
    QWidget *CurrentWindow() const;
    ScanItems CurrentTop();
    void Toggle();
    void ChangePace(bool faster);
    void OnHighlighted(const ScanItem &item);
    void OnCleared();
    void OnFocusWindowChanged(QWindow *window);
    void Say(const QString &sentence);

    struct Top {
        QPointer<QWidget> window;
        std::function<ScanItems()> items;
    };
    std::vector<Top> tops_; // in the order the windows came
    std::unique_ptr<ScanEngine> engine_;
    std::unique_ptr<SwitchFilter> filter_;
    QPointer<QWidget> scanned_;
    ScanTarget shown_; // the highlight on show
    bool starting_ = false;
};
