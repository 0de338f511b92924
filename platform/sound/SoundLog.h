// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Why nothing is heard: the sound module, the effects, the sound server,
// the music's output, FluidSynth and its SoundFont, the music files. Silent
// unless turned on, for instance with QT_LOGGING_RULES="brindolia.*=true".
Q_DECLARE_LOGGING_CATEGORY(SoundLog)
