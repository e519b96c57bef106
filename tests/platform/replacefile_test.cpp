// Whole-file replacement under INI files and the log-on entry: write-protected folders, full
// disks, saves at once and saves killed part-way, what a save keeps of the old file, and
// targets that are not regular files.
#include "platform/replacefile.h"

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "replacefixture.h"

namespace {

using namespace replacetest;

// Protected makes Folder refuse new entries, and the test is skipped if that cannot be arranged.
// No temporary file can be made beside List, so the saves must rewrite it in place and keep its
// inode, mode and owner.
TEST_F(ReplaceFileTest, AWritableFileInAWriteProtectedFolderIsWrittenInPlace) {
    const fs::path Folder = Dir.Path() / "locked";
    fs::create_directories(Folder);
    const std::string List = (Folder / "list.EVT").string();
    const std::string Settings = (Folder / "TOLBRANE.INI").string();
    // Over 5000 bytes plus a foreign section: shrinking tests that the old tail is cut, and the
    // later 9000-byte value tests growth.
    WriteFile(List, "[S]\nk=" + std::string(5000, 'x') + "\n[Foreign]\nf=1\n");
    WriteFile(Settings, "[Kisworth]\nShowOnStartup=0\n");
    ::chmod(List.c_str(), 0640);
    fs::create_directories(Autostart);
    WriteEntry("/old/Kisworth");
    const testutil::WriteProtectedFolder Protected(Dir.Path(), Folder);
    if (!Protected.Failure().empty())
        GTEST_SKIP() << Protected.Failure();
    // Taken after protection but before any save, so the comparisons below cover only the saves.
    const struct stat Before = StatOf(List);

    // Shorter than before: the old tail must go.
    TIniFile(List).WriteString("S", "k", "short");
    // Any bytes left over from the old length would show after f=1.
    EXPECT_EQ(ReadFile(List), "[S]\nk=short\n[Foreign]\nf=1\n");
    TIniFile(List).WriteString("New", "key", std::string(9000, 'y'));
    // Lookups ignore case: "new" and "KEY" find what "New" and "key" wrote.
    EXPECT_EQ(TIniFile(List).ReadString("new", "KEY", ""), std::string(9000, 'y'));
    EXPECT_EQ(TIniFile(List).ReadString("S", "k", ""), "short");
    const struct stat After = StatOf(List);
    // The same inode shows the file was written in place, not replaced.
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_mode & 07777, 0640u);
    EXPECT_EQ(After.st_uid, Before.st_uid);

    TIniFile(Settings).WriteBool("Kisworth", "ShowOnStartup", true);
    EXPECT_EQ(ReadFile(Settings), "[Kisworth]\nShowOnStartup=1\n");
    // No temporary or backup file is left in the protected folder.
    EXPECT_EQ(Entries(Folder), (std::set<std::string>{"TOLBRANE.INI", "list.EVT"}));

    // Where the folder takes new files, a new file still takes the old one's place.
    const std::string Free = Dir.File("free.EVT");
    // Dir itself takes new files, so the second save below puts a new file in place of the first
    // and the inode changes.
    TIniFile(Free).WriteString("S", "k", "1");
    const ino_t First = StatOf(Free).st_ino;
    TIniFile(Free).WriteString("S", "k", "2");
    EXPECT_NE(StatOf(Free).st_ino, First);
    EXPECT_EQ(ReadFile(Free), "[S]\nk=2\n");

    // The log-on entry in a write-protected autostart folder, the same way.
    {
        const testutil::WriteProtectedFolder Entry(Dir.Path(), Autostart);
        ASSERT_EQ(Entry.Failure(), "");
        // The entry gets the same in-place treatment. Protecting Autostart is expected to work
        // whenever protecting Folder did.
        WriteEntry("/new/Kisworth");
        EXPECT_NE(ReadFile(Autostart / EntryName).find("Exec=\"/new/Kisworth\"\n"),
                  std::string::npos);
        EXPECT_EQ(Entries(Autostart), std::set<std::string>{EntryName});
    }
}

