// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/MidiCommandLayer.h"

#include "platform/midi/FluidMidiLayer.h"

#include <cstring>

namespace Platform {
namespace {

// The layer a test has installed, or null for the desktop synthesizer; it is stored, not owned,
// and must outlive its use.
MidiCommandLayer *installed = nullptr;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

MidiCommandLayer &CurrentMidiCommandLayer()
{
    if (installed != nullptr)
        return *installed;
    return FluidMidiLayer::Desktop();
}

void SetMidiCommandLayer(MidiCommandLayer *layer)
{
    installed = layer;
}

unsigned mciSendString(const char *command, char *returnBuffer, unsigned returnLength, void *)
{
    return CurrentMidiCommandLayer().SendString(command, returnBuffer, returnLength);
}

// Splits on spaces, tabs and line ends, and strips the quotes from a quoted word: `open "a b.mid"
// type sequencer` gives open, a b.mid, type, sequencer, while `"a"b` is rejected.
bool SplitCommand(const QByteArray &command, QList<QByteArray> &words)
{
    words.clear();
    qsizetype i = 0;
    const qsizetype n = command.size();
    while (i < n) {
        while (i < n && IsBlank(command[i]))
            ++i;
        if (i >= n)
            break;
        if (command[i] == '"') {
            const qsizetype close = command.indexOf('"', i + 1);
            if (close < 0)
                return false;
            // An empty pair of quotes still yields a word, an empty one.
            words.append(command.mid(i + 1, close - i - 1));
            i = close + 1;
            // A quoted word ends at its closing quote; anything glued to it is
            // a malformed command rather than part of the path.
            if (i < n && !IsBlank(command[i]))
                return false;
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(command[i]))
                ++i;
            words.append(command.mid(start, i - start));
        }
    }
    return true;
}

// A null buffer or zero length gets nothing written, so returnLength - 1 below cannot wrap round.
void CopyReply(const char *reply, char *returnBuffer, unsigned returnLength)
{
    if (returnBuffer == nullptr || returnLength == 0)
        return;
    // One byte is kept for the terminator: "playing" into a buffer of 5 becomes "play".
    const size_t n = std::min<size_t>(std::strlen(reply), returnLength - 1);
    std::memcpy(returnBuffer, reply, n);
    returnBuffer[n] = '\0';
}

} // namespace Platform
