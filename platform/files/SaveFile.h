// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole file at a person's request, all or nothing.
namespace Platform {

// Why a file was not written.
enum class SaveFailure {
    None,
    NoFolder,       // the folder does not exist
    IsFolder,       // the name is a folder's
    FileReadOnly,   // a file of that name exists and may not be replaced
    FolderReadOnly, // nothing may be written in the folder
    DiskFull,       // no room left on its disk
    Other,
};

// Writes `data` as the file at `path`, replacing a file of that name: the
// data goes to a new file beside it, which takes the name only once it is
// complete, so that a failure leaves whatever was there before as it was,
// and no part of the new file behind.
SaveFailure SaveFile(const QString &path, const QByteArray &data);

} // namespace Platform
