// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/RegularFile.h"

#include "platform/files/ShortPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {
namespace {

QString Kind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a file");
}

QString Amount(std::int64_t bytes)
{
    if (bytes >= RegularFile::MiB && bytes % RegularFile::MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / RegularFile::MiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// What a stat found that rules the file out.
RegularFile::Refusal Unfit(const struct stat &st, std::int64_t maxBytes, QString &why)
{
    // Only a short form held on a link that could not be followed shows the
    // link itself: the system refused it as a loop.
    if (S_ISLNK(st.st_mode)) {
        why = QString::fromLocal8Bit(std::strerror(ELOOP));
        return RegularFile::Refusal::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        why = Kind(st.st_mode) + QStringLiteral(", not a regular file");
        return RegularFile::Refusal::NotRegular;
    }
    if (st.st_size > maxBytes) {
        why = QStringLiteral("%1, more than the %2 allowed").arg(Amount(st.st_size), Amount(maxBytes));
        return RegularFile::Refusal::TooLarge;
    }
    return RegularFile::Refusal::None;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString RealPathOf(const char *name)
{
    char *real = realpath(name, nullptr);
    if (real == nullptr)
        return {};
    const QString path = QFile::decodeName(real);
    std::free(real);
    return path;
}

QString ShownPath(const QString &path, const QByteArray &name)
{
    const std::string longPath = LongPathName(name.constData());
    const QString known = longPath.empty() ? path : QFile::decodeName(QByteArray::fromStdString(longPath));
    return QDir::cleanPath(QFileInfo(known).absoluteFilePath());
}

} // namespace

RegularFile::RegularFile(const QString &path, std::int64_t maxBytes) : maxBytes_(maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        Refuse(Refusal::Unreadable, QStringLiteral("no file named"));
        return;
    }
    shown_ = ShownPath(path, name);
    // Looked at before it is opened, so that no device is ever opened and
    // no FIFO waited on; looked at again once open, in case something else
    // was put there in between.
    struct stat st {};
    if (stat(name.constData(), &st) != 0) {
        Refuse(Refusal::Unreadable, ErrorText(errno));
        return;
    }
    real_ = RealPathOf(name.constData());
    QString why;
    if (const Refusal refusal = Unfit(st, maxBytes, why); refusal != Refusal::None) {
        Refuse(refusal, why);
        return;
    }
    fd_ = open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        Refuse(Refusal::Unreadable, ErrorText(errno));
        return;
    }
    if (fstat(fd_, &st) != 0) {
        Refuse(Refusal::Unreadable, ErrorText(errno));
        return;
    }
    real_ = RealPathOf(ProcPath().constData()); // what was opened, whatever stands at the path now
    if (const Refusal refusal = Unfit(st, maxBytes, why); refusal != Refusal::None) {
        Refuse(refusal, why);
        return;
    }
    // Libraries that are handed the descriptor read it as an ordinary file.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = st.st_size;
}

RegularFile::~RegularFile()
{
    Close();
}

RegularFile::RegularFile(RegularFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), maxBytes_(other.maxBytes_),
      shown_(std::move(other.shown_)), real_(std::move(other.real_)), error_(std::move(other.error_)),
      refused_(other.refused_)
{
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        maxBytes_ = other.maxBytes_;
        shown_ = std::move(other.shown_);
        real_ = std::move(other.real_);
        error_ = std::move(other.error_);
        refused_ = other.refused_;
    }
    return *this;
}

void RegularFile::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

void RegularFile::Refuse(Refusal refusal, const QString &why)
{
    Close();
    size_ = 0;
    refused_ = refusal;
    error_ = why;
    // A link to a device or a file grown huge is told by where it leads.
    if (refusal != Refusal::Unreadable && !real_.isEmpty() && real_ != shown_)
        error_ = QStringLiteral("leads to \"%1\", %2").arg(real_, why);
}

QByteArray RegularFile::ReadAll()
{
    if (fd_ < 0)
        return {};
    // One byte more than allowed is asked for, to tell a file that has
    // grown since it was opened.
    QByteArray data(static_cast<qsizetype>(size_), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == data.size()) {
            if (data.size() > maxBytes_)
                break;
            data.resize(std::min<qsizetype>(data.size() + 64 * 1024, static_cast<qsizetype>(maxBytes_) + 1));
        }
        const ssize_t n = pread(fd_, data.data() + got, static_cast<size_t>(data.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Refuse(Refusal::Unreadable, ErrorText(errno));
            return {};
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes_) {
        Refuse(Refusal::TooLarge, QStringLiteral("grew to more than the %1 allowed").arg(Amount(maxBytes_)));
        return {};
    }
    data.truncate(got);
    return data;
}

QByteArray RegularFile::ProcPath() const
{
    if (fd_ < 0)
        return {};
    return "/proc/self/fd/" + QByteArray::number(fd_);
}

int RegularFile::Release()
{
    return std::exchange(fd_, -1);
}

} // namespace Platform
