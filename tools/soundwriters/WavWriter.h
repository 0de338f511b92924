// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// A mono 16-bit PCM wave file from samples in the range -1 .. 1.
QByteArray WavFile(const std::vector<double> &samples, int sampleRate);
