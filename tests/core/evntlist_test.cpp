/*
 * Tests TEventsList as a whole and its ini file format. Each month is a section, such as [March],
 * with NumberOfItems and numbered keys 1..n that name anniversary sections holding DayNumber,
 * EventText and OrigYear. Loading sorts each month by day, keeping key order for one day, and
 * falls back to defaults for whatever is missing. Saving writes fresh five-digit hex ids and
 * removes the anniversary sections the list had. Other sections keep their bytes, a refused write
 * changes nothing, and a save racing another program's save keeps that program's notes. The
 * fixture gives each test its own temporary file.
 */
#include "core/evntlist.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

#include "anniversaries.h"
#include "peakmemory.h"
#include "platform/inifile.h"
#include "platform/replacefixture.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

// Like Add in the date tests, but the original year can be given.
TEventItem *Add(TEventsList &L, int Month, uint8_t Day, std::string Text, int32_t Year = -1) {
    auto *Item = new TEventItem;
    Item->DayNumber = Day;
    Item->EventText = std::move(Text);
    Item->OrigYear = Year;
    L.Months[Month]->AddSorted(Item);
    return Item;
}

// "month:day:text:year" for every anniversary, in calendar order.
std::vector<std::string> Lines(const TEventsList &L) {
    std::vector<std::string> Out;
    for (int M = 1; M <= 12; ++M)
        for (TListNode *N = L.Months[M]->Head; N; N = N->Next) {
            // The cast holds because these tests only ever put TEventItem nodes into month lists.
            const auto *I = static_cast<TEventItem *>(N);
            Out.push_back(std::to_string(M) + ":" + std::to_string(I->DayNumber) + ":" +
                          I->EventText + ":" + std::to_string(I->OrigYear));
        }
    return Out;
}

class EventsListFile : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    std::string Name = Dir.File("list.evt");

    // Writes Content, loads it into a fresh list, checks that loading leaves Modified false, and
    // returns the list's lines.
    std::vector<std::string> Load(const std::string &Content) {
        testutil::WriteFile(Name, Content);
        TEventsList L;
        L.LoadFromFile(Name);
        EXPECT_FALSE(L.Modified);
        return Lines(L);
    }
};

TEST(EventsList, ANewListIsEmptyAndUntitled) {
    TEventsList L;
    EXPECT_EQ(L.EventCount(), 0);
    EXPECT_EQ(L.DisplayName(), "(Untitled)");
    EXPECT_FALSE(L.Modified);
    EXPECT_EQ(L.CurMonth, 0);
    L.FileName = "/x/a.evt";
    EXPECT_EQ(L.DisplayName(), "/x/a.evt");
}

// Days compare as unsigned bytes, so 255 sorts after 31, and the two items on day 5 keep the order
// they were added in.
TEST(EventsList, MonthListsSortDaysAsUnsignedBytes) {
    TEventsList L;
    Add(L, 1, 255, "late");
    Add(L, 1, 31, "end");
    Add(L, 1, 5, "a");
    Add(L, 1, 5, "b");
    EXPECT_EQ(Lines(L),
              (std::vector<std::string>{"1:5:a:-1", "1:5:b:-1", "1:31:end:-1", "1:255:late:-1"}));
    EXPECT_EQ(L.EventCount(), 4);
}

TEST_F(EventsListFile, LoadingSortsEachMonthAndKeepsKeyOrderOnOneDay) {
    // B on day 3 comes first. A and C share day 20 and keep the order of their keys, 1 then 3.
    EXPECT_EQ(Load("[March]\nNumberOfItems=3\n1=A\n2=B\n3=C\n"
                   "[A]\nDayNumber=20\nEventText=first\n[B]\nDayNumber=3\nEventText=x\n"
                   "[C]\nDayNumber=20\nEventText=second\nOrigYear=1990\n"),
              (std::vector<std::string>{"3:3:x:-1", "3:20:first:-1", "3:20:second:1990"}));
}

