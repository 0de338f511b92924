// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The program's icon in the desktop's icon theme (hicolor): the window
// icon's film strip, pixel for pixel at 16 and 32, and at the larger sizes
// and as a scalable picture drawn as shapes from the 32-pixel layout, so a
// menu or a software centre shows the very icon the windows carry.
namespace ThemeIcons {

struct ThemeFile {
    QString path;     // inside the theme folder, e.g. "48x48/apps/brindolia.png"
    QByteArray bytes; // empty if the picture could not be encoded
};

// The square sizes written as PNG files.
QList<int> Sizes();

// The picture at one of those sizes: the window icon's own image at 16 and
// 32, the shapes at any other.
QImage Draw(int size);

// The 32-pixel picture's shapes painted on a square of any size.
QImage DrawShapes(int size);

// The same shapes as an SVG document.
QString Svg();

QList<ThemeFile> Generate();

// Writes every file under the theme folder; false (with the failing path
// in *failed) if a picture could not be encoded or written.
bool WriteAll(const QString &folder, QString *failed = nullptr);

} // namespace ThemeIcons
