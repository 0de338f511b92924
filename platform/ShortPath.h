// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The form of a path that the sequencer's open command takes as one word.
// This file system has no short names, so the path is given whole, in
// double quotes: blanks stay inside the path and cannot split the command.
namespace Platform {

// Writes the quoted path and its terminator into buffer and returns its
// length in characters. Returns 0 (buffer untouched) for an empty path, a
// path that does not exist, or one holding a double quote or a control
// character, which no quoting could keep out of the command. When the
// buffer is too small, returns the length it would need, terminator
// included, and leaves the buffer untouched.
unsigned GetShortPathName(const char *longPath, char *buffer, unsigned bufferLength);

} // namespace Platform
