// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PartKinds.h"


#include <algorithm>
#include <array>

namespace {

using enum PartKinds::Gender;

// Find searches this table in order and takes the first id that matches exactly, letter case
// included; each gender agrees with the article of its name, so a colour word can follow it.
constexpr std::array<PartKinds::Kind, 21> Table{{
    {"sky", "Il cielo", Masculine},
    // Sky that the tree's limbs or crown close off from the rest.
    {"sky-piece", "Un pezzo di cielo", Masculine},
    {"cloud", "Una nuvola", Feminine},
    {"sun", "Il sole", Masculine},
    {"ray", "Un raggio del sole", Masculine},
    {"snowflake", "Un fiocco di neve", Masculine},
    {"wall", "Il muro della casa", Masculine},
    {"roof", "Il tetto", Masculine},
    {"window", "Una finestra", Feminine},
    {"door", "La porta", Feminine},
    {"trunk", "Il tronco", Masculine},
    {"crown", "La chioma dell'albero", Feminine},
    {"petal", "Un petalo", Masculine},
    {"apple", "Una mela", Feminine},
    {"leaf-branch", "Una foglia sul ramo", Feminine},
    {"leaf-falling", "Una foglia che cade", Feminine},
    {"leaf-ground", "Una foglia a terra", Feminine},
    {"front-hill", "La collina davanti", Feminine},
    {"back-hill", "La collina dietro", Feminine},
    {"ground", "La terra", Feminine},
    // A little white caught in a line, where lines meet or petals part.
    {"speck", "Un puntino", Masculine},
}};

// A scene's id, as it appears in an area's scene, and the name shown for a group of its parts.
struct Scene {
    const char *id;
    const char *name;
};

// An id missing here gets an empty name from SceneName.
constexpr std::array<Scene, 4> Scenes{{
    {"house", "La casa"},
    {"sky", "Il cielo"},
    {"tree", "L'albero"},
    {"hills", "Le colline"},
}};

} // namespace

std::span<const PartKinds::Kind> PartKinds::All()
{
    return Table;
}

const PartKinds::Kind *PartKinds::Find(QStringView id)
{
    const auto kinds = All();
    // Compares the UTF-16 view against the Latin-1 id without building a QString.
    const auto found = std::find_if(kinds.begin(), kinds.end(),
                                    [id](const Kind &k) { return id == QLatin1StringView(k.id); });
    // The pointer points into the static table, so it stays valid for the whole run.
    return found == kinds.end() ? nullptr : &*found;
}

QString PartKinds::SceneName(QStringView scene)
{
    // Linear search over the four scenes; the names are read as UTF-8 into a new QString.
    for (const Scene &s : Scenes)
        if (scene == QLatin1StringView(s.id))
            return QString::fromUtf8(s.name);
    return {};
}
