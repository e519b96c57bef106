// Saves on the volumes people share, each made and mounted by the test: a nearly full
// copy-on-write volume, where a save in place must leave the old list or the new one whole,
// and sticks that keep no owners, where a user who may write a list can save it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "asuser.h"
#include "keptcopies.h"
#include "platform/inifile.h"
#include "replacefixture.h"
#include "testutil.h"
#include "volume.h"

namespace {

namespace fs = std::filesystem;
using platform::EIniFileError;
using platform::TIniFile;
using testutil::Entries;
using testutil::ReadFile;
using testutil::VolumeKind;
using testutil::WriteFile;

constexpr int ListLines = 20000;

// A month of many anniversaries, each value saying Label.
std::string ListText(const std::string &Label) {
    std::string Text = "[January]\n";
    for (int K = 1; K <= ListLines; ++K)
        Text += std::to_string(K) + "=" + Label + " anniversary " + std::to_string(K) + "\n";
    return Text;
}

// The refusal's message, or "written".
std::string Outcome(const std::function<void()> &Save) {
    try {
        Save();
        return "written";
    } catch (const EIniFileError &Error) {
        return Error.what();
    }
}

// Every value of the list given the new label, in one save.
std::string Relabel(const std::string &List, const std::string &Label) {
    return Outcome([&] {
        TIniFile Ini(List);
        Ini.Batch([&] {
            for (int K = 1; K <= ListLines; ++K)
                Ini.WriteString("January", std::to_string(K),
                                Label + " anniversary " + std::to_string(K));
        });
    });
}

std::string SaveValue(const std::string &List, const std::string &Value) {
    return Outcome([&] { TIniFile(List).WriteString("S", "k", Value); });
}

ino_t InodeOf(const fs::path &Path) {
    struct stat Info {};
    EXPECT_EQ(::stat(Path.c_str(), &Info), 0) << Path;
    return Info.st_ino;
}

class VolumesTest : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    fs::path State = Dir.Path() / "state";
    testutil::ScopedEnv StateHome{"XDG_STATE_HOME", State.string()};
    fs::path Copies = State / "Tolbrane";

    std::set<std::string> KeptCopies() const {
        return fs::exists(Copies) ? Entries(Copies) : std::set<std::string>{};
    }

    // Where the refusal says the old content is kept; empty for any other outcome.
    std::string KeptIn(const std::string &Refusal, const std::string &List) const {
        const std::string Said = "Unable to write to " + List + ". Its old content is kept in ";
        if (!Refusal.starts_with(Said) || !Refusal.ends_with("."))
            return "";
        const std::string Copy = Refusal.substr(Said.size(), Refusal.size() - Said.size() - 1);
        EXPECT_TRUE(Copy.starts_with((Copies / testutil::KeptCopyName(List)).string())) << Copy;
        return Copy;
    }
};

// Where a list that is neither the old one nor the new departs from the old.
std::string MixOf(const std::string &Now, const std::string &Old) {
    const auto Apart = std::mismatch(Now.begin(), Now.end(), Old.begin(), Old.end()).first;
    return "a mix: the list departs from the old one at byte " +
           std::to_string(Apart - Now.begin()) + " of " + std::to_string(Now.size());
}

