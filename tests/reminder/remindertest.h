// Shared set-up for the reminder's tests: anniversaries in memory or on disk, a fixed today.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "anniversaries.h"
#include "core/dateutil.h"
#include "core/evntlist.h"
#include "testutil.h"

namespace remindertest {

using testutil::TAnniversary;
using testutil::WriteListFile;

// Noon of the given day, so that only the date can matter.
inline TDateTime At(int Year, unsigned Month, unsigned Day) {
    using namespace std::chrono;
    return local_days{year{Year} / month{Month} / day{Day}} + hours{12};
}

// Restores the real clock when a test ends.
struct TFixedToday {
    explicit TFixedToday(TDateTime Now) { Dateutil::SetNowForTest(Now); }
    ~TFixedToday() { Dateutil::SetNowForTest(std::nullopt); }
    TFixedToday(const TFixedToday &) = delete;
    TFixedToday &operator=(const TFixedToday &) = delete;
};

} // namespace remindertest
