// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/ThemeIcons.h"

#include "tools/catalogue/IconArt.h"
#include "tools/imagewriters/BmpWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <algorithm>

namespace ThemeIcons {
namespace {

// Every layout coordinate is in this 32-unit space: DrawShapes scales it by size / Grid, and Svg
// writes it unscaled under a viewBox of Grid by Grid.
constexpr int Grid = 32; // the shapes are those of the 32-pixel picture

// One picture frame of the strip; the gradient runs from `from` in colour light to `to` in colour
// full.
struct Frame {
    QRectF rect; // cut to the picture
    QPointF from, to;
    QRgb light, full;
};

struct Shapes {
    QRectF film;
    QList<QRectF> holes;
    QList<Frame> frames;
};

// Builds the strip in Grid units from IconArt's layout at 32 pixels, so that DrawShapes and Svg
// draw the same shapes. The film spans columns left to right inclusive, hence its width of right +
// 1 - left.
Shapes Layout()
{
    const IconArt::FilmStripLayout l = IconArt::FilmStripAt(Grid);
    Shapes s;
    s.film = QRectF(l.left, 0, l.right + 1 - l.left, Grid);
    // Centres each hole in its band: a band of 6 and a hole of 2 give an inset of (6 - 2) / 2 = 2.
    const int inset = (l.band - l.hole) / 2;
    for (int y = l.holeTop; y < Grid; y += l.pitch) {
        // A hole that starts near the bottom is cut short at Grid, so no hole runs off the
        // picture.
        const int h = std::min(l.hole, Grid - y);
        // One hole in the left band and its mirror in the right band, each inset from the film's
        // outer edge.
        s.holes << QRectF(l.left + inset, y, l.hole, h) << QRectF(l.right + 1 - inset - l.hole, y, l.hole, h);
    }
    // The pixel picture shades by the steps across plus the steps down, so
    // the gradient runs at 45 degrees from the centre of the top-left pixel
    // and reaches the full colour at the centre of the bottom-right one.
    const double half = ((l.frameRight - l.frameLeft) + (l.frameHeight - 1)) / 2.0;
    const QList<QColor> colours = IconArt::FilmFrameColours();
    for (qsizetype f = 0; f < colours.size(); ++f) {
        // Frames are stacked downward from firstTop, each frameHeight + gap below the one before.
        const int top = l.firstTop + int(f) * (l.frameHeight + l.gap);
        const QRectF whole(l.frameLeft, top, l.frameRight + 1 - l.frameLeft, l.frameHeight);
        const QPointF from(l.frameLeft + 0.5, top + 0.5);
        // Intersecting with the 0..Grid square clips a frame that reaches past the picture. Shade
        // 0 gives the light colour at the top-left and shade 1 the full colour at the
        // bottom-right.
        s.frames.append({whole & QRectF(0, 0, Grid, Grid), from, from + QPointF(half, half),
                         IconArt::FilmFrameShade(colours[f], 0), IconArt::FilmFrameShade(colours[f], 1)});
    }
    return s;
}

QString Number(double v)
{
    return QString::number(v, 'g', 6);
}

QString Colour(QRgb c)
{
    return QColor(c).name(QColor::HexRgb);
}

QString RectPath(const QRectF &r)
{
    // An SVG path for one rectangle: move to the top-left, then horizontal, vertical and
    // horizontal lines, then close. QRectF's right() and bottom() are left + width and top +
    // height, so the path covers the whole rect.
    return QStringLiteral("M%1 %2H%3V%4H%1Z")
        .arg(Number(r.left()), Number(r.top()), Number(r.right()), Number(r.bottom()));
}

// Encodes the image to PNG in memory. On failure it returns an empty array, which WriteAll treats
// as a file that could not be made.
QByteArray Png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

QList<int> Sizes()
{
    return {16, 32, 48, 64, 128, 256};
}

QImage Draw(int size)
{
    // At 16 and 32 the window icon's own pixel picture is used; every other size scales the
    // shapes.
    return size == 16 || size == Grid ? IconArt::DrawFilmStrip(size) : DrawShapes(size);
}

QImage DrawShapes(int size)
{
    const Shapes s = Layout();
    // At 48 the scale is 1.5, so an edge at 5 units lands at 7.5 and qRound makes it 8.
    const double scale = double(size) / Grid;
    // Edges fall on whole pixels, so the strip stays crisp where the scale
    // is not whole (48 is 1.5 times 32); only the shading is smooth.
    const auto snapped = [scale](const QRectF &r) {
        return QRectF(QPointF(qRound(r.left() * scale), qRound(r.top() * scale)),
                      QPointF(qRound(r.right() * scale), qRound(r.bottom() * scale)));
    };
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QPainterPath film;
    // The holes lie inside the film rect, and odd-even filling leaves them unfilled, so they stay
    // transparent.
    film.setFillRule(Qt::OddEvenFill);
    film.addRect(snapped(s.film));
    for (const QRectF &hole : s.holes)
        film.addRect(snapped(hole));
    p.fillPath(film, QColor(IconArt::FilmColour));
    for (const Frame &f : s.frames) {
        // The gradient ends are scaled but not snapped, so the shading stays smooth while the
        // filled rect has whole-pixel edges.
        QLinearGradient shade(f.from * scale, f.to * scale);
        shade.setColorAt(0, QColor(f.light));
        shade.setColorAt(1, QColor(f.full));
        p.fillRect(snapped(f.rect), shade);
    }
    p.end();
    // Converts from the premultiplied format used for painting to straight ARGB before the picture
    // is encoded.
    return img.convertToFormat(QImage::Format_ARGB32);
}

QString Svg()
{
    const Shapes s = Layout();
    QString out;
    QTextStream t(&out);
    t << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Grid << "\" height=\"" << Grid
      << "\" viewBox=\"0 0 " << Grid << ' ' << Grid << "\">\n"
      << "  <title>Brindolia</title>\n"
      << "  <defs>\n";
    // The gradients are named frame0, frame1, ... by frame index; the rects below refer to them
    // with the same index.
    for (qsizetype i = 0; i < s.frames.size(); ++i) {
        const Frame &f = s.frames[i];
        t << "    <linearGradient id=\"frame" << i << "\" gradientUnits=\"userSpaceOnUse\" x1=\""
          << Number(f.from.x()) << "\" y1=\"" << Number(f.from.y()) << "\" x2=\"" << Number(f.to.x())
          << "\" y2=\"" << Number(f.to.y()) << "\">\n"
          << "      <stop offset=\"0\" stop-color=\"" << Colour(f.light) << "\"/>\n"
          << "      <stop offset=\"1\" stop-color=\"" << Colour(f.full) << "\"/>\n"
          << "    </linearGradient>\n";
    }
    // The even-odd fill rule matches the OddEvenFill of DrawShapes, so the hole rectangles are cut
    // out of the film.
    t << "  </defs>\n"
      << "  <path fill=\"" << Colour(IconArt::FilmColour) << "\" fill-rule=\"evenodd\" d=\"" << RectPath(s.film);
    for (const QRectF &hole : s.holes)
        t << ' ' << RectPath(hole);
    t << "\"/>\n";
    for (qsizetype i = 0; i < s.frames.size(); ++i) {
        const QRectF &r = s.frames[i].rect;
        t << "  <rect x=\"" << Number(r.x()) << "\" y=\"" << Number(r.y()) << "\" width=\"" << Number(r.width())
          << "\" height=\"" << Number(r.height()) << "\" fill=\"url(#frame" << i << ")\"/>\n";
    }
    t << "</svg>\n";
    return out;
}

QList<ThemeFile> Generate()
{
    QList<ThemeFile> files;
    for (int size : Sizes())
        files.append({QStringLiteral("%1x%1/apps/brindolia.png").arg(size), Png(Draw(size))});
    files.append({QStringLiteral("scalable/apps/brindolia.svg"), Svg().toUtf8()});
    return files;
}

bool WriteAll(const QString &folder, QString *failed)
{
    for (const ThemeFile &file : Generate()) {
        const QString path = QDir(folder).filePath(file.path);
        // Stops at the first file whose bytes are empty, whose folder cannot be made, or whose
        // write fails. Files written before it stay on disk.
        if (file.bytes.isEmpty() || !QDir().mkpath(QFileInfo(path).path())
            || !ImageWriters::WriteBytes(path, file.bytes)) {
            if (failed != nullptr)
                *failed = file.path;
            return false;
        }
    }
    return true;
}

} // namespace ThemeIcons
