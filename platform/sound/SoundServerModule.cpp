// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundServerModule.h"

#include "platform/sound/SoundEffectVoices.h"

#include <QCoreApplication>
#include <QLibrary>

#include <map>
#include <mutex>

namespace Platform {

const SoundServerModule *SoundServerModule::Load(const QString &file)
{
    static std::mutex mutex;
    static auto *loaded = new std::map<QString, const SoundServerModule *>;
    std::lock_guard<std::mutex> lock(mutex);
    const auto [it, first] = loaded->try_emplace(file, nullptr);
    if (!first)
        return it->second;
    QLibrary library(file);
    SoundServerModule module;
    module.newVoice = reinterpret_cast<decltype(&BrindoliaNewSoundEffectVoice)>(
        library.resolve("BrindoliaNewSoundEffectVoice"));
    module.newDriver = reinterpret_cast<decltype(&BrindoliaNewSoundServerDriver)>(
        library.resolve("BrindoliaNewSoundServerDriver"));
    if (module.newVoice != nullptr && module.newDriver != nullptr)
        it->second = new SoundServerModule(module);
    return it->second;
}

QString SoundServerModule::DefaultFile()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/')
           + QStringLiteral(BRINDOLIA_SOUND_EFFECTS_MODULE);
}

} // namespace Platform
