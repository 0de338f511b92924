// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShortPath.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace Platform {

unsigned GetShortPathName(const char *longPath, char *buffer, unsigned bufferLength)
{
    if (longPath == nullptr || *longPath == '\0')
        return 0;
    const QByteArray path(longPath);
    // A double quote or control character is refused, because quoting cannot hold it: a"b gives 0.
    for (const char c : path) {
        if (c == '"' || static_cast<unsigned char>(c) < 0x20)
            return 0;
    }
    if (!QFileInfo::exists(QFile::decodeName(path)))
        return 0;
    const QByteArray quoted = '"' + path + '"';
    const auto length = static_cast<unsigned>(quoted.size());
    // Sizes count both quotes: /tmp/a b has 8 characters and 10 quoted. A buffer under 11 gets 11
    // back; a larger one gets 10.
    if (buffer == nullptr || length + 1 > bufferLength)
        return length + 1;
    std::memcpy(buffer, quoted.constData(), length + 1);
    return length;
}

} // namespace Platform
