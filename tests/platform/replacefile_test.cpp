// Whole-file replacement under INI files and the log-on entry: write-protected folders, saves
// killed part-way, and targets that are not regular files.
#include "platform/replacefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/inifile.h"
#include "platform/registry.h"
#include "testutil.h"
#include "writeprotect.h"

namespace {

namespace fs = std::filesystem;
using platform::EIniFileError;
using platform::TIniFile;
using platform::detail::ReplaceStep;
using testutil::ReadFile;
using testutil::WriteFile;

constexpr const char *RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char *ValueName = "Tolbrane Event Reminder";
constexpr const char *EntryName = "tolbrane-event-reminder.desktop";

std::set<std::string> Entries(const fs::path &Folder) {
    std::set<std::string> Names;
    for (const auto &Entry : fs::directory_iterator(Folder))
        Names.insert(Entry.path().filename().string());
    return Names;
}

struct stat StatOf(const fs::path &Path) {
    struct stat Info {};
    EXPECT_EQ(::stat(Path.c_str(), &Info), 0) << Path;
    return Info;
}

// The message of the refusal, or why there was none.
std::string WriteRefusal(const std::string &File, const std::string &Value) {
    try {
        TIniFile(File).WriteString("S", "k", Value);
        return "written";
    } catch (const EIniFileError &Error) {
        return Error.what();
    }
}

class ReplaceFileTest : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    fs::path Config = Dir.Path() / "config";
    fs::path Autostart = Config / "autostart";
    testutil::ScopedEnv Xdg{"XDG_CONFIG_HOME", Config.string()};

    static void WriteEntry(const std::string &Program) {
        platform::TRegistry Registry;
        Registry.RootKey = platform::HKEY_LOCAL_MACHINE;
        Registry.LazyWrite = false;
        ASSERT_TRUE(Registry.OpenKey(RunKey, false));
        Registry.WriteString(ValueName, Program);
    }
    static std::string EntryRefusal(const std::string &Program) {
        try {
            WriteEntry(Program);
            return "written";
        } catch (const platform::ERegistryException &Error) {
            return Error.what();
        }
    }
};

TEST_F(ReplaceFileTest, AWritableFileInAWriteProtectedFolderIsWrittenInPlace) {
    const fs::path Folder = Dir.Path() / "locked";
    fs::create_directories(Folder);
    const std::string List = (Folder / "list.EVT").string();
    const std::string Settings = (Folder / "TOLBRANE.INI").string();
    WriteFile(List, "[S]\nk=" + std::string(5000, 'x') + "\n[Foreign]\nf=1\n");
    WriteFile(Settings, "[Kisworth]\nShowOnStartup=0\n");
    ::chmod(List.c_str(), 0640);
    fs::create_directories(Autostart);
    WriteEntry("/old/Kisworth");
    const testutil::WriteProtectedFolder Protected(Dir.Path(), Folder);
    if (!Protected.Failure().empty())
        GTEST_SKIP() << Protected.Failure();
    const struct stat Before = StatOf(List);

    // Shorter than before: the old tail must go.
    TIniFile(List).WriteString("S", "k", "short");
    EXPECT_EQ(ReadFile(List), "[S]\nk=short\n[Foreign]\nf=1\n");
    TIniFile(List).WriteString("New", "key", std::string(9000, 'y'));
    EXPECT_EQ(TIniFile(List).ReadString("new", "KEY", ""), std::string(9000, 'y'));
    EXPECT_EQ(TIniFile(List).ReadString("S", "k", ""), "short");
    const struct stat After = StatOf(List);
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_mode & 07777, 0640u);
    EXPECT_EQ(After.st_uid, Before.st_uid);

    TIniFile(Settings).WriteBool("Kisworth", "ShowOnStartup", true);
    EXPECT_EQ(ReadFile(Settings), "[Kisworth]\nShowOnStartup=1\n");
    EXPECT_EQ(Entries(Folder), (std::set<std::string>{"TOLBRANE.INI", "list.EVT"}));

    // Where the folder takes new files, a new file still takes the old one's place.
    const std::string Free = Dir.File("free.EVT");
    TIniFile(Free).WriteString("S", "k", "1");
    const ino_t First = StatOf(Free).st_ino;
    TIniFile(Free).WriteString("S", "k", "2");
    EXPECT_NE(StatOf(Free).st_ino, First);
    EXPECT_EQ(ReadFile(Free), "[S]\nk=2\n");

    // The log-on entry in a write-protected autostart folder, the same way.
    {
        const testutil::WriteProtectedFolder Entry(Dir.Path(), Autostart);
        ASSERT_EQ(Entry.Failure(), "");
        WriteEntry("/new/Kisworth");
        EXPECT_NE(ReadFile(Autostart / EntryName).find("Exec=\"/new/Kisworth\"\n"),
                  std::string::npos);
        EXPECT_EQ(Entries(Autostart), std::set<std::string>{EntryName});
    }
}