// The days of sections a to h of an August; b and c share one, and so do e and f.
const std::map<char, int> AugustDays{{'a', 1},  {'b', 3},  {'c', 3},  {'d', 7},
                                     {'e', 12}, {'f', 12}, {'g', 20}, {'h', 31}};

// An August whose keys name those sections in the order Ids gives, or its lines once loaded.
std::string August(const std::string &Ids) {
    // Keys 1..n follow Ids, but every section a to h is written in map order, so the key order
    // alone decides ties.
    std::string Text = "[August]\nNumberOfItems=" + std::to_string(Ids.size()) + "\n";
    for (size_t K = 0; K < Ids.size(); ++K)
        Text += std::to_string(K + 1) + "=" + Ids[K] + "\n";
    for (const auto &[Id, Day] : AugustDays)
        Text += std::string("[") + Id + "]\nDayNumber=" + std::to_string(Day) +
                "\nEventText=" + Id + "\n";
    return Text;
}
std::vector<std::string> AugustLines(const std::string &Ids) {
    // The expected lines for sections in the order given.
    std::vector<std::string> Lines;
    for (char Id : Ids)
        Lines.push_back("8:" + std::to_string(AugustDays.at(Id)) + ":" + Id + ":-1");
    return Lines;
}

TEST_F(EventsListFile, AnyKeyOrderLoadsAscendingWithOneDayInKeyOrder) {
    struct Case {
        const char *Keys;
        const char *Loaded;
    };
    // "hgfedcba" lists c as key 6 and b as key 7, so day 3 gives c before b. f (key 3) comes
    // before e (key 4) on day 12, giving acbdfegh.
    for (Case C : {Case{"abcdefgh", "abcdefgh"},
                   {"hgefdbca", "abcdefgh"},
                   {"ebhafgcd", "abcdefgh"},
                   {"hgfedcba", "acbdfegh"},
                   {"fcheagbd", "acbdfegh"}})
        EXPECT_EQ(Load(August(C.Keys)), AugustLines(C.Loaded)) << C.Keys;
}

TEST_F(EventsListFile, AHundredThousandListedInDescendingDaysLoadSorted) {
    constexpr int Count = 100000;
    std::vector<std::pair<int, std::string>> Written;
    {
        TEventsList L;
        for (int I = 0; I < Count; ++I) {
            auto *Item = new TEventItem;
            // I = 0 gives day 31, and I = 99999 gives 31 - 30 = 1, so days fall in runs of about
            // 3226 items.
            Item->DayNumber = static_cast<uint8_t>(31 - I * 31 / Count);
            Item->EventText = std::to_string(I);
            Item->OrigYear = -1;
            // Appending at Tail skips sorting, so the file lists the days descending.
            L.Months[10]->InsertAfter(L.Months[10]->Tail, Item);
            Written.emplace_back(Item->DayNumber, Item->EventText);
        }
        L.FileName = Name;
        L.Save();
    }
    // A stable sort keeps each day's items in write order, which is what loading must produce.
    std::stable_sort(Written.begin(), Written.end(),
                     [](const auto &A, const auto &B) { return A.first < B.first; });
    std::vector<std::string> Expected;
    for (const auto &[Day, Text] : Written)
        Expected.push_back("10:" + std::to_string(Day) + ":" + Text + ":-1");
    TEventsList L;
    L.LoadFromFile(Name);
    EXPECT_EQ(Lines(L), Expected);
}

TEST_F(EventsListFile, DayNumbersTakeTheirLowEightBits) {
    struct Case {
        const char *Value;
        int Day;
    };
    // Only the low eight bits are kept: 257 becomes 1, and -1 becomes 255. "abc" falls back to day
    // 1, as a missing section does, and "$1F" is read as hex 31.
    for (Case C : {Case{"257", 1}, {"-1", 255}, {"0", 0}, {"abc", 1}, {"$1F", 31}}) {
        const auto Got =
            Load(std::string("[May]\nNumberOfItems=1\n1=S\n[S]\nDayNumber=") + C.Value + "\n");
        EXPECT_EQ(Got, std::vector<std::string>{"5:" + std::to_string(C.Day) + "::-1"}) << C.Value;
    }
}

