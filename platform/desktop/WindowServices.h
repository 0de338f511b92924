// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The window operations that the program's handlers call. Sizes and
// positions are in twips; windows are measured by their full outer frame.
namespace Platform {

// Width and height of the whole primary screen, in twips. Positions given to
// MoveWindow count from that screen's top-left corner.
float ScreenWidth();
float ScreenHeight();

// Outer size of a window, frame and title bar included, in twips.
float WindowWidth(const QWidget *window);
float WindowHeight(const QWidget *window);

// Moves the window's outer frame to Left, Top (twips, from the primary
// screen's corner) keeping its size. The platform rounds to the nearest
// pixel; no clamping to the screen.
void MoveWindow(QWidget *window, float left, float top);

// Where the centring rule puts a window: a true single-precision division,
// no rounding, no clamping (negative on a screen smaller than the window).
struct WindowPosition {
    float left;
    float top;
};
WindowPosition CentredPosition(float screenWidth, float windowWidth, float screenHeight,
                               float windowHeight);

// Centres the window on the screen from its outer size. Where the program
// cannot place its windows (see CanPlaceWindows) it leaves them where the
// desktop puts them.
void CentreWindow(QWidget *window);

// Whether the program places its windows itself. A Wayland compositor places
// every window, and a client cannot move one.
bool CanPlaceWindows();

// Tests pretend to be on such a desktop; nullopt gives the platform's answer.
void SetCanPlaceWindowsForTest(std::optional<bool> canPlace);

// Shows that `window` belongs over `owner`. Where the program centres its
// windows itself nothing changes; where the desktop places them, the window
// becomes transient for its owner, so that the desktop puts it over it.
void KeepOver(QWidget *window, QWidget *owner);

// Modeless: the window becomes visible and active, and the caller goes on.
void ShowWindow(QWidget *window);

// Ends the program at once: no further handler runs. Whatever must be
// stopped (the music) is stopped by the caller first. Callers make it their
// last step, so that a test's replacement, which records the end and
// returns, sees the same sequence.
void EndProgram();

// Tests replace the real ending with one that records it.
using EndProgramHandler = std::function<void()>;
void SetEndProgramHandler(EndProgramHandler handler);

// Work that must be done even though the program ends abruptly (releasing
// the single-instance lock). Runs in the order registered.
void AtEndProgram(std::function<void()> cleanup);

// The folder that holds the program file, without a trailing separator.
QString ProgramFolder();

} // namespace Platform
