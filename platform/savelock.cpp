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
constexpr std::chrono::milliseconds SaveLockWait{4000};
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

enum class Wait { Locked, TooLong, InPlaceTooLong };

// The lock Operation on Fd, waited for as long as Ordinary, and beyond that for as long as a save
// of ours writes over the file in place, which may take long on a slow volume, and then Ordinary
// again for that save to end.
Wait AwaitLock(int Fd, int Operation, std::chrono::milliseconds Ordinary) {
    const auto Start = steady_clock::now();
    if (LockBefore(Fd, Operation, Start + Ordinary))
        return Wait::Locked;
    if (!WrittenInPlace(Fd))
        return Wait::TooLong;
    Waits(true);
    while (WrittenInPlace(Fd)) {
        const auto Now = steady_clock::now();
        if (Now >= Start + InPlaceWait)
            return Wait::InPlaceTooLong;
        if (LockBefore(Fd, Operation, std::min(Now + 50ms, Start + InPlaceWait)))
            return Wait::Locked;
    }
    return LockBefore(Fd, Operation, steady_clock::now() + Ordinary) ? Wait::Locked : Wait::TooLong;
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
    if (::flock(Fd, LOCK_SH | LOCK_NB) == 0)
        return ReadTurn::Taken;
    Waits(false);
    switch (AwaitLock(Fd, LOCK_SH, ReadLockWait)) {
    case Wait::Locked:
        return ReadTurn::Taken;
    case Wait::TooLong:
        return ReadTurn::PassedOver;
    case Wait::InPlaceTooLong:
        break;
    }
    return ReadTurn::InUse;
}

void EndReadTurn(int Fd) {
    ::flock(Fd, LOCK_UN);
}

void SetLockWaitHookForTest(std::function<void(bool)> Hook) {
    ReadWaitHook() = std::move(Hook);
}

LockResult LockOld(const std::string &Target, OldFile &Old, const std::function<void()> &Waiting) {
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        OpenOld(Target, Old);
        const int Fd = Old.File.Get();
        if (Fd < 0 || ::fstat(Fd, &Old.Info) != 0 || !S_ISREG(Old.Info.st_mode))
            return LockResult::Refused;
        if (::flock(Fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            Waiting();
            if (AwaitLock(Fd, LOCK_EX, SaveLockWait) != Wait::Locked)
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
