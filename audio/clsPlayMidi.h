// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <array>

// The background music player: one MIDI file on the sequencer device under
// the fixed alias "PlayMidi", played once from its beginning.
class clsPlayMidi {
public:
    static constexpr const char *Alias = "PlayMidi";
    static constexpr unsigned BufferLength = 255;   // short path and command buffers
    static constexpr unsigned StatusLength = 30;

    clsPlayMidi() = default;
    ~clsPlayMidi();
    clsPlayMidi(const clsPlayMidi &) = delete;
    clsPlayMidi &operator=(const clsPlayMidi &) = delete;

    QString FileName() const { return fileName_; }
    bool mmOpen() const { return open_; }
    void SetFileName(const QString &fileName) { fileName_ = fileName; }

    // Whether the device reports that it is playing; false on any failure.
    bool IsPlaying();

    // Opens the file on the device and starts it. The open flag records
    // whether the open succeeded; nothing else is reported.
    QVariant mmPlay();
    // Stops and closes the device, whatever its state.
    QString mmStop();
    QString mmPausa();

private:
    QString fileName_;
    bool open_ = false;
    std::array<char, StatusLength> status_{}; // the last mode reply
};
