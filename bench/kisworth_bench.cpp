// The reminder program's whole run, start to exit, on the path that shows nothing: with a list
// of 10,000 anniversaries against an empty list.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/evntlist.h"
#include "generatedlist.h"
#include "testutil.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

// A folder holding a copy of the program, its settings file and one list file.
class TProgramFolder {
public:
    explicit TProgramFolder(int32_t Anniversaries) {
        fs::copy_file(fs::path(BUILD_BIN_DIR) / "Kisworth", Folder.Path() / "Kisworth");
        TEventsList List;
        FillGenerated(List, Anniversaries);
        List.FileName = Folder.File("list.evt");
        List.Save();
        // A negative limit is never reached, so the run ends without a window.
        std::ofstream(Folder.Path() / "TOLBRANE.INI")
            << "[Kisworth]\nShowOnStartup=1\nUseFile=" << List.FileName << "\nDaysPrior=-1\n";
    }

    std::string Program() const { return Folder.File("Kisworth"); }

private:
    testutil::TempDir Folder;
};

// Milliseconds from start to exit, or nothing when the program did not end cleanly.
std::optional<double> TimedRun(const std::string &Program) {
    char *const Argv[] = {const_cast<char *>(Program.c_str()), nullptr};
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = 0;
    if (::posix_spawn(&Child, Program.c_str(), nullptr, nullptr, Argv, environ) != 0)
        return std::nullopt;
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
        .count();
}

// The two runs take turns, so that a machine that slows down or speeds up meanwhile weighs on
// both alike; the iteration time is the pair's.
void RunProgram(benchmark::State &State) {
    const TProgramFolder Empty(0), Full(static_cast<int32_t>(State.range(0)));
    double EmptyTotal = 0, FullTotal = 0;
    for (auto _ : State) {
        const auto EmptyRun = TimedRun(Empty.Program());
        const auto FullRun = TimedRun(Full.Program());
        if (!EmptyRun || !FullRun) {
            State.SkipWithError("the program did not end cleanly");
            return;
        }
        EmptyTotal += *EmptyRun;
        FullTotal += *FullRun;
        State.SetIterationTime((*EmptyRun + *FullRun) / 1000);
    }
    const auto Runs = static_cast<double>(State.iterations());
    State.counters["empty_ms"] = EmptyTotal / Runs;
    State.counters["list_ms"] = FullTotal / Runs;
    State.counters["ratio"] = FullTotal / EmptyTotal;
}

BENCHMARK(RunProgram)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
