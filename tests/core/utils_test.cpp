/*
 * Checks how the settings, help and reminder file names are derived from the program's path, and
 * which files count as read-only. The name tests set the program path through the test hook for
 * each row of a table. At the end they set an empty path, so later tests do not inherit the last
 * row's path. The read-only test builds a writable file, a file only its owner may read, and a
 * folder without write access in a temporary folder.
 */
#include "core/utils.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/program.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

TEST(Utils, SettingsFileNameReplacesTheProgramsExtension) {
    struct Case {
        const char *Program, *Settings;
    };
    // Only the last extension of the file name is replaced, as a.b.c shows. A dot in a folder name
    // is not taken for an extension, and a name without one simply gains .INI.
    for (Case C : {Case{"/opt/tb/Tolbrane", "/opt/tb/Tolbrane.INI"},
                   {"/opt/tb/Other.bin", "/opt/tb/Other.INI"},
                   {"/opt/t.b/Tolbrane", "/opt/t.b/Tolbrane.INI"},
                   {"/opt/tb/a.b.c", "/opt/tb/a.b.INI"}}) {
        platform::SetProgramPathForTest(C.Program);
        EXPECT_EQ(Utils::SettingsFileName(), C.Settings);
    }
    // An empty path drops the test's setting, so later tests are not left with the last path of
    // the table.
    platform::SetProgramPathForTest("");
}

// The configuration program names its files after itself; the reminder looks for the settings
// under the configuration program's name, whatever either program is called.
TEST(Utils, EachProgramNamesTheSettingsFileItsOwnWay) {
    struct Case {
        const char *Program, *Settings, *Help, *ReminderSettings;
    };
    // The settings and help files follow the program's own name, but the reminder's settings are
    // always TOLBRANE.INI, in upper case, in the program's folder, in each row.
    for (Case C : {Case{"/opt/tb/Tolbrane", "/opt/tb/Tolbrane.INI", "/opt/tb/Tolbrane.HLP",
                        "/opt/tb/TOLBRANE.INI"},
                   {"/opt/tb/Kisworth", "/opt/tb/Kisworth.INI", "/opt/tb/Kisworth.HLP",
                    "/opt/tb/TOLBRANE.INI"},
                   {"/opt/t.b/Renamed.bin", "/opt/t.b/Renamed.INI", "/opt/t.b/Renamed.HLP",
                    "/opt/t.b/TOLBRANE.INI"}}) {
        platform::SetProgramPathForTest(C.Program);
        EXPECT_EQ(Utils::SettingsFileName(), C.Settings);
        EXPECT_EQ(Utils::ProgramFileWithExt(".HLP"), C.Help);
        EXPECT_EQ(Utils::ReminderSettingsFileName(), C.ReminderSettings);
    }
    platform::SetProgramPathForTest("");
}

TEST(Utils, ReadOnlyMeansAFileWithoutWriteAccess) {
    testutil::TempDir Dir;
    testutil::WriteFile(Dir.File("list.evt"), "");
    testutil::WriteFile(Dir.File(".hidden.evt"), "");
    // Only the owner may read the file and no one may write it, so it should count as read-only
    // while list.evt should not.
    fs::permissions(Dir.File(".hidden.evt"), fs::perms::owner_read);
    fs::create_directory(Dir.File("folder"));
    fs::permissions(Dir.File("folder"), fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_FALSE(Utils::IsReadOnlyFile(Dir.File("list.evt")));
    EXPECT_TRUE(Utils::IsReadOnlyFile(Dir.File(".hidden.evt")));
    EXPECT_TRUE(Utils::IsReadOnlyFile(Dir.File(".HIDDEN.EVT"))) << "names ignore letter case";
    // A folder without write access does not count, and neither does a missing file or a path that
    // runs through a file.
    EXPECT_FALSE(Utils::IsReadOnlyFile(Dir.File("folder")));
    EXPECT_FALSE(Utils::IsReadOnlyFile(Dir.File("missing.evt")));
    EXPECT_FALSE(Utils::IsReadOnlyFile(Dir.File("list.evt/x")));
}

} // namespace
