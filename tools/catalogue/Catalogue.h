// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Every catalogue picture, drawn and encoded exactly as it is committed in
// art/. Button frames:
//   bear1.bmp, bear2.bmp     24-bit bitmaps, 56 x 84, no mask (drawn whole)
//   arrow1.ico, arrow2.ico   one 32 x 32 16-colour icon image each; the icon's
//                            AND mask is the frame's transparency
//   cross1.bmp, cross2.bmp   4-bit bitmaps, 24 x 22, no mask
namespace Catalogue {

struct ArtFile {
    QString name;
    QByteArray bytes; // empty if the picture could not be encoded
};

QList<ArtFile> Generate();

// Writes every file into the folder; false (with the failing name in
// *failed) if a picture could not be encoded or written.
bool WriteAll(const QString &folder, QString *failed = nullptr);

} // namespace Catalogue
