// Work run in a child process as another user, for what a save by someone other than the test's
// user shows. The child tells its outcome back as text, so that a refusal's message reaches the
// test's expectations.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

struct User {
    uid_t Uid;
    gid_t Gid;
    std::vector<gid_t> Groups; // the supplementary ones
};

// What Work returned, run as Who; none when the system lets no process become Who.
inline std::optional<std::string> RunAs(const User &Who, const std::function<std::string()> &Work) {
    constexpr int CannotSwitch = 2;
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return "no pipe to the child";
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::close(Pipe[0]);
        if (::setgroups(Who.Groups.size(), Who.Groups.data()) != 0 ||
            ::setresgid(Who.Gid, Who.Gid, Who.Gid) != 0 ||
            ::setresuid(Who.Uid, Who.Uid, Who.Uid) != 0)
            ::_exit(CannotSwitch);
        std::string Outcome = "an exception";
        try {
            Outcome = Work();
        } catch (...) {
        }
        const bool Told = ::write(Pipe[1], Outcome.data(), Outcome.size()) ==
                          static_cast<ssize_t>(Outcome.size());
        ::_exit(Told ? 0 : 1);
    }
    ::close(Pipe[1]);
    std::string Told;
    char Buffer[4096];
    for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Told.append(Buffer, static_cast<size_t>(Got));
    ::close(Pipe[0]);
    int Status = 0;
    if (Child < 0 || ::waitpid(Child, &Status, 0) != Child)
        return "no child process";
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == CannotSwitch)
        return std::nullopt;
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 ? Told : "the child ended abnormally";
}

} // namespace testutil
