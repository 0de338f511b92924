// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The coloured pencils of the palette, all one drawing in 202 x 44 pixels.
namespace PencilArt {

struct PencilColours {
    QString file;
    QRgb main;
    QRgb light;
    QRgb dark;
    bool outlined; // pale pencils need a black edge to stand out from the white
};

// The fourteen palette pencils in control order, then the black one.
QList<PencilColours> Pencils();

QImage DrawPencil(const PencilColours &colours);

} // namespace PencilArt
