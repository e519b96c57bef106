// Saves and reads in the folders people share and on the names they give: another program's
// locks, a file replaced while a save waits, a folder's default access list, an append-only
// folder, names as long as the file system allows, and links planted in a shared sticky folder.
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <string>

#include "heldlock.h"
#include "platform/savelock.h"
#include "replacefixture.h"

namespace {

using namespace replacetest;
using testutil::HeldLock;

constexpr const char *InUse = ": another program is using it. Nothing was changed.";

TEST_F(ReplaceFileTest, ALockHeldByAnotherProgramDelaysAReadAndRefusesASave) {
    const std::string List = Dir.File("list.EVT");
    WriteFile(List, "[S]\nk=old\n");
    for (const int Lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(Lock == LOCK_EX ? "exclusive" : "shared");
        const HeldLock Other(List, Lock);
        ASSERT_TRUE(Other.Held());
        EXPECT_EQ(TIniFile(List).ReadString("S", "k", ""), "old");
        EXPECT_EQ(WriteRefusal(List, "new"), "Unable to write to " + List + InUse);
        EXPECT_EQ(ReadFile(List), "[S]\nk=old\n");
    }
    EXPECT_EQ(WriteRefusal(List, "new"), "written");
}

// Another program replaces the list while a read waits for the lock a third holds on the old one:
// the read gives what the name shows now.
TEST_F(ReplaceFileTest, AReadThatWaitedReadsTheFileThatReplacedTheOld) {
    const std::string List = Dir.File("list.EVT");
    WriteFile(List, "[S]\nk=old\n");
    const HeldLock Other(List, LOCK_EX);
    ASSERT_TRUE(Other.Held());
    platform::detail::SetLockWaitHookForTest([&](bool) {
        WriteFile(Dir.File("new.EVT"), "[S]\nk=new\n");
        fs::rename(Dir.File("new.EVT"), List);
    });
    EXPECT_EQ(TIniFile(List).ReadString("S", "k", ""), "new");
    platform::detail::SetLockWaitHookForTest({});
}

// Another program, one allowed to replace the list, does so while an in-place save waits for
// the lock that a reader holds: the save goes onto the file now there, not the nameless old one.
TEST_F(ReplaceFileTest, AnInPlaceSaveThatWaitedSavesOntoTheFileThatReplacedTheOld) {
    const fs::path Folder = Dir.Path() / "locked";
    fs::create_directories(Folder);
    const std::string List = (Folder / "list.EVT").string();
    WriteFile(List, "[S]\nk=old\n");
    WriteFile(Dir.Path() / "theirs", "[S]\nk=theirs\n");
    HeldLock Reader(List, LOCK_SH);
    ASSERT_TRUE(Reader.Held());
    const testutil::WriteProtectedFolder Protected(Dir.Path(), Folder);
    if (!Protected.AsNobody())
        GTEST_SKIP() << "only a save by an ordinary user is refused new files here";
    bool Replaced = false;
    platform::detail::SetReplaceHookForTest([&](ReplaceStep At) {
        if (At != ReplaceStep::Waiting || Replaced)
            return;
        // The reader and the replacing program are root's, not the saving user's.
        Replaced = ::seteuid(0) == 0 && ::rename(Dir.File("theirs").c_str(), List.c_str()) == 0;
        Reader.Release();
        Replaced = ::seteuid(testutil::WriteProtectedFolder::Nobody) == 0 && Replaced;
    });
    EXPECT_EQ(WriteRefusal(List, "mine"), "written");
    platform::detail::SetReplaceHookForTest({});
    EXPECT_TRUE(Replaced);
    EXPECT_EQ(ReadFile(List), "[S]\nk=mine\n");
}

// The folder's default list would let in a user the list kept out.
TEST_F(ReplaceFileTest, TheAccessListOfASavedFileIsTheOldOnesWhateverTheFolderGives) {
    constexpr uint32_t Other = testutil::WriteProtectedFolder::Nobody;
    const fs::path Folder = Dir.Path() / "team";
    fs::create_directory(Folder);
    const std::string Inherit = AccessList({{AclUserObj, 7, AclNoId},
                                            {AclUser, 7, Other},
                                            {AclGroupObj, 5, AclNoId},
                                            {AclMask, 7, AclNoId},
                                            {AclOther, 0, AclNoId}});
    const std::string List = (Folder / "list.EVT").string();
    WriteFile(List, "[S]\nk=1\n");
    ::chmod(List.c_str(), 0600);
    if (::setxattr(Folder.c_str(), "system.posix_acl_default", Inherit.data(), Inherit.size(), 0) !=
        0)
        GTEST_SKIP() << "the temporary folder keeps no access lists (" << std::strerror(errno)
                     << ")";
    ::chmod(Dir.Path().c_str(), 0755);
    for (const bool Named : {false, true}) {
        SCOPED_TRACE(Named ? "named way" : "unnamed way");
        const NamedTempFiles Way(Named);
        EXPECT_EQ(WriteRefusal(List, Named ? "named" : "unnamed"), "written");
        EXPECT_EQ(Attribute(List, "system.posix_acl_access"), "(none)");
        EXPECT_EQ(StatOf(List).st_mode & 07777, 0600u);
        if (::geteuid() == 0) {
            EXPECT_EQ(testutil::RunAs(Nobody(),
                                      [&] {
                                          const int Fd = ::open(List.c_str(), O_RDONLY | O_CLOEXEC);
                                          return std::string(Fd < 0 ? std::strerror(errno)
                                                                    : "opened");
                                      }),
                      std::strerror(EACCES));
        }
    }
}

// Sets or clears the folder's append-only attribute; false where the system refuses.
bool SetAppendOnly(const fs::path &Folder, bool On) {
    const platform::detail::Descriptor Dir(
        ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int Flags = 0;
    if (Dir.Get() < 0 || ::ioctl(Dir.Get(), FS_IOC_GETFLAGS, &Flags) != 0)
        return false;
    Flags = On ? Flags | FS_APPEND_FL : Flags & ~FS_APPEND_FL;
    return ::ioctl(Dir.Get(), FS_IOC_SETFLAGS, &Flags) == 0;
}

TEST_F(ReplaceFileTest, AnAppendOnlyFolderKeepsNoTemporaryFile) {
    const fs::path Folder = Dir.Path() / "journal";
    fs::create_directory(Folder);
    const std::string List = (Folder / "list.EVT").string();
    WriteFile(List, "[S]\nk=old\n");
    if (!SetAppendOnly(Folder, true))
        GTEST_SKIP() << "the folder cannot be made append-only here (" << std::strerror(errno)
                     << ")";
    const ino_t Before = StatOf(List).st_ino;
    for (const bool Named : {false, true}) {
        SCOPED_TRACE(Named ? "named way" : "unnamed way");
        const NamedTempFiles Way(Named);
        const std::string Value = Named ? "named" : "unnamed";
        EXPECT_EQ(WriteRefusal(List, Value), "written");
        EXPECT_EQ(ReadFile(List), "[S]\nk=" + Value + "\n");
        EXPECT_EQ(StatOf(List).st_ino, Before);
        EXPECT_EQ(Entries(Folder), std::set<std::string>{"list.EVT"});
    }
    SetAppendOnly(Folder, false);
}

class LongNameTest : public ReplaceFileTest {
protected:
    std::string File;

    std::set<std::string> Left() const {
        std::set<std::string> Names = Entries(Dir.Path());
        Names.erase("config");
        return Names;
    }

    // 255 bytes, the most a name may have, in a two-byte script and with a common start.
    static std::string LongName(const char *End) {
        std::string Name;
        while (Name.size() + 2 + std::string_view(End).size() <= 255)
            Name += "\u0436";
        Name += End;
        return Name + std::string(255 - Name.size(), 'x');
    }
};

TEST_F(LongNameTest, AListWhoseNameIsAsLongAsAllowedSavesAndLeavesNothing) {
    const std::string Name = LongName(".EVT");
    ASSERT_EQ(Name.size(), 255u);
    File = Dir.File(Name);
    const std::string Sibling = Dir.File(LongName(".BAK"));
    WriteFile(Sibling, "[S]\nk=sibling\n");
    for (const bool Named : {false, true}) {
        SCOPED_TRACE(Named ? "named way" : "unnamed way");
        fs::remove(File);
        const NamedTempFiles Way(Named);
        EXPECT_EQ(WriteRefusal(File, "first"), "written");
        EXPECT_EQ(WriteRefusal(File, "second"), "written");
        EXPECT_EQ(ReadFile(File), "[S]\nk=second\n");
        EXPECT_EQ(Left(), (std::set<std::string>{Name, LongName(".BAK")}));
    }
    // What a killed save leaves is found by the next save of that list, and of no other.
    {
        HeldSave Save(File, "killed", ReplaceStep::Written, true);
        ASSERT_TRUE(Save.Held());
        Save.Kill();
    }
    EXPECT_EQ(Left().size(), 3u);
    EXPECT_EQ(WriteRefusal(Sibling, "other"), "written");
    EXPECT_EQ(Left().size(), 3u);
    EXPECT_EQ(WriteRefusal(File, "next"), "written");
    EXPECT_EQ(Left(), (std::set<std::string>{Name, LongName(".BAK")}));
}

// As the system has it where it guards links: in a world-writable sticky folder, a link is
// followed only when the user or the folder's owner owns it.
TEST_F(ReplaceFileTest, ALinkPlantedInASharedStickyFolderIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant a link of another user's";
    constexpr uid_t Stranger = testutil::WriteProtectedFolder::Nobody - 1;
    struct Case {
        const char *What;
        mode_t Folder;
        uid_t LinkOwner;
        bool Followed;
    };
    const std::vector<Case> Cases = {
        {"another user's link in a shared sticky folder", 01777, Stranger, false},
        {"the user's own link there", 01777, 0, true},
        {"another user's link in a sticky folder only its owner writes", 01755, Stranger, true},
        {"another user's link in a shared folder without the sticky bit", 0777, Stranger, true},
    };
    const fs::path Own = Dir.Path() / "mine.EVT";
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.What);
        const fs::path Shared = Dir.Path() / "shared";
        fs::create_directory(Shared);
        ::chmod(Shared.c_str(), C.Folder);
        WriteFile(Own, "[S]\nk=mine\n");
        const fs::path Link = Shared / "list.EVT";
        fs::create_symlink(Own, Link);
        ASSERT_EQ(::lchown(Link.c_str(), C.LinkOwner, C.LinkOwner), 0);
        EXPECT_EQ(TIniFile(Link).ReadString("S", "k", "unread"), C.Followed ? "mine" : "unread");
        EXPECT_EQ(WriteRefusal(Link, "planted"),
                  C.Followed ? "written" : "Unable to write to " + Link.string());
        EXPECT_EQ(ReadFile(Own), C.Followed ? "[S]\nk=planted\n" : "[S]\nk=mine\n");
        EXPECT_TRUE(fs::is_symlink(Link));
        fs::remove_all(Shared);
    }
}

} // namespace
