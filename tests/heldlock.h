// Another program holding a lock on a file, as anyone who may read the file can, for as long as
// the object lives.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testutil {

class HeldLock {
public:
    // Operation: LOCK_SH or LOCK_EX.
    HeldLock(const std::string &File, int Operation) {
        int Ready[2];
        if (::pipe(Ready) != 0)
            return;
        FHolder = ::fork();
        if (FHolder == 0) {
            const int Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
            const char Answer = Fd >= 0 && ::flock(Fd, Operation) == 0 ? 'y' : 'n';
            if (::write(Ready[1], &Answer, 1) == 1)
                ::pause();
            ::_exit(0);
        }
        ::close(Ready[1]);
        char Answer = 'n';
        FHeld = ::read(Ready[0], &Answer, 1) == 1 && Answer == 'y';
        ::close(Ready[0]);
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    bool Held() const { return FHeld; }
    void Release() {
        if (FHolder <= 0)
            return;
        ::kill(FHolder, SIGKILL);
        ::waitpid(FHolder, nullptr, 0);
        FHolder = -1;
    }

private:
    pid_t FHolder = -1;
    bool FHeld = false;
};

} // namespace testutil
