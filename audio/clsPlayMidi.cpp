// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/clsPlayMidi.h"

#include "platform/files/FileSearch.h"
#include "platform/midi/MidiCommandLayer.h"
#include "platform/files/ShortPath.h"
#include "platform/sound/SoundLog.h"

#include <QFile>
#include <cstring>

namespace {

unsigned Send(const char *command)
{
    return Platform::mciSendString(command, nullptr, 0, nullptr);
}

} // namespace

clsPlayMidi::~clsPlayMidi()
{
    mmStop();
}

bool clsPlayMidi::IsPlaying()
{
    // A request that fails writes nothing; an old "playing" must not answer
    // for it. The device layer answers every failure with its result code
    // and never throws: there is nothing else to give up on.
    status_.fill('\0');
    Platform::mciSendString("status PlayMidi mode", status_.data(), StatusLength, nullptr);
    if (std::strncmp(status_.data(), "playing", 7) == 0)
        return true;
    if (std::strncmp(status_.data(), "in esecuzione", 13) == 0)
        return true;
    return false;
}

QVariant clsPlayMidi::mmPlay()
{
    if (!Platform::FileFound(fileName_)) {
        qCWarning(SoundLog, "music file \"%s\" not found", qUtf8Printable(fileName_));
        open_ = false;
        return {};
    }

    std::array<char, BufferLength + 1> shortPath{};
    const QByteArray longPath = QFile::encodeName(fileName_);
    const unsigned length = Platform::GetShortPathName(longPath.constData(), shortPath.data(),
                                                       BufferLength);
    // No usable form of the path, or a command too long for its buffer: a cut
    // command would name another file, so nothing is sent.
    const QByteArray head = "open ";
    const QByteArray tail = QByteArray(" type sequencer alias ") + Alias;
    if (length == 0 || head.size() + length + tail.size() > BufferLength) {
        qCWarning(SoundLog, "music file \"%s\" not opened: no short form of its path fits the command",
                  qUtf8Printable(fileName_));
        open_ = false;
        return {};
    }

    std::array<char, BufferLength + 1> command{};
    std::memset(command.data(), ' ', BufferLength);
    const QByteArray text = head + QByteArray(shortPath.data(), length) + tail;
    std::memcpy(command.data(), text.constData(), static_cast<size_t>(text.size()));
    command[BufferLength] = '\0';

    if (Send(command.data()) != 0) {
        open_ = false;
        return {};
    }
    open_ = true;
    Send("play PlayMidi");
    return {};
}

QString clsPlayMidi::mmStop()
{
    Send("stop PlayMidi");
    Send("close PlayMidi");
    return {};
}

QString clsPlayMidi::mmPausa()
{
    Send("pause PlayMidi");
    return {};
}
