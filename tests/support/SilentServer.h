// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// A server that has hung, on a local socket: it takes connections and
// never answers, until it is closed.
class SilentServer {
public:
    // At a path, or, with a leading '\0', at a name in the abstract space
    // (where an X client looks first for a display's server).
    explicit SilentServer(const QString &path) : SilentServer(QFile::encodeName(path)) {}
    explicit SilentServer(const QByteArray &address)
    {
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        if (static_cast<size_t>(address.size()) >= sizeof to.sun_path)
            return;
        std::memcpy(to.sun_path, address.constData(), static_cast<size_t>(address.size()));
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(address.size())
                                                   + (address.startsWith('\0') ? 0 : 1));
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener_ >= 0 && (bind(listener_, reinterpret_cast<sockaddr *>(&to), length) != 0
                               || listen(listener_, 16) != 0)) {
            close(listener_);
            listener_ = -1;
        }
    }
    ~SilentServer() { Close(); }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    bool Listening() const { return listener_ >= 0; }

    // Takes what connections came; how many it has taken in all.
    size_t Connections()
    {
        for (int fd; listener_ >= 0 && (fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            held_.push_back(fd);
        return taken_ + held_.size();
    }
    bool Contacted() { return Connections() > 0; }

    // Hangs up on every connection and takes no more: the server has gone.
    void Close()
    {
        Connections();
        taken_ += held_.size();
        for (int fd : held_)
            close(fd);
        held_.clear();
        if (listener_ >= 0)
            close(listener_);
        listener_ = -1;
    }

private:
    int listener_ = -1;
    std::vector<int> held_;
    size_t taken_ = 0;
};
