// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// One memory figure, in KiB, from a process's status file ("VmRSS" for
// resident now, "VmHWM" for the peak); -1 when the file or the key is missing.
inline long StatusKb(const char *key, const std::string &process = "self")
{
    std::ifstream status("/proc/" + process + "/status");
    const std::string prefix = std::string(key) + ':';
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}
