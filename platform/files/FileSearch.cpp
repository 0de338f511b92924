// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/FileSearch.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace Platform {

bool FileFound(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st {};
    // stat follows links, so a link to a folder is judged as that folder.
    if (stat(QFile::encodeName(path).constData(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    // Only a link loop counts as found; a missing target fails with another error.
    return errno == ELOOP;
}

} // namespace Platform
