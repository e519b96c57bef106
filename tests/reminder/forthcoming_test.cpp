// The reminder's choice of anniversaries around today, without its window.
#include "reminder/forthcoming.h"

#include <gtest/gtest.h>
#include <set>

#include "remindertest.h"

namespace {

using kisworth::ChooseForthcoming;
using kisworth::TForthcoming;
using remindertest::At;
using remindertest::TAnniversary;

// One chosen line as "kind month/day text (age)": "<" earlier, "*" next, ">" later.
std::string Described(const kisworth::TForthcomingLine &Line) {
    // Line.Kind indexes the marks directly, so the kinds run 0, 1, 2 as earlier, next, later.
    const char *const Marks[] = {"<", "*", ">"};
    // The month comes from the line and the day from the item as stored, so a day-0 anniversary
    // prints as 5/0 even though it falls on 1 May.
    std::string Text = std::string(Marks[Line.Kind]) + " " + std::to_string(Line.Month) + "/" +
                       std::to_string(Line.Item->DayNumber) + " " + Line.Item->EventText;
    // There is no age without a birth year; with one, e.g. Anna born 1980 seen on 3/10/2024, the
    // chooser gives 44.
    if (Line.Age)
        Text += " (" + std::to_string(*Line.Age) + ")";
    return Text;
}

// One row: today, how many earlier and later anniversaries are asked for, the list, the lines
// expected in order, and the days to the next date, which is nullopt only when nothing is listed.
struct TChoiceCase {
    const char *Name;
    TDateTime Today;
    int32_t Prior;
    int32_t Next;
    std::vector<TAnniversary> Items;
    std::vector<std::string> Lines;
    std::optional<int32_t> DaysToGo;
};

void PrintTo(const TChoiceCase &C, std::ostream *Out) {
    *Out << C.Name;
}

// Anna and Carl carry birth years, so their lines show ages; Ben and Dora have none.
const std::vector<TAnniversary> Spring = {
    {3, 10, "Anna", 1980}, {3, 20, "Ben"}, {4, 5, "Carl", 2001}, {5, 1, "Dora"}};

// In OneBeforeAndOneAfter today is 3/15, so Ben on 3/20 is next and 5 days away, Anna on 3/10 is
// one earlier at 2024 - 1980 = 44, and Carl on 4/5 is one later at 23. In
// ADayPastTheMonthsEndJoinsItsLastDay both 5/0 and May Day fall on 1 May: the later walk takes
// Zero, while May Day is reached by the earlier walk, round the year's turn.
const TChoiceCase ChoiceCases[] = {
    {"NothingFromAnEmptyList", At(2024, 3, 1), 3, 3, {}, {}, std::nullopt},
    {"OnlyTheNextDateWithoutCounts", At(2024, 3, 1), 0, 0, Spring, {"* 3/10 Anna (44)"}, 9},
    {"NegativeCountsAreNone", At(2024, 3, 1), -3, -2, Spring, {"* 3/10 Anna (44)"}, 9},
    {"OneBeforeAndOneAfter",
     At(2024, 3, 15),
     1,
     1,
     Spring,
     {"< 3/10 Anna (44)", "* 3/20 Ben", "> 4/5 Carl (23)"},
     5},
    {"EveryOneOfTheNextDateThenTheLaterOnes",
     At(2024, 6, 1),
     0,
     2,
     {{6, 7, "One"}, {6, 7, "Two"}, {6, 7, "Three"}, {6, 9, "Four"}, {7, 1, "Five"}, {8, 2, "Six"}},
     {"* 6/7 One", "* 6/7 Two", "* 6/7 Three", "> 6/9 Four", "> 7/1 Five"},
     6},
    {"AllOnOneDateListedOnceWhateverTheCounts",
     At(2024, 6, 1),
     5,
     5,
     {{6, 7, "One"}, {6, 7, "Two"}},
     {"* 6/7 One", "* 6/7 Two"},
     6},
    // 3 and 3 share 3 others as 2 and 2: the later lines stop at the first earlier one.
    {"SharedCountsTakeEachOnce",
     At(2024, 6, 1),
     3,
     3,
     {{1, 4, "Jan"}, {3, 8, "Mar"}, {6, 7, "Next"}, {9, 2, "Sep"}},
     {"< 1/4 Jan", "< 3/8 Mar", "* 6/7 Next", "> 9/2 Sep"},
     6},
    // 1 and 9 share 5 as 1 and 5, one more than there are.
    {"ARoundedUpShareStopsAtTheFirstEarlierOne",
     At(2024, 6, 1),
     1,
     9,
     {{5, 1, "A"}, {6, 7, "Next"}, {7, 1, "B"}, {8, 1, "C"}, {9, 1, "D"}, {10, 1, "E"}},
     {"< 5/1 A", "* 6/7 Next", "> 7/1 B", "> 8/1 C", "> 9/1 D", "> 10/1 E"},
     6},
    {"AnEarlierOneBeforeNewYearHasLastYearsAge",
     At(2024, 1, 5),
     1,
     0,
     {{12, 20, "Party", 2000}, {1, 10, "Feast", 2000}},
     {"< 12/20 Party (23)", "* 1/10 Feast (24)"},
     5},
    {"ALaterOneAfterNewYearHasNextYearsAge",
     At(2024, 12, 20),
     0,
     1,
     {{12, 25, "Party", 2000}, {1, 3, "Feast", 2000}},
     {"* 12/25 Party (24)", "> 1/3 Feast (25)"},
     5},
    {"TodaysAnniversaryIsNoDaysAway", At(2024, 3, 10), 0, 0, Spring, {"* 3/10 Anna (44)"}, 0},
    {"AgesOfNoneAndBelowNone",
     At(2024, 3, 1),
     0,
     1,
     {{3, 10, "Born", 2024}, {3, 12, "Planned", 2030}},
     {"* 3/10 Born (0)", "> 3/12 Planned (-6)"},
     9},
    {"TheLeapDayJoinsThe28thInACommonYear",
     At(2025, 2, 20),
     1,
     1,
     {{1, 2, "Before"}, {2, 28, "Eve"}, {2, 29, "Leap", 2000}, {3, 1, "After"}},
     {"< 1/2 Before", "* 2/28 Eve", "* 2/29 Leap (25)", "> 3/1 After"},
     8},
    {"TheLeapDayIsItsOwnDateInALeapYear",
     At(2024, 2, 20),
     0,
     1,
     {{2, 28, "Eve"}, {2, 29, "Leap", 2000}},
     {"* 2/28 Eve", "> 2/29 Leap (24)"},
     8},
    {"ADayPastTheMonthsEndJoinsItsLastDay",
     At(2024, 4, 29),
     1,
     1,
     {{4, 30, "Thirty"}, {4, 31, "Hand-edited"}, {5, 0, "Zero"}, {5, 1, "May Day"}},
     {"< 5/1 May Day", "* 4/30 Thirty", "* 4/31 Hand-edited", "> 5/0 Zero"},
     1},
    {"DayZeroIsTheFirsts",
     At(2024, 5, 1),
     1,
     1,
     {{4, 30, "Thirty"}, {5, 0, "Zero", 2000}, {5, 1, "May Day"}, {5, 2, "Second"}},
     {"< 4/30 Thirty", "* 5/0 Zero (24)", "* 5/1 May Day", "> 5/2 Second"},
     0},
};

class ForthcomingChoice : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(ForthcomingChoice, ListsEarlierNextAndLaterInCalendarOrder) {
    const TChoiceCase &C = GetParam();
    TEventsList List;
    testutil::AddAnniversaries(List, C.Items);
    // The chooser marks what it lists in the items themselves, which the loop below checks.
    const TForthcoming Chosen = ChooseForthcoming(List, C.Today, C.Prior, C.Next);
    std::vector<std::string> Lines;
    // Items are held by address, to tell listed from unlisted anniversaries in the walk over every
    // month.
    std::set<const TEventItem *> Listed;
    for (const kisworth::TForthcomingLine &Line : Chosen.Lines) {
        Lines.push_back(Described(Line));
        Listed.insert(Line.Item);
    }
    EXPECT_EQ(Lines, C.Lines);
    EXPECT_EQ(Chosen.DaysToGo, C.DaysToGo);
    // Exactly the listed anniversaries are marked shown.
    for (int32_t Month = 1; Month <= 12; ++Month)
        for (const TListNode *X = List.Months[Month]->Head; X != nullptr; X = X->Next) {
            // Every node in a month's list is an anniversary item, so the downcast holds.
            const auto *Item = static_cast<const TEventItem *>(X);
            // A listed item left unmarked, or an unlisted one marked, fails with its text in the
            // message.
            EXPECT_EQ(Item->Shown, Listed.count(Item) == 1) << Item->EventText;
        }
}

// Each case is named by its Name, which gtest requires to be letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ForthcomingChoice, ::testing::ValuesIn(ChoiceCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