TEST_F(EventsListFile, MissingKeysAndSectionsFallBackToDefaults) {
    // NOPE names no section, so it loads as day 1 with empty text, sorted before A's day 4.
    EXPECT_EQ(Load("[June]\nNumberOfItems=3\n1=A\n3=NOPE\n[A]\nDayNumber=4\nEventText=a\n"),
              (std::vector<std::string>{"6:1::-1", "6:4:a:-1"}))
        << "key 2 missing is passed over; a missing section gives day 1";
    // A section named by two keys loads twice.
    EXPECT_EQ(Load("[July]\nNumberOfItems=2\n1=A\n2=A\n[A]\nDayNumber=9\nEventText=twice\n"),
              (std::vector<std::string>{"7:9:twice:-1", "7:9:twice:-1"}));
    EXPECT_EQ(Load("[June]\nNumberOfItems=2\n1=\n2=A\n4=A\n[A]\nDayNumber=4\n"),
              (std::vector<std::string>{"6:4::-1"}))
        << "an empty id and keys above NumberOfItems are passed over";
    // Keys are read by number, not by file position. Key 1 uses its first value, A, and C comes
    // from key 3. Both are on day 1, in key order.
    EXPECT_EQ(Load("[June]\nNumberOfItems=3\n3=C\n1=A\n1=B\n[A]\nEventText=a\n[B]\nEventText=b\n"
                   "[C]\nEventText=c\n"),
              (std::vector<std::string>{"6:1:a:-1", "6:1:c:-1"}))
        << "keys count in their number's order, and a key given twice as its first";
    // An empty, negative or non-numeric count loads nothing.
    for (const char *Bad : {"", "-2", "x"})
        EXPECT_TRUE(Load(std::string("[June]\nNumberOfItems=") + Bad + "\n1=A\n[A]\n").empty());
}

TEST_F(EventsListFile, AHugeItemCountIsBoundedByTheFile) {
    // Only keys 2 and 1999999999 load, and day order puts B first. "01" is not read as key 1.
    EXPECT_EQ(Load("[May]\nNumberOfItems=2000000000\n2=A\n1999999999=B\n01=C\n"
                   "[A]\nDayNumber=2\n[B]\nDayNumber=1\n[C]\nDayNumber=3\n"),
              (std::vector<std::string>{"5:1::-1", "5:2::-1"}));
}

// Loading a missing file drops the old items, takes the new name and clears Modified without
// creating the file. Only Save creates it.
TEST_F(EventsListFile, AMissingFileLoadsEmptyUnderItsName) {
    TEventsList L;
    Add(L, 1, 1, "gone");
    L.Modified = true;
    L.LoadFromFile(Dir.File("new.evt"));
    EXPECT_EQ(L.EventCount(), 0);
    EXPECT_EQ(L.FileName, Dir.File("new.evt"));
    EXPECT_FALSE(L.Modified);
    EXPECT_FALSE(fs::exists(Dir.File("new.evt")));
    L.Save();
    EXPECT_TRUE(fs::exists(Dir.File("new.evt")));
}

TEST_F(EventsListFile, SaveThenLoadGivesTheSameList) {
    TEventsList L;
    // Quotes, both ends of the int32 range and a byte that is not valid UTF-8 must all come back
    // unchanged.
    Add(L, 2, 29, "Leap \"day\"", 1996);
    Add(L, 12, 25, "Christmas");
    Add(L, 12, 1, "'quoted'", -7);
    Add(L, 12, 25, "Second on the day", 2147483647);
    Add(L, 7, 4, "caf\xC3\xA9 \xE9", -2147483647 - 1);
    L.FileName = Name;
    L.Modified = true;
    L.Save();
    EXPECT_FALSE(L.Modified);

    TEventsList Back;
    Back.LoadFromFile(Name);
    EXPECT_EQ(Lines(Back), Lines(L));
    // A loaded item always starts with Shown false.
    for (int M = 1; M <= 12; ++M)
        for (TListNode *N = Back.Months[M]->Head; N; N = N->Next)
            EXPECT_FALSE(static_cast<TEventItem *>(N)->Shown);
}