// An in-place write needs an existing file the user can write. A new name in the protected folder
// fails with the system's reason. A 0444 file fails with a bare message and keeps its bytes.
TEST_F(ReplaceFileTest, AWriteProtectedFolderStillRefusesNewAndReadOnlyFiles) {
    const fs::path Folder = Dir.Path() / "locked";
    fs::create_directories(Folder);
    const std::string ReadOnly = (Folder / "readonly.EVT").string();
    WriteFile(ReadOnly, "[S]\nk=1\n");
    ::chmod(ReadOnly.c_str(), 0444);
    const testutil::WriteProtectedFolder Protected(Dir.Path(), Folder);
    if (!Protected.Failure().empty())
        GTEST_SKIP() << Protected.Failure();
    EXPECT_EQ(WriteRefusal((Folder / "new.EVT").string(), "2"),
              "Unable to write to " + (Folder / "new.EVT").string() + ": Permission denied.");
    EXPECT_EQ(WriteRefusal(ReadOnly, "2"), "Unable to write to " + ReadOnly);
    EXPECT_EQ(ReadFile(ReadOnly), "[S]\nk=1\n");
    EXPECT_EQ(Entries(Folder), std::set<std::string>{"readonly.EVT"});
}

TEST_F(ReplaceFileTest, AnInPlaceSaveThatFindsTheDiskFullLeavesTheOldBytes) {
    const SmallDisk Disk(Dir.Path() / "disk", 128);
    if (!Disk.Failure().empty())
        GTEST_SKIP() << Disk.Failure();
    const fs::path Folder = Dir.Path() / "disk" / "locked";
    fs::create_directory(Folder);
    const std::string List = (Folder / "list.EVT").string();
    const std::string Old = "[S]\nk=" + std::string(3000, 'o') + "\n[Foreign]\nf=1\n";
    WriteFile(List, Old);
    const fs::path Filler = Dir.Path() / "disk" / "filler";
    // The filler takes the disk's remaining space after the list is written, so any growth of the
    // list has nowhere to go.
    Disk.FillUp(Filler);
    const testutil::WriteProtectedFolder Protected(Dir.Path(), Folder);
    if (!Protected.Failure().empty())
        GTEST_SKIP() << Protected.Failure();

    // 64 KiB, far more than the old list, so the save needs space the full disk does not have.
    const std::string Longer(64 * 1024, 'n');
    EXPECT_EQ(WriteRefusal(List, Longer),
              "Unable to write to " + List + ": No space left on device.");
    EXPECT_EQ(ReadFile(List), Old);

    fs::remove(Filler);
    // Once the filler is gone, the same save succeeds in place.
    EXPECT_EQ(WriteRefusal(List, Longer), "written");
    EXPECT_EQ(ReadFile(List), "[S]\nk=" + Longer + "\n[Foreign]\nf=1\n");
}

// Over twenty rounds, two processes save a 100 KiB and a 300 KiB value into the same list at the
// same time. Afterwards the file must equal exactly one of the two versions. The size and NUL
// count are printed to show what a mixture looked like.
TEST_F(ReplaceFileTest, TwoInPlaceSavesAtOnceLeaveOneWholeVersion) {
    const fs::path Folder = Dir.Path() / "locked";
    fs::create_directories(Folder);
    const std::string List = (Folder / "list.EVT").string();
    WriteFile(List, "[S]\nk=old\n");
    const testutil::WriteProtectedFolder Protected(Dir.Path(), Folder);
    if (!Protected.Failure().empty())
        GTEST_SKIP() << Protected.Failure();
    const std::vector<std::string> Versions = {std::string(100 * 1024, 's'),
                                               std::string(300 * 1024, 'l')};
    for (int Round = 0; Round < 20; ++Round) {
        int Go[2];
        ASSERT_EQ(::pipe(Go), 0);
        std::vector<pid_t> Savers;
        for (const std::string &Value : Versions)
            Savers.push_back(Spawn([&] {
                ::close(Go[1]);
                char Byte;
                // A read that returns 0 is end-of-file, which means the start signal; anything
                // else counts as refused.
                return ::read(Go[0], &Byte, 1) == 0 && WriteRefusal(List, Value) == "written"
                           ? 0
                           : Refused;
            }));
        // Both start when the last end they wait on is closed.
        ::close(Go[0]);
        ::close(Go[1]);
        for (const pid_t Saver : Savers)
            EXPECT_EQ(ExitCode(Saver), 0) << "round " << Round;
        // Each of the two writes must be whole; a mixture of the two, or leftover bytes, fails the
        // round.
        const std::string Now = ReadFile(List);
        ASSERT_TRUE(
            std::any_of(Versions.begin(), Versions.end(),
                        [&Now](const std::string &V) { return Now == "[S]\nk=" + V + "\n"; }))
            << "round " << Round << ": " << Now.size() << " bytes, "
            << std::count(Now.begin(), Now.end(), '\0') << " of them NUL";
    }
}

