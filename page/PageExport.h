// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

// The colouring window's picture on its way out, at a grown-up's request:
// a PNG file saved where the save dialog says, or an image on the desktop's
// clipboard. Neither plays a sound.
namespace PageExport {

// "Primavera", "Estate", "Autunno", "Inverno" by season index; "Disegno"
// for a picture of no season.
QString SeasonName(int season);

// The picture as a PNG file whose text names the season (Title) and the
// program with its version (Software).
QByteArray Png(const QImage &picture, int season);

// Asks where to save the picture, starting in the user's pictures folder
// with the season's name, and saves it there. A failed save says why in a
// message box; a failed or cancelled one leaves any file there as it was.
void Save(QWidget *parent, const QImage &picture, int season);

// Puts the picture on the desktop's clipboard.
void Copy(const QImage &picture);

} // namespace PageExport
