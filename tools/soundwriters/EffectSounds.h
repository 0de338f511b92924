// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The short wave effects: 16-bit PCM, mono, under a second each.
namespace EffectSounds {

inline constexpr int SampleRate = 22050;

QByteArray Exit();    // suoni/esci.wav: two soft falling chimes
QByteArray Flop();    // suoni/FLOP.wav: a round little drop
QByteArray Confirm(); // suoni/conferma.wav: a bright rising arpeggio

} // namespace EffectSounds
