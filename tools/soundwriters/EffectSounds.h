// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The short wave effects: 16-bit PCM, mono, under a second each.
namespace EffectSounds {

inline constexpr int SampleRate = 22050;

QByteArray Exit();      // suoni/esci.wav: two soft falling chimes
QByteArray Flop();      // suoni/FLOP.wav: a round little drop
QByteArray Confirm();   // suoni/conferma.wav: a bright rising arpeggio
QByteArray Step();      // suoni/passo.wav: a short soft tick, the scan's step
QByteArray ScanStart(); // suoni/avvio.wav: a gentle rising glide
QByteArray ScanStop();  // suoni/fine.wav: the same glide falling

} // namespace EffectSounds
