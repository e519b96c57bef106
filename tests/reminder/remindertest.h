// Shared set-up for the reminder's tests: anniversaries in memory or on disk, a fixed today.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/dateutil.h"
#include "core/evntlist.h"
#include "testutil.h"

namespace remindertest {

struct TAnniversary {
    int Month;
    int Day;
    std::string Text;
    int OrigYear = -1;
};

// Noon of the given day, so that only the date can matter.
inline TDateTime At(int Year, unsigned Month, unsigned Day) {
    using namespace std::chrono;
    return local_days{year{Year} / month{Month} / day{Day}} + hours{12};
}

inline void Fill(TEventsList &List, const std::vector<TAnniversary> &Items) {
    for (const TAnniversary &A : Items) {
        auto *Item = new TEventItem;
        Item->DayNumber = static_cast<uint8_t>(A.Day);
        Item->EventText = A.Text;
        Item->OrigYear = A.OrigYear;
        List.Months[A.Month]->AddSorted(Item);
    }
}

// Writes the anniversaries as a list file through the core's own writer.
inline void WriteListFile(const std::string &Path, const std::vector<TAnniversary> &Items) {
    TEventsList List;
    Fill(List, Items);
    List.FileName = Path;
    List.Save();
}

// Restores the real clock when a test ends.
struct TFixedToday {
    explicit TFixedToday(TDateTime Now) { Dateutil::SetNowForTest(Now); }
    ~TFixedToday() { Dateutil::SetNowForTest(std::nullopt); }
    TFixedToday(const TFixedToday &) = delete;
    TFixedToday &operator=(const TFixedToday &) = delete;
};

} // namespace remindertest
