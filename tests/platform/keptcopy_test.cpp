// The copies that saves in place keep: where they go, under what names, and that those left by
// saves that did not finish stay for the user without ever standing in the way of a save.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "keptcopies.h"
#include "platform/keptcopy.h"
#include "replacefixture.h"

namespace {

using namespace replacetest;
using platform::KeptCopiesOf;
using platform::detail::KeptCopiesFolder;
using platform::detail::ReplaceFile;
using platform::detail::ReplaceResult;
using testutil::KeptCopyName;

// Before each test, List holds "[S]\nk=old\n" under two names. Kept, the folder for copies, comes
// from the base fixture, and the tests compare its entries against the names KeptCopyName gives.
class KeptCopyTest : public ReplaceFileTest {
protected:
    std::string List = Dir.File("list.EVT");

    // Runs before every test, so each save to List in this fixture takes the in-place path.
    void SetUp() override { MakeInPlace(List); }

    // A list with a second name: its saves go in place, whoever runs them.
    static void MakeInPlace(const std::string &File) {
        WriteFile(File, "[S]\nk=old\n");
        // The second name is built from the file's own full path, so Dotted and Long get their
        // link in their own folders.
        fs::create_hard_link(File, File + " second name");
    }
    // Gives an empty set while no save has made the folder yet, so a test can check for "no
    // copies" whether or not the folder exists.
    std::set<std::string> KeptCopies() const {
        return fs::exists(Kept) ? Entries(Kept) : std::set<std::string>{};
    }
    // Turns names into full paths under Kept, keeping the order given, so comparing against
    // KeptCopiesOf also checks the order of its result.
    std::vector<std::string> Paths(std::initializer_list<std::string> Names) const {
        std::vector<std::string> Result;
        for (const std::string &Name : Names)
            Result.push_back((Kept / Name).string());
        return Result;
    }
};

// Left maps the copy name of kill number N to what the list held just before that kill. The list
// before the final save holds what kill 101 left half written, which no copy holds, so the save
// must remove none of the 101.
TEST_F(KeptCopyTest, TheCopiesOfAHundredAndOneKilledSavesStayAndTheNextSaveIsMade) {
    std::map<std::string, std::string> Left;
    for (int Number = 1; Number <= 101; ++Number) {
        const std::string Before = ReadFile(List);
        ASSERT_TRUE(KilledPartWay(List, "killed " + std::to_string(Number))) << Number;
        // KeptCopyName(List, 1) must be the same name as KeptCopyName(List), which the other tests
        // use for a first copy.
        Left[KeptCopyName(List, Number)] = Before;
    }
    EXPECT_EQ(WriteRefusal(List, "saved"), "written");
    EXPECT_EQ(TIniFile(List).ReadString("S", "k", ""), "saved");
    std::set<std::string> Names;
    for (const auto &[Name, Content] : Left) {
        Names.insert(Name);
        EXPECT_EQ(ReadFile(Kept / Name), Content) << Name;
    }
    EXPECT_EQ(KeptCopies(), Names);
}

// The first kill's copy holds Old, and the second kill's copy holds Mixed. Once Mixed is written
// back, only the second copy matches the list, so only the first copy, under the unnumbered name,
// may stay.
TEST_F(KeptCopyTest, ASaveRemovesOnlyTheCopiesThatHoldWhatTheListHoldsNow) {
    const std::string Old = ReadFile(List);
    ASSERT_TRUE(KilledPartWay(List, "first kill"));
    const std::string Mixed = ReadFile(List);
    ASSERT_TRUE(KilledPartWay(List, "second kill"));
    // The user puts back what the second copy holds: that copy adds nothing now.
    WriteFile(List, Mixed);
    EXPECT_EQ(WriteRefusal(List, "saved"), "written");
    EXPECT_EQ(KeptCopies(), std::set<std::string>{KeptCopyName(List)});
    EXPECT_EQ(ReadFile(Kept / KeptCopyName(List)), Old);
}

TEST_F(KeptCopyTest, EachCopyNamesItsListWithoutDoubt) {
    // A list named as another's second copy once was, and one too deep for a name.
    const std::string Dotted = List + ".2";
    // Two folders of 120 bytes each make the full path longer than a file name may be, so the
    // copy's name has to be cut.
    const fs::path Deep = Dir.Path() / std::string(120, 'd') / std::string(120, 'e');
    fs::create_directories(Deep);
    const std::string Long = (Deep / "list.EVT").string();
    MakeInPlace(Dotted);
    MakeInPlace(Long);
    for (const auto &[File, Kill] : {std::pair{List, "first kill"},
                                     {List, "second kill"},
                                     {Dotted, "first kill"},
                                     {Long, "first kill"},
                                     {Long, "second kill"}})
        ASSERT_TRUE(KilledPartWay(File, Kill)) << File;
    // Dotted's own copy must not count among List's copies, even though its name could read as
    // List's second.
    EXPECT_EQ(KeptCopiesOf(List), Paths({KeptCopyName(List), KeptCopyName(List, 2)}));
    EXPECT_EQ(KeptCopiesOf(Dotted), Paths({KeptCopyName(Dotted)}));
    const std::vector<std::string> OfLong = KeptCopiesOf(Long);
    ASSERT_EQ(OfLong.size(), 2u);
    const std::string Tail = KeptCopyName(Long).substr(KeptCopyName(Long).size() - 200);
    for (const auto &[Path, Start] : {std::pair{OfLong[0], "\u2026"}, {OfLong[1], "2.\u2026"}}) {
        const std::string Name = fs::path(Path).filename().string();
        // 255 bytes is the usual limit on one file name.
        EXPECT_LE(Name.size(), 255u);
        EXPECT_TRUE(Name.starts_with(Start) && Name.ends_with(Tail)) << Name;
    }
    // Two copies of List, one of Dotted and two of Long make five.
    EXPECT_EQ(KeptCopies().size(), 5u);
}

// Sets the umask for the object's life.
class UmaskFor {
public:
    // umask returns the mask it replaces, and the destructor puts that mask back.
    explicit UmaskFor(mode_t Mask) : FOld(::umask(Mask)) {}
    ~UmaskFor() { ::umask(FOld); }
    // Copying is deleted, so the old mask is put back only once.
    UmaskFor(const UmaskFor &) = delete;
    UmaskFor &operator=(const UmaskFor &) = delete;

private:
    mode_t FOld;
};

mode_t ModeOf(const fs::path &Path) {
    // Keeps only the permission bits, including setuid, setgid and sticky, and drops the file
    // type.
    return StatOf(Path).st_mode & 07777;
}

// Whether the save's copy was in Folder while it wrote over the list.
bool CopyWasIn(const fs::path &Folder, const std::string &List, std::string &Refusal) {
    bool Found = false;
    platform::detail::SetReplaceHookForTest([&](ReplaceStep At) {
        // Found stays true once set. It needs the folder to exist while the list is being
        // overwritten and to hold exactly one entry, which is taken to be the save's copy.
        Found = Found || (At == ReplaceStep::Overwriting && fs::exists(Folder) &&
                          Entries(Folder).size() == 1);
    });
    Refusal = WriteRefusal(List, "saved");
    // Clears the hook so that later saves in the same process do not run it.
    platform::detail::SetReplaceHookForTest({});
    return Found;
}

TEST_F(KeptCopyTest, TheFolderMadeOrTakenForTheCopiesIsPrivate) {
    // With umask 0, folders are made fully open unless the code sets their mode itself, so 0700
    // can only come from that code.
    const UmaskFor Open(0);
    struct Case {
        const char *What;
        fs::path State;
        std::function<void(const fs::path &Folder)> Prepare;
        fs::path Holder; // where the copies go
        std::vector<fs::path> Private;
    };
    const fs::path Made = Dir.Path() / "made", Elsewhere = Dir.Path() / "elsewhere";
    // The first case makes every folder from Made down and each must end up 0700. The second must
    // narrow an existing 0777 folder. The third follows the user's own link, and only the folder
    // it points to must be private.
    const std::vector<Case> Cases = {
        {"made with the folders above it",
         Made / "state",
         [](const fs::path &) {},
         Made / "state" / "Tolbrane",
         {Made, Made / "state", Made / "state" / "Tolbrane"}},
        {"made open to all by an earlier version",
         Dir.Path() / "earlier",
         [](const fs::path &Folder) {
             fs::create_directories(Folder);
             ::chmod(Folder.c_str(), 0777);
         },
         Dir.Path() / "earlier" / "Tolbrane",
         {Dir.Path() / "earlier" / "Tolbrane"}},
        {"the user's own link to a folder of the user's own",
         Dir.Path() / "linked",
         [&](const fs::path &Folder) {
             fs::create_directories(Elsewhere);
             fs::create_directories(Folder.parent_path());
             fs::create_directory_symlink(Elsewhere, Folder);
         },
         Elsewhere,
         {Elsewhere}},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.What);
        // The copies folder is this value plus "Tolbrane", as the folder test below shows.
        const testutil::ScopedEnv StateHome("XDG_STATE_HOME", C.State.string());
        C.Prepare(C.State / "Tolbrane");
        std::string Refusal;
        EXPECT_TRUE(CopyWasIn(C.Holder, List, Refusal));
        EXPECT_EQ(Refusal, "written");
        for (const fs::path &Folder : C.Private)
            EXPECT_EQ(ModeOf(Folder), 0700u) << Folder;
        // After a successful save, its own copy is removed.
        EXPECT_TRUE(fs::is_empty(C.Holder));
    }
}

