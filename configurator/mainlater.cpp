// Main-window commands of the find, print, reminder-options and about units: each unit's owner
// replaces its bodies here.
#include "configurator/main.h"

#include <QAction>
#include <QCoreApplication>

#include "configurator/print.h"
#include "configurator/remopts.h"
#include "core/utils.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "report/printer.h"
#include "ui/terminated.h"

namespace tolbrane {

void TfrmMain::mnuSFindClick() {}

void TfrmMain::mnuSFindNextClick() {}

void TfrmMain::ResetSearchPosition(int32_t) {}

void TfrmMain::mnuFPrintClick() { frmPrintEvents->ShowModal(); }

void TfrmMain::mnuFPrinterSetupClick() { report::PrinterSetup(this); }

void TfrmMain::mnuOReminderClick() {
    frmReminderOptions->ShowModal();
    mnuVForthcomingEvents->setEnabled(ReminderConfigured());
}

bool TfrmMain::ReminderConfigured() {
    platform::TIniFile Settings(Utils::SettingsFileName());
    const bool On = Settings.ReadBool("Kisworth", "ShowOnStartup", false);
    const bool Named = !Settings.ReadString("Kisworth", "UseFile", "").empty();
    return On && Named;
}

// The reminder runs on its own: this window stays usable while it waits, and leaves it running
// when the program ends first.
void TfrmMain::mnuVForthcomingEventsClick() {
    platform::TChildProcess Reminder;
    if (!Reminder.Start("Kisworth", {"-F"}))
        return;
    Reminder.Wait([] {
        QCoreApplication::processEvents();
        return !ui::Terminated();
    });
}

void TfrmMain::mnuHAboutClick() {}

} // namespace tolbrane
