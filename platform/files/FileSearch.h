// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The platform's file search: whether a file matching the path exists.
namespace Platform {

// True when path names something other than a folder: a file, or what
// stands in a file's place (a FIFO, a device, a link that cannot be
// followed), which its reader then refuses and says why, rather than it
// being taken for missing. A link to nothing and an empty path match
// nothing.
bool FileFound(const QString &path);

} // namespace Platform
