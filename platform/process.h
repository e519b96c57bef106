// Starting another program and waiting for its end without stopping the caller's own work.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file that a program called Name (a bare file name) is started from: the running
// program's own folder first, then the absolute folders of PATH. The current folder is never
// searched, neither is an empty or relative PATH entry, which stands for it. Empty when none.
std::string FindProgram(std::string_view Name);

class TChildProcess {
public:
    TChildProcess() = default;
    // A child still running is left to run; once it has ended, a later Start reaps it.
    ~TChildProcess();
    TChildProcess(const TChildProcess &) = delete;
    TChildProcess &operator=(const TChildProcess &) = delete;

    // Starts the program found by FindProgram with Args; it inherits the environment and the
    // current folder but no open files. False when nothing was found or it could not start.
    bool Start(std::string_view Name, const std::vector<std::string> &Args);

    // Blocks for at most Step at a time until the child has ended, running BetweenSteps after
    // each step that ended without it and stopping early when that returns false. The child is
    // never killed and its exit code is not read.
    void Wait(const std::function<bool()> &BetweenSteps,
              std::chrono::milliseconds Step = std::chrono::milliseconds(100));

    bool Running() const { return FPid > 0; }

private:
    // Closes the descriptor; a child still running joins those reaped later.
    void Release();

    pid_t FPid = -1;
    int FPidFd = -1;
};

} // namespace platform
