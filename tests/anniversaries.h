// Anniversaries for tests, put into a list in memory or written as a list file by the core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/evntlist.h"

namespace testutil {

struct TAnniversary {
    int Month;
    int Day;
    std::string Text;
    int32_t OrigYear = -1;
};

inline void AddAnniversaries(TEventsList &List, const std::vector<TAnniversary> &Items) {
    for (const TAnniversary &A : Items) {
        auto *Item = new TEventItem;
        Item->DayNumber = static_cast<uint8_t>(A.Day);
        Item->EventText = A.Text;
        Item->OrigYear = A.OrigYear;
        List.Months[A.Month]->AddSorted(Item);
    }
}

inline void WriteListFile(const std::string &Path, const std::vector<TAnniversary> &Items) {
    TEventsList List;
    AddAnniversaries(List, Items);
    List.FileName = Path;
    List.Save();
}

} // namespace testutil