// Only the owner of a file in a sticky folder may rename or remove it. A save by another user
// therefore cannot put a new file in its place and must write in place, keeping the inode and
// owner.
TEST_F(ReplaceFileTest, AnotherUsersListInAStickyFolderIsWrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a list to another user";
    // Dir is opened to 0755 so the other user can reach Shared, which is 01777: writable by all,
    // with the sticky bit.
    const fs::path Shared = Dir.Path() / "shared";
    fs::create_directory(Shared);
    ::chmod(Dir.Path().c_str(), 0755);
    ::chmod(Shared.c_str(), 01777);
    const std::string List = (Shared / "list.EVT").string();
    WriteFile(List, "[S]\nk=old\n[Foreign]\nf=1\n");
    constexpr uid_t Owner = testutil::WriteProtectedFolder::Nobody - 1;
    ASSERT_EQ(::chown(List.c_str(), Owner, Owner), 0);
    ::chmod(List.c_str(), 0666);
    const ino_t Before = StatOf(List).st_ino;

    // Root may replace anybody's file: the save runs as another ordinary user.
    const auto Outcome = RunAs(Nobody(), [&] { return WriteRefusal(List, "new"); });
    // RunAs gives no result when the process cannot switch to that user, and the test is then
    // skipped.
    if (!Outcome)
        GTEST_SKIP() << CannotBeNobody;
    EXPECT_EQ(*Outcome, "written");
    EXPECT_EQ(ReadFile(List), "[S]\nk=new\n[Foreign]\nf=1\n");
    const struct stat After = StatOf(List);
    EXPECT_EQ(After.st_ino, Before);
    EXPECT_EQ(After.st_uid, Owner);
    EXPECT_EQ(Entries(Shared), std::set<std::string>{"list.EVT"});
}

// The named-user entry and the mask make the mode's group bits show the mask, 0660, rather than
// the 0640 set. The save puts a new file in place, a new inode, on both ways of making the
// temporary file. It must still carry over the access list and the user attribute, and change no
// mode bit.
TEST_F(ReplaceFileTest, ASaveKeepsTheAccessListAndTheAttributesAndWidensNothing) {
    // user::rw-, user:daemon:rw-, group::r--, mask::rw-, other::---
    const std::string Acl = AccessList({{AclUserObj, 6, AclNoId},
                                        {AclUser, 6, 1},
                                        {AclGroupObj, 4, AclNoId},
                                        {AclMask, 6, AclNoId},
                                        {AclOther, 0, AclNoId}});
    for (const bool Named : {false, true}) {
        SCOPED_TRACE(Named ? "named way" : "unnamed way");
        const std::string File = Dir.File("list.EVT");
        WriteFile(File, "[S]\nk=1\n");
        ::chmod(File.c_str(), 0640);
        // Skipped where the temporary folder's file system refuses either attribute.
        if (::setxattr(File.c_str(), "system.posix_acl_access", Acl.data(), Acl.size(), 0) != 0 ||
            ::setxattr(File.c_str(), "user.origin", "kept", 4, 0) != 0)
            GTEST_SKIP() << "the temporary folder keeps no access lists or user attributes ("
                         << std::strerror(errno) << ")";
        ASSERT_EQ(StatOf(File).st_mode & 0777, 0660u) << "the mask shows as the group's bits";
        const ino_t Before = StatOf(File).st_ino;

        const NamedTempFiles Way(Named);
        EXPECT_EQ(WriteRefusal(File, "2"), "written");
        EXPECT_EQ(ReadFile(File), "[S]\nk=2\n");
        EXPECT_NE(StatOf(File).st_ino, Before) << "replaced, not written in place";
        EXPECT_EQ(Attribute(File, "system.posix_acl_access"), Acl);
        EXPECT_EQ(Attribute(File, "user.origin"), "kept");
        EXPECT_EQ(StatOf(File).st_mode & 0777, 0660u);
    }
}