// A shared temporary folder lets any user put a folder or a link where the state folder is
// to be; the copies, or even their names, would be that user's to read.
TEST_F(KeptCopyTest, AFolderOrALinkThatAnotherUserPutThereIsNotUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file another user's";
    constexpr uid_t Other = testutil::WriteProtectedFolder::Nobody;
    const fs::path Exposed = Dir.Path() / "exposed";
    // Exposed belongs to the running user, who is root here, so only the link's owner marks the
    // first case as another user's.
    fs::create_directory(Exposed);
    ::chmod(Exposed.c_str(), 0755);
    // Each plants the state folder and gives the folder the copies would go to.
    struct Case {
        const char *What;
        std::function<fs::path(const fs::path &Folder)> Plant;
    };
    const Case Cases[] = {
        {"a link to a folder of the user's own",
         [&](const fs::path &Folder) {
             fs::create_directory_symlink(Exposed, Folder);
             EXPECT_EQ(::lchown(Folder.c_str(), Other, Other), 0);
             return Exposed;
         }},
        {"a folder",
         [&](const fs::path &Folder) {
             fs::create_directory(Folder);
             ::chmod(Folder.c_str(), 0777);
             EXPECT_EQ(::chown(Folder.c_str(), Other, Other), 0);
             return Folder;
         }},
    };
    int Number = 0;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.What);
        const fs::path Shared = Dir.Path() / std::to_string(++Number);
        fs::create_directory(Shared);
        ::chmod(Shared.c_str(), 01777);
        const testutil::ScopedEnv StateHome("XDG_STATE_HOME", Shared.string());
        const fs::path Holder = C.Plant(Shared / "Tolbrane");
        std::string Refusal;
        // The save must refuse before any copy is placed, leaving the list and Holder untouched.
        EXPECT_FALSE(CopyWasIn(Holder, List, Refusal));
        EXPECT_TRUE(Refusal.starts_with("Unable to write to " + List)) << Refusal;
        EXPECT_EQ(ReadFile(List), "[S]\nk=old\n");
        EXPECT_TRUE(fs::is_empty(Holder));
    }
}

