// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Tells whether an earlier copy of the program runs. The first copy holds
// an advisory lock on a file in a private folder of the user's for as long
// as it lives. The kernel lets go of the lock when the process ends, however
// it ends, so only a live process holding it counts as a running copy:
// whatever else is found at that place (a file of any age or content, a
// folder, a link) never keeps a copy from starting, and a link is never
// followed.
namespace Platform {

class InstanceGuard {
public:
    // Takes the guard at lockPath. Its folder must belong to this user and
    // be closed to others' writing, or the guard is not usable.
    explicit InstanceGuard(const QString &lockPath);
    // Lets go, as Release does.
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    // Whether the place could be used: the guard is held, or another live
    // process holds it.
    bool Usable() const { return held_ >= 0 || previous_; }
    // True when another live process holds the guard.
    bool PreviousInstance() const { return previous_; }
    // Lets go of the guard and removes its file; a folder found at the
    // place is left as it was.
    void Release();

private:
    int OpenPlace(bool &isFile, bool &notAGuard) const;
    bool StillAtPlace(int fd) const;

    int folder_ = -1;
    int held_ = -1;
    bool heldIsFile_ = false;
    bool previous_ = false;
    QByteArray name_;
};

// The places the program's guard may live, in the order tried: the
// session's runtime folder, then a folder of the user's own under the
// temporary folder, as Qt makes for a session without one.
QStringList InstanceGuardPlaces();

// The program's own guard, taken on first call and held to the end; with
// no usable place at all the program runs unguarded rather than not at all.
bool PreviousInstance();

} // namespace Platform