// The writer passed to ReplaceFile runs fstat on the temporary file before writing to it. The
// file's mode, owner and group must already match the old file's, so the new content is never more
// open than the old.
TEST_F(ReplaceFileTest, TheNewFileIsNoMoreOpenThanTheOldOneWhileItIsWritten) {
    const bool Root = ::geteuid() == 0;
    const uid_t Owner = Root ? testutil::WriteProtectedFolder::Nobody - 1 : ::geteuid();
    const gid_t Group = Root ? Owner : ::getegid();
    // umask 022 is set so that a mode taken from the default would differ from 0640; the old mask
    // is restored at the end.
    const mode_t Umask = ::umask(022);
    for (const bool Named : {false, true}) {
        SCOPED_TRACE(Named ? "named way" : "unnamed way");
        const std::string File = Dir.File("private.EVT");
        WriteFile(File, "[S]\nk=1\n");
        ::chmod(File.c_str(), 0640);
        // As root, the file is given to another user, so its owner must be copied rather than
        // taken from the process that saves.
        if (Root) {
            EXPECT_EQ(::chown(File.c_str(), Owner, Group), 0);
        }

        const NamedTempFiles Way(Named);
        struct stat Seen {};
        const std::string_view New = "[S]\nk=2\n";
        // ReplaceFile is given the final size and a writer callback; Done reports that the
        // replacement succeeded.
        EXPECT_TRUE(platform::detail::ReplaceFile(File, New.size(), [&Seen, New](int Fd) {
                        return ::fstat(Fd, &Seen) == 0 && platform::detail::WriteAll(Fd, New);
                    }).Done());
        EXPECT_EQ(Seen.st_mode & 07777, 0640u);
        EXPECT_EQ(Seen.st_uid, Owner);
        EXPECT_EQ(Seen.st_gid, Group);
        EXPECT_EQ(ReadFile(File), "[S]\nk=2\n");
    }
    ::umask(Umask);
}

// A writer who cannot give a new file the old one's owner and group, as a member of a shared
// folder's group saving a list another member owns, writes the list in place: it keeps its
// owner, group and mode, and only the old file's content is kept aside meanwhile.
TEST_F(ReplaceFileTest, ASaveByAnotherUserKeepsTheListsOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a list to another user";
    constexpr uid_t Owner = testutil::WriteProtectedFolder::Nobody - 1;
    constexpr gid_t Team = testutil::WriteProtectedFolder::Nobody - 2;
    struct Case {
        const char *What;
        mode_t Folder, List;
        std::vector<gid_t> WritersGroups;
    };
    // In the first case, the writer belongs to the list's group and the folder is set-group-ID, so
    // a new file would get the right group but could not be given Owner. In the second case, the
    // writer is in no extra group and can write the list only through its other bits.
    const std::vector<Case> Cases = {
        {"the writer is of the list's group, the folder set-group-ID", 02775, 0660, {Team}},
        {"the writer is of another group", 0777, 0676, {}},
    };
    ::chmod(Dir.Path().c_str(), 0755);
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.What);
        const fs::path Folder = Dir.Path() / "team";
        fs::create_directory(Folder);
        ASSERT_EQ(::chown(Folder.c_str(), Owner, Team), 0);
        ::chmod(Folder.c_str(), C.Folder);
        const std::string List = (Folder / "list.EVT").string();
        WriteFile(List, "[S]\nk=1\n");
        ASSERT_EQ(::chown(List.c_str(), Owner, Team), 0);
        ::chmod(List.c_str(), C.List);
        const ino_t Before = StatOf(List).st_ino;

        const auto Outcome =
            RunAs(Nobody(C.WritersGroups), [&] { return WriteRefusal(List, "2"); });
        if (!Outcome)
            GTEST_SKIP() << CannotBeNobody;
        EXPECT_EQ(*Outcome, "written");
        EXPECT_EQ(ReadFile(List), "[S]\nk=2\n");
        const struct stat After = StatOf(List);
        // The same inode, owner, group and mode show the list was written in place.
        EXPECT_EQ(After.st_ino, Before);
        EXPECT_EQ(After.st_uid, Owner);
        EXPECT_EQ(After.st_gid, Team);
        EXPECT_EQ(After.st_mode & 07777, C.List);
        EXPECT_EQ(Entries(Folder), std::set<std::string>{"list.EVT"});
        // Removed so the next case makes the folder afresh with its own owner and mode.
        fs::remove_all(Folder);
    }
}

