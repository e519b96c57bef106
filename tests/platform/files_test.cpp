#include "platform/files.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/program.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

TEST(Files, NamesResolveFolderByFolderIgnoringCase) {
    testutil::TempDir Dir;
    fs::create_directories(Dir.Path() / "Lists" / "Old");
    testutil::WriteFile(Dir.Path() / "Lists" / "Old" / "mylist.evt", "x");
    testutil::WriteFile(Dir.Path() / "Tolbrane.INI", "");
    const std::string Base = Dir.Path().string();

    EXPECT_EQ(platform::ResolveFileName(Base + "/LISTS/old/MYLIST.EVT"),
              Base + "/Lists/Old/mylist.evt");
    EXPECT_EQ(platform::ResolveFileName(Base + "/TOLBRANE.INI"), Base + "/Tolbrane.INI");
    EXPECT_EQ(platform::ResolveFileName(Base + "/lists/NEW.EVT"), Base + "/Lists/NEW.EVT")
        << "a missing file keeps the name as given";
    EXPECT_TRUE(platform::FileExists(Base + "/lists/old/Mylist.Evt"));
    EXPECT_FALSE(platform::FileExists(Base + "/Lists"));
}

TEST(Files, AnExactMatchWinsOverAnotherCase) {
    testutil::TempDir Dir;
    testutil::WriteFile(Dir.Path() / "List.evt", "a");
    testutil::WriteFile(Dir.Path() / "LIST.EVT", "b");
    EXPECT_EQ(platform::ResolveFileName(Dir.File("LIST.EVT")), Dir.File("LIST.EVT"));
    EXPECT_EQ(platform::ResolveFileName(Dir.File("List.evt")), Dir.File("List.evt"));
}

TEST(Files, RelativeNamesResolveInTheCurrentFolder) {
    testutil::TempDir Dir;
    testutil::WriteFile(Dir.Path() / "mylist.evt", "x");
    const fs::path Old = fs::current_path();
    fs::current_path(Dir.Path());
    EXPECT_EQ(platform::ResolveFileName("./MYLIST.EVT"), "./mylist.evt");
    EXPECT_EQ(platform::ResolveFileName("MyList.EVT"), "mylist.evt");
    fs::current_path(Old);
}

TEST(Files, FolderAndNameParts) {
    EXPECT_EQ(platform::ExtractFilePath("/a/b/c.evt"), "/a/b/");
    EXPECT_EQ(platform::ExtractFileName("/a/b/c.evt"), "c.evt");
    EXPECT_EQ(platform::ExtractFilePath("c.evt"), "");
    EXPECT_EQ(platform::ExtractFileName("c.evt"), "c.evt");
}

TEST(Program, ReportsTheRunningExecutableUnlessATestSetsIt) {
    EXPECT_TRUE(fs::exists(platform::ProgramPath()));
    platform::SetProgramPathForTest("/tmp/x/Tolbrane");
    EXPECT_EQ(platform::ProgramPath(), "/tmp/x/Tolbrane");
    platform::SetProgramPathForTest("");
    EXPECT_NE(platform::ProgramPath(), "/tmp/x/Tolbrane");
}

} // namespace
