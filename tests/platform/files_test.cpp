/*
 * Checks how file names given in any letter case are matched, folder by folder, to the spelling on
 * disk. It also covers how a spelling kept for a name takes precedence over that matching, how
 * relative names and whole paths are spelled, and how a test can set the program's own path. Each
 * test builds its files in a temporary folder. Tests that change the current folder restore it,
 * and the spelling and program-path hooks are reset before their tests end.
 */
#include "platform/files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/inifile.h"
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

    // Each folder on the way is matched by itself: LISTS finds Lists, then old finds Old, then the
    // file name finds mylist.evt.
    EXPECT_EQ(platform::ResolveFileName(Base + "/LISTS/old/MYLIST.EVT"),
              Base + "/Lists/Old/mylist.evt");
    EXPECT_EQ(platform::ResolveFileName(Base + "/TOLBRANE.INI"), Base + "/Tolbrane.INI");
    // The folders that exist are still matched, Lists here, and only the missing last part keeps
    // the spelling given.
    EXPECT_EQ(platform::ResolveFileName(Base + "/lists/NEW.EVT"), Base + "/Lists/NEW.EVT")
        << "a missing file keeps the name as given";
    EXPECT_TRUE(platform::FileExists(Base + "/lists/old/Mylist.Evt"));
    // FileExists is false for a folder, even one that the name resolves to.
    EXPECT_FALSE(platform::FileExists(Base + "/Lists"));
}

TEST(Files, AnExactMatchWinsOverAnotherCase) {
    testutil::TempDir Dir;
    testutil::WriteFile(Dir.Path() / "List.evt", "a");
    testutil::WriteFile(Dir.Path() / "LIST.EVT", "b");
    // With two files that differ only in case, a name given exactly is kept and never resolved to
    // the other file.
    EXPECT_EQ(platform::ResolveFileName(Dir.File("LIST.EVT")), Dir.File("LIST.EVT"));
    EXPECT_EQ(platform::ResolveFileName(Dir.File("List.evt")), Dir.File("List.evt"));
}

TEST(Files, AKeptSpellingWinsOverTheNameItWasPutInto) {
    testutil::TempDir Dir;
    fs::create_directories(Dir.Path() / "Foo");
    fs::create_directories(Dir.Path() / "FOO");
    testutil::WriteFile(Dir.Path() / "Foo" / "list.evt", "named");
    testutil::WriteFile(Dir.Path() / "FOO" / "LIST.EVT", "sibling");
    const std::string Capitals = Dir.File("FOO/LIST.EVT");
    const std::string Given = Dir.File("Foo/list.evt");
    ::chmod(Capitals.c_str(), 0444);
    ASSERT_TRUE(platform::IsReadOnlyPath(Capitals));

    // From here on, the name Capitals stands for the file at Given.
    platform::KeepSpelling(Capitals, Given);
    EXPECT_EQ(platform::ResolveFileName(Capitals), Given);
    EXPECT_FALSE(platform::IsReadOnlyPath(Capitals)) << "the sibling's protection is not its";
    // A write through the kept name lands in Given's file and leaves the sibling's bytes alone.
    platform::TIniFile(Capitals).WriteString("S", "K", "V");
    EXPECT_NE(testutil::ReadFile(Given).find("K=V"), std::string::npos);
    EXPECT_EQ(testutil::ReadFile(Dir.Path() / "FOO" / "LIST.EVT"), "sibling");
    EXPECT_EQ(platform::ResolveFileName(Dir.File("FOO/list.evt")), Dir.File("FOO/LIST.EVT"))
        << "other names resolve as before";

    // Without a file of the given spelling, a file of another serves.
    fs::remove(Given);
    // With Given gone, the sibling is found again under its own exact spelling.
    EXPECT_EQ(platform::ResolveFileName(Capitals), Capitals);
    fs::remove_all(Dir.Path() / "FOO");
    testutil::WriteFile(Dir.Path() / "Foo" / "List.Evt", "other case");
    // With FOO gone too, the folder Foo matches, and a file of another case inside it serves the
    // name.
    EXPECT_EQ(platform::ResolveFileName(Capitals), Dir.File("Foo/List.Evt"));
    EXPECT_TRUE(platform::FileExists(Capitals));
    fs::remove(Dir.Path() / "Foo" / "List.Evt");
    // With no file there at all, the kept spelling names the file to be created.
    EXPECT_EQ(platform::ResolveFileName(Capitals), Given) << "a file to come takes it";

    platform::ForgetSpellingsForTest();
    // Once the kept spellings are forgotten, the name resolves as usual: FOO matches the folder
    // Foo, and the missing file keeps its given spelling LIST.EVT.
    EXPECT_EQ(platform::ResolveFileName(Capitals), Dir.File("Foo/LIST.EVT"));
}