TEST_F(ReplaceFileTest, AWriteProtectedFolderStillRefusesNewAndReadOnlyFiles) {
    const fs::path Folder = Dir.Path() / "locked";
    fs::create_directories(Folder);
    const std::string ReadOnly = (Folder / "readonly.EVT").string();
    WriteFile(ReadOnly, "[S]\nk=1\n");
    ::chmod(ReadOnly.c_str(), 0444);
    const testutil::WriteProtectedFolder Protected(Dir.Path(), Folder);
    if (!Protected.Failure().empty())
        GTEST_SKIP() << Protected.Failure();
    for (const std::string &File : {(Folder / "new.EVT").string(), ReadOnly})
        EXPECT_EQ(WriteRefusal(File, "2"), "Unable to write to " + File);
    EXPECT_EQ(ReadFile(ReadOnly), "[S]\nk=1\n");
    EXPECT_EQ(Entries(Folder), std::set<std::string>{"readonly.EVT"});
}

// A save of "S" / "k" in a child process, held at one step of the replacement until the test
// lets it go on or kills it.
class HeldSave {
public:
    HeldSave(const std::string &File, const std::string &Value, ReplaceStep Step, bool NamedWay) {
        int ToParent[2], ToChild[2];
        if (::pipe(ToParent) != 0 || ::pipe(ToChild) != 0)
            return;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(ToParent[0]);
            ::close(ToChild[1]);
            platform::detail::SetNamedTempFilesForTest(NamedWay);
            platform::detail::SetReplaceHookForTest([&](ReplaceStep At) {
                char Byte = 'h';
                if (At == Step && ::write(ToParent[1], &Byte, 1) == 1)
                    (void)!::read(ToChild[0], &Byte, 1);
            });
            try {
                TIniFile(File).WriteString("S", "k", Value);
                ::_exit(0);
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ToParent[1]);
        ::close(ToChild[0]);
        FResume = ToChild[1];
        char Byte;
        FHeld = ::read(ToParent[0], &Byte, 1) == 1;
        ::close(ToParent[0]);
    }
    ~HeldSave() {
        if (FChild > 0)
            Kill();
    }
    HeldSave(const HeldSave &) = delete;
    HeldSave &operator=(const HeldSave &) = delete;

    // The child reached the step and waits there.
    bool Held() const { return FHeld; }
    void Kill() {
        ::kill(FChild, SIGKILL);
        Wait();
    }
    // Lets the save go on; true when it succeeded.
    bool Finish() {
        const char Byte = 'g';
        (void)!::write(FResume, &Byte, 1);
        return Wait() == 0;
    }

private:
    pid_t FChild = -1;
    int FResume = -1;
    bool FHeld = false;

    int Wait() {
        int Status = 0;
        ::waitpid(FChild, &Status, 0);
        FChild = -1;
        ::close(FResume);
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
};

class KilledSaveTest : public ReplaceFileTest {
protected:
    std::string File = Dir.File("list.EVT");

    void SetUp() override { WriteFile(File, "[S]\nk=old\n"); }

    static bool UnnamedFiles(const fs::path &Folder) {
        const int Fd = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (Fd >= 0)
            ::close(Fd);
        return Fd >= 0;
    }
    std::set<std::string> Left() const {
        std::set<std::string> Names = Entries(Dir.Path());
        Names.erase("list.EVT");
        Names.erase("config");
        return Names;
    }

