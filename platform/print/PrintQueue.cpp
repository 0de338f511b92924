// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/PrintQueue.h"

#include "platform/print/PrintLog.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace Platform {

// Shared by the queue and its worker; every field that changes is read and written under mutex
// only.
struct PrintQueue::State {
    State(Printer p, Clock::duration w, Now n) : printer(std::move(p)), maxWait(w), now(std::move(n)) {}

    const Printer printer;
    const Clock::duration maxWait;
    const Now now;

    std::mutex mutex;
    std::condition_variable wake; // a job waits, or the queue closed
    std::condition_variable idle; // the worker has nothing left
    // At most one job waits; Submit overwrites it and the destructor discards it.
    std::optional<Job> waiting;
    // True while the worker is inside the printer call with the lock released, so that WaitIdle
    // does not report idle mid-print.
    bool printing = false;
    bool closed = false;
};

PrintQueue::PrintQueue(Printer printer, Clock::duration maxWait, Now now)
    : state_(std::make_shared<State>(std::move(printer), maxWait, std::move(now)))
{
    // The worker shares the state, so it may outlive the queue.
    std::thread(&PrintQueue::Work, state_).detach();
}

// A worker stuck in the printer sees closed only once that call returns, and then exits.
PrintQueue::~PrintQueue()
{
    {
        const std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->waiting.reset();
    }
    state_->wake.notify_all();
}

void PrintQueue::Submit(QImage image, QString pdfPath)
{
    {
        const std::lock_guard lock(state_->mutex);
        // The deadline is fixed at submission: with a 30-second maxWait, a job submitted at t=0 is
        // dropped if taken after t=30 s.
        state_->waiting = Job{std::move(image), std::move(pdfPath), state_->now() + state_->maxWait};
    }
    state_->wake.notify_all();
}

bool PrintQueue::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, timeout, [this] { return !state_->printing && !state_->waiting; });
}

void PrintQueue::Work(const std::shared_ptr<State> &state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        // The predicate also covers a job submitted before the worker first waits, and spurious
        // wakeups.
        state->wake.wait(lock, [&] { return state->closed || state->waiting.has_value(); });
        if (state->closed)
            return;
        std::optional<Job> job;
        // Moving the job out empties waiting, so a new Submit can queue the next picture while
        // this one prints.
        job.swap(state->waiting);
        // Too late: the press is long past, the page would surprise.
        if (state->now() <= job->deadline) {
            state->printing = true;
            // Released so that Submit, WaitIdle and the destructor never wait on the print system.
            lock.unlock();
            state->printer(*job);
            job.reset();
            lock.lock();
            state->printing = false;
        } else {
            qCWarning(PrintLog, "page dropped: an earlier page held the printer past its deadline");
        }
        // Sent after every job, printed or dropped; WaitIdle rechecks its own condition.
        state->idle.notify_all();
    }
}

} // namespace Platform
