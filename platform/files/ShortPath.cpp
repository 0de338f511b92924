// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/ShortPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
namespace {

struct Held {
    std::string path;
    int fd;
    dev_t device;
    ino_t inode;
};

// The descriptors behind the short forms given out, the most recent last.
// The program asks for its four tunes; the oldest beyond these is let go.
constexpr size_t MostHeld = 16;
std::vector<Held> &HeldFiles()
{
    static std::vector<Held> held;
    return held;
}

// The files' reader may ask after a short form from a thread of its own.
std::mutex &HeldLock()
{
    static std::mutex lock;
    return lock;
}

// The descriptor that stands for path, or -1 when it names nothing.
int HeldFor(const char *path)
{
    // O_PATH: the file is named, not opened for reading, and never changed.
    int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP)
        fd = open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return -1;
    }
    const std::lock_guard<std::mutex> lock(HeldLock());
    std::vector<Held> &held = HeldFiles();
    const auto it = std::find_if(held.begin(), held.end(), [path](const Held &h) { return h.path == path; });
    if (it != held.end()) {
        const Held known = *it;
        held.erase(it);
        if (known.device == st.st_dev && known.inode == st.st_ino) {
            close(fd);
            held.push_back(known);
            return known.fd;
        }
        close(known.fd); // another file stands there now
    }
    if (held.size() >= MostHeld) {
        close(held.front().fd);
        held.erase(held.begin());
    }
    held.push_back({path, fd, st.st_dev, st.st_ino});
    return fd;
}

} // namespace

unsigned GetShortPathName(const char *longPath, char *buffer, unsigned bufferLength)
{
    if (longPath == nullptr || *longPath == '\0')
        return 0;
    const int fd = HeldFor(longPath);
    if (fd < 0)
        return 0;
    const std::string shortPath = "/proc/self/fd/" + std::to_string(fd);
    const auto length = static_cast<unsigned>(shortPath.size());
    if (buffer == nullptr || length + 1 > bufferLength)
        return length + 1;
    std::memcpy(buffer, shortPath.c_str(), length + 1);
    return length;
}

std::string LongPathName(const char *shortPath)
{
    static constexpr std::string_view Prefix = "/proc/self/fd/";
    if (shortPath == nullptr || std::string_view(shortPath).substr(0, Prefix.size()) != Prefix)
        return {};
    const std::string number(shortPath + Prefix.size());
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 9)
        return {};
    const int fd = std::stoi(number);
    const std::lock_guard<std::mutex> lock(HeldLock());
    const std::vector<Held> &held = HeldFiles();
    const auto it = std::find_if(held.begin(), held.end(), [fd](const Held &h) { return h.fd == fd; });
    return it == held.end() ? std::string() : it->path;
}

} // namespace Platform
