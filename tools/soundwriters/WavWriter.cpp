// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soundwriters/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes the lowest bytes of value, least significant first; with bytes 2 only the low 16 bits are
// kept.
void PutLittleEndian(QByteArray &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray WavFile(const std::vector<double> &samples, int sampleRate)
{
    // Two bytes per mono sample, so 1000 samples give 2000 data bytes.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray out("RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus the data, so 2036 for
    // 1000 samples.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, 1, 2); // mono
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    // Byte rate is sampleRate times two bytes, and the next fields are block align 2 and 16 bits
    // per sample.
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate * 2), 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out.append("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (double s : samples) {
        // Clamping first keeps the value in int16 range: 1.5 becomes 32767 and -1.0 becomes
        // -32767.
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        PutLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)), 2);
    }
    return out;
}
