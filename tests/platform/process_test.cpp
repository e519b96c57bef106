/*
 * Runs a shell script named Kisworth as a child process through platform::TChildProcess and
 * platform::FindProgram. The tests check what the child receives, how Wait paces the caller's step
 * function, when ended children are reaped, and which folders the search uses. Each test writes
 * the script into temporary folders, sets the program path to a name in Own, and sets PATH so that
 * only chosen folders hold a copy. The script leaves files beside itself, which the tests read
 * back or poll for with a 30-second limit. TearDown expects no unreaped child, so each test must
 * leave its child's end to the code under test.
 */
#include "platform/process.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/program.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Records its arguments, folder, one variable and whether descriptor 50 reached it in files
// beside itself, then ends 300 ms later, noting the moment.
constexpr const char *Script = R"(#!/bin/sh
d=$(dirname "$0")
printf '%s\n' "$#" "$@" > "$d/args"
pwd > "$d/cwd"
printf '%s' "$TOLBRANE_PROCESS_TEST" > "$d/env"
if [ -e /proc/$$/fd/50 ]; then echo open; else echo closed; fi > "$d/fd"
sleep 0.3
date +%s%N > "$d/ended.tmp" && mv "$d/ended.tmp" "$d/ended"
)";

// Makes Folder if needed and writes the script there as Kisworth. The default owner_all mode lets
// it run; a mode without owner_exec gives a file the search must pass over.
void WriteProgram(const fs::path &Folder, fs::perms Mode = fs::perms::owner_all) {
    fs::create_directories(Folder);
    testutil::WriteFile(Folder / "Kisworth", Script);
    fs::permissions(Folder / "Kisworth", Mode);
}

// Whether Condition came true; a fault may keep it false, so the wait has a limit.
bool WaitUntil(const std::function<bool()> &Condition) {
    // The deadline is fixed once, on entry, and Condition is checked before each 10 ms sleep, so a
    // condition already true returns at once.
    for (const auto End = Clock::now() + 30s; Clock::now() < End; std::this_thread::sleep_for(10ms))
        if (Condition())
            return true;
    return false;
}

bool WaitForFile(const fs::path &File) {
    return WaitUntil([&] { return fs::exists(File); });
}

Clock::time_point EndedAt(const fs::path &Folder) {
    // The script writes date +%s%N, whole nanoseconds since the epoch, which fits a long long. It
    // writes to a .tmp file and renames it, so once "ended" exists it is complete.
    const long long Ns = std::stoll(testutil::ReadFile(Folder / "ended"));
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(Ns)));
}

// An ended child not yet reaped, left in place for the real reaper.
bool ZombieChildExists() {
    siginfo_t Info{};
    // WNOWAIT only looks, so the zombie stays for TChildProcess to reap. With only running
    // children, WNOHANG returns 0 and leaves si_pid at 0, which is why Info starts zeroed and
    // si_pid is tested.
    return ::waitid(P_ALL, 0, &Info, WEXITED | WNOHANG | WNOWAIT) == 0 && Info.si_pid != 0;
}

