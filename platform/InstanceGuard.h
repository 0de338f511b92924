// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Tells whether an earlier copy of the program runs. The first copy holds a
// lock file in the user's private runtime folder for as long as it lives; a
// lock left behind by a copy that was killed names a dead process and is
// taken over, so a crash never jams the next start.
namespace Platform {

class InstanceGuard {
public:
    explicit InstanceGuard(const QString &lockPath);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    // True when another live process holds the lock.
    bool PreviousInstance() const { return previous_; }
    void Release();

private:
    std::unique_ptr<QLockFile> lock_;
    bool previous_ = false;
};

// Default lock: <runtime folder>/brindolia.lock.
QString DefaultInstanceLockPath();

// The program's own guard, taken on first call and held to the end.
bool PreviousInstance();

} // namespace Platform
