// The dates of anniversaries whose day their month may lack: the edge cases by table, then
// every day of four-year cycles against what any next occurrence must satisfy.
#include "reminder/nearestday.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include "anniversaries.h"

namespace {

using namespace std::chrono;
using kisworth::FindNextOn;
using kisworth::NearestDate;
using kisworth::NextOccurrence;
using kisworth::NextYearOf;

// An anniversary on each day number a list file can hold.
const TEventItem &OnDay(unsigned Day) {
    // There is one static item per possible day number 0 to 255, so a returned reference stays
    // valid and each day keeps its own item; only DayNumber is set, and it is set on every call.
    static TEventItem Items[256];
    Items[Day].DayNumber = static_cast<uint8_t>(Day);
    return Items[Day];
}

// Dates are compared as text, so a failure prints a readable YYYY-MM-DD rather than a count of
// days.
std::string Text(local_days Date) {
    const year_month_day Ymd{Date};
    // Sixteen bytes hold the ten characters of a date with a four-digit year, plus the terminator.
    char Out[16];
    std::snprintf(Out, sizeof Out, "%04d-%02u-%02u", static_cast<int>(Ymd.year()),
                  static_cast<unsigned>(Ymd.month()), static_cast<unsigned>(Ymd.day()));
    return Out;
}

struct TNearestCase {
    int32_t Month;
    unsigned Day;
    int Year;
    year_month_day Date;
};

// Days the month lacks clamp to its last day (4/31 gives 4/30, 2/31 in 2023 gives 2/28, 255 gives
// 12/31), and day 0 becomes the 1st. 2100 is a common year because a century year is leap only
// when divisible by 400, while 2000 is a leap year.
const TNearestCase NearestCases[] = {
    {3, 15, 2025, 2025y / 3 / 15},    {2, 29, 2024, 2024y / 2 / 29},
    {2, 29, 2025, 2025y / 2 / 28},    {2, 29, 2100, 2100y / 2 / 28},
    {2, 29, 2000, 2000y / 2 / 29},    {5, 0, 2024, 2024y / 5 / 1},
    {1, 0, 2025, 2025y / 1 / 1},      {4, 31, 2024, 2024y / 4 / 30},
    {2, 30, 2024, 2024y / 2 / 29},    {2, 31, 2023, 2023y / 2 / 28},
    {12, 255, 2024, 2024y / 12 / 31}, {12, 31, 2024, 2024y / 12 / 31},
};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TNearestCase &C, std::ostream *Out) {
    *Out << C.Month << "/" << C.Day << "/" << C.Year;
}

class NearestDayDate : public ::testing::TestWithParam<TNearestCase> {};

TEST_P(NearestDayDate, FallsOnTheNearestDayTheMonthHas) {
    const TNearestCase &C = GetParam();
    EXPECT_EQ(Text(NearestDate(C.Month, OnDay(C.Day), static_cast<uint16_t>(C.Year))),
              Text(local_days{C.Date}));
}

INSTANTIATE_TEST_SUITE_P(Days, NearestDayDate, ::testing::ValuesIn(NearestCases),
                         [](const auto &Info) {
                             const TNearestCase &C = Info.param;
                             // Names read like M2D29Y2025, letters and digits only.
                             return "M" + std::to_string(C.Month) + "D" + std::to_string(C.Day) +
                                    "Y" + std::to_string(C.Year);
                         });

struct TNextCase {
    const char *Name;
    int32_t Month;
    unsigned Day;
    year_month_day Today;
    year_month_day Next;
};

const TNextCase NextCases[] = {
    {"LeapDayOnThe28thOfACommonYear", 2, 29, 2025y / 2 / 28, 2025y / 2 / 28},
    {"LeapDayAfterThe28thOfACommonYear", 2, 29, 2025y / 3 / 1, 2026y / 2 / 28},
    {"LeapDayAheadInALeapYear", 2, 29, 2023y / 3 / 1, 2024y / 2 / 29},
    {"LeapDayOnItself", 2, 29, 2024y / 2 / 29, 2024y / 2 / 29},
    {"DayZeroOnTheFirst", 3, 0, 2024y / 3 / 1, 2024y / 3 / 1},
    {"DayZeroPassed", 3, 0, 2024y / 3 / 2, 2025y / 3 / 1},
    {"DayZeroOfJanuaryAtTheYearsEnd", 1, 0, 2024y / 12 / 31, 2025y / 1 / 1},
    {"PastTheEndOnTheLastDay", 4, 31, 2024y / 4 / 30, 2024y / 4 / 30},
    {"PastTheEndPassed", 4, 31, 2024y / 5 / 1, 2025y / 4 / 30},
    {"OnTheYearsLastDay", 12, 31, 2024y / 12 / 31, 2024y / 12 / 31},
};