TEST_F(EventsListFile, AnEmptyListWritesTwelveEmptyMonths) {
    TEventsList L;
    L.FileName = Name;
    L.Save();
    std::string Expected;
    for (const char *M : {"January", "February", "March", "April", "May", "June", "July", "August",
                          "September", "October", "November", "December"})
        Expected += std::string("[") + M + "]\nNumberOfItems=0\n";
    // Even an empty list writes all twelve month sections, each with a count of 0.
    EXPECT_EQ(testutil::ReadFile(Name), Expected);
}

TEST_F(EventsListFile, ASmallSaveWritesExactlyThisText) {
    TEventsList L;
    Add(L, 1, 2, "New Year party", 2000);
    L.FileName = Name;
    L.Save();
    const std::string Text = testutil::ReadFile(Name);
    // The id is five uppercase hex digits, and the backreference requires the section to carry
    // that same name. [^]* matches anything, newlines included, between February and December.
    const std::regex Shape(
        "\\[January\\]\nNumberOfItems=1\n1=([0-9A-F]{5})\n"
        "\\[\\1\\]\nDayNumber=2\nEventText=New Year party\nOrigYear=2000\n"
        "\\[February\\]\nNumberOfItems=0\n[^]*\\[December\\]\nNumberOfItems=0\n");
    EXPECT_TRUE(std::regex_match(Text, Shape)) << Text;
}

TEST_F(EventsListFile, SavingAgainReplacesOldSectionsAndKeepsForeignOnes) {
    // OLD01 is key 1 of April and belongs to the list. ABOVE is named only by key 2, above
    // NumberOfItems=1, so it is not the list's.
    testutil::WriteFile(Name, "; my notes\n[Owner]\nName=Ann\n[April]\nNumberOfItems=1\n1=OLD01\n"
                              "2=ABOVE\n[OLD01]\nDayNumber=3\n[ABOVE]\nDayNumber=4\n");
    TEventsList L;
    L.LoadFromFile(Name);
    ASSERT_EQ(L.EventCount(), 1);
    // A second save must also remove the ids the first save wrote.
    L.Save();
    L.Save();

    platform::TIniFile Ini(Name);
    EXPECT_EQ(Ini.ReadString("Owner", "Name", ""), "Ann");
    EXPECT_EQ(Ini.ReadInteger("ABOVE", "DayNumber", 0), 4) << "named only above the count";
    EXPECT_FALSE(Ini.SectionExists("OLD01"));
    EXPECT_EQ(testutil::ReadFile(Name).rfind("; my notes\n", 0), 0u);
    int AnniversarySections = 0;
    // Counts sections named like generated ids.
    for (const std::string &S : Ini.ReadSections())
        AnniversarySections += std::regex_match(S, std::regex("[0-9A-F]{5}")) ? 1 : 0;
    EXPECT_EQ(AnniversarySections, 1) << "only the one fresh id of the last save";
}

