// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Byte helpers shared by the bitmap-based writers: Windows files are
// little-endian, and bitmap rows are padded to whole 32-bit words.
namespace ImageWriters {

inline void Put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void Put32(QByteArray &out, quint32 v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline int RowBytes(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

} // namespace ImageWriters
