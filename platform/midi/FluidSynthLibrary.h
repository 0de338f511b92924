// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <fluidsynth.h>

// The FluidSynth functions the program calls, found in the library when the
// synthesizer is first wanted. Linked at build time, the library and the
// some forty libraries it brings along (audio servers, SDL, codecs) would be
// loaded before the main window could show; loaded here, they are loaded on
// the synthesizer's own thread once the window is up.
namespace Platform {

// Every function used, by name; the header gives each its type.
#define BRINDOLIA_FLUIDSYNTH_FUNCTIONS(X)                                                          \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setstr)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setint)                                                                       \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_all_notes_off)                                                                   \
    X(fluid_synth_all_sounds_off)                                                                  \
    X(fluid_synth_write_float)                                                                     \
    X(new_fluid_player)                                                                            \
    X(delete_fluid_player)                                                                         \
    X(fluid_player_add_mem)                                                                        \
    X(fluid_player_play)                                                                           \
    X(fluid_player_stop)                                                                           \
    X(fluid_player_get_status)

class FluidSynthLibrary {
public:
    // The library of the installed FluidSynth (the 2.2 and later series).
    static constexpr const char *DefaultFile = BRINDOLIA_FLUIDSYNTH_LIBRARY;

    // The library in file, loaded on the first call for that name and kept
    // to the end of the program; null when it cannot be loaded or lacks a
    // function. Safe to call from any thread.
    static const FluidSynthLibrary *Load(const char *file = DefaultFile);

    // While set, the library's warnings and errors on the calling thread
    // are added to *into instead of being written (null: written again), so
    // that a failure can be told in one line of the program's own.
    static void KeepMessages(QStringList *into);

#define BRINDOLIA_FLUIDSYNTH_POINTER(name) decltype(&::name) name = nullptr;
    BRINDOLIA_FLUIDSYNTH_FUNCTIONS(BRINDOLIA_FLUIDSYNTH_POINTER)
#undef BRINDOLIA_FLUIDSYNTH_POINTER

    FluidSynthLibrary(const FluidSynthLibrary &) = delete;
    FluidSynthLibrary &operator=(const FluidSynthLibrary &) = delete;

private:
    FluidSynthLibrary() = default;
};

} // namespace Platform
