// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>

// A part a page's drawing is drawn with, as the drawing's parts list names
// it: what it is ("roof", "petal"), what it belongs to in the picture
// ("house", "sky", "tree", "hills"), which one of its kind it is (the
// petals of one blossom share it), and a pixel of its white inside.
struct PagePart {
    QString kind;
    QString scene;
    int number = 0;
    QPoint point;
};
