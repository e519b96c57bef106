// The anniversaries the benchmarks load, save and search: spread over every month and day.
#pragma once

#include <string>

#include "core/evntlist.h"

inline void FillGenerated(TEventsList &List, int Count) {
    for (int I = 0; I < Count; ++I) {
        auto *Item = new TEventItem;
        Item->DayNumber = static_cast<uint8_t>(1 + I % 28);
        Item->EventText = "Anniversary number " + std::to_string(I);
        Item->OrigYear = 1900 + I % 120;
        List.Months[1 + I % 12]->AddSorted(Item);
    }
}
