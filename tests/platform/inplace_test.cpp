// Saves in place: the old content kept aside while the new goes over it, put back when the write
// fails part-way, left to the user when even that fails or the save is killed, and a save
// refused untouched when it cannot be kept.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "keptcopies.h"
#include "platform/descriptor.h"
#include "platform/keptcopy.h"
#include "replacefixture.h"

namespace {

using namespace replacetest;
using platform::detail::ReplaceFile;
using platform::detail::ReplaceResult;

// A list with a second name: its saves go in place, whoever runs them.
class InPlaceTest : public ReplaceFileTest {
protected:
    std::string List = Dir.File("list.EVT");
    std::string Old = "[S]\nk=" + std::string(20000, 'o') + "\n";
    std::string CopyName = testutil::KeptCopyName(List);

    void SetUp() override {
        WriteFile(List, Old);
        fs::create_hard_link(List, Dir.Path() / "other name.EVT");
    }

    std::set<std::string> KeptCopies() const {
        return fs::exists(Kept) ? Entries(Kept) : std::set<std::string>{};
    }
};

// Writes Part bytes of new content, then fails as a failing stick does.
bool FailAfter(int Fd, size_t Part) {
    platform::detail::WriteAll(Fd, std::string(Part, 'n'));
    return false;
}

TEST_F(InPlaceTest, AWriteThatFailsPartWayPutsTheOldBytesBack) {
    for (const size_t Part : {size_t{0}, size_t{5}, size_t{12000}, size_t{30000}}) {
        SCOPED_TRACE(Part);
        const ReplaceResult Result =
            ReplaceFile(List, 40000, [Part](int Fd) { return FailAfter(Fd, Part); });
        EXPECT_EQ(Result.What, ReplaceResult::Kind::Refused);
        EXPECT_EQ(ReadFile(List), Old);
        EXPECT_EQ(TIniFile(List).ReadString("S", "k", ""), std::string(20000, 'o'));
        EXPECT_EQ(KeptCopies(), std::set<std::string>{});
    }
    EXPECT_EQ(WriteRefusal(List, "new"), "written");
    EXPECT_EQ(ReadFile(Dir.Path() / "other name.EVT"), "[S]\nk=new\n");
    EXPECT_EQ(KeptCopies(), std::set<std::string>{});
}

TEST_F(InPlaceTest, AWriteThatThrowsPartWayPutsTheOldBytesBack) {
    EXPECT_THROW(ReplaceFile(List, 40000,
                             [](int Fd) -> bool {
                                 FailAfter(Fd, 12000);
                                 throw std::bad_alloc();
                             }),
                 std::bad_alloc);
    EXPECT_EQ(ReadFile(List), Old);
    EXPECT_EQ(KeptCopies(), std::set<std::string>{});
}

TEST_F(InPlaceTest, WhereTheOldBytesCannotGoBackTheRefusalSaysWhereTheyAreKept) {
    const SmallDisk Disk(Dir.Path() / "disk", 256);
    if (!Disk.Failure().empty())
        GTEST_SKIP() << Disk.Failure();
    const std::string OnDisk = (Dir.Path() / "disk" / "list.EVT").string();
    WriteFile(OnDisk, Old);
    fs::create_hard_link(OnDisk, Dir.Path() / "disk" / "second.EVT");
    // The write takes the old blocks and then every block left, so nothing can be put back.
    const ReplaceResult Result = ReplaceFile(OnDisk, 100, [&](int Fd) {
        EXPECT_EQ(::ftruncate(Fd, 0), 0);
        Disk.FillUp(Dir.Path() / "disk" / "filler");
        return false;
    });
    ASSERT_EQ(Result.What, ReplaceResult::Kind::OldKept);
    EXPECT_EQ(Result.KeptCopy, (Kept / testutil::KeptCopyName(OnDisk)).string());
    EXPECT_EQ(ReadFile(Result.KeptCopy), Old);
    EXPECT_EQ(platform::detail::KeptCopiesFolder(), Kept.string());
}

TEST_F(InPlaceTest, AKillWhileWritingOverTheOldBytesLeavesThemKeptForTheUser) {
    {
        HeldSave Save(List, "killed", ReplaceStep::Overwriting, false);
        ASSERT_TRUE(Save.Held());
        EXPECT_EQ(ReadFile(Kept / CopyName), Old);
        Save.Kill();
    }
    EXPECT_EQ(KeptCopies(), std::set<std::string>{CopyName});
    // Killed before its first byte, the save left the list as its copy holds it: the copy adds
    // nothing, and the next save drops it for its own, which it removes once done.
    bool Seen = false;
    platform::detail::SetReplaceHookForTest([&](ReplaceStep At) {
        if (At == ReplaceStep::Overwriting)
            Seen = KeptCopies() == std::set<std::string>{CopyName};
    });
    EXPECT_EQ(WriteRefusal(List, "next"), "written");
    platform::detail::SetReplaceHookForTest({});
    EXPECT_TRUE(Seen);
    EXPECT_EQ(ReadFile(List), "[S]\nk=next\n");
    EXPECT_EQ(KeptCopies(), std::set<std::string>{});
}

TEST_F(InPlaceTest, ASaveWhoseOldContentCannotBeKeptIsRefusedUntouched) {
    const std::string NotKept = "Unable to write to " + List +
                                ": its old content could not be kept in " + Kept.string() +
                                ". Nothing was changed.";
    {
        SCOPED_TRACE("the state folder is a file");
        WriteFile(Kept, "not a folder");
        EXPECT_EQ(WriteRefusal(List, "new"), NotKept);
        EXPECT_EQ(ReadFile(List), Old);
        fs::remove(Kept);
    }
    const SmallDisk Full(Kept, 64);
    if (!Full.Failure().empty())
        GTEST_SKIP() << Full.Failure();
    SCOPED_TRACE("the state folder is full");
    Full.FillUp(Kept / "filler");
    EXPECT_EQ(WriteRefusal(List, "new"), NotKept);
    EXPECT_EQ(ReadFile(List), Old);
    EXPECT_EQ(Entries(Kept), std::set<std::string>{"filler"});
}

} // namespace
