/*
 * Tests how TEventsList answers questions about dates. FindNext puts a cursor (CurMonth, CurIndex)
 * on the first anniversary on or after a date, and wraps past December to the year's earliest one.
 * NextEvent and PrevEvent step that cursor across the month lists and around the year. NextYear
 * and PrevYear give the year of the occurrence around a date. DateOf builds a date and throws
 * EConvertError for a day the month lacks. Each test builds its own list through Add.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/evntlist.h"

namespace {

using namespace std::chrono;

// Day comes first, then month. The year defaults to 2024, a leap year, so 29 February is a valid
// date.
TDateTime On(unsigned D, unsigned M, int Y = 2024) {
    return local_days{year{Y} / M / D};
}

// Items enter the month list through AddSorted, so they are placed by day, and an item on a day
// already taken goes after the earlier ones.
TEventItem *Add(TEventsList &L, int Month, uint8_t Day, const char *Text) {
    auto *Item = new TEventItem;
    Item->DayNumber = Day;
    Item->EventText = Text;
    Item->OrigYear = -1;
    L.Months[Month]->AddSorted(Item);
    return Item;
}

// With nothing to find, the cursor keeps even values that no list position could have produced.
TEST(DateQueries, AnEmptyListFindsNothingAndKeepsTheCursor) {
    TEventsList L;
    L.CurMonth = 5;
    L.CurIndex = 2;
    EXPECT_EQ(L.FindNext(On(1, 1)), nullptr);
    EXPECT_EQ(L.CurMonth, 5);
    EXPECT_EQ(L.CurIndex, 2);
}

TEST(DateQueries, FindNextOnOrAfterTheDateWrappingAtTheYearsEnd) {
    TEventsList L;
    TEventItem *M10 = Add(L, 3, 10, "m10");
    TEventItem *M15 = Add(L, 3, 15, "m15");
    TEventItem *A1 = Add(L, 4, 1, "a1");
    struct Case {
        TDateTime Date;
        TEventItem *Found;
        int Month, Index;
    };
    // 15 March finds m15 itself, because on-or-after includes the date. The 16th moves on to April
    // 1. 2 April has nothing later in the year, so it wraps to m10 at March index 0, as 1 January
    // and 31 December do. 1 April finds a1.
    for (Case C : {Case{On(15, 3), M15, 3, 1},
                   {On(16, 3), A1, 4, 0},
                   {On(2, 4), M10, 3, 0},
                   {On(1, 1), M10, 3, 0},
                   {On(31, 12), M10, 3, 0},
                   {On(1, 4), A1, 4, 0}}) {
        EXPECT_EQ(L.FindNext(C.Date), C.Found);
        EXPECT_EQ(L.CurMonth, C.Month);
        EXPECT_EQ(L.CurIndex, C.Index);
    }
}

// A and B share 15 March, with A first because it was added first. Forward steps go A, B, the
// November item, then wrap to A. Backward steps retrace B's index 1 in March.
TEST(DateQueries, StepsAcrossTheYearAndBack) {
    TEventsList L;
    TEventItem *A = Add(L, 3, 15, "A");
    TEventItem *B = Add(L, 3, 15, "B");
    TEventItem *Last = Add(L, 11, 2, "last");
    EXPECT_EQ(L.FindNext(On(15, 3)), A);
    EXPECT_EQ(L.CountOnDay(3, 15), 2);
    EXPECT_EQ(L.NextEvent(), B);
    EXPECT_EQ(L.NextEvent(), Last);
    EXPECT_EQ(L.NextEvent(), A) << "December is followed by January";
    EXPECT_EQ(L.PrevEvent(), Last);
    EXPECT_EQ(L.CurMonth, 11);
    EXPECT_EQ(L.PrevEvent(), B);
    EXPECT_EQ(L.CurIndex, 1);
}

// Overwriting CurIndex to 0 makes the next step start from A, so it gives B. Stepping back from A
// wraps to D, the year's last item. A cursor set to March index 2 (C) steps back to B.
TEST(DateQueries, ACursorSetFromOutsideStepsFromThatPosition) {
    TEventsList L;
    TEventItem *A = Add(L, 3, 10, "A");
    TEventItem *B = Add(L, 3, 15, "B");
    TEventItem *C = Add(L, 3, 20, "C");
    TEventItem *D = Add(L, 4, 1, "D");
    EXPECT_EQ(L.FindNext(On(20, 3)), C);
    L.CurIndex = 0;
    EXPECT_EQ(L.NextEvent(), B);
    EXPECT_EQ(L.PrevEvent(), A);
    EXPECT_EQ(L.PrevEvent(), D);
    L.CurMonth = 3;
    L.CurIndex = 2;
    EXPECT_EQ(L.PrevEvent(), B);
    EXPECT_EQ(L.CurIndex, 1);
}

// The month lists are public and the configuration program edits them: a step after a change
// goes from the cursor's position in the list as it now stands.
struct TChangeCase {
    const char *Name;
    // Receives the list and the items A to D, with the cursor already on B at March index 1.
    std::function<void(TEventsList &, std::vector<TEventItem *> &)> Change;
    const char *Next;
    const char *Prev;
};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TChangeCase &C, std::ostream *Out) {
    *Out << C.Name;
}

// The step uses the cursor's index in the changed list. Deleting B leaves A,C,D, where index 1 is
// C: next D, prev A. Deleting A leaves B,C,D: next D, prev B. Adding day 1 gives new,A,B,C,D: next
// B, prev new. Refilling with E,F,G puts F at index 1: next G, prev E.
const TChangeCase ChangeCases[] = {
    {"CursorsAnniversaryDeleted",
     [](TEventsList &L, auto &Items) { L.Months[3]->Delete(Items[1]); }, "D", "A"},
    {"EarlierOneDeleted", [](TEventsList &L, auto &Items) { L.Months[3]->Delete(Items[0]); }, "D",
     "B"},
    {"EarlierOneAdded", [](TEventsList &L, auto &) { Add(L, 3, 1, "new"); }, "B", "new"},
    {"MonthCleared",
     [](TEventsList &L, auto &) {
         L.Months[3]->Clear();
         Add(L, 3, 5, "E");
         Add(L, 3, 6, "F");
         Add(L, 3, 7, "G");
     },
     "G", "E"},
};

class DateQueriesAfterChange : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(DateQueriesAfterChange, StepFromTheCursorsPosition) {
    // Each direction gets a fresh list, so the first step's cursor move cannot affect the other.
    for (const bool Forward : {true, false}) {
        SCOPED_TRACE(Forward ? "NextEvent" : "PrevEvent");
        TEventsList L;
        std::vector<TEventItem *> Items = {Add(L, 3, 10, "A"), Add(L, 3, 15, "B"),
                                           Add(L, 3, 20, "C"), Add(L, 3, 25, "D")};
        // The change must meet the cursor on B at index 1, or the expected texts mean nothing.
        ASSERT_EQ(L.FindNext(On(15, 3)), Items[1]);
        GetParam().Change(L, Items);
        const TEventItem *Step = Forward ? L.NextEvent() : L.PrevEvent();
        ASSERT_NE(Step, nullptr);
        EXPECT_EQ(Step->EventText, Forward ? GetParam().Next : GetParam().Prev);
    }
}

// Each case's Name becomes its test name, for example StepFromTheCursorsPosition/MonthCleared.
INSTANTIATE_TEST_SUITE_P(Cases, DateQueriesAfterChange, ::testing::ValuesIn(ChangeCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// With one anniversary, every step in either direction wraps back onto it.
TEST(DateQueries, OneAnniversaryIsEveryStep) {
    TEventsList L;
    TEventItem *Only = Add(L, 6, 6, "only");
    L.FindNext(On(1, 1));
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(L.NextEvent(), Only);
        EXPECT_EQ(L.PrevEvent(), Only);
    }
}

// NextYear counts the date itself, so 15 March gives 2024 and the 16th gives 2025. PrevYear is the
// mirror: the 14th gives 2023. MonthOf gives -1 for an item in no month list.
TEST(DateQueries, YearsOfTheOccurrencesAroundADate) {
    TEventsList L;
    TEventItem *Ides = Add(L, 3, 15, "ides");
    EXPECT_EQ(L.NextYear(Ides, On(15, 3)), 2024);
    EXPECT_EQ(L.NextYear(Ides, On(16, 3)), 2025);
    EXPECT_EQ(L.NextYear(Ides, On(1, 4)), 2025);
    EXPECT_EQ(L.PrevYear(Ides, On(15, 3)), 2024);
    EXPECT_EQ(L.PrevYear(Ides, On(14, 3)), 2023);
    EXPECT_EQ(L.PrevYear(Ides, On(1, 2)), 2023);
    EXPECT_EQ(L.MonthOf(Ides), 3);
    TEventItem Stray;
    EXPECT_EQ(L.MonthOf(&Stray), -1);
}

// 2024 accepts 29 February. 2025 lacks it, day 0 fits no month, and years 0 and 10000 are refused.
// Each of these must throw with that exact message, or ADD_FAILURE reports the year.
TEST(DateQueries, DateOfRefusesADayTheMonthLacks) {
    TEventsList L;
    TEventItem *Leap = Add(L, 2, 29, "leap");
    TEventItem *Zero = Add(L, 5, 0, "zero");
    EXPECT_EQ(L.DateOf(Leap, 2024), local_days{2024y / 2 / 29});
    for (auto [Item, Year] : {std::pair{Leap, 2025}, {Zero, 2024}, {Leap, 0}, {Leap, 10000}}) {
        try {
            L.DateOf(Item, static_cast<uint16_t>(Year));
            ADD_FAILURE() << Year;
        } catch (const EConvertError &E) {
            EXPECT_STREQ(E.what(), "Invalid argument to date encode");
        }
    }
}

} // namespace
