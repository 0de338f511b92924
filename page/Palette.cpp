// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/Palette.h"

#include <algorithm>
#include <array>

namespace Palette {
namespace {

// Only the first PencilCount entries are pencils. The two after them, with pencil 0, can be named
// as colours but are never offered as pencils.
constexpr std::size_t PencilCount = 14;

// Colours here use FromRgb's layout: red in the low byte, green in the next, blue in the third.
constexpr std::array<Entry, PencilCount + 2> Table{{
    {1, 0x004080, "marrone", "marrone"},
    {2, 0x0080FF, "arancione", "arancione"},
    {3, 0xC00000, "blu", "blu"},
    {4, 0x8080FF, "rosa salmone", "rosa salmone"},
    {5, 0x00FFFF, "giallo", "gialla"},
    {6, 0xE0E0E0, "grigio chiaro", "grigio chiaro"},
    {7, 0x808080, "grigio", "grigia"},
    {8, 0x008080, "verde oliva", "verde oliva"},
    {9, 0xC0C0FF, "rosa chiaro", "rosa chiaro"},
    {10, 0x0000FF, "rosso", "rossa"},
    {11, 0x008000, "verde scuro", "verde scuro"},
    {12, 0x00C000, "verde", "verde"},
    {13, 0xFFFFFF, "bianco", "bianca"},
    {15, 0xFFFFC0, "azzurro chiaro", "azzurro chiaro"},
    {0, 0x000000, "nero", "nera"},
    {0, 0x404040, "grigio scuro", "grigio scuro"},
}};

} // namespace

std::span<const Entry> Entries()
{
    return Table;
}

// These are the first PencilCount entries, leaving out the two at the end.
std::span<const Entry> Pencils()
{
    return std::span<const Entry>(Table).first(PencilCount);
}

const Entry *ForColour(quint32 colour)
{
    // Exact match only: the colour must already be in FromRgb's layout. A colour not in the table
    // gives null.
    const auto found = std::find_if(Table.begin(), Table.end(), [colour](const Entry &e) { return e.colour == colour; });
    return found == Table.end() ? nullptr : &*found;
}

const Entry *ForPencil(int pencil)
{
    // Only the pencils are searched, so a number no pencil has, such as 0, gives null.
    const auto found = std::find_if(Table.begin(), Table.begin() + PencilCount,
                                    [pencil](const Entry &e) { return e.pencil == pencil; });
    return found == Table.begin() + PencilCount ? nullptr : &*found;
}

QRgb ToRgb(quint32 colour)
{
    // The layout is unpacked low byte first. For example, 0x030201 gives red 1, green 2, blue 3.
    // Bits above the third byte are ignored.
    return qRgb(static_cast<int>(colour & 0xff), static_cast<int>((colour >> 8) & 0xff),
                static_cast<int>((colour >> 16) & 0xff));
}

quint32 FromRgb(QRgb rgb)
{
    // This is the inverse of ToRgb, dropping the alpha channel. For example, red 1, green 2, blue
    // 3 gives 0x030201.
    return static_cast<quint32>(qRed(rgb)) | static_cast<quint32>(qGreen(rgb)) << 8
           | static_cast<quint32>(qBlue(rgb)) << 16;
}

} // namespace Palette