// A list with a second name is written in place, and on a copy-on-write volume overwriting
// takes new room: with less left than the new content, the save must not stop part-way.
TEST_F(VolumesTest, AnInPlaceSaveOnAFullCopyOnWriteVolumeLeavesTheOldListOrTheNewWhole) {
    const std::string Old = ListText("Old"), New = ListText("Changed"), Later = ListText("Later");
    struct Case {
        const char *What;
        VolumeKind Kind;
        size_t MiB, Room;
    };
    const Case Cases[] = {
        {"full", VolumeKind::Btrfs, 120, 0},
        {"short of the new length", VolumeKind::Btrfs, 120, New.size() * 9 / 10},
        {"mixed block groups, full", VolumeKind::MixedBtrfs, 32, 0},
        {"mixed block groups, short of the new length", VolumeKind::MixedBtrfs, 32,
         New.size() * 9 / 10},
    };
    int Number = 0;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.What);
        const fs::path Folder = Dir.Path() / ("btrfs" + std::to_string(++Number));
        const testutil::Volume Disk(C.Kind, Folder, C.MiB);
        if (!Disk.Failure().empty())
            GTEST_SKIP() << Disk.Failure();
        const std::string List = (Folder / "list.EVT").string();
        const fs::path Other = Folder / "other.EVT";
        WriteFile(List, Old);
        fs::create_hard_link(List, Other);
        const ino_t Inode = InodeOf(List);
        WriteFile(Folder / "room", std::string(C.Room, 'r'));
        Disk.FillUp(Folder / "filler");
        fs::remove(Folder / "room");
        Disk.Commit();

        const std::string Refusal = Relabel(List, "Changed");
        const std::string Copy = KeptIn(Refusal, List);
        const std::string Now = ReadFile(List);
        if (Refusal == "written") {
            EXPECT_TRUE(Now == New) << MixOf(Now, Old);
        } else if (Copy.empty()) {
            EXPECT_EQ(Refusal, "Unable to write to " + List + ": No space left on device.");
            EXPECT_TRUE(Now == Old) << MixOf(Now, Old);
            EXPECT_EQ(KeptCopies(), std::set<std::string>{});
        } else {
            EXPECT_TRUE(ReadFile(Copy) == Old) << "the kept copy is not the old list";
            EXPECT_TRUE(Now == Old || Now == New) << Refusal << ", and " << MixOf(Now, Old);
        }
        EXPECT_EQ(Entries(Folder), (std::set<std::string>{"filler", "list.EVT", "other.EVT"}));
        if (Now != Old && Now != New)
            continue; // a save of the mix could not show whether the next one is whole

        fs::remove(Folder / "filler");
        Disk.Commit();
        const std::set<std::string> Kept = KeptCopies();
        EXPECT_EQ(Relabel(List, "Later"), "written");
        EXPECT_TRUE(ReadFile(List) == Later) << MixOf(ReadFile(List), Old);
        EXPECT_TRUE(ReadFile(Other) == Later) << "the list's other name kept the old content";
        EXPECT_EQ(InodeOf(List), Inode);
        EXPECT_EQ(fs::hard_link_count(List), 2u);
        EXPECT_EQ(KeptCopies(), Kept);
        EXPECT_EQ(Entries(Folder), (std::set<std::string>{"list.EVT", "other.EVT"}));
    }
}

// A stick's file system, mounted through FUSE, has no fallocate: a save in place killed at any
// step leaves the list as it was, or written part-way with its old content kept, but never with
// bytes that no save wrote there; the next save writes a list that reads whole.
TEST_F(VolumesTest, ASaveInPlaceKilledOnAStickLeavesNoBytesThatNoSaveWrote) {
    const fs::path Folder = Dir.Path() / "stick";
    const testutil::Volume Stick(VolumeKind::Ntfs, Folder, 16);
    if (!Stick.Failure().empty())
        GTEST_SKIP() << Stick.Failure();
    const std::string List = (Folder / "list.EVT").string();
    // No line end after the last value, as some editors leave a list.
    const std::string Old = "[S]\nk=" + std::string(1000, 'o') + "\n[E]\nOrigYear=1990";
    const std::string Longer(60000, 'n');
    struct Case {
        const char *What;
        std::function<void()> KillASave;
        bool OldStays;
    };
    const auto KillHeldAt = [&](replacetest::ReplaceStep Step) {
        return [&, Step] {
            replacetest::HeldSave Save(List, Longer, Step, false);
            EXPECT_TRUE(Save.Held());
            Save.Kill();
        };
    };
    const std::vector<Case> Cases = {
        {"killed once settled", KillHeldAt(replacetest::ReplaceStep::Settled), true},
        {"killed before writing over", KillHeldAt(replacetest::ReplaceStep::Overwriting), true},
        {"killed halfway",
         [&] {
             const replacetest::SlowSave Save(List, "[S]\nk=" + Longer + "\n[E]\nOrigYear=1990");
             EXPECT_TRUE(Save.Halfway());
             Save.Kill();
         },
         false},
    };
    WriteFile(List, Old);
    fs::create_hard_link(List, Folder / "other.EVT");
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.What);
        WriteFile(List, Old);
        C.KillASave();
        const std::string Killed = ReadFile(List);
        EXPECT_EQ(std::count(Killed.begin(), Killed.end(), '\0'), 0);
        if (C.OldStays)
            EXPECT_TRUE(Killed == Old) << MixOf(Killed, Old);
        EXPECT_EQ(SaveValue(List, "next"), "written");
        const std::string Next = ReadFile(List);
        EXPECT_EQ(std::count(Next.begin(), Next.end(), '\0'), 0);
        TIniFile Saved(List);
        EXPECT_EQ(Saved.ReadString("S", "k", ""), "next");
        if (C.OldStays)
            EXPECT_EQ(Saved.ReadInteger("E", "OrigYear", -1), 1990);
    }
}

