// What every test of either program runs in: a folder of the test's own that holds the program
// folder, the settings folder (XDG_CONFIG_HOME) and the current folder; a fixed clock; and the
// ui layer's hooks answering message boxes, file dialogs and help. Everything is put back when
// it goes, and a box or dialog that came up with no answer queued fails the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "answeredboxes.h"
#include "core/dateutil.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/tickcount.h"
#include "testutil.h"
#include "ui/help.h"
#include "ui/placement.h"
#include "ui/terminated.h"

namespace testutil {

class TSandbox {
public:
    // ProgramFile: the running program's file, relative to Dir (or absolute); its folder is
    // made. Today is 15 June 2024, and the year of the run is that of today.
    TSandbox(const TempDir &Dir, const std::filesystem::path &ProgramFile)
        : FConfigHome("XDG_CONFIG_HOME", (Dir.Path() / "config").string()) {
        const std::filesystem::path Program = Dir.Path() / ProgramFile;
        std::filesystem::create_directories(Dir.Path() / "config");
        std::filesystem::create_directories(Program.parent_path());
        platform::SetProgramPathForTest(Program.string());
        std::filesystem::current_path(Dir.Path());
        SetToday(2024, 6, 15);
        Dateutil::Initialize();
    }

    ~TSandbox() {
        ui::SetHelpFile({});
        ui::SetScreensForTest(std::nullopt);
        ui::SetTerminatedForTest(false);
        Dateutil::SetNowForTest(std::nullopt);
        Dateutil::ThisYear = FThisYear;
        platform::SetTickOffsetForTest(0);
        platform::SetProgramPathForTest({});
        platform::ForgetSpellingsForTest();
        std::filesystem::current_path(FCurrentFolder);
    }

    TSandbox(const TSandbox &) = delete;
    TSandbox &operator=(const TSandbox &) = delete;

    // Ten in the morning of the given day.
    static void SetToday(int Year, unsigned Month, unsigned Day) {
        using namespace std::chrono;
        Dateutil::SetNowForTest(local_days{year{Year} / Month / Day} + hours{10});
    }

private:
    std::filesystem::path FCurrentFolder = std::filesystem::current_path();
    uint16_t FThisYear = Dateutil::ThisYear;
    ScopedEnv FConfigHome;
    TAnsweredBoxes FBoxes;
};

} // namespace testutil