TEST_F(ReplaceFileTest, AListWithASecondNameIsWrittenInPlaceSoThatBothNamesShowTheSave) {
    const std::string List = Dir.File("list.EVT");
    WriteFile(List, "[S]\nk=1\n");
    // backup.EVT is a second name for the same file. Putting a new file under list.EVT would leave
    // backup.EVT holding the old bytes.
    fs::create_hard_link(List, Dir.Path() / "backup.EVT");
    for (const bool Named : {false, true}) {
        SCOPED_TRACE(Named ? "named way" : "unnamed way");
        const NamedTempFiles Way(Named);
        const std::string Value = Named ? "named" : "unnamed";
        EXPECT_EQ(WriteRefusal(List, Value), "written");
        EXPECT_EQ(ReadFile(Dir.Path() / "backup.EVT"), "[S]\nk=" + Value + "\n");
        EXPECT_EQ(StatOf(List).st_nlink, 2u);
        // Kept, where the old content is set aside during an in-place write, must be empty once
        // the save is done.
        EXPECT_TRUE(fs::is_empty(Kept));
    }
}

// Starts each test from a list holding k=old. It can hold a save at a chosen step and kill it,
// then check that the old list survived and that the next save removes what the kill left.
class KilledSaveTest : public ReplaceFileTest {
protected:
    std::string File = Dir.File("list.EVT");

    void SetUp() override { WriteFile(File, "[S]\nk=old\n"); }

    // Probes whether the folder's file system accepts O_TMPFILE, a file with no name; the tests of
    // the unnamed way need it.
    static bool UnnamedFiles(const fs::path &Folder) {
        const int Fd = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (Fd >= 0)
            ::close(Fd);
        return Fd >= 0;
    }
    // What saves left behind in Dir: everything except the list and config.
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
    // Puts the old content back at the end so each case starts from the same file.
    void KillAndSaveAgain(const Case &C) {
        SCOPED_TRACE(C.What);
        {
            HeldSave Save(File, "killed", C.Step, C.NamedWay);
            ASSERT_TRUE(Save.Held());
            Save.Kill();
        }
        // A killed save must never have touched the list itself.
        EXPECT_EQ(ReadFile(File), "[S]\nk=old\n");
        EXPECT_EQ(Left().size(), C.Left);
        TIniFile(File).WriteString("S", "k", "next");
        EXPECT_EQ(ReadFile(File), "[S]\nk=next\n");
        EXPECT_TRUE(Left().empty());
        WriteFile(File, "[S]\nk=old\n");
    }
};

// On the unnamed way, the temporary file has no name until the Named step. A kill at Written
// therefore leaves nothing, while a kill at Named leaves one file.
TEST_F(KilledSaveTest, OnTheUnnamedWayOnlyTheMomentBeforeTheRenameLeavesAFile) {
    if (!UnnamedFiles(Dir.Path()))
        GTEST_SKIP() << "the temporary folder's file system makes no unnamed files";
    for (const Case &C : {Case{"killed while unnamed", false, ReplaceStep::Written, 0},
                          Case{"killed once named", false, ReplaceStep::Named, 1}})
        KillAndSaveAgain(C);
}

// On the named way, the temporary file has a name from the start, so a kill leaves one, which the
// next save of this list removes.
TEST_F(KilledSaveTest, OnTheNamedWayTheNextSaveRemovesWhatTheKillLeft) {
    KillAndSaveAgain({"killed after writing", true, ReplaceStep::Written, 1});
}

