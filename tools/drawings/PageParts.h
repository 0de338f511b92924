// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <vector>

// What a page is drawn with, part by part, so that the program can name the
// area a child is colouring. The drawing code adds each part as it draws
// it, with a point inside its white; once the page is finished, Finish ties
// every white area the colouring window shows to exactly one part, and
// refuses a page where a part was covered, two parts share an area, or a
// large area belongs to no part.
class PageParts {
public:
    struct Part {
        QByteArray kind;  // "roof", "petal", "snowflake" ...
        QByteArray scene; // what it belongs to in the picture: house, sky, tree or hills
        int number;       // which one of its kind: petals of one blossom, halves of one leaf share it
        QPoint point;     // a pixel of the part's white in the window's view
    };

    // The page's pixels the colouring window shows.
    static QRect View() { return {25, 25, 503, 431}; }
    // Areas this large in view are parts a child colours; any smaller left
    // over is a speck.
    static constexpr int LargeArea = 20;

    // Starts a new part of a kind and gives its number (1, 2, ...).
    int Begin(const char *kind);
    // A white area of the part last begun of that kind.
    void Add(const char *kind, const char *scene, QPointF inside);
    // Begin and Add in one, for a part of a single area.
    void AddPart(const char *kind, const char *scene, QPointF inside);

    // Ties the parts to the finished page's white areas; false, with the
    // reason, when they do not fit it. Parts that do not show in the view
    // are dropped, and every small area left over becomes a speck.
    bool Finish(const QImage &page, QString *why);
    const std::vector<Part> &Parts() const { return parts_; }

    // The parts as a text file for the program: comment lines, then
    // "kind scene number x y" a line.
    QByteArray Encode(const QString &pictureName) const;

private:
    std::vector<Part> parts_;
    std::vector<QPointF> seeds_;
    std::vector<std::pair<QByteArray, int>> counters_;
};
