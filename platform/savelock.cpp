#include "platform/savelock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>

namespace platform::detail {

namespace {

// Long enough for another save of ours to end, short enough for the user to wait for.
constexpr std::chrono::seconds SaveLockWait{4};

Descriptor OpenOld(const std::string &Target, bool &Writable) {
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Descriptor File(::open(Target.c_str(), O_RDWR | Flags));
    Writable = File.Get() >= 0;
    if (!Writable && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
        File = Descriptor(::open(Target.c_str(), O_RDONLY | Flags));
    return File;
}

} // namespace

LockResult LockOld(const std::string &Target, OldFile &Old, const std::function<void()> &Waiting) {
    const auto Deadline = std::chrono::steady_clock::now() + SaveLockWait;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Old.File = OpenOld(Target, Old.Writable);
        const int Fd = Old.File.Get();
        if (Fd < 0 || ::fstat(Fd, &Old.Info) != 0 || !S_ISREG(Old.Info.st_mode))
            return LockResult::Refused;
        if (::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            Waiting();
            if (!LockBefore(Fd, LOCK_EX, Deadline))
                return LockResult::InUse;
        }
        struct stat Named;
        if (::fstat(Fd, &Old.Info) == 0 && ::lstat(Target.c_str(), &Named) == 0 &&
            SameFile(Old.Info, Named))
            return LockResult::Locked;
    }
    return LockResult::Refused;
}

} // namespace platform::detail
