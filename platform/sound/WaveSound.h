// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The wave-playing entry point the handlers call.
inline constexpr unsigned SND_ASYNC = 0x0001;

// Starts the named wave file and returns at once with a success flag, which
// every caller ignores.
bool sndPlaySound(const char *soundName, unsigned flags);