// Lists from editors of every kind: each line end loads, a save keeps every anniversary, and the
// lines of other sections keep their bytes.
TEST_F(EventsListFile, EveryLineEndLoadsAndSavesEveryAnniversary) {
    // Index 0 is the comment, 1 and 2 are Owner, and 14 to 16 are Zeta with its own comment. The
    // checks below look for these lines with their original ends.
    const std::vector<std::string> FileLines = {"; my notes",
                                                "[Owner]",
                                                "Name=Ann",
                                                "[March]",
                                                "NumberOfItems=2",
                                                "1=AAAAA",
                                                "2=BBBBB",
                                                "[AAAAA]",
                                                "DayNumber=20",
                                                "EventText=Wedding",
                                                "OrigYear=1990",
                                                "[BBBBB]",
                                                "DayNumber=3",
                                                "EventText=Party",
                                                "[Zeta]",
                                                "; keep me",
                                                "z=1",
                                                "[December]",
                                                "NumberOfItems=1",
                                                "1=CCCCC",
                                                "[CCCCC]",
                                                "DayNumber=25",
                                                "EventText=Christmas"};
    const struct {
        const char *Name;
        std::vector<std::string> Ends; // taken in turn
    } Cases[] = {{"CR", {"\r"}}, {"CRLF", {"\r\n"}}, {"mixed", {"\r", "\n", "\r\n", "\r"}}};
    const std::vector<std::string> Expected = {"3:3:Party:-1", "3:20:Wedding:1990",
                                               "12:25:Christmas:-1"};
    for (const auto &Case : Cases) {
        std::string Content;
        std::vector<std::string> Ended;
        for (size_t I = 0; I < FileLines.size(); ++I)
            Ended.push_back(FileLines[I] + Case.Ends[I % Case.Ends.size()]);
        for (const std::string &Line : Ended)
            Content += Line;
        EXPECT_EQ(Load(Content), Expected) << Case.Name;

        TEventsList L;
        L.LoadFromFile(Name);
        L.Save();
        TEventsList Back;
        Back.LoadFromFile(Name);
        EXPECT_EQ(Lines(Back), Expected) << Case.Name;
        const std::string Saved = testutil::ReadFile(Name);
        // The saved file must still open with the comment line and its own line end.
        EXPECT_EQ(Saved.rfind(Ended[0], 0), 0u) << Case.Name;
        EXPECT_NE(Saved.find(Ended[1] + Ended[2]), std::string::npos) << Case.Name;
        EXPECT_NE(Saved.find(Ended[14] + Ended[15] + Ended[16]), std::string::npos) << Case.Name;
        // The loaded ids are replaced by fresh ones on save.
        EXPECT_EQ(Saved.find("AAAAA"), std::string::npos) << "the old ids are gone";
    }
}

// One long text read from a list costs its file while loading and one copy after.
TEST_F(EventsListFile, ALongTextCostsItsFileAndOneCopy) {
    constexpr size_t Length = 16 << 20;
    // A 16 MiB EventText, followed by CRLF line ends.
    testutil::WriteLongFile(Name, "[May]\nNumberOfItems=1\n1=A\n[A]\nDayNumber=2\nEventText=", "x",
                            Length, "\r\nOrigYear=1990\r\n");
    TEventsList L;
    const size_t Growth = testutil::PeakGrowth([&] { L.LoadFromFile(Name); });
    ASSERT_EQ(L.EventCount(), 1);
    const auto *Item = static_cast<const TEventItem *>(L.Months[5]->Head);
    EXPECT_EQ(Item->EventText.size(), Length);
    EXPECT_EQ(Item->OrigYear, 1990);
    // 2.5 × 16 MiB = 40 MiB leaves room for the file's bytes and the kept text, but not for a
    // third full copy.
    EXPECT_LT(Growth, Length * 5 / 2);
}

TEST_F(EventsListFile, NewIdsAreUniqueAndAvoidEverySectionOfTheFile) {
    TEventsList L;
    TIdSet Taken;
    // Insert reports false for a name already present, even with different case.
    EXPECT_TRUE(Taken.Insert("abcde"));
    EXPECT_FALSE(Taken.Insert("ABCDE")) << "names match without regard to case";
    EXPECT_TRUE(Taken.Insert("Owner"));
    std::set<std::string> Seen;
    // 3000 calls give 3000 distinct ids, none matching a taken name.
    for (int I = 0; I < 3000; ++I) {
        const std::string Id = L.UniqueId(Taken);
        ASSERT_TRUE(std::regex_match(Id, std::regex("[0-9A-F]{5}")));
        ASSERT_NE(Id, "ABCDE");
        ASSERT_TRUE(Seen.insert(Id).second);
    }
    // Every id of a save differs from each other and from the foreign section names.
    for (int I = 0; I < 500; ++I)
        Add(L, 1 + I % 12, 1, "x");
    // The file holds a foreign section in lowercase. Its name must not be reused in uppercase.
    testutil::WriteFile(Name, "[f00d1]\nKeep=1\n");
    L.FileName = Name;
    L.Save();
    platform::TIniFile Ini(Name);
    std::set<std::string> Ids;
    for (int M = 1; M <= 12; ++M) {
        std::string Section;
        Dateutil::MonthName(M, Section);
        for (int K = 1; K <= Ini.ReadInteger(Section, "NumberOfItems", 0); ++K)
            Ids.insert(Ini.ReadString(Section, std::to_string(K), ""));
    }
    // 500 items saved under 500 distinct ids.
    EXPECT_EQ(Ids.size(), 500u);
    EXPECT_FALSE(Ids.count("F00D1"));
    // Reading "F00D1" finds the [f00d1] section with its key intact and no anniversary written
    // into it.
    EXPECT_EQ(Ini.ReadString("F00D1", "Keep", ""), "1");
    EXPECT_EQ(Ini.ReadString("F00D1", "DayNumber", "none"), "none");
}

