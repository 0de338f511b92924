// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <span>

class QApplication;

// Start-up of the whole program: application identity, Italian texts for the
// standard buttons, the program icon, then the main window's Load.
namespace Application {

// In a Wayland session that offers XWayland, the program runs as an X11
// client: there it can centre its windows. A platform the user chose stays.
// Must run before the application object exists.
void ChoosePlatform();

void Initialise(QApplication &app);

// What assistive technology reads of the windows, placed in the screen's
// pixels whatever the display scale; before any window is made. Once is
// enough; later calls do nothing.
void InstallAccessibility();

// The factories it installs, in the order installed: the last is the first
// asked.
std::span<const QAccessible::InterfaceFactory> AccessibleFactories();

// Loads the sound effects and the synthesizer, so that the first season
// press answers at once; meant for once the main window shows.
void WarmUp();

// Runs the program; returns the process exit code.
int Run(int argc, char **argv);

} // namespace Application