    struct Case {
        const char *What;
        bool NamedWay;
        ReplaceStep Step;
        size_t Left; // temporary files after the kill
    };
    void KillAndSaveAgain(const Case &C) {
        SCOPED_TRACE(C.What);
        {
            HeldSave Save(File, "killed", C.Step, C.NamedWay);
            ASSERT_TRUE(Save.Held());
            Save.Kill();
        }
        EXPECT_EQ(ReadFile(File), "[S]\nk=old\n");
        EXPECT_EQ(Left().size(), C.Left);
        TIniFile(File).WriteString("S", "k", "next");
        EXPECT_EQ(ReadFile(File), "[S]\nk=next\n");
        EXPECT_TRUE(Left().empty());
        WriteFile(File, "[S]\nk=old\n");
    }
};

TEST_F(KilledSaveTest, OnTheUnnamedWayOnlyTheMomentBeforeTheRenameLeavesAFile) {
    if (!UnnamedFiles(Dir.Path()))
        GTEST_SKIP() << "the temporary folder's file system makes no unnamed files";
    for (const Case &C : {Case{"killed while unnamed", false, ReplaceStep::Written, 0},
                          Case{"killed once named", false, ReplaceStep::Named, 1}})
        KillAndSaveAgain(C);
}

TEST_F(KilledSaveTest, OnTheNamedWayTheNextSaveRemovesWhatTheKillLeft) {
    KillAndSaveAgain({"killed after writing", true, ReplaceStep::Written, 1});
}

TEST_F(KilledSaveTest, ASaveNeverRemovesTheFileOfAnotherSaveStillRunning) {
    struct Way {
        const char *What;
        bool NamedWay;
        ReplaceStep Step;
    };
    const bool Unnamed = UnnamedFiles(Dir.Path());
    for (const Way &W : {Way{"unnamed way", false, ReplaceStep::Named},
                         Way{"named way", true, ReplaceStep::Written}}) {
        SCOPED_TRACE(W.What);
        if (!W.NamedWay && !Unnamed)
            continue; // the unnamed way is not there to hold
        HeldSave Running(File, "running", W.Step, W.NamedWay);
        ASSERT_TRUE(Running.Held());
        const std::set<std::string> Its = Left();
        ASSERT_EQ(Its.size(), 1u);
        TIniFile(File).WriteString("S", "k", "meanwhile");
        EXPECT_EQ(ReadFile(File), "[S]\nk=meanwhile\n");
        EXPECT_EQ(Left(), Its);
        EXPECT_TRUE(Running.Finish());
        EXPECT_EQ(ReadFile(File), "[S]\nk=running\n");
        EXPECT_TRUE(Left().empty());
    }
}

TEST_F(KilledSaveTest, OnlyAbandonedFilesOfTheSameFileAreRemoved) {
    const std::vector<std::string> Kept = {
        ".list.EVT.tmp0123456789", ".list.EVT.tmp0123456789abX", ".list.EVT.tmp0123456789AB",
        ".other.EVT.tmp0123456789ab", "list.EVT.tmp0123456789ab"};
    for (const std::string &Name : Kept)
        WriteFile(Dir.Path() / Name, "keep");
    ASSERT_EQ(::mkfifo(Dir.File(".list.EVT.tmp00000000f1f0").c_str(), 0600), 0);
    WriteFile(Dir.Path() / ".list.EVT.tmp0123456789ab", "abandoned");
    TIniFile(File).WriteString("S", "k", "new");
    std::set<std::string> Expected(Kept.begin(), Kept.end());
    Expected.insert(".list.EVT.tmp00000000f1f0");
    EXPECT_EQ(Left(), Expected);
}

TEST_F(ReplaceFileTest, ATargetThatIsNotARegularFileIsRefusedAndStays) {
    const fs::path Real = Dir.Path() / "real.EVT";
    WriteFile(Real, "[S]\nk=1\n");
    ASSERT_EQ(::mkfifo(Dir.File("fifo.EVT").c_str(), 0644), 0);
    fs::create_directory(Dir.Path() / "folder.EVT");
    fs::create_symlink("fifo.EVT", Dir.Path() / "tofifo.EVT");
    fs::create_symlink("real.EVT", Dir.Path() / "toreal.EVT");
    for (const char *Name : {"fifo.EVT", "folder.EVT", "tofifo.EVT", "FIFO.evt"}) {
        const std::string File = Dir.File(Name);
        EXPECT_EQ(WriteRefusal(File, "2"), "Unable to write to " + File) << Name;
        EXPECT_EQ(TIniFile(File).ReadString("S", "k", "none"), "none") << Name;
    }
    EXPECT_TRUE(fs::is_fifo(Dir.Path() / "fifo.EVT"));
    EXPECT_TRUE(fs::is_directory(Dir.Path() / "folder.EVT"));
    EXPECT_TRUE(fs::is_empty(Dir.Path() / "folder.EVT"));
    EXPECT_TRUE(fs::is_symlink(Dir.Path() / "tofifo.EVT"));

    // A link to a regular file is written through, and stays a link.
    EXPECT_EQ(WriteRefusal(Dir.File("toreal.EVT"), "2"), "written");
    EXPECT_TRUE(fs::is_symlink(Dir.Path() / "toreal.EVT"));
    EXPECT_EQ(ReadFile(Real), "[S]\nk=2\n");
    EXPECT_EQ(Entries(Dir.Path()), (std::set<std::string>{"fifo.EVT", "folder.EVT", "real.EVT",
                                                          "tofifo.EVT", "toreal.EVT"}));
}

TEST_F(ReplaceFileTest, ALogOnEntryThatIsNotARegularFileIsRefusedAndStays) {
    fs::create_directories(Autostart);
    const fs::path Entry = Autostart / EntryName;
    ASSERT_EQ(::mkfifo(Entry.c_str(), 0644), 0);
    EXPECT_EQ(EntryRefusal("/opt/Kisworth"), "Failed to set data for 'Tolbrane Event Reminder'");
    EXPECT_TRUE(fs::is_fifo(Entry));
    fs::remove(Entry);
    fs::create_directory(Entry);
    EXPECT_EQ(EntryRefusal("/opt/Kisworth"), "Failed to set data for 'Tolbrane Event Reminder'");
    EXPECT_TRUE(fs::is_directory(Entry));
    EXPECT_EQ(Entries(Autostart), std::set<std::string>{EntryName});
}

} // namespace
