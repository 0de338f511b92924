// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The four season tunes and a short tune for tests, as Standard MIDI Files.
namespace SeasonMusic {

// season 0 spring, 1 summer, 2 autumn, 3 winter.
QByteArray SeasonTune(int season);

// A few piano notes, about a second and a half.
QByteArray ShortTestTune();

} // namespace SeasonMusic
