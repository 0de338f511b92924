// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The short form of a path, as the sequencer's open command takes it: one
// word, without blanks or quotes, well within the command's buffer. This
// file system has no short names, so the short form names the file through
// a descriptor the program keeps open on it ("/proc/self/fd/7"): short
// whatever the real path holds or however long it is, and nothing is
// written anywhere. The same file keeps its short form while it stays the
// same file; a file put in its place gets a new one. A link that cannot be
// followed (a loop) has a short form too, held on the link itself, so that
// whoever opens it learns why it cannot be read instead of taking it for
// missing.
namespace Platform {

// Writes the short form and its terminator into buffer and returns its
// length in characters. Returns 0 (buffer untouched) for an empty or
// missing path. When the buffer is too small, returns the length it would
// need, terminator included, and leaves the buffer untouched.
unsigned GetShortPathName(const char *longPath, char *buffer, unsigned bufferLength);

// The path a short form was given out for, as the person knows the file;
// empty for anything else.
std::string LongPathName(const char *shortPath);

} // namespace Platform
