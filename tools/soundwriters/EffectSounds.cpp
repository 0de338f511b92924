// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soundwriters/EffectSounds.h"

#include "tools/soundwriters/WavWriter.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace EffectSounds {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

std::vector<double> Silence(double seconds)
{
    // The length is seconds times the sample rate, truncated: 0.75 s gives 16537 samples.
    return std::vector<double>(static_cast<size_t>(seconds * SampleRate), 0.0);
}

// A bell-like tone: a few partials with a soft attack and an exponential fade.
void AddChime(std::vector<double> &out, double start, double frequency, double length, double level)
{
    // Chimes are mixed in with +=, so overlapping ones add up, and samples that would land past
    // the buffer's end are skipped.
    const auto first = static_cast<size_t>(start * SampleRate);
    const auto count = static_cast<size_t>(length * SampleRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double attack = std::min(1.0, t / 0.006);
        // The exponential decay is multiplied by a 30 ms ramp that reaches zero exactly at the
        // chime's end, so the chime stops without a click.
        const double fade = std::exp(-t * 6.0) * std::min(1.0, (length - t) / 0.03);
        const double tone = std::sin(TwoPi * frequency * t) + 0.35 * std::sin(TwoPi * 2.0 * frequency * t)
                            + 0.12 * std::sin(TwoPi * 3.0 * frequency * t) * std::exp(-t * 10.0);
        // 1.47 is the sum of the partial amplitudes, 1 + 0.35 + 0.12, so the peak stays within
        // level.
        out[first + i] += level * attack * fade * tone / 1.47;
    }
}

// A soft tone gliding from one pitch to another, smoothly in and out.
std::vector<double> Glide(double from, double to, double length, double level)
{
    std::vector<double> s = Silence(length);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The pitch moves geometrically, so from 392 to 784 it passes about 554.4 Hz half way. The
        // phase is accumulated sample by sample, which keeps the changing pitch continuous.
        const double frequency = from * std::pow(to / from, t / length);
        phase += TwoPi * frequency / SampleRate;
        const double envelope = std::sin(std::numbers::pi * t / length);
        // The squared sine envelope is zero at both ends, and dividing by 1.25 bounds the two
        // partials (1 + 0.25) to level.
        s[i] = level * envelope * envelope * (std::sin(phase) + 0.25 * std::sin(2.0 * phase)) / 1.25;
    }
    return s;
}

} // namespace

QByteArray Exit()
{
    std::vector<double> s = Silence(0.75);
    AddChime(s, 0.0, 783.99, 0.40, 0.5);  // G5
    // The second chime starts while the first still rings and ends at 0.75 s, the buffer's end.
    AddChime(s, 0.20, 523.25, 0.55, 0.5); // C5
    return WavFile(s, SampleRate);
}

QByteArray Flop()
{
    std::vector<double> s = Silence(0.22);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The pitch falls quickly, like a drop landing in water.
        const double frequency = 180.0 + 520.0 * std::exp(-t * 28.0);
        phase += TwoPi * frequency / SampleRate;
        const double attack = std::min(1.0, t / 0.004);
        const double fade = std::exp(-t * 18.0) * std::min(1.0, (0.22 - t) / 0.02);
        s[i] = 0.6 * attack * fade * std::sin(phase);
    }
    return WavFile(s, SampleRate);
}

QByteArray Confirm()
{
    std::vector<double> s = Silence(0.7);
    const double notes[] = {523.25, 659.25, 783.99, 1046.50}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        AddChime(s, 0.07 * i, notes[i], i == 3 ? 0.49 : 0.3, 0.32);
    return WavFile(s, SampleRate);
}

QByteArray Step()
{
    // Quiet and short: heard every step, for minutes on end.
    std::vector<double> s = Silence(0.12);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double attack = std::min(1.0, t / 0.002);
        const double fade = std::exp(-t * 70.0) * std::min(1.0, (0.12 - t) / 0.01);
        const double tone = std::sin(TwoPi * 1320.0 * t) + 0.4 * std::sin(TwoPi * 1980.0 * t);
        // 1.4 is the sum of the two partial amplitudes, 1 + 0.4.
        s[i] = 0.22 * attack * fade * tone / 1.4;
    }
    return WavFile(s, SampleRate);
}

QByteArray ScanStart()
{
    return WavFile(Glide(392.0, 784.0, 0.4, 0.35), SampleRate); // G4 up to G5
}

QByteArray ScanStop()
{
    return WavFile(Glide(784.0, 392.0, 0.4, 0.35), SampleRate);
}

} // namespace EffectSounds
