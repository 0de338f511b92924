// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/FileSearch.h"

#include <QFileInfo>

namespace Platform {

bool FileFound(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace Platform