TEST(KeptCopiesFolderTest, ComesFromTheStateHomeOrTheHomeFolderGivenAsWholePaths) {
    const passwd *User = ::getpwuid(::geteuid());
    ASSERT_NE(User, nullptr);
    const std::string OfUser = (fs::path(User->pw_dir) / ".local/state/Tolbrane").string();
    struct Case {
        const char *State, *Home;
        std::string Folder;
    };
    // XDG_STATE_HOME is used only when it is absolute. Otherwise the folder goes under HOME, and
    // then only when HOME is absolute. When HOME is unset, empty or relative, the home folder
    // comes from the user database.
    const Case Cases[] = {
        {"/s", "/h", "/s/Tolbrane"},
        {nullptr, "/h", "/h/.local/state/Tolbrane"},
        {"relative", "/h", "/h/.local/state/Tolbrane"},
        {nullptr, nullptr, OfUser},
        {nullptr, "", OfUser},
        {nullptr, "relative/home", OfUser},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(std::string(C.State ? C.State : "(unset)") + ", " +
                     (C.Home ? C.Home : "(unset)"));
        const testutil::ScopedEnv State("XDG_STATE_HOME", C.State), Home("HOME", C.Home);
        EXPECT_EQ(KeptCopiesFolder(), C.Folder);
    }
}

