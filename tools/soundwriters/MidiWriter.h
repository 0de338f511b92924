// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// Builds a Standard MIDI File (format 1) from timed events, track by track.
class MidiWriter {
public:
    explicit MidiWriter(int ticksPerQuarter = 480) : division_(ticksPerQuarter) {}

    int Division() const { return division_; }

    // Returns the new track's number; track 0 is usually the tempo track.
    int AddTrack();
    void Tempo(int track, long tick, double beatsPerMinute);
    void TimeSignature(int track, long tick, int numerator, int denominator);
    void TrackName(int track, long tick, const QByteArray &name);
    void Program(int track, long tick, int channel, int program);
    void Controller(int track, long tick, int channel, int controller, int value);
    void Note(int track, long tick, long length, int channel, int key, int velocity);

    QByteArray Bytes() const;

private:
    struct Event {
        long tick;
        int order; // at the same tick: releases first, then settings, then notes
        long sequence;
        QByteArray data;
    };
    void Add(int track, long tick, int order, QByteArray data);

    int division_;
    long sequence_ = 0;
    std::vector<std::vector<Event>> tracks_;
};
