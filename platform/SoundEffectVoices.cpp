// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SoundEffectVoices.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace {

// A sound still loading after this long is taken to be stuck.
constexpr qint64 LoadLimitMs = 2000;

class SoundEffectVoice : public Platform::WaveVoice {
public:
    SoundEffectVoice(const QString &file, int generation)
    {
        QUrl url = QUrl::fromLocalFile(file);
        // A fresh name keeps a replacement clear of a stuck cached load.
        if (generation > 0)
            url.setQuery(QStringLiteral("v=%1").arg(generation));
        effect_.setSource(url);
        loading_.start();
    }

    void Play() override
    {
        effect_.stop();
        effect_.play();
    }

    void Stop() override { effect_.stop(); }

    bool Stuck() const override
    {
        const QSoundEffect::Status status = effect_.status();
        return status == QSoundEffect::Error
               || (status == QSoundEffect::Loading && loading_.elapsed() > LoadLimitMs);
    }

private:
    QSoundEffect effect_;
    QElapsedTimer loading_;
};

} // namespace

extern "C" {

bool BrindoliaHaveAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

Platform::WaveVoice *BrindoliaNewSoundEffectVoice(const QString &file, int generation)
{
    return new SoundEffectVoice(file, generation);
}

} // extern "C"