// No child at all, running or ended.
bool NoChildExists() {
    siginfo_t Info{};
    // ECHILD means the process has no children at all; a running or unreaped child gives 0
    // instead.
    return ::waitid(P_ALL, 0, &Info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

class ProcessTest : public ::testing::Test {
protected:
    testutil::TempDir Temp;
    fs::path Own = Temp.Path() / "program";
    fs::path OnPath = Temp.Path() / "onpath";
    fs::path Cwd = Temp.Path() / "current";
    fs::path Empty = Temp.Path() / "empty";
    fs::path OldCwd = fs::current_path();
    // The script's own tools stay at hand; none of these folders holds a Kisworth.
    std::string Tools = ":/usr/bin:/bin";
    // PATH starts with a missing folder and an empty one, so a search must pass over both before
    // reaching the system folders.
    testutil::ScopedEnv Path{"PATH", "/nonexistent:" + Empty.string() + Tools};

    void SetUp() override {
        for (const fs::path &Folder : {Own, Cwd, Empty})
            fs::create_directories(Folder);
        // Tolbrane is never created; the search tests expect Kisworth to be found beside that
        // name, in Own.
        platform::SetProgramPathForTest((Own / "Tolbrane").string());
    }
    void TearDown() override {
        // Tests move into Cwd, so the old current folder is set back before Temp goes away.
        fs::current_path(OldCwd);
        platform::SetProgramPathForTest("");
        EXPECT_FALSE(ZombieChildExists());
    }
};

TEST_F(ProcessTest, StartsWithTheArgumentAndWaitEndsWithinAStepOfTheChild) {
    WriteProgram(Own);
    fs::current_path(Cwd);
    const testutil::ScopedEnv Variable("TOLBRANE_PROCESS_TEST", "inherited");
    const int Null = ::open("/dev/null", O_RDONLY);
    // Descriptor 50 lacks close-on-exec, so the script's check shows whether Start keeps inherited
    // descriptors out of the child; "closed" is expected.
    ASSERT_EQ(::dup2(Null, 50), 50); // an open file without close-on-exec
    ::close(Null);
    platform::TChildProcess Child;
    const bool Started = Child.Start("Kisworth", {"-F"});
    ::close(50);
    ASSERT_TRUE(Started);
    int Steps = 0;
    // The step always returns true, so only the child's end stops this wait. The script sleeps 0.3
    // s, so the step is expected to run at least twice.
    Child.Wait([&] { return ++Steps > 0; });
    EXPECT_FALSE(Child.Running());

    EXPECT_EQ(testutil::ReadFile(Own / "args"), "1\n-F\n");
    EXPECT_EQ(testutil::ReadFile(Own / "cwd"), Cwd.string() + "\n");
    EXPECT_EQ(testutil::ReadFile(Own / "env"), "inherited");
    EXPECT_EQ(testutil::ReadFile(Own / "fd"), "closed\n");
    EXPECT_TRUE(fs::exists(Own / "ended")) << "the wait lasted until the child's end";
    EXPECT_GE(Steps, 2) << "the caller's work ran between the steps";

    // With steps far longer than the child runs, the child's end alone can end the wait soon:
    // a wait that went by its steps would end one whole step later.
    fs::remove(Own / "ended");
    ASSERT_TRUE(Child.Start("Kisworth", {"-F"}));
    // With a 30 s step, a wait that ended only on a step boundary would end about 30 s after the
    // child. The 15 s bound allows for slow machines but not that.
    Child.Wait([] { return true; }, 30s);
    EXPECT_LT(Clock::now() - EndedAt(Own), 15s);
}

TEST_F(ProcessTest, StoppingEarlyLeavesTheChildRunningAndReapsItAtTheEnd) {
    WriteProgram(Own);
    {
        platform::TChildProcess Child;
        ASSERT_TRUE(Child.Start("Kisworth", {"-F"}));
        int Steps = 0;
        // Returning false from the first step stops the wait at once, while the child keeps
        // running.
        Child.Wait([&] {
            ++Steps;
            return false;
        });
        EXPECT_EQ(Steps, 1);
        EXPECT_TRUE(Child.Running());
        ASSERT_TRUE(WaitForFile(Own / "ended")) << "the child was not killed";
        ASSERT_TRUE(WaitUntil(ZombieChildExists)) << "the child did not end";
    }
    // Child's destructor has run by this point and must have reaped the zombie.
    EXPECT_FALSE(ZombieChildExists());
}

TEST_F(ProcessTest, AChildGivenUpWhileRunningIsReapedByTheNextStart) {
    WriteProgram(Own);
    {
        platform::TChildProcess Child;
        ASSERT_TRUE(Child.Start("Kisworth", {"-F"}));
    }
    ASSERT_TRUE(WaitForFile(Own / "ended"));
    EXPECT_TRUE(WaitUntil(ZombieChildExists));
    platform::TChildProcess Next;
    EXPECT_FALSE(Next.Start("Missing", {}));
    EXPECT_FALSE(ZombieChildExists());
}

TEST_F(ProcessTest, NothingHappensWithoutTheProgram) {
    platform::TChildProcess Child;
    EXPECT_FALSE(Child.Start("Kisworth", {"-F"}));
    EXPECT_FALSE(Child.Running());
    bool Called = false;
    // With no program found, Wait must not call the step at all.
    Child.Wait([&] { return Called = true; });
    EXPECT_FALSE(Called);
}

TEST_F(ProcessTest, TheCurrentFolderIsNeverSearched) {
    WriteProgram(Cwd);
    WriteProgram(Cwd / "bin");
    fs::current_path(Cwd);
    // Empty entries, "." and relative folders all stand for the current folder, and so does a
    // trailing colon. Each must be skipped, so nothing is found even though Cwd and Cwd/bin hold
    // runnable copies.
    const testutil::ScopedEnv Path("PATH", ":.:bin::./bin:" + Empty.string() + Tools + ":");
    EXPECT_EQ(platform::FindProgram("Kisworth"), "");
    platform::TChildProcess Child;
    EXPECT_FALSE(Child.Start("Kisworth", {"-F"}));
    EXPECT_FALSE(Child.Start("./Kisworth", {"-F"}));
    // No child means Start never forked for either name, not merely that the child failed.
    EXPECT_TRUE(NoChildExists());
    EXPECT_FALSE(fs::exists(Cwd / "args"));
    EXPECT_FALSE(fs::exists(Cwd / "bin" / "args"));
}

TEST_F(ProcessTest, OwnFolderFirstThenTheFoldersOfPath) {
    const fs::path First = Temp.Path() / "first", Second = Temp.Path() / "second";
    struct Case {
        const char *What;
        bool InOwn;
        bool OwnIsFolder;
        fs::perms FirstMode;
        fs::path Expected;
    };
    const std::vector<Case> Cases = {
        {"own folder wins", true, false, fs::perms::owner_all, Own / "Kisworth"},
        {"first PATH folder", false, false, fs::perms::owner_all, First / "Kisworth"},
        {"not executable", false, false, fs::perms::owner_read | fs::perms::owner_write,
         Second / "Kisworth"},
        {"a folder of that name", false, true, fs::perms::owner_read, Second / "Kisworth"},
    };
    // First is listed with a trailing slash, so a found path may contain a doubled separator;
    // lexically_normal removes it before the comparison.
    const testutil::ScopedEnv Path("PATH", "/nonexistent::" + First.string() +
                                               "/:" + Second.string() + Tools);
    for (const Case &C : Cases) {
        // remove_all clears both the script and the folder left by an earlier case.
        fs::remove_all(Own / "Kisworth");
        if (C.InOwn)
            WriteProgram(Own);
        if (C.OwnIsFolder)
            fs::create_directories(Own / "Kisworth");
        // First is rewritten in each case with that case's mode. Without owner_exec, the search
        // must move on to Second.
        WriteProgram(First, C.FirstMode);
        WriteProgram(Second);
        EXPECT_EQ(fs::path(platform::FindProgram("Kisworth")).lexically_normal(), C.Expected)
            << C.What;
    }
    platform::TChildProcess Child;
    // After the loop, Own holds a folder named Kisworth and First holds a copy that cannot run, so
    // Start runs Second's copy. That copy records its arguments in Second.
    ASSERT_TRUE(Child.Start("Kisworth", {"-F"}));
    Child.Wait([] { return true; });
    EXPECT_EQ(testutil::ReadFile(Second / "args"), "1\n-F\n");
}

} // namespace
