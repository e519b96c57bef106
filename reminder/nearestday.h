// Dates of anniversaries whose day their month lacks in a given year.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/evntlist.h"

namespace kisworth {

// The anniversary's date in Year, on the nearest day its month has there: 29 February falls
// on the 28th in a common year, a day past the month's end on the last day, day 0 on the 1st.
std::chrono::local_days NearestDate(const TEventsList &List, const TEventItem *Item, uint16_t Year);

// The date of the anniversary's next occurrence on or after Today's month and day.
std::chrono::local_days NextOccurrence(const TEventsList &List, const TEventItem *Item,
                                       TDateTime Today);

} // namespace kisworth
