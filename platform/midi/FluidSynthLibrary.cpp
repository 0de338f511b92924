// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/FluidSynthLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The headers must be those of the library loaded: its file name changed
// with the 2.2 series.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2 && FLUIDSYNTH_VERSION_MINOR >= 2,
              "the FluidSynth headers do not match " BRINDOLIA_FLUIDSYNTH_LIBRARY);

namespace Platform {

const FluidSynthLibrary *FluidSynthLibrary::Load(const char *file)
{
    static std::mutex mutex;
    // Never unloaded: an audio output thread may still be playing at exit.
    static auto *loaded = new std::map<std::string, const FluidSynthLibrary *>;
    std::lock_guard<std::mutex> lock(mutex);
    const auto [it, first] = loaded->try_emplace(file, nullptr);
    if (!first)
        return it->second;

    // Everything bound now, on the loading thread, rather than on first call
    // from the audio thread.
    void *handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    std::unique_ptr<FluidSynthLibrary> library(new FluidSynthLibrary);
    bool complete = true;
#define BRINDOLIA_FLUIDSYNTH_RESOLVE(name)                                                         \
    library->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                     \
    complete = complete && library->name != nullptr;
    BRINDOLIA_FLUIDSYNTH_FUNCTIONS(BRINDOLIA_FLUIDSYNTH_RESOLVE)
#undef BRINDOLIA_FLUIDSYNTH_RESOLVE
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    it->second = library.release();
    return it->second;
}

} // namespace Platform
