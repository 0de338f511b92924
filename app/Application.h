#pragma once

class QApplication;

// Start-up of the whole program: application identity, Italian texts for the
// standard buttons, the program icon, then the main window's Load.
namespace Application {

void Initialise(QApplication &app);

// Runs the program; returns the process exit code.
int Run(int argc, char **argv);

} // namespace Application
