// Calendar routines: the current year, month names, days in a month, day differences.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

using TDateTime = std::chrono::local_seconds;

namespace Dateutil {

// The year the program started in; every age of the run is counted from it.
extern uint16_t ThisYear;
// Unit initialisation: records ThisYear. Called once at start-up, before any window exists.
void Initialize();

// The local date and time now; tests fix it with SetNowForTest.
TDateTime Now();
void SetNowForTest(std::optional<TDateTime> Fixed);

uint16_t CurrentYear();
// Leaves Name untouched for a month outside 1 to 12.
void MonthName(uint8_t Month, std::string &Name);
uint8_t DaysInMonth(uint16_t Month, int32_t Year);
bool IsLeapYear(uint16_t Year);
// Whole days between the two dates, time of day dropped, never negative.
int32_t DaysBetween(TDateTime A, TDateTime B);

} // namespace Dateutil
