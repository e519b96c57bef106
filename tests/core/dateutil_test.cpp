/*
 * Tests the Dateutil helpers: month names, day counts under the Gregorian leap rule, the year
 * fixed by Initialize against the clock read by CurrentYear, and DaysBetween counting calendar
 * days in either order. SetNowForTest stands in for the clock.
 */
#include "core/dateutil.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TDateTime At(int Y, unsigned M, unsigned D, int H = 0, int Min = 0) {
    return local_days{year{Y} / M / D} + hours{H} + minutes{Min};
}

// A month outside 1 to 12 leaves the string as given, whether it was filled or empty.
TEST(Dateutil, MonthNameLeavesTheStringAloneOutsideTheYear) {
    std::string Name;
    Dateutil::MonthName(12, Name);
    EXPECT_EQ(Name, "December");
    for (uint8_t Bad : {0, 13, 255}) {
        std::string Kept = "May";
        Dateutil::MonthName(Bad, Kept);
        EXPECT_EQ(Kept, "May");
        std::string Empty;
        Dateutil::MonthName(Bad, Empty);
        EXPECT_EQ(Empty, "");
    }
}

TEST(Dateutil, DaysInMonthAndLeapYears) {
    struct Case {
        uint16_t Month;
        int32_t Year;
        int Days;
    };
    // 1900 is not leap and 2000 is. 65536 + 1996 = 67532 is still leap, so the year is not cut to
    // 16 bits. Month 0 has 0 days.
    for (Case C : {Case{2, 1996, 29},
                   {2, 2000, 29},
                   {2, 1900, 28},
                   {2, 1999, 28},
                   {2, -1, 28},
                   {4, 1999, 30},
                   {12, -1, 31},
                   {0, 2000, 0},
                   {2, 65536 + 1996, 29}})
        EXPECT_EQ(Dateutil::DaysInMonth(C.Month, C.Year), C.Days) << C.Month << "/" << C.Year;
    EXPECT_TRUE(Dateutil::IsLeapYear(2000));
    EXPECT_FALSE(Dateutil::IsLeapYear(2100));
    EXPECT_FALSE(Dateutil::IsLeapYear(65535));
}

// ThisYear is taken when Initialize runs, so crossing midnight into 2027 moves only CurrentYear.
// Clearing the clock at the end keeps later tests on real time.
TEST(Dateutil, ThisYearStaysWhileTheClockMovesOn) {
    Dateutil::SetNowForTest(At(2026, 12, 31, 23, 59));
    Dateutil::Initialize();
    Dateutil::SetNowForTest(At(2027, 1, 1, 0, 1));
    EXPECT_EQ(Dateutil::ThisYear, 2026);
    EXPECT_EQ(Dateutil::CurrentYear(), 2027);
    Dateutil::SetNowForTest(std::nullopt);
}

TEST(Dateutil, DaysBetweenDropsTheTimeOfDay) {
    struct Case {
        TDateTime A, B;
        int Days;
    };
    // The time of day is dropped: 23:00 to 01:00 the next day is 1 day though only two hours
    // apart, and 01:00 to 23:00 on one day is 0. The argument order does not matter.
    for (Case C : {Case{At(2024, 3, 10, 1), At(2024, 3, 10, 23), 0},
                   {At(2024, 3, 10, 23), At(2024, 3, 11, 1), 1},
                   {At(2023, 1, 1), At(2024, 1, 1), 365},
                   {At(2024, 1, 1), At(2025, 1, 1), 366}}) {
        EXPECT_EQ(Dateutil::DaysBetween(C.A, C.B), C.Days);
        EXPECT_EQ(Dateutil::DaysBetween(C.B, C.A), C.Days);
    }
}

} // namespace
