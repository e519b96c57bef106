// Shared set-up for the reminder's tests: anniversaries in memory or on disk, dates of the
// test's choosing, and the reminder's own start-up state released at the end.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "anniversaries.h"
#include "core/dateutil.h"
#include "core/evntlist.h"
#include "reminder/cmdline.h"
#include "reminder/startup.h"
#include "testutil.h"

namespace remindertest {

using testutil::TAnniversary;
using testutil::WriteListFile;

// Noon of the given day, so that only the date can matter.
inline TDateTime At(int Year, unsigned Month, unsigned Day) {
    using namespace std::chrono;
    return local_days{year{Year} / month{Month} / day{Day}} + hours{12};
}

// The settings file, the anniversaries list and the command line that the reminder's start-up
// keeps, released when a test ends. Declared after the sandbox, it goes before it.
struct TStartupState {
    TStartupState() = default;
    ~TStartupState() { Release(); }
    TStartupState(const TStartupState &) = delete;
    TStartupState &operator=(const TStartupState &) = delete;

    // Ends one run of several in a test.
    static void Release() {
        kisworth::ReleaseStartup();
        kisworth::SetCommandLine({});
    }
};

} // namespace remindertest
