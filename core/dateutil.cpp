/*
 * Calendar helpers over local time in seconds. Now converts the system clock to local broken-down
 * time and rebuilds it as a local date and time, unless a test has fixed the value. CurrentYear
 * and the year recorded by Initialize come from Now. The month tables are indexed by month number
 * 1 to 12, and slot 0 is unused.
 */
#include "core/dateutil.h"

#include <array>
#include <ctime>

namespace Dateutil {

using namespace std::chrono;

uint16_t ThisYear = 0;

namespace {
// A function-local static that holds the fixed time until a test clears it with an empty optional.
std::optional<TDateTime> &FixedNow() {
    static std::optional<TDateTime> Fixed;
    return Fixed;
}

// Slot 0 is empty so a month number indexes the table directly.
constexpr std::array<const char *, 13> MonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
// February is listed as 28; DaysInMonth adds the leap day.
constexpr std::array<uint8_t, 13> DaysTable = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
} // namespace

void Initialize() {
    ThisYear = CurrentYear();
}

TDateTime Now() {
    if (FixedNow())
        return *FixedNow();
    // to_time_t drops fractions of a second.
    const std::time_t Seconds = system_clock::to_time_t(system_clock::now());
    std::tm Local{};
    ::localtime_r(&Seconds, &Local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    const local_days Day{year{Local.tm_year + 1900} / (Local.tm_mon + 1) / Local.tm_mday};
    return Day + hours{Local.tm_hour} + minutes{Local.tm_min} + seconds{Local.tm_sec};
}

void SetNowForTest(std::optional<TDateTime> Fixed) {
    FixedNow() = Fixed;
}

uint16_t CurrentYear() {
    const year_month_day Today{floor<days>(Now())};
    return static_cast<uint16_t>(static_cast<int>(Today.year()));
}

void MonthName(uint8_t Month, std::string &Name) {
    if (Month >= 1 && Month <= 12)
        Name = MonthNames[Month];
}

uint8_t DaysInMonth(uint16_t Month, int32_t Year) {
    const bool Leap = IsLeapYear(static_cast<uint16_t>(Year));
    // at() throws std::out_of_range above 12, and month 0 gives 0. For example, (2, 2000) gives 29
    // and (2, 1900) gives 28.
    return DaysTable.at(Month) + (Month == 2 && Leap ? 1 : 0);
}

bool IsLeapYear(uint16_t Year) {
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int32_t DaysBetween(TDateTime A, TDateTime B) {
    // Each value is floored to its day first, so 23:00 on one day and 01:00 on the next are 1 day
    // apart.
    const auto Difference = (floor<days>(A) - floor<days>(B)).count();
    return static_cast<int32_t>(Difference < 0 ? -Difference : Difference);
}

} // namespace Dateutil
