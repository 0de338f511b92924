// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>

// Wave playing: starts a named wave file in the background and returns at
// once. A new sound cuts the one playing; a missing file is never reported.
namespace Platform {

class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    // soundName as the program writes it ("suoni\FLOP.wav"); flags as given.
    virtual bool PlaySound(const QByteArray &soundName, unsigned flags) = 0;
};

// The output wave playing goes to: the desktop's sound server, unless a test
// has installed its own (null restores the real one).
WaveOutput &CurrentWaveOutput();
void SetWaveOutput(WaveOutput *output);

// The file a sound name stands for: backslashes become folder separators,
// a relative name is taken from folder, and where no file has the exact
// case, a name differing only in case is accepted. Empty when none exists.
// What stands in a file's place (a FIFO, a device, a link that cannot be
// followed) counts as the file: its reader refuses it and says why.
QString ResolveSoundFile(const QByteArray &soundName, const QString &folder);

// One loaded sound, ready to be started again and again. Playing returns at
// once; what cannot be heard (no sound server) is simply not heard.
class WaveVoice {
public:
    virtual ~WaveVoice() = default;
    virtual void Play() = 0; // from the beginning
    virtual void Stop() = 0;
};

// Plays through the desktop's sound server. Each file is loaded once, at
// start from the "suoni" folder or on first use, and kept; the sound server
// is reached anew for each sound, so nothing runs while nothing sounds.
class DesktopWaveOutput : public WaveOutput {
public:
    // Makes a voice for a file; null when the file holds no readable sound.
    using VoiceFactory = std::function<std::unique_ptr<WaveVoice>(const QString &file)>;

    // Without a factory the voices are the desktop's own, from the sound
    // effect module beside the program.
    explicit DesktopWaveOutput(VoiceFactory factory = {});
    ~DesktopWaveOutput() override;

    bool PlaySound(const QByteArray &soundName, unsigned flags) override;

    // Loads every wave file of the "suoni" folder under folder.
    void Preload(const QString &folder);

private:
    WaveVoice *VoiceFor(const QString &file);

    VoiceFactory factory_;
    std::map<QString, std::unique_ptr<WaveVoice>> voices_;
    QSet<QString> missingTold_; // the missing files already written about
    WaveVoice *current_ = nullptr;
};

// The desktop's own voices, made by the sound effect module in moduleFile,
// loaded with the first voice. Without the module no voice is made and
// nothing is heard.
DesktopWaveOutput::VoiceFactory SoundEffectVoices(const QString &moduleFile);

} // namespace Platform
