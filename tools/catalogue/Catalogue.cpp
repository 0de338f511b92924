// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/Catalogue.h"

#include "tools/catalogue/FrameArt.h"
#include "tools/catalogue/IconArt.h"
#include "tools/catalogue/PencilArt.h"
#include "tools/imagewriters/BmpWriter.h"
#include "tools/imagewriters/GifWriter.h"

#include <QDir>

namespace Catalogue {

// Builds the list in a fixed order: one GIF per entry of PencilArt::Pencils, then the four icons,
// the dot bitmap and the six button frames. An entry whose encoding gave no bytes stays in the
// list with an empty array, and WriteAll is what turns it into a failure.
QList<ArtFile> Generate()
{
    QList<ArtFile> files;
    for (const PencilArt::PencilColours &pencil : PencilArt::Pencils()) {
        const QImage img = PencilArt::DrawPencil(pencil);
        files.append({pencil.file, ImageWriters::EncodeGif(img, ImageWriters::ColoursOf(img))});
    }
    files.append({QStringLiteral("hand.ico"), IconArt::HandIcon()});
    files.append({QStringLiteral("hand-pencil.ico"), IconArt::HandPencilIcon()});
    files.append({QStringLiteral("printer.ico"), IconArt::PrinterIcon()});
    files.append({QStringLiteral("filmstrip.ico"), IconArt::FilmStripIcon()});

    // dot.bmp is a single white pixel stored as an 8-bit indexed bitmap; its palette is a 256-step
    // grey ramp where entry i is (i, i, i), so white is entry 255.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::white);
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys.append(qRgb(i, i, i));
    files.append({QStringLiteral("dot.bmp"), ImageWriters::EncodeIndexedBmp(dot, 8, greys)});

    files.append({QStringLiteral("bear1.bmp"), ImageWriters::EncodeTrueColourBmp(FrameArt::DrawBear(false))});
    files.append({QStringLiteral("bear2.bmp"), ImageWriters::EncodeTrueColourBmp(FrameArt::DrawBear(true))});
    files.append({QStringLiteral("arrow1.ico"), FrameArt::ArrowIcon(false)});
    files.append({QStringLiteral("arrow2.ico"), FrameArt::ArrowIcon(true)});
    files.append({QStringLiteral("cross1.bmp"), FrameArt::CrossTileBmp(false)});
    files.append({QStringLiteral("cross2.bmp"), FrameArt::CrossTileBmp(true)});
    return files;
}

bool WriteAll(const QString &folder, QString *failed)
{
    // The result of mkpath is not checked here.
    QDir().mkpath(folder);
    // Generate redraws every picture on each call. The loop stops at the first failure, so files
    // earlier in Generate's order may already be on disk while later ones are not, and *failed
    // names only that one file.
    for (const ArtFile &file : Generate()) {
        if (file.bytes.isEmpty()
            || !ImageWriters::WriteBytes(QDir(folder).filePath(file.name), file.bytes)) {
            if (failed != nullptr)
                *failed = file.name;
            return false;
        }
    }
    return true;
}

} // namespace Catalogue
