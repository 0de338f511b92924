// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// Hands pictures to be printed to one worker thread, so that the window
// that asks never waits for the print system. The print system may take
// minutes to answer, or never answer, and a thread stuck in it cannot be
// stopped; so the work stays bounded instead: one job at the printer and
// at most one waiting, a newer press replacing the waiting picture, and a
// job that could not be handed over in time dropped. The worker is never
// joined: nothing waits for it, not even the end of the program.
namespace Platform {

class PrintQueue {
public:
    using Clock = std::chrono::steady_clock;

    struct Job {
        QImage image;
        QString pdfPath; // empty: the default printer
        Clock::time_point deadline; // later than this the job is dropped
    };
    using Printer = std::function<void(const Job &job)>;
    using Now = std::function<Clock::time_point()>;

    // A job must reach the printer within maxWait of its submission.
    PrintQueue(Printer printer, Clock::duration maxWait, Now now = &Clock::now);
    // Returns at once, even while the printer is stuck; the worker lets go
    // of the queue once its current job returns.
    ~PrintQueue();
    PrintQueue(const PrintQueue &) = delete;
    PrintQueue &operator=(const PrintQueue &) = delete;

    // Never blocks: the picture waits for the worker, in place of any
    // picture already waiting.
    void Submit(QImage image, QString pdfPath);

    // True once nothing waits and nothing is at the printer, false if that
    // does not happen within the timeout.
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    struct State;
    static void Work(const std::shared_ptr<State> &state);

    std::shared_ptr<State> state_;
};

} // namespace Platform
