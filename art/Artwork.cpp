// SPDX-License-Identifier: GPL-3.0-or-later
#include "art/Artwork.h"

#include "platform/imaging/Pictures.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QString>

namespace Artwork {
namespace {

QString ArtPath(const QString &file)
{
    return QStringLiteral(":/art/") + file;
}

std::vector<Picture> TwoFrames(const QString &first, const QString &second)
{
    return {Platform::LoadPicture(ArtPath(first)), Platform::LoadPicture(ArtPath(second))};
}

} // namespace

Picture LoadSeasonDrawing(int seasonIndex)
{
    static const char *const files[] = {"spring.bmp", "summer.bmp", "autumn.bmp", "winter.bmp"};
    if (seasonIndex < 0 || seasonIndex > 3)
        return std::make_shared<const QImage>();
    return Platform::LoadPicture(ArtPath(QLatin1String(files[seasonIndex])));
}

std::vector<SeasonPart> LoadSeasonParts(int seasonIndex)
{
    static const char *const files[] = {"spring.parts", "summer.parts", "autumn.parts", "winter.parts"};
    if (seasonIndex < 0 || seasonIndex > 3)
        return {};
    QFile file(ArtPath(QLatin1String(files[seasonIndex])));
    // A few hundred lines at most; anything far larger is not ours.
    constexpr qint64 Limit = 64 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > Limit)
        return {};
    return ReadSeasonParts(file.readAll());
}

std::vector<SeasonPart> ReadSeasonParts(const QByteArray &text)
{
    // kind scene number x y
    static const QRegularExpression line(
        QStringLiteral("^([a-z]+(?:-[a-z]+)*) (house|sky|tree|hills) ([1-9][0-9]{0,3}) ([0-9]{1,4}) ([0-9]{1,4})$"));
    std::vector<SeasonPart> parts;
    for (const QByteArray &raw : text.split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(raw));
        // One line out of place and the list is not trusted at all: a part
        // misnamed is worse than none.
        if (!m.hasMatch())
            return {};
        parts.push_back({m.captured(1), m.captured(2), m.captured(3).toInt(),
                         QPoint(m.captured(4).toInt(), m.captured(5).toInt())});
    }
    return parts;
}

Picture LoadPencil(int controlNumber)
{
    return Platform::LoadPicture(ArtPath(QStringLiteral("pencil%1.gif").arg(controlNumber)));
}

Picture LoadBlackPencil()
{
    return Platform::LoadPicture(ArtPath(QStringLiteral("pencil-black.gif")));
}

Picture LoadPrinter()
{
    // The icon holds six images; the button's box shows a 32 x 32 one, and
    // the first of that size is the one with 256 colours.
    QImageReader reader(ArtPath(QStringLiteral("printer.ico")));
    do {
        QImage image = reader.read();
        if (image.size() == QSize(32, 32))
            return std::make_shared<const QImage>(std::move(image));
    } while (reader.jumpToNextImage());
    return std::make_shared<const QImage>();
}

Picture LoadDot()
{
    return Platform::LoadPicture(ArtPath(QStringLiteral("dot.bmp")));
}

QCursor PointingHand()
{
    // Decoded once: every season button, pencil and the store use it. Kept
    // to the end, past the application object its pixmap belongs with.
    // The tip of the raised index finger is where the pointer points.
    static const QCursor *hand =
        new QCursor(Platform::LoadPointer(ArtPath(QStringLiteral("hand.ico")), QPoint(9, 0)));
    return *hand;
}

QIcon FilmStrip()
{
    // Decoded once for the program and every window that carries it.
    static const QIcon *icon = new QIcon(Platform::LoadIcon(ArtPath(QStringLiteral("filmstrip.ico"))));
    return *icon;
}

std::vector<Picture> BearFrames()
{
    return TwoFrames(QStringLiteral("bear1.bmp"), QStringLiteral("bear2.bmp"));
}

std::vector<Picture> ArrowFrames()
{
    return TwoFrames(QStringLiteral("arrow1.ico"), QStringLiteral("arrow2.ico"));
}

std::vector<Picture> CrossTileFrames()
{
    return TwoFrames(QStringLiteral("cross1.bmp"), QStringLiteral("cross2.bmp"));
}

} // namespace Artwork
