// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/SaveFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>

namespace Platform {
namespace {

// Why writing failed, from the error of the call that failed and, since
// that may be one of many, from the state of the folder and the disk.
SaveFailure Diagnose(const QString &path, qint64 size, int error)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return SaveFailure::NoFolder;
    if (target.isDir())
        return SaveFailure::IsFolder;
    if (error == EROFS || !folder.isWritable())
        return SaveFailure::FolderReadOnly;
    if (target.exists() && !target.isWritable())
        return SaveFailure::FileReadOnly;
    if (error == ENOSPC || error == EDQUOT)
        return SaveFailure::DiskFull;
    const QStorageInfo disk(folder.absoluteFilePath());
    if (disk.isValid() && disk.bytesAvailable() < size)
        return SaveFailure::DiskFull;
    return SaveFailure::Other;
}

} // namespace

SaveFailure SaveFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // Unbuffered, so that a failing write fails in the call that makes it
    // and its error is still there to read.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Diagnose(path, data.size(), errno);
    errno = 0;
    if (file.write(data) != data.size()) {
        const int error = errno;
        file.cancelWriting();
        return Diagnose(path, data.size(), error);
    }
    errno = 0;
    if (!file.commit())
        return Diagnose(path, data.size(), errno);
    return SaveFailure::None;
}

} // namespace Platform