void PrintTo(const TNextCase &C, std::ostream *Out) {
    *Out << C.Name;
}

class NearestDayNext : public ::testing::TestWithParam<TNextCase> {};

TEST_P(NearestDayNext, IsTheFirstOccurrenceOnOrAfterToday) {
    const TNextCase &C = GetParam();
    // A late hour checks that the time of day never pushes the occurrence onto the next day.
    const TDateTime Today = local_days{C.Today} + hours{23};
    EXPECT_EQ(Text(NextOccurrence(C.Month, OnDay(C.Day), Today)), Text(local_days{C.Next}));
    // NextYearOf must agree with the year NextOccurrence lands in.
    EXPECT_EQ(NextYearOf(C.Month, OnDay(C.Day), Today), static_cast<int>(C.Next.year()));
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestDayNext, ::testing::ValuesIn(NextCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(NearestDayFindNextOn, OnTheFirstTheMonthsDayZeroComesFirstOtherwiseAsFindNext) {
    TEventsList List;
    // An empty list yields nullptr before any anniversary is added.
    EXPECT_EQ(FindNextOn(List, local_days{2024y / 5 / 1}), nullptr);
    testutil::AddAnniversaries(List, {{4, 30, "Thirty"}, {5, 0, "Zero"}, {5, 1, "May Day"}});
    const auto Found = [&](year_month_day Today) {
        const TEventItem *Item = FindNextOn(List, local_days{Today} + hours{8});
        // Besides the item, the list's cursor is reported: CurMonth and the item's index within
        // that month.
        return Item->EventText + " " + std::to_string(List.CurMonth) + "/" +
               std::to_string(List.CurIndex);
    };
    // On 1 May both Zero and May Day fall that day; the day-0 one is found, at index 0 of May.
    EXPECT_EQ(Found(2024y / 5 / 1), "Zero 5/0");
    EXPECT_EQ(Found(2024y / 4 / 30), "Thirty 4/0");
    // From 5/2 nothing in the list recurs before next year's 4/30, so that is the nearest.
    EXPECT_EQ(Found(2024y / 5 / 2), "Thirty 4/0") << "wraps to the year's first";
    EXPECT_EQ(Found(2024y / 4 / 1), "Thirty 4/0");
}

// The sweeps: four years, with a leap day, and across a century year that has none.
const int CycleStarts[] = {2023, 2098};

// Every day of the cycle, at a late hour: only the date may count.
std::vector<local_days> CycleDays(int Start) {
    // The days run from 1 January of Start up to, but not including, 1 January four years on. 2023
    // to 2026 includes 2024's leap day; 2098 to 2101 crosses 2100, which has none.
    std::vector<local_days> Days;
    for (local_days D = local_days{year{Start} / 1 / 1}; D < local_days{year{Start + 4} / 1 / 1};
         D += days{1})
        Days.push_back(D);
    return Days;
}

// What a next occurrence must satisfy; empty when it does.
std::string Broken(int32_t Month, const TEventItem &Item, local_days Today) {
    // It is asked at 23:59, so only the date may decide.
    const local_days Next = NextOccurrence(Month, Item, Today + hours{23} + minutes{59});
    const year_month_day Date{Next};
    // This is the last day of the anniversary's month in the year the occurrence fell in.
    const unsigned Last = static_cast<unsigned>(year_month_day_last{
        Date.year(), month_day_last{month{static_cast<unsigned>(
                         Month)}}}.day());
    // A day the month lacks would spill into the next month if it were taken as it is.
    if (Date.month() != month{static_cast<unsigned>(Month)})
        return "not in the anniversary's month";
    // The clamp turns day 0 into 1, April's 31 into 30, and 255 into Last.
    if (Date.day() != day{std::clamp<unsigned>(Item.DayNumber, 1, Last)})
        return "not on the nearest day the month has";
    if (Next < Today)
        return "before today";
    // From 2024-02-29, a year on is the invalid date 2025-02-29, which std::chrono converts as
    // 2025-03-01.
    if (Next >= local_days{year_month_day{Today} + years{1}})
        return "more than a year away";
    const auto Year = static_cast<uint16_t>(static_cast<int>(Date.year()));
    // The same anniversary's date a year earlier must already be behind today, or the one found
    // skipped it.
    if (NearestDate(Month, Item, static_cast<uint16_t>(Year - 1)) >= Today)
        return "an occurrence between today and it is passed over";
    if (NextYearOf(Month, Item, Today) != Year)
        return "its year is not NextYearOf's";
    return {};
}

class NearestDaySweep : public ::testing::TestWithParam<int> {};

TEST_P(NearestDaySweep, EveryNextOccurrenceExistsInItsMonthFromTodayWithinAYear) {
    // Day numbers run 0 to 32, one past any month's end, plus 255, the largest value a day byte
    // holds.
    std::vector<unsigned> Days(33);
    for (unsigned D = 0; D < Days.size(); ++D)
        Days[D] = D;
    Days.push_back(255);
    // Failures are counted but only the first is described, so a systematic fault gives one
    // message, not thousands.
    int Failures = 0;
    std::string First;
    for (const local_days Today : CycleDays(GetParam()))
        for (int32_t Month = 1; Month <= 12; ++Month)
            for (const unsigned Day : Days)
                if (const std::string Why = Broken(Month, OnDay(Day), Today); !Why.empty())
                    if (Failures++ == 0)
                        First = "month " + std::to_string(Month) + " day " + std::to_string(Day) +
                                " on " + Text(Today) + ": " + Why;
    EXPECT_EQ(Failures, 0) << First;
}

// The found anniversary's next occurrence is the list's earliest, and the cursor is on it.
std::string FindBroken(TEventsList &List, local_days Today) {
    const TDateTime Now = Today + hours{23} + minutes{59};
    const TEventItem *Found = FindNextOn(List, Now);
    // Earliest starts at the maximum so any date lowers it; FoundDate starts at the minimum so an
    // item not in the list can never match.
    local_days Earliest = local_days::max(), FoundDate = local_days::min();
    int32_t FoundMonth = 0;
    for (int32_t Month = 1; Month <= 12; ++Month)
        for (const TListNode *X = List.Months[Month]->Head; X != nullptr; X = X->Next) {
            const local_days Date = NextOccurrence(Month, *static_cast<const TEventItem *>(X), Now);
            Earliest = std::min(Earliest, Date);
            // Nodes are matched by address.
            if (X == Found) {
                FoundMonth = Month;
                FoundDate = Date;
            }
        }
    // If several anniversaries share the earliest date, finding any one of them passes.
    if (FoundDate != Earliest)
        return "passes over the anniversary of " + Text(Earliest);
    // Stepping back and then forward again lands on Found only if the cursor was on it, and the
    // month must match as well.
    List.PrevEvent();
    if (List.NextEvent() != Found || List.CurMonth != FoundMonth)
        return "the cursor is not on it";
    return {};
}

TEST_P(NearestDaySweep, FindNextOnFindsTheEarliestNextOccurrence) {
    // Every holds all 384 month/day pairs with days 0 to 31. Lacking holds only day 0 or days some
    // month lacks. Sparse holds four dates around the ends of months and the year.
    std::vector<testutil::TAnniversary> Every, Lacking, Sparse;
    for (int Month = 1; Month <= 12; ++Month)
        for (int Day = 0; Day <= 31; ++Day)
            Every.push_back({Month, Day, std::to_string(Month) + "/" + std::to_string(Day)});
    for (const auto &[Month, Day] : std::vector<std::pair<int, int>>{
             {1, 0}, {2, 29}, {2, 30}, {3, 0}, {4, 31}, {5, 0}, {6, 31}, {9, 31}, {12, 0}})
        Lacking.push_back({Month, Day, std::to_string(Month) + "/" + std::to_string(Day)});
    Sparse = {{2, 28, "2/28"}, {3, 1, "3/1"}, {7, 4, "7/4"}, {12, 31, "12/31"}};
    // Each list is built fresh and swept over every day of the cycle.
    for (const auto *Items : {&Every, &Lacking, &Sparse}) {
        TEventsList List;
        testutil::AddAnniversaries(List, *Items);
        int Failures = 0;
        std::string First;
        for (const local_days Today : CycleDays(GetParam()))
            if (const std::string Why = FindBroken(List, Today); !Why.empty())
                if (Failures++ == 0)
                    First = "on " + Text(Today) + ": " + Why;
        EXPECT_EQ(Failures, 0) << Items->size() << " anniversaries, " << First;
    }
}

// The suites are named From2023 and From2098.
INSTANTIATE_TEST_SUITE_P(FourYears, NearestDaySweep, ::testing::ValuesIn(CycleStarts),
                         [](const auto &Info) { return "From" + std::to_string(Info.param); });

} // namespace
