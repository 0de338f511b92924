// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// FIFOs where the program's files should be. Opening one for reading waits
// for a writer, so code that might do so runs through EndsWithin: a wait
// fails the test instead of hanging it.
namespace Fifo {

inline bool Make(const QString &path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs work on a thread of its own. False when it has not ended within the
// limit; whatever waits on the FIFOs is then let go (a writer comes and goes,
// so the reader finds the FIFO empty) and the work is waited for.
inline bool EndsWithin(const std::function<void()> &work, const QStringList &fifos,
                       std::chrono::seconds limit = std::chrono::seconds(5))
{
    auto running = std::async(std::launch::async, work);
    if (running.wait_for(limit) == std::future_status::ready)
        return true;
    while (running.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const QString &fifo : fifos) {
            const int writer = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                close(writer);
        }
    }
    return false;
}

} // namespace Fifo
