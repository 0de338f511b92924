// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/imaging/Picture.h"

#include <QCursor>
#include <QIcon>
#include <QString>

// Picture loading: BMP, GIF and ICO data from the program's embedded
// resources (or any path Qt can read). Loading never fails loudly: a
// resource that is missing or cannot be decoded gives an empty picture,
// which every control draws as nothing.
namespace Platform {

// A new picture object holding the file's first image.
Picture LoadPicture(const QString &path);

// An icon file as a mouse pointer; the standard arrow if it cannot be read.
// The hot spot is the point given (icon files carry none).
QCursor LoadPointer(const QString &path, QPoint hotSpot);

// An icon file with all its images, for window and program icons.
QIcon LoadIcon(const QString &path);

} // namespace Platform
