// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AniPushButton;
class ImageControl;

// The hidden picture store: four image controls holding the season
// drawings at full size, shown only as thumbnails on a form nobody sees.
// It is loaded on first use and kept until the program ends.
class Form2 : public QWidget {
    Q_OBJECT

public:
    // Loads the store the first time (all four drawings at once) and hands
    // out the same store every time after.
    static Form2 *Get();

    // Season index + 1: spring, summer, autumn, winter.
    ImageControl *Image1 = nullptr;
    ImageControl *Image2 = nullptr;
    ImageControl *Image3 = nullptr;
    ImageControl *Image4 = nullptr;

    // An animated button that stays invisible and has no handler.
    AniPushButton *AniPushButton3 = nullptr;

private:
    Form2();
};
