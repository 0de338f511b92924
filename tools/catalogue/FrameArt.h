// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// The two frames of each animated button: at rest and held down.
namespace FrameArt {

// 56 x 84 teddy bear; held down, he smiles with his mouth open.
QImage DrawBear(bool smiling);

// 32 x 32 with transparency: the raised arrow, or the small pressed one.
QImage DrawArrow(bool pressed);
QByteArray ArrowIcon(bool pressed);

// 24 x 22 tile with a plus, raised and red or sunken and green.
QImage DrawCrossTile(bool pressed);
QByteArray CrossTileBmp(bool pressed);

} // namespace FrameArt
