// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/midi/MidiCommandLayer.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <cstring>

// Records every command sent to the sequencer device, exactly as sent, and
// answers from settings instead of playing. Installed for its lifetime.
class FakeMidiCommandLayer : public Platform::MidiCommandLayer {
public:
    FakeMidiCommandLayer() { Platform::SetMidiCommandLayer(this); }
    ~FakeMidiCommandLayer() override { Platform::SetMidiCommandLayer(nullptr); }
    FakeMidiCommandLayer(const FakeMidiCommandLayer &) = delete;
    FakeMidiCommandLayer &operator=(const FakeMidiCommandLayer &) = delete;

    unsigned SendString(const char *command, char *returnBuffer, unsigned returnLength) override
    {
        commands.append(QByteArray(command));
        returnLengths.append(returnLength);
        const QByteArray verb = QByteArray(command).trimmed().split(' ').value(0);
        if (verb == "open")
            return openResult;
        if (verb == "status") {
            if (statusResult == 0)
                Platform::CopyReply(statusReply.constData(), returnBuffer, returnLength);
            return statusResult;
        }
        return otherResult;
    }

    // Commands with their trailing blanks removed, for comparing.
    QByteArrayList Trimmed() const
    {
        QByteArrayList out;
        for (const QByteArray &c : commands)
            out.append(c.trimmed());
        return out;
    }

    unsigned openResult = 0;
    unsigned otherResult = 0;
    unsigned statusResult = 0;
    QByteArray statusReply = "stopped";

    QByteArrayList commands;
    QList<unsigned> returnLengths;
};
