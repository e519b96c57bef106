/*
 * Waits for file locks, reads and writes whole files through descriptors, copies one file's bytes
 * into another, names an unnamed file, and flushes a folder's entries to disk. Each call stands
 * alone and keeps no state between calls; the reads and writes retry when a signal interrupts them
 * and stop at any other error.
 */
#include "platform/descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform::detail {

// Returns true for any flock error other than would-block or interrupt, treating it as a lock with
// nothing to wait for. The pause doubles from 1 ms up to 50 ms and never sleeps past Deadline.
bool LockBefore(int Fd, int Operation, std::chrono::steady_clock::time_point Deadline) {
    using namespace std::chrono_literals;
    // flock has no time limit of its own: tries, at first often, as most locks are short.
    for (std::chrono::milliseconds Pause = 1ms;; Pause = std::min(Pause * 2, 50ms)) {
        if (::flock(Fd, Operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        const auto Now = std::chrono::steady_clock::now();
        if (Now >= Deadline)
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(Pause, Deadline - Now));
    }
}

bool ReadAll(int Fd, size_t Expected, Bytes &Text) {
    // One byte beyond Expected lets a file of exactly that size end with a zero-byte read rather
    // than a doubling. For Expected 10 the buffer holds 11; 10 bytes come, then 0, and the buffer
    // shrinks back to 10.
    Text.resize(Expected + 1);
    size_t Size = 0;
    for (;;) {
        if (Size == Text.size())
            Text.resize(Text.size() * 2);
        const ssize_t Got =
            ::pread(Fd, Text.data() + Size, Text.size() - Size, static_cast<off_t>(Size));
        if (Got == 0)
            break;
        if (Got < 0 && errno != EINTR)
            return false;
        if (Got > 0)
            Size += static_cast<size_t>(Got);
    }
    Text.resize(Size);
    return true;
}

bool WriteAll(int Fd, std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t Put = ::write(Fd, Text.data(), Text.size());
        if (Put < 0 && errno != EINTR)
            return false;
        if (Put > 0)
            Text.remove_prefix(static_cast<size_t>(Put));
    }
    return true;
}

bool CopyBytes(int From, int To, off_t Size) {
    char Block[64 * 1024];
    for (off_t At = 0; At < Size;) {
        const ssize_t Got =
            ::pread(From, Block, static_cast<size_t>(std::min<off_t>(sizeof Block, Size - At)), At);
        // A zero-byte read before Size is reached means From is shorter than asked, and the copy
        // fails.
        if (Got == 0 || (Got < 0 && errno != EINTR))
            return false;
        for (ssize_t Done = 0; Done < Got;) {
            const ssize_t Put = ::pwrite(To, Block + Done, static_cast<size_t>(Got - Done), At);
            if (Put == 0 || (Put < 0 && errno != EINTR))
                return false;
            Done += std::max<ssize_t>(Put, 0);
            // The write offset moves with each piece written, so a short write resumes where it
            // stopped.
            At += std::max<ssize_t>(Put, 0);
        }
    }
    return true;
}

bool LinkUnnamed(int Fd, const std::string &Name, int Folder) {
    const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
    if (::linkat(AT_FDCWD, Self.c_str(), Folder, Name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc only a caller who may search every folder links by descriptor.
    return errno != EEXIST && ::linkat(Fd, "", Folder, Name.c_str(), AT_EMPTY_PATH) == 0;
}

void SyncFolder(const std::string &Folder) {
    // An empty Folder means the current one; a folder that cannot be opened is skipped silently.
    const Descriptor Dir(
        ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() >= 0)
        ::fsync(Dir.Get());
}

} // namespace platform::detail