TEST(Files, RelativeNamesResolveInTheCurrentFolder) {
    testutil::TempDir Dir;
    testutil::WriteFile(Dir.Path() / "mylist.evt", "x");
    const fs::path Old = fs::current_path();
    fs::current_path(Dir.Path());
    // The "./" prefix is kept as given, and only the name after it is matched on disk.
    EXPECT_EQ(platform::ResolveFileName("./MYLIST.EVT"), "./mylist.evt");
    EXPECT_EQ(platform::ResolveFileName("MyList.EVT"), "mylist.evt");
    fs::current_path(Old);
}

// From the root, spelled as on disk and without "." steps, whichever folder a relative name
// was given in.
TEST(Files, APathOnDiskIsWholeAndSpelledAsTheFileIs) {
    testutil::TempDir Dir;
    fs::create_directories(Dir.Path() / "Lists");
    testutil::WriteFile(Dir.Path() / "Lists" / "party.evt", "x");
    testutil::WriteFile(Dir.Path() / "Lists" / "Other.evt", "y");
    const fs::path Old = fs::current_path();
    fs::current_path(Dir.Path());
    const std::string Here = fs::current_path().string();
    // The relative name is joined to the current folder, and each part takes its spelling on disk.
    EXPECT_EQ(platform::PathOnDisk("./LISTS/PARTY.EVT"), Here + "/Lists/party.evt");
    // Repeated slashes and "." steps are dropped, so this spelling reaches the same path as the
    // one above.
    EXPECT_EQ(platform::PathOnDisk("lists//./Party.Evt"), Here + "/Lists/party.evt");
    // ".." steps are kept rather than folded, while the parts around them are still spelled as on
    // disk.
    EXPECT_EQ(platform::PathOnDisk("Lists/../Lists/other.EVT"), Here + "/Lists/../Lists/Other.evt");
    EXPECT_EQ(platform::PathOnDisk(Dir.File("./Lists/NEW.EVT")), Dir.File("Lists/NEW.EVT"))
        << "a file to come keeps its name";
    fs::current_path(Old);
}

TEST(Files, FolderAndNameParts) {
    // The folder part keeps its trailing slash, and a bare name has an empty folder part.
    EXPECT_EQ(platform::ExtractFilePath("/a/b/c.evt"), "/a/b/");
    EXPECT_EQ(platform::ExtractFileName("/a/b/c.evt"), "c.evt");
    EXPECT_EQ(platform::ExtractFilePath("c.evt"), "");
    EXPECT_EQ(platform::ExtractFileName("c.evt"), "c.evt");
}

TEST(Program, ReportsTheRunningExecutableUnlessATestSetsIt) {
    // Without a test's setting, the path is the running program, which exists on disk.
    EXPECT_TRUE(fs::exists(platform::ProgramPath()));
    platform::SetProgramPathForTest("/tmp/x/Tolbrane");
    EXPECT_EQ(platform::ProgramPath(), "/tmp/x/Tolbrane");
    platform::SetProgramPathForTest("");
    // Setting an empty path goes back to the running program.
    EXPECT_NE(platform::ProgramPath(), "/tmp/x/Tolbrane");
}

} // namespace
