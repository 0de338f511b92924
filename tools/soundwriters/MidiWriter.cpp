// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soundwriters/MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Writes the low `bytes` bytes, most significant first: 500000 in 3 bytes gives 07 A1 20.
void PutBigEndian(QByteArray &out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The variable-length form uses 7-bit groups, most significant first, with the top bit set on
// every group but the last, so 480 becomes 0x83 0x60; five groups cover any 32-bit value.
void PutVariable(QByteArray &out, std::uint32_t value)
{
    char groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.append(static_cast<char>(groups[--n] | 0x80));
    out.append(groups[0]);
}

char Byte(int value)
{
    return static_cast<char>(value & 0xFF);
}

} // namespace

int MidiWriter::AddTrack()
{
    tracks_.emplace_back();
    return static_cast<int>(tracks_.size()) - 1;
}

void MidiWriter::Add(int track, long tick, int order, QByteArray data)
{
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || tick < 0)
        throw std::invalid_argument("bad track or time");
    // sequence_ counts events across all tracks, so events with equal tick and order keep the
    // order in which they were added.
    tracks_[static_cast<size_t>(track)].push_back({tick, order, sequence_++, std::move(data)});
}

void MidiWriter::Tempo(int track, long tick, double beatsPerMinute)
{
    // The tempo is stored as microseconds per quarter note: 120 bpm gives 500000.
    const auto micros = static_cast<std::uint32_t>(std::lround(60000000.0 / beatsPerMinute));
    QByteArray d("\xFF\x51\x03", 3);
    PutBigEndian(d, micros, 3);
    Add(track, tick, 1, d);
}

void MidiWriter::TimeSignature(int track, long tick, int numerator, int denominator)
{
    // The denominator is stored as a power of two, so 4 becomes 2 and 8 becomes 3; a value that is
    // not a power of two rounds up, so 6 is written as 3.
    int power = 0;
    while ((1 << power) < denominator)
        ++power;
    QByteArray d("\xFF\x58\x04", 3);
    d.append(Byte(numerator)).append(Byte(power)).append(Byte(24)).append(Byte(8));
    Add(track, tick, 1, d);
}

void MidiWriter::TrackName(int track, long tick, const QByteArray &name)
{
    QByteArray d("\xFF\x03", 2);
    PutVariable(d, static_cast<std::uint32_t>(name.size()));
    d.append(name);
    Add(track, tick, 1, d);
}

void MidiWriter::Program(int track, long tick, int channel, int program)
{
    QByteArray d;
    d.append(Byte(0xC0 | channel)).append(Byte(program));
    Add(track, tick, 1, d);
}

void MidiWriter::Controller(int track, long tick, int channel, int controller, int value)
{
    QByteArray d;
    d.append(Byte(0xB0 | channel)).append(Byte(controller)).append(Byte(value));
    Add(track, tick, 1, d);
}

void MidiWriter::Note(int track, long tick, long length, int channel, int key, int velocity)
{
    // Velocity 0 is refused because a note-on with velocity 0 reads as a release.
    if (key < 0 || key > 127 || velocity < 1 || velocity > 127 || length <= 0)
        throw std::invalid_argument("bad note");
    QByteArray on, off;
    on.append(Byte(0x90 | channel)).append(Byte(key)).append(Byte(velocity));
    off.append(Byte(0x80 | channel)).append(Byte(key)).append(Byte(64));
    // The note-on has order 2 and the note-off order 0. A note ending at the tick where the same
    // key starts again is therefore released before it sounds anew.
    Add(track, tick, 2, on);
    Add(track, tick + length, 0, off);
}

QByteArray MidiWriter::Bytes() const
{
    QByteArray out("MThd", 4);
    PutBigEndian(out, 6, 4);
    PutBigEndian(out, 1, 2);
    PutBigEndian(out, static_cast<std::uint32_t>(tracks_.size()), 2);
    PutBigEndian(out, static_cast<std::uint32_t>(division_), 2);
    // Each track is copied by value before sorting, so Bytes stays const and gives the same result
    // when called again. Events are sorted by tick, then order, then sequence, and are written as
    // deltas from the previous event.
    for (std::vector<Event> events : tracks_) {
        std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
            if (a.tick != b.tick)
                return a.tick < b.tick;
            if (a.order != b.order)
                return a.order < b.order;
            return a.sequence < b.sequence;
        });
        QByteArray body;
        long now = 0;
        for (const Event &e : events) {
            PutVariable(body, static_cast<std::uint32_t>(e.tick - now));
            body.append(e.data);
            now = e.tick;
        }
        // The end-of-track event comes with delta 0, right after the last event.
        body.append(QByteArray("\x00\xFF\x2F\x00", 4));
        out.append("MTrk", 4);
        PutBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
        out.append(body);
    }
    return out;
}
