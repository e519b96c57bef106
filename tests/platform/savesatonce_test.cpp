// Saves that meet other saves: what another save wrote after a batch read the file stays, savers
// in loops lose none of the saves they were told were done, and a save in place on a slow volume
// is waited for by readers and savers alike, so that neither reads nor writes back half of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/savelock.h"
#include "replacefixture.h"

namespace {

using namespace replacetest;
using platform::detail::ReplaceFile;

// A list with one name is replaced whole; one with a second name is written in place.
struct Way {
    const char *What;
    bool SecondName;
};
const Way Ways[] = {{"replaced whole", false}, {"written in place", true}};

class SavesAtOnceTest : public ReplaceFileTest {
protected:
    std::string List = Dir.File("list.EVT");

    void Start(const Way &W, const std::string &Content) {
        const fs::path Second = fs::path(List).parent_path() / "second.EVT";
        fs::remove(List);
        fs::remove(Second);
        WriteFile(List, Content);
        if (W.SecondName)
            fs::create_hard_link(List, Second);
    }
};

// Another save, twice with values of one length, in the middle of a batch. On a volume as fast as
// memory both of its saves come within one tick of the file system's clock.
TEST_F(SavesAtOnceTest, WhatAnotherSaveWroteWhileABatchRanStays) {
    const SmallDisk Fast(Dir.Path() / "fast", 1024);
    for (const fs::path &Folder : {Dir.Path(), Dir.Path() / "fast"})
        for (const Way &W : Ways) {
            SCOPED_TRACE(W.What + (" in " + Folder.string()));
            if (Folder != Dir.Path() && !Fast.Failure().empty())
                continue; // no memory volume to be had here
            List = (Folder / "list.EVT").string();
            const testutil::ScopedEnv State("XDG_STATE_HOME", (Folder / "state").c_str());
            Start(W, "[Mine]\nm=0\n[Theirs]\nt=0\n");
            TIniFile Mine(List);
            bool Met = false;
            Mine.Batch([&] {
                Mine.WriteString("Mine", "m", "1");
                if (std::exchange(Met, true))
                    return;
                TIniFile(List).WriteString("Theirs", "t", "1");
                TIniFile(List).WriteString("Theirs", "t", "2");
            });
            EXPECT_EQ(ReadFile(List), "[Mine]\nm=1\n[Theirs]\nt=2\n");
        }
}

// The batch is made anew on the file as it is now: a value it read is the one there now.
TEST_F(SavesAtOnceTest, ABatchMadeAnewReadsWhatTheOtherSaveLeft) {
    Start(Ways[0], "[S]\ncount=1\n");
    TIniFile Mine(List);
    int Runs = 0;
    Mine.Batch([&] {
        const int Count = Mine.ReadInteger("S", "count", 0);
        if (Runs++ == 0)
            TIniFile(List).WriteInteger("S", "count", 10);
        Mine.WriteInteger("S", "count", Count + 1);
    });
    EXPECT_EQ(Runs, 2);
    EXPECT_EQ(ReadFile(List), "[S]\ncount=11\n");
}

// A file that was not there when the batch read it, and that another save made meanwhile.
TEST_F(SavesAtOnceTest, AFileMadeMeanwhileIsSavedOntoWithItsValues) {
    fs::remove(List);
    TIniFile Mine(List);
    Mine.Batch([&] {
        Mine.WriteString("Mine", "m", "1");
        if (!fs::exists(List))
            TIniFile(List).WriteString("Theirs", "t", "1");
    });
    EXPECT_EQ(ReadFile(List), "[Theirs]\nt=1\n[Mine]\nm=1\n");
}

// Each saver writes keys of its own, one save each: every save it was told was done must be in
// the file at the end.
TEST_F(SavesAtOnceTest, SaversInLoopsLoseNoneOfTheirSaves) {
    struct Case {
        Way W;
        int Savers, Values;
    };
    for (const Case &C : {Case{Ways[0], 2, 150}, Case{Ways[1], 2, 150}, Case{Ways[1], 3, 70}}) {
        SCOPED_TRACE(std::string(C.W.What) + ", " + std::to_string(C.Savers) + " savers");
        Start(C.W, "[Start]\ns=1\n");
        int Go[2];
        ASSERT_EQ(::pipe(Go), 0);
        std::vector<pid_t> Savers;
        for (int S = 0; S < C.Savers; ++S)
            Savers.push_back(Spawn([&, S] {
                ::close(Go[1]);
                char Byte;
                if (::read(Go[0], &Byte, 1) != 0)
                    return Refused;
                for (int K = 0; K < C.Values; ++K)
                    TIniFile(List).WriteInteger("Saver " + std::to_string(S), std::to_string(K), K);
                return 0;
            }));
        // They start when the last end they wait on is closed.
        ::close(Go[0]);
        ::close(Go[1]);
        for (const pid_t Saver : Savers)
            EXPECT_EQ(ExitCode(Saver), 0);
        TIniFile Result(List);
        EXPECT_EQ(Result.ReadString("Start", "s", ""), "1");
        for (int S = 0; S < C.Savers; ++S)
            EXPECT_EQ(Result.ReadSectionKeys("Saver " + std::to_string(S)).size(),
                      static_cast<size_t>(C.Values))
                << "saver " << S;
    }
}

// The slow save lets its rest go only once the reader has waited as long as another program's
// lock would keep it, and waits on for the save of ours.
TEST_F(SavesAtOnceTest, ReadersAndSaversWaitForASlowSaveInPlaceAndGetItWhole) {
    const std::string Old = "[S]\nk=" + std::string(1 << 20, 'o') + "\n";
    const std::string New = "[S]\nk=" + std::string(2 << 20, 'n') + "\n";
    struct Waiter {
        const char *What;
        std::function<void()> Meet;
        std::string After;
    };
    const std::vector<Waiter> Waiters = {
        {"a reader",
         [&] { EXPECT_TRUE(TIniFile(List).ReadString("S", "k", "") == New.substr(6, 2 << 20)); },
         New},
        {"a second saver", [&] { EXPECT_EQ(WriteRefusal(List, "after"), "written"); },
         "[S]\nk=after\n"},
    };
    for (const Waiter &W : Waiters) {
        SCOPED_TRACE(W.What);
        Start(Ways[1], Old);
        const SlowSave Save(List, New);
        ASSERT_TRUE(Save.Halfway());
        bool Waited = false;
        platform::detail::SetLockWaitHookForTest([&](bool SaveInPlace) {
            if (SaveInPlace) {
                Waited = true;
                Save.GoOn();
            }
        });
        W.Meet();
        platform::detail::SetLockWaitHookForTest({});
        EXPECT_TRUE(Waited);
        if (!Waited)
            Save.GoOn();
        EXPECT_TRUE(Save.Finished());
        const std::string Now = ReadFile(List);
        EXPECT_TRUE(Now == W.After)
            << Now.size() << " bytes, " << Now.find("no") << " where new bytes meet old";
    }
}

// A save whose batch read the list before a slow save in place of ours began waits at its lock
// for as long as that save writes, then makes its batch anew on what that save left.
TEST_F(SavesAtOnceTest, ASaveThatReadBeforeASlowSaveInPlaceWaitsForItAndKeepsIt) {
    Start(Ways[1], "[S]\nk=old\n");
    const std::string New = "[S]\nk=" + std::string(2 << 20, 'n') + "\n";
    std::optional<SlowSave> Slow;
    bool Waited = false;
    platform::detail::SetLockWaitHookForTest([&](bool SaveInPlace) {
        if (SaveInPlace && Slow && !std::exchange(Waited, true))
            Slow->GoOn();
    });
    TIniFile Mine(List);
    Mine.Batch([&] {
        Mine.WriteString("Mine", "m", "1");
        if (!Slow)
            ASSERT_TRUE(Slow.emplace(List, New).Halfway());
    });
    platform::detail::SetLockWaitHookForTest({});
    EXPECT_TRUE(Waited);
    EXPECT_TRUE(Slow->Finished());
    EXPECT_TRUE(ReadFile(List) == New + "[Mine]\nm=1\n");
}

} // namespace
