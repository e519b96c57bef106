// Main-window commands of the find, print, reminder-options and about units: each unit's owner
// replaces its bodies here.
#include "configurator/main.h"

namespace tolbrane {

void TfrmMain::mnuSFindClick() {}

void TfrmMain::mnuSFindNextClick() {}

void TfrmMain::ResetSearchPosition(int32_t) {}

void TfrmMain::mnuFPrintClick() {}

void TfrmMain::mnuFPrinterSetupClick() {}

void TfrmMain::mnuOReminderClick() {}

bool TfrmMain::ReminderConfigured() {
    return false;
}

void TfrmMain::mnuVForthcomingEventsClick() {}

void TfrmMain::mnuHAboutClick() {}

} // namespace tolbrane
