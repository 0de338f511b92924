// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/imaging/Pictures.h"

#include <QImageReader>
#include <QPixmap>

namespace Platform {

// The reader's result is wrapped even when it failed, so a missing or undecodable file still gives
// a non-null pointer to an empty image.
Picture LoadPicture(const QString &path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    return std::make_shared<const QImage>(std::move(image));
}

QCursor LoadPointer(const QString &path, QPoint hotSpot)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

QIcon LoadIcon(const QString &path)
{
    QIcon icon;
    QImageReader reader(path);
    // The image is read before the reader is asked to move on, so a file with one image still
    // gives one pixmap; frames that cannot be decoded are skipped.
    do {
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

} // namespace Platform
