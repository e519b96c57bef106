#include "platform/process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/files.h"
#include "platform/program.h"

extern char **environ;

namespace platform {

namespace {

// Children whose wait was given up while they ran; reaped once they have ended, so that none
// lingers as a zombie. An unreaped child's id cannot pass to another process.
std::vector<pid_t> &Abandoned() {
    static std::vector<pid_t> Children;
    return Children;
}

// True when the child is gone: reaped now, or already reaped elsewhere.
bool Reap(pid_t Pid) {
    const pid_t Result = ::waitpid(Pid, nullptr, WNOHANG);
    return Result == Pid || (Result < 0 && errno == ECHILD);
}

void ReapAbandoned() {
    std::erase_if(Abandoned(), Reap);
}

bool IsProgram(const std::string &Path) {
    struct stat Info;
    return ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) &&
           ::access(Path.c_str(), X_OK) == 0;
}

std::string SearchPath() {
    if (const char *Path = std::getenv("PATH"))
        return Path;
    std::string Default(::confstr(_CS_PATH, nullptr, 0), '\0');
    ::confstr(_CS_PATH, Default.data(), Default.size());
    Default.pop_back();
    return Default;
}

// Only absolute folders: anything else would be looked up from the current folder.
std::vector<std::string> ProgramFolders() {
    std::vector<std::string> Folders;
    const std::string Own = ExtractFilePath(ProgramPath());
    if (Own.starts_with('/'))
        Folders.push_back(Own);
    const std::string Path = SearchPath();
    for (size_t Start = 0; Start <= Path.size();) {
        const size_t End = std::min(Path.find(':', Start), Path.size());
        std::string Folder = Path.substr(Start, End - Start);
        if (Folder.starts_with('/'))
            Folders.push_back(Folder.ends_with('/') ? Folder : Folder + '/');
        Start = End + 1;
    }
    return Folders;
}

} // namespace

std::string FindProgram(std::string_view Name) {
    if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string_view::npos)
        return "";
    for (const std::string &Folder : ProgramFolders())
        if (const std::string Candidate = Folder + std::string(Name); IsProgram(Candidate))
            return Candidate;
    return "";
}

TChildProcess::~TChildProcess() {
    Release();
}

void TChildProcess::Release() {
    if (Running() && !Reap(FPid))
        Abandoned().push_back(FPid);
    if (FPidFd >= 0)
        ::close(FPidFd);
    FPid = FPidFd = -1;
}

bool TChildProcess::Start(std::string_view Name, const std::vector<std::string> &Args) {
    ReapAbandoned();
    if (Running())
        return false;
    const std::string Program = FindProgram(Name);
    if (Program.empty())
        return false;
    std::vector<std::string> Words{Program};
    Words.insert(Words.end(), Args.begin(), Args.end());
    std::vector<char *> Argv;
    for (std::string &Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);

    // The child starts as from a fresh log-on: no signal blocked or ignored, no file of ours.
    posix_spawn_file_actions_t Actions;
    ::posix_spawn_file_actions_init(&Actions);
    ::posix_spawn_file_actions_addclosefrom_np(&Actions, STDERR_FILENO + 1);
    posix_spawnattr_t Attributes;
    ::posix_spawnattr_init(&Attributes);
    sigset_t Signals;
    sigemptyset(&Signals);
    ::posix_spawnattr_setsigmask(&Attributes, &Signals);
    sigfillset(&Signals);
    ::posix_spawnattr_setsigdefault(&Attributes, &Signals);
    ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t Pid = -1;
    const int Error =
        ::posix_spawn(&Pid, Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
    ::posix_spawnattr_destroy(&Attributes);
    ::posix_spawn_file_actions_destroy(&Actions);
    if (Error != 0)
        return false;
    FPid = Pid;
    // Without a process descriptor (an old kernel) the wait sleeps its steps instead.
    FPidFd = static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
    return true;
}

void TChildProcess::Wait(const std::function<bool()> &BetweenSteps,
                         std::chrono::milliseconds Step) {
    while (Running()) {
        // A negative descriptor is skipped: the step is then a plain sleep.
        pollfd Child{FPidFd, POLLIN, 0};
        const bool Failed = ::poll(&Child, 1, static_cast<int>(Step.count())) < 0 && errno != EINTR;
        if (Reap(FPid))
            FPid = -1; // reaped: the id may already name another child
        if (Failed || !Running()) {
            Release();
            return;
        }
        if (!BetweenSteps())
            return;
    }
}

} // namespace platform
