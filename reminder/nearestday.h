// Dates of anniversaries whose day their month lacks in a given year.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/evntlist.h"

namespace kisworth {

// The date of an anniversary of Month in Year, on the nearest day the month has there:
// 29 February falls on the 28th in a common year, a day past the month's end on the last day,
// day 0 on the 1st.
std::chrono::local_days NearestDate(int32_t Month, const TEventItem &Item, uint16_t Year);

// The year of the anniversary's next occurrence, on its nearest day, on or after Today.
uint16_t NextYearOf(int32_t Month, const TEventItem &Item, TDateTime Today);

// The date of that next occurrence.
std::chrono::local_days NextOccurrence(int32_t Month, const TEventItem &Item, TDateTime Today);

// The same for an anniversary of List, whose month is looked up: for one anniversary, not for
// walks.
std::chrono::local_days NextOccurrence(const TEventsList &List, const TEventItem *Item,
                                       TDateTime Today);

// The list's FindNext, except that on the 1st of a month the month's day-0 anniversaries,
// which fall on that day, come first.
TEventItem *FindNextOn(TEventsList &List, TDateTime Today);

} // namespace kisworth
