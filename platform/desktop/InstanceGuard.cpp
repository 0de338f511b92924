// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/InstanceGuard.h"

#include "platform/desktop/LockLog.h"
#include "platform/desktop/WindowServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

const QString GuardName = QStringLiteral("brindolia.lock");

// Copies of the program take turns at the folder while they look at, clear,
// take or remove the guard, so that none removes what another has just
// made. Should something else hold the folder that long, the copy goes on
// without its turn: the check that the locked file is still in place then
// keeps the guard sound.
class FolderTurn {
public:
    explicit FolderTurn(int folder) : folder_(folder)
    {
        const timespec pause{0, 5'000'000};
        for (int i = 0; i < 1000; ++i) {
            if (flock(folder_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK) {
                qCWarning(LockLog, "the folder's turn cannot be taken, going on without it: %s",
                          std::strerror(errno));
                return;
            }
            nanosleep(&pause, nullptr);
        }
        qCWarning(LockLog, "the folder's turn was held for 5 s, going on without it");
    }
    ~FolderTurn()
    {
        if (held_)
            flock(folder_, LOCK_UN);
    }
    FolderTurn(const FolderTurn &) = delete;
    FolderTurn &operator=(const FolderTurn &) = delete;

private:
    int folder_;
    bool held_ = false;
};

// A folder the user alone may write to.
bool Private(int folder, const QString &path)
{
    struct stat st {};
    if (fstat(folder, &st) != 0) {
        qCWarning(LockLog, "the folder \"%s\" cannot be looked at: %s", qUtf8Printable(path),
                  std::strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    qCWarning(LockLog, "the folder \"%s\" is not private (owner %u, mode %04o), not used", qUtf8Printable(path),
              static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_mode & 07777));
    return false;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString UserName()
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return QFile::decodeName(found->pw_name);
    return QString::number(geteuid());
}

} // namespace

InstanceGuard::InstanceGuard(const QString &lockPath)
{
    const QFileInfo place(lockPath);
    name_ = QFile::encodeName(place.fileName());
    folder_ = open(QFile::encodeName(place.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0) {
        qCWarning(LockLog, "the folder \"%s\" cannot be opened: %s", qUtf8Printable(place.path()),
                  std::strerror(errno));
        return;
    }
    if (!Private(folder_, place.path())) {
        close(folder_);
        folder_ = -1;
        return;
    }
    const FolderTurn turn(folder_);
    // A few rounds: each either takes the guard, finds it held, or clears
    // something that cannot be locked out of the way.
    bool told = false; // a reason for not using the place has been written
    for (int round = 0; round < 4; ++round) {
        bool isFile = false;
        bool notAGuard = false;
        const int fd = OpenPlace(isFile, notAGuard);
        if (fd < 0) {
            if (!notAGuard) {
                qCWarning(LockLog, "the lock \"%s\" cannot be opened: %s", qUtf8Printable(lockPath),
                          std::strerror(errno));
                told = true;
                break;
            }
            // Cleared away: unlinkat never follows a link and never
            // removes a folder.
            if (unlinkat(folder_, name_.constData(), 0) != 0) {
                qCWarning(LockLog, "what stands at \"%s\" is no lock and cannot be cleared: %s",
                          qUtf8Printable(lockPath), std::strerror(errno));
                told = true;
                break;
            }
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            previous_ = errno == EWOULDBLOCK;
            told = !previous_;
            if (told)
                qCWarning(LockLog, "the lock \"%s\" cannot be locked: %s", qUtf8Printable(lockPath),
                          std::strerror(errno));
            close(fd);
            break;
        }
        // Locked a file that an ending copy has just removed: try afresh.
        if (!StillAtPlace(fd)) {
            close(fd);
            continue;
        }
        held_ = fd;
        heldIsFile_ = isFile;
        return;
    }
    if (!previous_ && !told)
        qCWarning(LockLog, "the lock \"%s\" kept changing while it was taken, not used", qUtf8Printable(lockPath));
    close(folder_);
    folder_ = -1;
}

InstanceGuard::~InstanceGuard()
{
    Release();
}

int InstanceGuard::OpenPlace(bool &isFile, bool &notAGuard) const
{
    // Read-only is enough for the lock, and nothing is written into a file
    // found there.
    int fd = openat(folder_, name_.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                    S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EISDIR)
        fd = openat(folder_, name_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A link, a socket, a file or folder this user may not read; any
        // other failure (no room, no descriptors) says nothing of the place.
        notAGuard = errno == ELOOP || errno == ENXIO || errno == EACCES;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        notAGuard = true;
        close(fd);
        return -1;
    }
    isFile = S_ISREG(st.st_mode);
    return fd;
}

bool InstanceGuard::StillAtPlace(int fd) const
{
    struct stat held {}, there {};
    return fstat(fd, &held) == 0 && fstatat(folder_, name_.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
           && SameFile(held, there);
}

void InstanceGuard::Release()
{
    if (folder_ < 0)
        return;
    if (held_ >= 0) {
        const FolderTurn turn(folder_);
        // Removed while still locked, so that no copy takes a file that is
        // about to go.
        if (heldIsFile_ && StillAtPlace(held_))
            unlinkat(folder_, name_.constData(), 0);
        close(held_);
        held_ = -1;
    }
    close(folder_);
    folder_ = -1;
}

namespace {

QString FallbackFolder()
{
    return QDir::tempPath() + QStringLiteral("/runtime-") + UserName();
}

} // namespace

QStringList InstanceGuardPlaces()
{
    QStringList places;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        places << QDir(runtime).filePath(GuardName);
    places << QDir(FallbackFolder()).filePath(GuardName);
    return places;
}

bool PreviousInstance()
{
    static InstanceGuard *const guard = [] {
        const QStringList places = InstanceGuardPlaces();
        for (const QString &place : places) {
            // The fallback folder is made as Qt makes it for a session
            // without a runtime folder; the session's own is never made.
            if (&place == &places.last())
                mkdir(QFile::encodeName(FallbackFolder()).constData(), S_IRWXU);
            auto *g = new InstanceGuard(place);
            if (g->Usable())
                return g;
            delete g;
        }
        qCWarning(LockLog, "no usable place; this copy runs without its guard against a second copy");
        return static_cast<InstanceGuard *>(nullptr);
    }();
    static const bool releasedAtEnd = [] {
        if (guard != nullptr) {
            // Every way out: the immediate end, and a return from main
            // through the usual shutdown.
            AtEndProgram([] { guard->Release(); });
            std::atexit([] { guard->Release(); });
        }
        return true;
    }();
    (void)releasedAtEnd;
    return guard != nullptr && guard->PreviousInstance();
}

} // namespace Platform
