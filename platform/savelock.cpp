#include "platform/savelock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace platform::detail {

namespace {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

// Long enough for another save of ours to end, short enough for the user to wait for.
constexpr std::chrono::seconds SaveLockWait{4};
// Long enough for any save of ours to end; short enough not to keep a start-up waiting.
constexpr std::chrono::milliseconds ReadLockWait{1500};
// A whole list written over on a slow stick or share.
constexpr std::chrono::seconds InPlaceWait{30};

// A byte far past any file's end, which no other program locks.
constexpr off_t MarkAt = off_t{1} << 62;

std::function<void(bool)> &ReadWaitHook() {
    static std::function<void(bool)> Hook;
    return Hook;
}

void Waits(bool SaveInPlace) {
    if (ReadWaitHook())
        ReadWaitHook()(SaveInPlace);
}

struct flock MarkLock(short Type) {
    struct flock Lock {};
    Lock.l_type = Type;
    Lock.l_whence = SEEK_SET;
    Lock.l_start = MarkAt;
    Lock.l_len = 1;
    return Lock;
}

bool WrittenInPlace(int Fd) {
    struct flock Lock = MarkLock(F_WRLCK);
    return ::fcntl(Fd, F_OFD_GETLK, &Lock) == 0 && Lock.l_type != F_UNLCK && Lock.l_start == MarkAt;
}

// Waits while a save of ours writes over the file, and a little longer for it to end.
ReadTurn AwaitSaveInPlace(int Fd, steady_clock::time_point Start) {
    Waits(true);
    while (WrittenInPlace(Fd)) {
        const auto Now = steady_clock::now();
        if (Now >= Start + InPlaceWait)
            return ReadTurn::InUse;
        if (LockBefore(Fd, LOCK_SH, std::min(Now + 50ms, Start + InPlaceWait)))
            return ReadTurn::Taken;
    }
    return LockBefore(Fd, LOCK_SH, steady_clock::now() + ReadLockWait) ? ReadTurn::Taken
                                                                       : ReadTurn::PassedOver;
}

void OpenOld(const std::string &Target, OldFile &Old) {
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Old.File = Descriptor(::open(Target.c_str(), O_RDWR | Flags));
    Old.Writable = Old.File.Get() >= 0;
    Old.OpenError = Old.Writable ? 0 : errno;
    if (!Old.Writable && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
        Old.File = Descriptor(::open(Target.c_str(), O_RDONLY | Flags));
}

} // namespace

InPlaceMark::InPlaceMark(int Fd) : FFd(Fd) {
    struct flock Lock = MarkLock(F_WRLCK);
    ::fcntl(FFd, F_OFD_SETLK, &Lock);
}

InPlaceMark::~InPlaceMark() {
    struct flock Lock = MarkLock(F_UNLCK);
    ::fcntl(FFd, F_OFD_SETLK, &Lock);
}

ReadTurn TakeReadTurn(int Fd) {
    const auto Start = steady_clock::now();
    if (::flock(Fd, LOCK_SH | LOCK_NB) == 0)
        return ReadTurn::Taken;
    Waits(false);
    if (LockBefore(Fd, LOCK_SH, Start + ReadLockWait))
        return ReadTurn::Taken;
    return WrittenInPlace(Fd) ? AwaitSaveInPlace(Fd, Start) : ReadTurn::PassedOver;
}

void EndReadTurn(int Fd) {
    ::flock(Fd, LOCK_UN);
}

void SetReadWaitHookForTest(std::function<void(bool)> Hook) {
    ReadWaitHook() = std::move(Hook);
}

LockResult LockOld(const std::string &Target, OldFile &Old, const std::function<void()> &Waiting) {
    const auto Deadline = steady_clock::now() + SaveLockWait;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        OpenOld(Target, Old);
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
