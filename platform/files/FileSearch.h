// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The platform's file search: whether a file matching the path exists.
namespace Platform {

// True when path names an existing file (not a folder). An empty path
// matches nothing.
bool FileFound(const QString &path);

} // namespace Platform
