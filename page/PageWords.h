// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/ArrowRoutes.h"
#include "page/Palette.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QStringView>

class PageModel;

// Everything the program says, in Italian, about the page, the pencils and
// the items one-switch scanning highlights: to a screen reader, as
// accessible names and descriptions, and as the scan's names. A wording is
// changed here and nowhere else.
namespace PageWords {

// Colours. "rosso" for a colour on its own (the current colour, a fill),
// "rossa" for an area; empty for a colour that has no name.
QString Colour(QRgb rgb);
QString AreaColour(QRgb rgb);
// A pencil, as it is named and scanned: "Matita rossa".
QString Pencil(const Palette::Entry &entry);
// The indicator's name, said when a pencil is chosen: "Colore attuale: rosso".
QString CurrentColour(quint32 colour);

// What a fill, a restart, the print button, Ctrl+Z and Ctrl+Y did. A fill
// of a part of the drawing is told by the part's name and its new colour
// ("Il tetto, rosso"); of anything else, by the colour ("Colorata di rosso").
QString Filled(QRgb brush);
QString Filled(const PageModel &model, int area, QRgb brush);
QString AlreadyThatColour(QRgb brush);
QString Undone(bool changed);
QString Redone(bool changed);
QString Restarted();
QString Printing();

// A part of the drawing by its name and then `colour`, agreeing with it:
// "Il tetto, bianco", "Una mela, rossa"; the name alone for a colour with
// no name, and empty for a kind the parts' table does not hold.
QString Part(QStringView kind, QRgb colour);

// Where a point lies in the view, by thirds: "in alto a sinistra".
QString Place(QPoint p, const QRect &view);
// Where an area lies as a whole: by its middle, or "tutt'intorno" for one
// round most of the view.
QString Location(const PageModel &model, int area);
// An area to colour: by the part of the drawing it is, then its colour,
// then where it lies when other parts share its name ("Il tetto, bianco";
// "Una foglia a terra, gialla, in basso a destra"); an area of no part by
// its colour, size and place ("Area bianca grande, al centro").
QString Area(const PageModel &model, int area);
// What lies under the cursor: an area to colour as Area() tells it, with
// its place among those that would sound the same ("Un petalo, bianco, in
// basso a destra, 2 di 4"), or for an area of no part its place in Page
// Down's order ("Area bianca grande, al centro, 3 di 38"); the outline or a
// speck; the pixel ("Punto 120, 85") when a pixel step stayed in the same
// area.
QString UnderCursor(const PageModel &model, QPoint cursor, bool sameArea);
// An arrow that finds nothing that way.
QString NothingThatWay(ArrowRoutes::Direction direction);

// The drawing, to assistive technology: its name and its actions.
QString DrawingName();
QString PressActionName();
QString PressActionDescription();
QString NextAreaName();
QString NextAreaDescription();
QString PreviousAreaName();
QString PreviousAreaDescription();

// The colouring window's groups and commands, as scanned and named.
QString DrawingItem();
QString PencilsItem();
QString CommandsItem();
// A group of pencils by their colours: "Matite marrone, arancione".
QString PencilGroup(const QStringList &colours);
// A part of the drawing, by where it lies: "Parte in alto a sinistra".
QString DrawingPart(QPoint middle, const QRect &view);
// A scene of the drawing, all its parts: "La casa"; empty for an unknown
// scene.
QString Scene(QStringView scene);
// The parts of a scene on one side of it, by where they lie in what they
// were cut from: "Le colline a sinistra"; empty for an unknown scene.
QString SceneSide(QStringView scene, QPoint middle, const QRect &whole);
// The parts of a kind that go together, by where they lie in the view: a
// blossom's petals, "Un fiore, in alto a destra"; of another kind, by its
// name ("Una foglia, in basso"); empty for an unknown kind.
QString Bunch(QStringView kind, QPoint middle, const QRect &view);
QString PrintItem();
QString RestartItem();
QString BackItem();

} // namespace PageWords
