// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// A print server that is there and knows no printer, on a local socket: it
// answers every IPP request over HTTP with "not found", as a print system
// without printers answers for them. Serves one connection at a time until
// it goes.
class EmptyPrintServer {
public:
    explicit EmptyPrintServer(const QString &path)
    {
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        const QByteArray address = QFile::encodeName(path);
        if (static_cast<size_t>(address.size()) >= sizeof to.sun_path)
            return;
        std::memcpy(to.sun_path, address.constData(), static_cast<size_t>(address.size()));
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ >= 0 && (bind(listener_, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0
                               || listen(listener_, 16) != 0)) {
            close(listener_);
            listener_ = -1;
            return;
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~EmptyPrintServer()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            close(listener_);
    }
    EmptyPrintServer(const EmptyPrintServer &) = delete;
    EmptyPrintServer &operator=(const EmptyPrintServer &) = delete;

    bool Listening() const { return listener_ >= 0; }
    // How many requests it has answered.
    int Answered() const { return answered_.load(); }

private:
    // Waits for the descriptor to be readable, or for the server to go.
    bool Readable(int fd) const
    {
        pollfd p{fd, POLLIN, 0};
        while (!stop_.load()) {
            if (poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    void Serve()
    {
        while (Readable(listener_)) {
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            QByteArray in;
            while (Answer(fd, in)) {
            }
            close(fd);
        }
    }

    // More of the connection into in; false once it has closed.
    bool Read(int fd, QByteArray &in) const
    {
        char buffer[4096];
        if (!Readable(fd))
            return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        in.append(buffer, n);
        return true;
    }

    // Answers the next request on the connection; false once it has closed.
    bool Answer(int fd, QByteArray &in)
    {
        qsizetype end;
        while ((end = in.indexOf("\r\n\r\n")) < 0)
            if (!Read(fd, in))
                return false;
        const QByteArray head = in.left(end).toLower();
        in.remove(0, end + 4);
        if (head.contains("expect: 100-continue"))
            Send(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        QByteArray body;
        if (head.contains("transfer-encoding: chunked")) {
            for (;;) {
                qsizetype line;
                while ((line = in.indexOf("\r\n")) < 0)
                    if (!Read(fd, in))
                        return false;
                const qsizetype size = in.left(line).trimmed().toLongLong(nullptr, 16);
                while (in.size() < line + 2 + size + 2)
                    if (!Read(fd, in))
                        return false;
                body += in.mid(line + 2, size);
                in.remove(0, line + 2 + size + 2);
                if (size == 0)
                    break;
            }
        } else {
            const qsizetype at = head.indexOf("content-length:");
            const qsizetype size =
                at < 0 ? 0 : head.mid(at + 15, head.indexOf('\n', at) - at - 15).trimmed().toLongLong();
            while (in.size() < size)
                if (!Read(fd, in))
                    return false;
            body = in.left(size);
            in.remove(0, size);
        }
        if (body.size() < 8)
            return Send(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        // The request's version and number, status client-error-not-found,
        // the two attributes every answer carries, and the end.
        QByteArray ipp = body.left(2) + QByteArray::fromHex("0406") + body.mid(4, 4) + '\x01';
        Attribute(ipp, 0x47, "attributes-charset", "utf-8");
        Attribute(ipp, 0x48, "attributes-natural-language", "en");
        ipp += '\x03';
        ++answered_;
        return Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: "
                            + QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp);
    }

    static void Attribute(QByteArray &ipp, char tag, const QByteArray &name, const QByteArray &value)
    {
        uchar length[2];
        ipp += tag;
        qToBigEndian<quint16>(static_cast<quint16>(name.size()), length);
        ipp += QByteArray(reinterpret_cast<const char *>(length), 2) + name;
        qToBigEndian<quint16>(static_cast<quint16>(value.size()), length);
        ipp += QByteArray(reinterpret_cast<const char *>(length), 2) + value;
    }

    static bool Send(int fd, const QByteArray &bytes)
    {
        return write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }

    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};