TEST_F(EventsListFile, ARefusedSaveLeavesEveryByteAndTheModifiedFlag) {
    const std::string Old = "[January]\nNumberOfItems=1\n1=AAAAA\n[AAAAA]\nDayNumber=9\n";
    testutil::WriteFile(Name, Old);
    ::chmod(Name.c_str(), 0444);
    TEventsList L;
    L.LoadFromFile(Name);
    Add(L, 3, 3, "new");
    L.Modified = true;
    try {
        L.Save();
        FAIL() << "the save went through";
    } catch (const platform::EIniFileError &E) {
        // The error names the file. Modified must stay true and the file must keep every byte.
        EXPECT_EQ(std::string(E.what()), "Unable to write to " + Name);
    }
    EXPECT_TRUE(L.Modified);
    EXPECT_EQ(testutil::ReadFile(Name), Old);
}

// Another program saves the list, and notes of its own, while this one saves it: the list saved
// last replaces the anniversaries whole, leaving no section of the other's behind, and the other's
// notes stay.
TEST_F(EventsListFile, AListSavedWhileAnotherSaveOfItRanKeepsTheOthersNotesAndNoneOfItsItems) {
    // Mine is loaded before the other program adds "Theirs", so Mine never holds that item.
    testutil::WriteListFile(Name, {{1, 5, "Both had it"}});
    TEventsList Mine;
    Mine.LoadFromFile(Name);
    Add(Mine, 2, 7, "Mine");
    // Their save is started and held at its Settled step. Held confirms it got there before this
    // one begins.
    replacetest::HeldSave Theirs(
        [&] {
            TEventsList List;
            List.LoadFromFile(Name);
            Add(List, 3, 9, "Theirs");
            List.Save();
            platform::TIniFile(Name).WriteString("Notes", "By", "them");
        },
        replacetest::ReplaceStep::Settled, false);
    ASSERT_TRUE(Theirs.Held());
    bool Finished = false;
    // The hook runs at each step of this save's replace. At Waiting it lets the held save finish
    // once, and records whether it did.
    platform::detail::SetReplaceHookForTest([&](replacetest::ReplaceStep At) {
        if (At == replacetest::ReplaceStep::Waiting && !Finished)
            Finished = Theirs.Finish();
    });
    // Their notes come in a save after the one held; this save waits for both.
    Mine.Save();
    // Clearing the hook keeps later saves free of it.
    platform::detail::SetReplaceHookForTest({});
    EXPECT_TRUE(Finished);
    TEventsList Saved;
    Saved.LoadFromFile(Name);
    // The item "Theirs" is gone, replaced by this save. The two remaining items are the only
    // id-named sections.
    EXPECT_EQ(Lines(Saved), (std::vector<std::string>{"1:5:Both had it:-1", "2:7:Mine:-1"}));
    platform::TIniFile Ini(Name);
    EXPECT_EQ(Ini.ReadString("Notes", "By", ""), "them");
    int AnniversarySections = 0;
    for (const std::string &S : Ini.ReadSections())
        AnniversarySections += std::regex_match(S, std::regex("[0-9A-F]{5}")) ? 1 : 0;
    EXPECT_EQ(AnniversarySections, 2);
}

} // namespace
