// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageWords.h"

#include "page/PageModel.h"
#include "page/PartKinds.h"

#include <algorithm>

namespace PageWords {
namespace {

// An area of this many visible pixels or more is a large one to the ear,
// and of fewer than SmallArea a small one.
constexpr int LargeArea = 10000;
constexpr int SmallArea = 300;

QString OrOther(QString word)
{
    return word.isEmpty() ? QStringLiteral("di un altro colore") : word;
}

// A part by its name and `colour`, then where it lies if other areas to
// colour share its name; empty for an area of no part.
QString Named(const PageModel &model, int area, QRgb colour)
{
    const PagePart *part = model.PartOf(area);
    if (!part)
        return QString();
    QString words = Part(part->kind, colour);
    if (words.isEmpty())
        return QString();
    if (model.ColourableOfKind(part->kind) > 1)
        words += QStringLiteral(", ") + Location(model, area);
    return words;
}

} // namespace

QString Colour(QRgb rgb)
{
    const Palette::Entry *entry = Palette::ForColour(Palette::FromRgb(rgb));
    return entry ? QString::fromUtf8(entry->colourWord) : QString();
}

QString AreaColour(QRgb rgb)
{
    const Palette::Entry *entry = Palette::ForColour(Palette::FromRgb(rgb));
    return entry ? QString::fromUtf8(entry->areaWord) : QString();
}

QString Pencil(const Palette::Entry &entry)
{
    // "Matita" and "area" are both feminine: the pencil takes the area's word.
    return QStringLiteral("Matita ") + QString::fromUtf8(entry.areaWord);
}

QString CurrentColour(quint32 colour)
{
    return QStringLiteral("Colore attuale: %1").arg(Colour(Palette::ToRgb(colour)));
}

QString Filled(QRgb brush)
{
    return QStringLiteral("Colorata di %1").arg(Colour(brush));
}

QString Filled(const PageModel &model, int area, QRgb brush)
{
    const QString named = Named(model, area, brush);
    return named.isEmpty() ? Filled(brush) : named;
}

QString AlreadyThatColour(QRgb brush)
{
    return QStringLiteral("Già di questo colore: %1").arg(Colour(brush));
}

QString Undone(bool changed)
{
    return changed ? QStringLiteral("Annullato") : QStringLiteral("Niente da annullare");
}

QString Redone(bool changed)
{
    return changed ? QStringLiteral("Ripristinato") : QStringLiteral("Niente da ripristinare");
}

QString Restarted()
{
    return QStringLiteral("Disegno ricominciato");
}

QString Printing()
{
    return QStringLiteral("Stampa del disegno");
}

QString Part(QStringView kind, QRgb colour)
{
    const PartKinds::Kind *found = PartKinds::Find(kind);
    if (!found)
        return {};
    const QString name = QString::fromUtf8(found->name);
    // The area word is the feminine one ("un'area rossa").
    const QString word = found->gender == PartKinds::Gender::Feminine ? AreaColour(colour) : Colour(colour);
    return word.isEmpty() ? name : name + QStringLiteral(", ") + word;
}

QString Place(QPoint p, const QRect &view)
{
    if (view.isEmpty())
        return QString();
    // Thirds of the view; a point outside it belongs to the nearest.
    const int column = std::clamp((p.x() - view.left()) * 3 / view.width(), 0, 2);
    const int row = std::clamp((p.y() - view.top()) * 3 / view.height(), 0, 2);
    static const char *const words[3][3] = {
        {"in alto a sinistra", "in alto", "in alto a destra"},
        {"a sinistra", "al centro", "a destra"},
        {"in basso a sinistra", "in basso", "in basso a destra"},
    };
    return QString::fromLatin1(words[row][column]);
}

QString Location(const PageModel &model, int area)
{
    if (area < 0 || area >= model.AreaCount())
        return QString();
    // Where the area lies as a whole, not where the cursor lands in it. An
    // area round most of the picture (the sky) lies all around it.
    const QRect bounds = model.Bounds(area), view = model.Visible();
    if (3 * bounds.width() >= 2 * view.width() && 3 * bounds.height() >= 2 * view.height())
        return QStringLiteral("tutt'intorno");
    return Place(model.Centre(area), view);
}

QString Area(const PageModel &model, int area)
{
    const QString named = Named(model, area, model.Colour(area));
    if (!named.isEmpty())
        return named;
    const QString word = OrOther(AreaColour(model.Colour(area)));
    const int size = model.VisibleSize(area);
    const QString how = size >= LargeArea ? QStringLiteral(" grande") : size < SmallArea ? QStringLiteral(" piccola") : QString();
    return QStringLiteral("Area %1%2, %3").arg(word, how, Location(model, area));
}

QString UnderCursor(const PageModel &model, QPoint cursor, bool sameArea)
{
    const int area = model.AreaAt(cursor);
    if (area < 0)
        return QString();
    if (sameArea)
        return QStringLiteral("Punto %1, %2").arg(cursor.x()).arg(cursor.y());
    // Its place in Page Down's order, so that two areas alike and near each
    // other sound different, and a listener knows how many there are.
    if (model.IsColourable(area)) {
        const QString said = Area(model, area);
        if (!model.PartOf(area))
            return QStringLiteral("%1, %2 di %3")
                .arg(said)
                .arg(model.ColourableIndex(area) + 1)
                .arg(model.Colourable().size());
        // Of those that sound the same, which one, in Page Down's order.
        int place = 0, alike = 0;
        for (int other : model.Colourable()) {
            if (other != area && Area(model, other) != said)
                continue;
            ++alike;
            if (other == area)
                place = alike;
        }
        return alike > 1 ? QStringLiteral("%1, %2 di %3").arg(said).arg(place).arg(alike) : said;
    }
    // The outline, or a speck too small to colour but by a pixel step.
    const QRgb colour = model.Colour(area);
    const QString where = Place(cursor, model.Visible());
    if ((colour & RGB_MASK) == 0)
        return QStringLiteral("Contorno nero, %1").arg(where);
    return QStringLiteral("Puntino %1, %2").arg(OrOther(Colour(colour)), where);
}

QString NothingThatWay(ArrowRoutes::Direction direction)
{
    const char *way = "in basso";
    switch (direction) {
    case ArrowRoutes::Left:
        way = "a sinistra";
        break;
    case ArrowRoutes::Right:
        way = "a destra";
        break;
    case ArrowRoutes::Up:
        way = "in alto";
        break;
    case ArrowRoutes::Down:
        break;
    }
    return QStringLiteral("Nessuna area da colorare più %1").arg(QLatin1String(way));
}

QString DrawingName()
{
    return QStringLiteral("Disegno da colorare");
}

QString PressActionName()
{
    return QStringLiteral("Colora");
}

QString PressActionDescription()
{
    return QStringLiteral("Colora l'area sotto il cursore");
}

QString NextAreaName()
{
    return QStringLiteral("Area successiva");
}

QString NextAreaDescription()
{
    return QStringLiteral("Porta il cursore sull'area seguente");
}

QString PreviousAreaName()
{
    return QStringLiteral("Area precedente");
}

QString PreviousAreaDescription()
{
    return QStringLiteral("Porta il cursore sull'area precedente");
}

QString DrawingItem()
{
    return QStringLiteral("Disegno");
}

QString PencilsItem()
{
    return QStringLiteral("Matite");
}

QString CommandsItem()
{
    return QStringLiteral("Comandi");
}

QString PencilGroup(const QStringList &colours)
{
    return QStringLiteral("Matite %1").arg(colours.join(QStringLiteral(", ")));
}

QString DrawingPart(QPoint middle, const QRect &view)
{
    return QStringLiteral("Parte %1").arg(Place(middle, view));
}

QString Scene(QStringView scene)
{
    return PartKinds::SceneName(scene);
}

QString SceneSide(QStringView scene, QPoint middle, const QRect &whole)
{
    const QString name = PartKinds::SceneName(scene);
    return name.isEmpty() ? name : QStringLiteral("%1 %2").arg(name, Place(middle, whole));
}

QString Bunch(QStringView kind, QPoint middle, const QRect &view)
{
    QString name;
    if (kind == QLatin1String("petal"))
        name = QStringLiteral("Un fiore");
    else if (const PartKinds::Kind *k = PartKinds::Find(kind))
        name = QString::fromUtf8(k->name);
    return name.isEmpty() ? name : QStringLiteral("%1, %2").arg(name, Place(middle, view));
}

QString PrintItem()
{
    return QStringLiteral("Stampa");
}

QString RestartItem()
{
    return QStringLiteral("Ricomincia");
}

QString BackItem()
{
    return QStringLiteral("Indietro");
}

} // namespace PageWords
