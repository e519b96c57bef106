// What the settings writes of one action cost: the reminder options' OK and the main window's
// close, each on a settings file that holds the other program's keys and lines of its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "configurator/main.h"
#include "configurator/remopts.h"
#include "platform/program.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

// A program folder with its settings file, and a settings folder for the log-on entry.
class TProgramFolder {
public:
    TProgramFolder() {
        fs::create_directories(Folder.Path() / "config");
        Xdg.emplace("XDG_CONFIG_HOME", (Folder.Path() / "config").string());
        platform::SetProgramPathForTest(Folder.File("Tolbrane"));
        testutil::WriteFile(Folder.File("list.EVT"), "");
        testutil::WriteFile(Folder.File("Tolbrane.INI"),
                            "; kept by hand\n[FormPosition]\nTop=40\nLeft=50\nWidth=500\n"
                            "Height=360\n\n[Startup]\nUseCurrentMonth=0\nLoadFile=\n\n"
                            "[Kisworth]\nShowOnStartup=1\nUseFile=" +
                                Folder.File("list.EVT") +
                                "\nShowEveryTime=0\nDaysPrior=14\nManualClose=0\nShowForSecs=9\n"
                                "PriorEvents=2\nNextEvents=3\n\n[Other]\nKey=value\n");
    }
    ~TProgramFolder() { platform::SetProgramPathForTest(""); }

private:
    testutil::TempDir Folder;
    std::optional<testutil::ScopedEnv> Xdg;
};

void ReminderOptionsOk(benchmark::State &State) {
    const TProgramFolder Folder;
    tolbrane::TfrmMain Main{QStringList()};
    tolbrane::TfrmReminderOptions Dialog;
    Dialog.FormShow();
    for (auto _ : State)
        Dialog.btnOKClick();
}

void MainWindowClose(benchmark::State &State) {
    const TProgramFolder Folder;
    for (auto _ : State) {
        State.PauseTiming();
        auto *Main = new tolbrane::TfrmMain(QStringList());
        State.ResumeTiming();
        delete Main;
    }
}

BENCHMARK(ReminderOptionsOk)->Unit(benchmark::kMillisecond);
BENCHMARK(MainWindowClose)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