// Saves of a file that exists take turns under its lock; a file that is still to come has none,
// and a save of it must leave the temporary file of another one alone.
TEST_F(KilledSaveTest, ASaveNeverRemovesTheFileOfAnotherSaveStillRunning) {
    // Running holds its temporary file for a list that does not yet exist, so no lock protects it
    // from the save made meanwhile.
    fs::remove(File);
    HeldSave Running(File, "running", ReplaceStep::Written, true);
    ASSERT_TRUE(Running.Held());
    const std::set<std::string> Its = Left();
    ASSERT_EQ(Its.size(), 1u);
    TIniFile(File).WriteString("S", "k", "meanwhile");
    EXPECT_EQ(ReadFile(File), "[S]\nk=meanwhile\n");
    // The save made meanwhile must leave Running's temporary file where it was.
    EXPECT_EQ(Left(), Its);
    // Finish lets Running complete; its value then replaces the one saved meanwhile, and its
    // temporary file is gone.
    EXPECT_TRUE(Running.Finish());
    EXPECT_EQ(ReadFile(File), "[S]\nk=running\n");
    EXPECT_TRUE(Left().empty());
}

// The save that waited finds the file replaced by the one it waited for, and saves onto that.
TEST_F(KilledSaveTest, ASaveThatWaitsForAnotherSavesOntoTheFileThatOneLeaves) {
    // On each way, the second save's hook lets the held save finish when the second save reaches
    // Waiting. The second save then writes its value onto the file the held save left.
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
        bool Finished = false;
        // Finished makes the hook call Finish only once, however many times Waiting comes round.
        platform::detail::SetReplaceHookForTest([&](ReplaceStep At) {
            if (At == ReplaceStep::Waiting && !Finished)
                Finished = Running.Finish();
        });
        TIniFile(File).WriteString("S", "k", "meanwhile");
        // Cleared so the hook cannot fire in later saves.
        platform::detail::SetReplaceHookForTest({});
        EXPECT_TRUE(Finished);
        EXPECT_EQ(ReadFile(File), "[S]\nk=meanwhile\n");
        EXPECT_TRUE(Left().empty());
    }
}

// The only names removed are .list.EVT.tmp followed by twelve lowercase hex digits that belong to
// a regular file. A name that is too short, has a trailing extra character, uses uppercase,
// belongs to another list or lacks the dot is kept.
TEST_F(KilledSaveTest, OnlyAbandonedFilesOfTheSameFileAreRemoved) {
    const std::vector<std::string> Kept = {
        ".list.EVT.tmp0123456789", ".list.EVT.tmp0123456789abX", ".list.EVT.tmp0123456789AB",
        ".other.EVT.tmp0123456789ab", "list.EVT.tmp0123456789ab"};
    for (const std::string &Name : Kept)
        WriteFile(Dir.Path() / Name, "keep");
    // The fifo's name has the removable form, but it is not a regular file, so it must stay.
    ASSERT_EQ(::mkfifo(Dir.File(".list.EVT.tmp00000000f1f0").c_str(), 0600), 0);
    // An abandoned temporary file of this list, which the save must remove.
    WriteFile(Dir.Path() / ".list.EVT.tmp0123456789ab", "abandoned");
    TIniFile(File).WriteString("S", "k", "new");
    std::set<std::string> Expected(Kept.begin(), Kept.end());
    Expected.insert(".list.EVT.tmp00000000f1f0");
    EXPECT_EQ(Left(), Expected);
}

