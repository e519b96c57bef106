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

uint16_t NextYearOf(const TEventsList &List, const TEventItem *Item, TDateTime Today) {
    const local_days Day = floor<days>(Today);
    const auto Year = static_cast<uint16_t>(static_cast<int>(year_month_day{Day}.year()));
    return NearestDate(List, Item, Year) < Day ? static_cast<uint16_t>(Year + 1) : Year;
}

local_days NextOccurrence(const TEventsList &List, const TEventItem *Item, TDateTime Today) {
    return NearestDate(List, Item, NextYearOf(List, Item, Today));
}

TEventItem *FindNextOn(TEventsList &List, TDateTime Today) {
    const year_month_day Date{floor<days>(Today)};
    const auto Month = static_cast<int32_t>(static_cast<unsigned>(Date.month()));
    auto *First = static_cast<TEventItem *>(List.Months[Month]->Head);
    if (Date.day() != day{1} || First == nullptr || First->DayNumber != 0)
        return List.FindNext(Today);
    List.CurMonth = Month;
    List.CurIndex = 0;
    return First;
}

} // namespace kisworth
