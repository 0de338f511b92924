// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceGuard.h"

#include "platform/WindowServices.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace Platform {

InstanceGuard::InstanceGuard(const QString &lockPath) : lock_(std::make_unique<QLockFile>(lockPath))
{
    // Only a dead owner makes a lock stale: a copy that has run for hours
    // still holds it.
    lock_->setStaleLockTime(0);
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    if (!lock_->tryLock(0))
        previous_ = lock_->error() == QLockFile::LockFailedError;
}

InstanceGuard::~InstanceGuard() = default;

void InstanceGuard::Release()
{
    if (lock_->isLocked())
        lock_->unlock();
}

QString DefaultInstanceLockPath()
{
    // XDG_RUNTIME_DIR, or Qt's private per-user fallback: never a
    // world-writable folder that another user could squat on.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder + QStringLiteral("/brindolia.lock");
}

bool PreviousInstance()
{
    static InstanceGuard *guard = [] {
        auto *g = new InstanceGuard(DefaultInstanceLockPath());
        AtEndProgram([g] { g->Release(); });
        return g;
    }();
    return guard->PreviousInstance();
}

} // namespace Platform