TEST_F(KeptCopyTest, AUserWithoutAHomeHasNoCopiesAndSavesInPlaceNothing) {
    // Skips unless the id is unknown to the user database, so that there is no home to fall back
    // on.
    constexpr uid_t Homeless = 54321;
    if (::geteuid() != 0 || ::getpwuid(Homeless))
        GTEST_SKIP() << "needs root and a user id the system's user database does not know";
    ::chmod(Dir.Path().c_str(), 0755);
    ::chmod(List.c_str(), 0666);
    // With both variables unset and no database entry, KeptCopiesFolder returns an empty string,
    // which shows as "[]".
    const testutil::ScopedEnv State("XDG_STATE_HOME", nullptr), Home("HOME", nullptr);
    const auto Outcome = testutil::RunAs({Homeless, Homeless, {}}, [&] {
        return "[" + KeptCopiesFolder() + "] " + WriteRefusal(List, "new");
    });
    ASSERT_TRUE(Outcome) << "the system lets no process become user " << Homeless;
    EXPECT_TRUE(Outcome->starts_with("[] Unable to write to " + List)) << *Outcome;
    EXPECT_EQ(ReadFile(List), "[S]\nk=old\n");
}

TEST_F(KeptCopyTest, AFailedWriteGetsTheOldBytesFromItsOwnCopyWhateverItsNameHoldsBy) {
    const std::string Old = ReadFile(List), Decoy = "[S]\nk=decoy\n";
    WriteFile(Dir.Path() / "decoy", Decoy);
    bool Swapped = false;
    // At the overwrite step, the decoy is renamed over the copy's name.
    platform::detail::SetReplaceHookForTest([&](ReplaceStep At) {
        if (At == ReplaceStep::Overwriting)
            Swapped = ::rename(Dir.File("decoy").c_str(), (Kept / KeptCopyName(List)).c_str()) == 0;
    });
    // Writes four bytes, then reports failure, so the old bytes must be put back.
    const ReplaceResult Result = ReplaceFile(List, 100, [](int Fd) {
        platform::detail::WriteAll(Fd, "half");
        return false;
    });
    platform::detail::SetReplaceHookForTest({});
    ASSERT_TRUE(Swapped);
    EXPECT_EQ(Result.What, ReplaceResult::Kind::Refused);
    // Old comes back even though the name now holds Decoy, so the restore does not read the copy
    // back through its name.
    EXPECT_EQ(ReadFile(List), Old);
    // What the name holds now is not the save's copy, nor the save's to remove.
    EXPECT_EQ(ReadFile(Kept / KeptCopyName(List)), Decoy);
}

TEST_F(KeptCopyTest, TheCopyOfASaveStillUnderWayIsNoLeftover) {
    HeldSave Save(List, "held", ReplaceStep::Overwriting, false);
    ASSERT_TRUE(Save.Held());
    // KeptCopiesOf lists only leftovers, so the copy of a save still under way is left out while
    // the folder holds it.
    EXPECT_EQ(KeptCopiesOf(List), std::vector<std::string>{});
    EXPECT_EQ(KeptCopies(), std::set<std::string>{KeptCopyName(List)});
    // Finishing the save writes the new content and removes its copy.
    EXPECT_TRUE(Save.Finish());
    EXPECT_EQ(ReadFile(List), "[S]\nk=held\n");
    EXPECT_EQ(KeptCopies(), std::set<std::string>{});
}

} // namespace