constexpr uid_t StickOwner = 65533, Saver = 65534;
constexpr gid_t Team = 65532, SaversOwnGroup = 65534;

struct StickCase {
    const char *Name;
    VolumeKind Kind;
    mode_t Umask;
    std::vector<gid_t> SaversGroups;
    bool SecondName;
};

void PrintTo(const StickCase &C, std::ostream *Out) {
    *Out << C.Name;
}

const StickCase StickCases[] = {
    {"ExFatForAGroupSavedByAMember", VolumeKind::ExFat, 002, {Team}, false},
    {"NtfsForEveryoneSavedByAnotherUser", VolumeKind::Ntfs, 000, {}, false},
    {"NtfsForEveryoneAListWithASecondName", VolumeKind::Ntfs, 000, {}, true},
};

// Such a volume shows every file as its mount's owner's and lets nobody else change an owner
// or a mode, not even to what the file already has.
class StickSave : public VolumesTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickSave, AUserWhoMayWriteTheListSavesItWholeAndLeavesNothingBehind) {
    const StickCase &C = GetParam();
    ::chmod(Dir.Path().c_str(), 0755);
    const fs::path Folder = Dir.Path() / "stick";
    const testutil::Volume Stick(C.Kind, Folder, 8, {StickOwner, Team, C.Umask});
    if (!Stick.Failure().empty())
        GTEST_SKIP() << Stick.Failure();
    const std::string List = (Folder / "list.EVT").string();
    const fs::path Other = Folder / "other.EVT";
    const auto ByOwner =
        testutil::RunAs({StickOwner, Team, {}}, [&] { return SaveValue(List, "owner's"); });
    if (!ByOwner)
        GTEST_SKIP() << "the system lets no process become user " << StickOwner;
    ASSERT_EQ(*ByOwner, "written");
    if (C.SecondName)
        fs::create_hard_link(List, Other);
    fs::create_directory(State);
    ASSERT_EQ(::chown(State.c_str(), Saver, SaversOwnGroup), 0);

    EXPECT_EQ(testutil::RunAs({Saver, SaversOwnGroup, C.SaversGroups},
                              [&] { return SaveValue(List, "another's"); }),
              std::string("written"));
    EXPECT_EQ(ReadFile(List), "[S]\nk=another's\n");
    std::set<std::string> Names{"list.EVT"};
    if (C.SecondName) {
        EXPECT_EQ(ReadFile(Other), "[S]\nk=another's\n");
        Names.insert("other.EVT");
    }
    EXPECT_EQ(Entries(Folder), Names);
    EXPECT_EQ(KeptCopies(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sticks, StickSave, ::testing::ValuesIn(StickCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
