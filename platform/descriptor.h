// A file descriptor that closes itself, and what is done through one: whole reads and writes,
// bounded waits for a lock, naming an unnamed file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/bulkallocator.h"

namespace platform::detail {

class Descriptor {
public:
    explicit Descriptor(int Fd = -1) : FFd(Fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor &&Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
    Descriptor &operator=(Descriptor &&Other) noexcept {
        if (this != &Other) {
            Reset();
            FFd = std::exchange(Other.FFd, -1);
        }
        return *this;
    }
    int Get() const { return FFd; }
    void Reset() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// Anyone who may read a file may lock it, and hold the lock for ever: every wait for one ends.
// Operation is LOCK_SH or LOCK_EX. False only when another holds the lock until Deadline; a
// file system without locks has nothing to wait for.
bool LockBefore(int Fd, int Operation, std::chrono::steady_clock::time_point Deadline);

// From the start of the file straight into the buffer, sized by Expected and grown if the file
// grows meanwhile. A reader takes its turn with the saves first (savelock.h).
bool ReadAll(int Fd, size_t Expected, Bytes &Text);
bool WriteAll(int Fd, std::string_view Text);
// Size bytes from the start of From to the start of To.
bool CopyBytes(int From, int To, off_t Size);

// The same file: the same volume and the same number on it.
inline bool SameFile(const struct stat &A, const struct stat &B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Gives an unnamed file (O_TMPFILE) a name, relative to the open folder Folder; false with errno
// EEXIST when the name is taken.
bool LinkUnnamed(int Fd, const std::string &Name, int Folder = AT_FDCWD);
// Makes the names made or changed in Folder ("" for the current one) last a crash.
void SyncFolder(const std::string &Folder);

} // namespace platform::detail
