// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// The textual command interface of the MIDI sequencer device:
//   open <path> type sequencer alias <name>   (the path may be in double quotes)
//   play <name>, pause <name>, stop <name>, close <name>
//   status <name> mode   (reply "playing", "paused", "stopped" or "not ready")
// Every command answers 0 on success or one of the error codes below.
namespace Platform {

enum MciError : unsigned {
    MciOk = 0,
    MciErrHardware = 262,             // no synthesizer, SoundFont or audio output
    MciErrInvalidDeviceName = 263,    // no device is open under that name
    MciErrUnrecognizedKeyword = 259,
    MciErrUnrecognizedCommand = 261,
    MciErrMissingParameter = 274,
    MciErrDeviceOpen = 289,           // the alias is already in use
    MciErrFileNotFound = 275,
    MciErrInvalidFile = 296,          // not a Standard MIDI File
    MciErrUnsupportedDevice = 266,    // a device type other than sequencer
};

class MidiCommandLayer {
public:
    virtual ~MidiCommandLayer() = default;
    // returnBuffer may be null with returnLength 0; a reply is cut to
    // returnLength - 1 characters and always terminated.
    virtual unsigned SendString(const char *command, char *returnBuffer, unsigned returnLength) = 0;
};

// The layer commands go to: the synthesizer, unless a test has installed its
// own (null restores the real one).
MidiCommandLayer &CurrentMidiCommandLayer();
void SetMidiCommandLayer(MidiCommandLayer *layer);

// The entry point the player calls; notifyWindow is never used.
unsigned mciSendString(const char *command, char *returnBuffer, unsigned returnLength,
                       void *notifyWindow);

// A command split into words; a word in double quotes keeps its blanks.
// Returns false for an unterminated quote.
bool SplitCommand(const QByteArray &command, QList<QByteArray> &words);

// Writes reply into the caller's buffer, cut to fit and terminated.
void CopyReply(const char *reply, char *returnBuffer, unsigned returnLength);

} // namespace Platform
