// The reminder program from start to exit: settings, list, the due test and the one window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dateutil.h"
#include "platform/inifile.h"

namespace kisworth {

// "TOLBRANE.INI" in the program's folder; open while the reminder window exists.
extern platform::TIniFile *SettingsFile;

enum class TStartupPath { NotConfigured, NotDue, ShowWindow };

struct TStartupPlan {
    TStartupPath Path = TStartupPath::NotConfigured;
    // Largest number of days to go that shows the window; 366 and above mean always.
    int32_t Threshold = 0;
    // None when the list holds no anniversary.
    std::optional<int32_t> DaysToGo;
    // Milliseconds for the window's close timer; -1 when it does not close by itself.
    int32_t CloseInterval = -1;
};

void OpenSettingsFile();
// Decides without creating any window or application object; loads EventsList when the
// reminder is configured.
TStartupPlan PlanStartup(const std::vector<std::string> &Args, TDateTime Now);
// Frees EventsList, then SettingsFile.
void ReleaseStartup();

// ShowForSecs in milliseconds, held at the largest 32-bit value when the product leaves it.
int32_t CloseIntervalOf(int32_t ShowForSecs);

// The whole run; creates the application object only when there is something to show and
// none exists yet. Always 0.
int RunStartup(int &Argc, char **Argv);

} // namespace kisworth
