// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// A file of the program's own (a tune, a sound, the sound module, a
// SoundFont) opened for reading only once it is known to be a regular file
// no larger than its caller allows. Anything else at its place is refused
// without being waited on: a FIFO's open would wait for a writer for ever,
// a device may do anything, and a file far larger than any real one is
// damage, whose reading would hold the program and swell it.
namespace Platform {

class RegularFile {
public:
    static constexpr std::int64_t MiB = std::int64_t{1} << 20;

    enum class Refusal {
        None,       // the file is open
        Unreadable, // missing, or it cannot be opened or read
        NotRegular, // a folder, a FIFO, a socket or a device
        TooLarge,   // above the size allowed
    };

    RegularFile() = default;
    // Opens path, following links, if it is a regular file of at most
    // maxBytes; otherwise holds nothing and Error() says why.
    RegularFile(const QString &path, std::int64_t maxBytes);
    ~RegularFile();
    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    std::int64_t Size() const { return size_; }
    // Why nothing is open, in a few words for a diagnostic line ("a FIFO,
    // not a regular file"; for a path that leads elsewhere, "leads to
    // "/dev/zero", a device, not a regular file"); empty while a file is
    // open.
    QString Error() const { return error_; }
    Refusal Refused() const { return refused_; }
    // The file as a person knows it, for diagnostic lines: the path asked
    // for, made absolute, or for a short form the path it stands for.
    QString Shown() const { return shown_; }
    // Where that path leads once every link is followed; empty when it
    // leads nowhere.
    QString RealPath() const { return real_; }

    // The whole file from its start; on a failure (a file that grew past
    // the limit since its opening, a read error) nothing is returned, the
    // file is closed and Error() says why.
    QByteArray ReadAll();

    // A name for this very file while it stays open ("/proc/self/fd/9"),
    // for a library that will only open files by name: whatever is put at
    // the original path meanwhile, the library opens what was checked.
    QByteArray ProcPath() const;

    // Hands the descriptor to the caller, who closes it; nothing is held.
    int Release();

private:
    void Close();
    void Refuse(Refusal refusal, const QString &why);

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t maxBytes_ = 0;
    QString shown_;
    QString real_;
    QString error_;
    Refusal refused_ = Refusal::None;
};

} // namespace Platform
