// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>
#include <QString>
#include <QStringView>
#include <span>

// The parts the season drawings are drawn with, in the Italian a young
// child uses for them. Each name carries its article: the definite one for
// a part a page has once ("Il tetto"), the indefinite for one of several
// ("Una finestra"). Its gender lets a colour agree with it ("Il tetto,
// rosso"; "La porta, rossa"). The ids are the kinds of the drawings' parts
// lists; the scenes are what the parts belong to in the picture.
class PartKinds {
public:
    enum class Gender { Masculine, Feminine };

    struct Kind {
        const char *id; // "roof"
        const char *name; // "Il tetto"
        Gender gender;
    };

    static std::span<const Kind> All();
    // The kind of an id; null for one the table does not hold.
    static const Kind *Find(QStringView id);

    // What a scene is called, for a group of its parts: "La casa", "Il
    // cielo", "L'albero", "Le colline"; empty for an unknown scene.
    static QString SceneName(QStringView scene);
};
