// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundServerModule.h"

#include "platform/files/RegularFile.h"
#include "platform/sound/SoundEffectVoices.h"
#include "platform/sound/SoundLog.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace Platform {
namespace {

// What the program does without its module: it is tried once, and every
// sound, effect or music, is then silent.
constexpr const char *Unheard = "no sound effects and no music";

// The loader names the module by the descriptor it was handed
// ("/proc/self/fd/9: invalid ELF header"); a person knows it by its path.
QString WithPath(const char *error, const RegularFile &module)
{
    QString text = QString::fromLocal8Bit(error);
    return text.replace(QString::fromLatin1(module.ProcPath()), module.Shown());
}

} // namespace

const SoundServerModule *SoundServerModule::Load(const QString &file)
{
    static std::mutex mutex;
    static auto *loaded = new std::map<QString, const SoundServerModule *>;
    std::lock_guard<std::mutex> lock(mutex);
    const auto [it, first] = loaded->try_emplace(file, nullptr);
    if (!first)
        return it->second;

    RegularFile checked(file, MaxBytes);
    if (!checked.IsOpen()) {
        qCWarning(SoundLog, "sound module \"%s\" refused: %s; %s", qUtf8Printable(checked.Shown()),
                  qUtf8Printable(checked.Error()), Unheard);
        return nullptr;
    }
    // Loaded through the descriptor that was checked, so that nothing put at
    // the path meanwhile is opened. The descriptor stays open for good: the
    // loader knows the module by that name, and a later file given the same
    // number would be taken for it.
    void *handle = dlopen(checked.ProcPath().constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        qCWarning(SoundLog, "sound module \"%s\" cannot be loaded: %s; %s", qUtf8Printable(checked.Shown()),
                  qUtf8Printable(WithPath(dlerror(), checked)), Unheard);
        return nullptr;
    }
    const QString shown = checked.Shown();
    checked.Release();
    SoundServerModule module;
    module.newVoice = reinterpret_cast<decltype(&BrindoliaNewSoundEffectVoice)>(
        dlsym(handle, "BrindoliaNewSoundEffectVoice"));
    module.newDriver = reinterpret_cast<decltype(&BrindoliaNewSoundServerDriver)>(
        dlsym(handle, "BrindoliaNewSoundServerDriver"));
    if (module.newVoice == nullptr || module.newDriver == nullptr) {
        qCWarning(SoundLog, "sound module \"%s\" is not the program's: it lacks its entry points; %s",
                  qUtf8Printable(shown), Unheard);
        return nullptr;
    }
    it->second = new SoundServerModule(module);
    return it->second;
}

QString SoundServerModule::DefaultFile()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/')
           + QStringLiteral(BRINDOLIA_SOUND_EFFECTS_MODULE);
}

} // namespace Platform
