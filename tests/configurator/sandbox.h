// What every configuration-program test runs in: a program folder, settings folder, current
// folder and clock of its own, message boxes and file dialogs answered through the ui hooks.
// Everything is put back when it goes.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/dateutil.h"
#include "platform/files.h"
#include "platform/program.h"
#include "testutil.h"
#include "ui/help.h"
#include "ui/msgdlg.h"

class ConfiguratorSandbox {
public:
    ConfiguratorSandbox(const testutil::TempDir &Dir, const std::filesystem::path &ProgramFile) {
        std::filesystem::create_directories(ProgramFile.parent_path());
        std::filesystem::create_directories(Dir.Path() / "config");
        ::setenv("XDG_CONFIG_HOME", (Dir.Path() / "config").c_str(), 1);
        platform::SetProgramPathForTest(ProgramFile.string());
        std::filesystem::current_path(Dir.Path());
        SetToday(2024, 6, 15);
        ui::testing::EnableHooks(true);
        ui::testing::Reset();
    }
    ~ConfiguratorSandbox() {
        ui::testing::Reset();
        ui::testing::EnableHooks(false);
        ui::SetHelpFile({});
        Dateutil::SetNowForTest(std::nullopt);
        platform::SetProgramPathForTest({});
        platform::ForgetSpellingsForTest();
        std::filesystem::current_path(SavedFolder);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ConfiguratorSandbox(const ConfiguratorSandbox &) = delete;
    ConfiguratorSandbox &operator=(const ConfiguratorSandbox &) = delete;

    static void SetToday(int Year, unsigned Month, unsigned Day) {
        using namespace std::chrono;
        Dateutil::SetNowForTest(local_days{year{Year} / Month / Day} + hours{10});
    }

private:
    std::filesystem::path SavedFolder = std::filesystem::current_path();
};
