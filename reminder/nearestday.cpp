#include "reminder/nearestday.h"

#include <algorithm>

namespace kisworth {

using namespace std::chrono;

local_days NearestDate(const TEventsList &List, const TEventItem *Item, uint16_t Year) {
    const month Month{static_cast<unsigned>(List.MonthOf(Item))};
    const year_month_day_last Last{year{Year} / Month / last};
    const unsigned Day =
        std::clamp<unsigned>(Item->DayNumber, 1, static_cast<unsigned>(Last.day()));
    return local_days{year_month_day{year{Year}, Month, day{Day}}};
}

local_days NextOccurrence(const TEventsList &List, const TEventItem *Item, TDateTime Today) {
    return NearestDate(List, Item, List.NextYear(Item, Today));
}

} // namespace kisworth
