// The anniversaries the reminder window lists around today, chosen apart from the window.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/evntlist.h"

namespace kisworth {

// Kinds of list lines: they choose the mark and the year an age is counted from.
enum TLineKind : uint8_t { lkEarlier = 0, lkNext = 1, lkLater = 2 };

struct TForthcomingLine {
    const TEventItem *Item = nullptr;
    int32_t Month = 0;
    TLineKind Kind = lkNext;
    // The age the listed occurrence brings; none without a first year.
    std::optional<int32_t> Age;
};

struct TForthcoming {
    // In calendar order, wrapping over the year's end: the earliest earlier line first.
    std::vector<TForthcomingLine> Lines;
    // Days from today to the next anniversary; none for a list without anniversaries.
    std::optional<int32_t> DaysToGo;
};

// Cuts Prior and Next down to share Avail in their proportion.
void SplitCounts(int32_t &Prior, int32_t &Next, int32_t Avail);

// Up to Prior earlier anniversaries, every one on the date of the next anniversary, then up
// to Next later ones, each at most once; negative counts are none. Today is any time of
// today's date. Walks the list's cursor and marks each chosen anniversary Shown.
TForthcoming ChooseForthcoming(TEventsList &List, TDateTime Today, int32_t Prior, int32_t Next);

} // namespace kisworth
