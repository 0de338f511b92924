// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundServerModule.h"

#include "platform/files/RegularFile.h"
#include "platform/sound/SoundEffectVoices.h"
#include "platform/sound/SoundLog.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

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

// The loader maps each loaded part of a library as its header lists it and
// touches the pages past the file's end, which kills the program with a bus
// error: a module cut short by a full disk or a broken copy must be refused
// before it is handed over. Empty when every part lies within the file, or
// when the header is not one this check reads (the loader then refuses it
// with its own words).
QString CutShort(int fd, std::int64_t size)
{
    Elf64_Ehdr header;
    if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    const auto file = static_cast<std::uint64_t>(size);
    std::uint64_t reach = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        const std::uint64_t at = header.e_phoff + std::uint64_t{i} * header.e_phentsize;
        Elf64_Phdr part;
        if (header.e_phentsize < sizeof part || at > file || file - at < sizeof part
            || pread(fd, &part, sizeof part, static_cast<off_t>(at)) != static_cast<ssize_t>(sizeof part)) {
            reach = std::max<std::uint64_t>(reach, at + sizeof part);
            break;
        }
        if (part.p_type != PT_LOAD)
            continue;
        // Added with care: a damaged header may hold any value.
        reach = std::max(reach, part.p_offset > file || part.p_filesz > file - part.p_offset
                                    ? std::max(part.p_offset, file + 1)
                                    : part.p_offset + part.p_filesz);
    }
    if (reach <= file)
        return {};
    return QStringLiteral("cut short: %1 bytes, while its header places its parts up to byte %2")
        .arg(size)
        .arg(reach);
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
    const QString cut = CutShort(checked.Descriptor(), checked.Size());
    if (!cut.isEmpty()) {
        qCWarning(SoundLog, "sound module \"%s\" refused: %s; %s", qUtf8Printable(checked.Shown()),
                  qUtf8Printable(cut), Unheard);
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
