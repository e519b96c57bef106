/*
 * Dates an anniversary by clamping its day into its month in a given year. Picks this year's or
 * next year's occurrence against today's date. On the 1st of a month, sets the list's cursor to
 * that month's day-0 entry.
 */
#include "reminder/nearestday.h"

#include <algorithm>

namespace kisworth {

using namespace std::chrono;

local_days NearestDate(int32_t Month, const TEventItem &Item, uint16_t Year) {
    const month TheMonth{static_cast<unsigned>(Month)};
    const year_month_day_last Last{year{Year} / TheMonth / last};
    // The clamp covers every case the header names: day 0 becomes 1, and a 31st in a 30-day month
    // becomes the 30th.
    const unsigned Day = std::clamp<unsigned>(Item.DayNumber, 1, static_cast<unsigned>(Last.day()));
    return local_days{year_month_day{year{Year}, TheMonth, day{Day}}};
}

uint16_t NextYearOf(int32_t Month, const TEventItem &Item, TDateTime Today) {
    const local_days Day = floor<days>(Today);
    const auto Year = static_cast<uint16_t>(static_cast<int>(year_month_day{Day}.year()));
    // An occurrence on today's date counts as the next one; only a nearest date strictly before
    // today moves to next year.
    return NearestDate(Month, Item, Year) < Day ? static_cast<uint16_t>(Year + 1) : Year;
}

local_days NextOccurrence(int32_t Month, const TEventItem &Item, TDateTime Today) {
    return NearestDate(Month, Item, NextYearOf(Month, Item, Today));
}

local_days NextOccurrence(const TEventsList &List, const TEventItem *Item, TDateTime Today) {
    return NextOccurrence(List.MonthOf(Item), *Item, Today);
}

TEventItem *FindNextOn(TEventsList &List, TDateTime Today) {
    const year_month_day Date{floor<days>(Today)};
    const auto Month = static_cast<int32_t>(static_cast<unsigned>(Date.month()));
    auto *First = static_cast<TEventItem *>(List.Months[Month]->Head);
    // Only the month's first anniversary is tested for day 0, so day-0 entries must lead the
    // month's list.
    if (Date.day() != day{1} || First == nullptr || First->DayNumber != 0)
        return List.FindNext(Today);
    List.CurMonth = Month;
    List.CurIndex = 0;
    return First;
}

} // namespace kisworth