// Fifos, folders, links to a fifo, link loops and a link to itself must all be refused and left
// unchanged, and reading them gives the default value.
TEST_F(ReplaceFileTest, ATargetThatIsNotARegularFileIsRefusedAndStays) {
    const fs::path Real = Dir.Path() / "real.EVT";
    WriteFile(Real, "[S]\nk=1\n");
    ASSERT_EQ(::mkfifo(Dir.File("fifo.EVT").c_str(), 0644), 0);
    fs::create_directory(Dir.Path() / "folder.EVT");
    fs::create_symlink("fifo.EVT", Dir.Path() / "tofifo.EVT");
    fs::create_symlink("real.EVT", Dir.Path() / "toreal.EVT");
    fs::create_symlink("loop-b.EVT", Dir.Path() / "loop-a.EVT");
    fs::create_symlink("loop-a.EVT", Dir.Path() / "loop-b.EVT");
    fs::create_symlink("self.EVT", Dir.Path() / "self.EVT");
    for (const char *Name :
         {"fifo.EVT", "folder.EVT", "tofifo.EVT", "FIFO.evt", "loop-a.EVT", "self.EVT"}) {
        const std::string File = Dir.File(Name);
        EXPECT_EQ(WriteRefusal(File, "2"), "Unable to write to " + File) << Name;
        // A refused file cannot be read as an INI file either; the default comes back.
        EXPECT_EQ(TIniFile(File).ReadString("S", "k", "none"), "none") << Name;
    }
    EXPECT_TRUE(fs::is_fifo(Dir.Path() / "fifo.EVT"));
    EXPECT_TRUE(fs::is_directory(Dir.Path() / "folder.EVT"));
    EXPECT_TRUE(fs::is_empty(Dir.Path() / "folder.EVT"));
    EXPECT_TRUE(fs::is_symlink(Dir.Path() / "tofifo.EVT"));
    EXPECT_EQ(fs::read_symlink(Dir.Path() / "loop-a.EVT"), "loop-b.EVT");
    EXPECT_EQ(fs::read_symlink(Dir.Path() / "loop-b.EVT"), "loop-a.EVT");
    EXPECT_EQ(fs::read_symlink(Dir.Path() / "self.EVT"), "self.EVT");

    // A link to a regular file is written through, and stays a link.
    EXPECT_EQ(WriteRefusal(Dir.File("toreal.EVT"), "2"), "written");
    EXPECT_TRUE(fs::is_symlink(Dir.Path() / "toreal.EVT"));
    EXPECT_EQ(ReadFile(Real), "[S]\nk=2\n");
    // Refusals and the write through the link add no file and remove none.
    EXPECT_EQ(Entries(Dir.Path()),
              (std::set<std::string>{"fifo.EVT", "folder.EVT", "loop-a.EVT", "loop-b.EVT",
                                     "real.EVT", "self.EVT", "tofifo.EVT", "toreal.EVT"}));
}

// An entry that is a fifo, or a folder, is refused with the fixed message and is left as it was.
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

TEST_F(ReplaceFileTest, ALogOnEntryThatIsALinkIsWrittenThroughAndALoopRefused) {
    fs::create_directories(Autostart);
    const fs::path Entry = Autostart / EntryName;
    const fs::path Real = Dir.Path() / "kept" / "entry.desktop";
    fs::create_directories(Real.parent_path());
    WriteFile(Real, "[Desktop Entry]\n");
    // The link points outside Autostart; the save changes the file it points to and keeps the
    // link.
    fs::create_symlink(Real, Entry);
    EXPECT_EQ(EntryRefusal("/new/Kisworth"), "written");
    EXPECT_EQ(fs::read_symlink(Entry), Real);
    EXPECT_NE(ReadFile(Real).find("Exec=\"/new/Kisworth\"\n"), std::string::npos);

    fs::remove(Entry);
    // A link to its own name loops, so the write is refused and the link is unchanged.
    fs::create_symlink(EntryName, Entry);
    EXPECT_EQ(EntryRefusal("/opt/Kisworth"), "Failed to set data for 'Tolbrane Event Reminder'");
    EXPECT_EQ(fs::read_symlink(Entry), EntryName);
    EXPECT_EQ(Entries(Autostart), std::set<std::string>{EntryName});
}

// Another program makes the file while a save of a file still to come is writing: the save goes
// onto that file as onto an old one, keeping what it holds, its mode and its lock.
TEST_F(KilledSaveTest, AFileThatComesAtTheNameOfANewOneIsSavedOnto) {
    // The hook runs once, at Written, and makes the file with foreign content and mode 0640 before
    // the save puts its result in place. The save must then add its key to that content and keep
    // the mode.
    for (const bool Named : {false, true}) {
        SCOPED_TRACE(Named ? "named way" : "unnamed way");
        fs::remove(File);
        const NamedTempFiles Way(Named);
        bool Made = false;
        platform::detail::SetReplaceHookForTest([&](ReplaceStep At) {
            if (At == ReplaceStep::Written && !std::exchange(Made, true)) {
                WriteFile(File, "[Theirs]\nt=1\n");
                ::chmod(File.c_str(), 0640);
            }
        });
        EXPECT_EQ(WriteRefusal(File, "mine"), "written");
        platform::detail::SetReplaceHookForTest({});
        // The foreign section comes first and the save's section is appended after it.
        EXPECT_EQ(ReadFile(File), "[Theirs]\nt=1\n[S]\nk=mine\n");
        EXPECT_EQ(StatOf(File).st_mode & 07777, 0640u);
        EXPECT_TRUE(Left().empty());
    }
}

// Sandboxes hand a program a single file mounted over a name of its own; no other file can be
// renamed over that name.
TEST_F(ReplaceFileTest, AListMountedOverAnotherNameIsWrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can mount a file over another";
    const std::string Real = Dir.File("real.EVT"), Given = Dir.File("given.EVT");
    WriteFile(Real, "[S]\nk=old\n");
    WriteFile(Given, "");
    // The child makes its own mount namespace and marks every mount private, so the bind mount
    // stays inside it. Exit code 2 means that setup was refused.
    const pid_t Sandbox = Spawn([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 2;
        // After the bind mount, Given shows Real's file. No other file can be renamed onto a mount
        // point, so the save must write Real in place through Given.
        if (::mount(Real.c_str(), Given.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 2;
        return WriteRefusal(Given, "new") == "written" ? 0 : Refused;
    });
    const int Code = ExitCode(Sandbox);
    if (Code == 2)
        GTEST_SKIP() << "no mount namespace of its own can be made here";
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(ReadFile(Real), "[S]\nk=new\n");
    EXPECT_TRUE(fs::is_empty(Kept));
}

// A stick nearly full: the new list does not fit beside the old, but written over it in place,
// with the old content kept on the user's own volume, it does.
TEST_F(ReplaceFileTest, AListThatFitsOnlyInPlaceIsSavedThere) {
    // Small enough that, once filled, the new 150 KiB list fits only over the old one.
    const SmallDisk Disk(Dir.Path() / "disk", 256);
    if (!Disk.Failure().empty())
        GTEST_SKIP() << Disk.Failure();
    const std::string List = (Dir.Path() / "disk" / "list.EVT").string();
    const std::string Value(150 * 1024, 'o');
    WriteFile(List, "[S]\nk=" + Value + "\n");
    Disk.FillUp(Dir.Path() / "disk" / "filler");
    const std::string Changed(Value.size(), 'n');
    EXPECT_EQ(WriteRefusal(List, Changed), "written");
    // EXPECT_TRUE keeps the 150 KiB strings out of any failure message.
    EXPECT_TRUE(ReadFile(List) == "[S]\nk=" + Changed + "\n");
    // The filler and the list are all the disk holds; no temporary file is left on it.
    EXPECT_EQ(Entries(Dir.Path() / "disk"), (std::set<std::string>{"filler", "list.EVT"}));
    EXPECT_TRUE(fs::is_empty(Kept));
}

// The log-on entry's refusal says why, as a list's does.
TEST_F(ReplaceFileTest, ALogOnEntryWhoseOldContentCannotBeKeptSaysWhere) {
    // The hard link requires an in-place save, which needs the old content set aside in Kept. With
    // Kept made a regular file, that step fails, and the message must name Kept and say nothing
    // was changed.
    fs::create_directories(Autostart);
    const fs::path Entry = Autostart / EntryName;
    WriteFile(Entry, "[Desktop Entry]\n");
    fs::create_hard_link(Entry, Dir.Path() / "second.desktop");
    WriteFile(Kept, "not a folder");
    EXPECT_EQ(EntryRefusal("/opt/Kisworth"),
              "Failed to set data for 'Tolbrane Event Reminder': its old content could not be "
              "kept in " +
                  Kept.string() + ". Nothing was changed.");
    EXPECT_EQ(ReadFile(Entry), "[Desktop Entry]\n");
}

} // namespace
