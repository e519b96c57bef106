// Main-window commands that open the find, print, reminder-options and about windows.
#include "configurator/main.h"

#include <QAction>
#include <QCoreApplication>

#include "configurator/about.h"
#include "configurator/dofind.h"
#include "configurator/find.h"
#include "configurator/print.h"
#include "configurator/remopts.h"
#include "core/settingskeys.h"
#include "core/utils.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "report/printer.h"
#include "ui/msgdlg.h"
#include "ui/terminated.h"

namespace tolbrane {

namespace {

// Shared by Find and Find Next, so a search without a match always gives the same beep and error
// box.
void ReportNotFound(const char *Message) {
    ui::MessageBeep(64);
    ui::MessageDlg(QString::fromLatin1(Message), ui::TMsgDlgType::mtError, ui::mbOK);
}

} // namespace

void TfrmMain::mnuSFindClick() {
    if (frmFind->ShowModal() != ui::mrOk)
        return;
    // Find Next becomes available after any accepted Find, even when the first search finds
    // nothing.
    mnuSFindNext->setEnabled(true);
    // SearchFirst leaves its match in Dofind::SearchMonth and SearchItem, and SelectFound reads
    // them from there; Find Next reads them the same way after SearchNext.
    if (Dofind::SearchFirst())
        SelectFound(Dofind::SearchMonth, Dofind::SearchItem);
    else
        ReportNotFound("There are no anniversaries that match your search.");
}

void TfrmMain::mnuSFindNextClick() {
    if (Dofind::SearchNext())
        SelectFound(Dofind::SearchMonth, Dofind::SearchItem);
    else
        ReportNotFound("There are no more anniversaries that match your search.");
}

void TfrmMain::ResetSearchPosition(int32_t Month) {
    // A null item paired with a month is how the start of that month is recorded as the search
    // position.
    Dofind::SearchMonth = static_cast<uint16_t>(Month);
    Dofind::SearchItem = nullptr;
}

void TfrmMain::mnuFPrintClick() {
    frmPrintEvents->ShowModal();
}

void TfrmMain::mnuFPrinterSetupClick() {
    report::PrinterSetup(this);
}

void TfrmMain::mnuOReminderClick() {
    frmReminderOptions->ShowModal();
    // Checked after every close of the dialog, Cancel included, so the menu item follows what the
    // settings file holds.
    mnuVForthcomingEvents->setEnabled(ReminderConfigured());
}

bool TfrmMain::ReminderConfigured() {
    platform::TIniFile Settings(Utils::SettingsFileName());
    constexpr auto Reader = Settingskeys::TReader::Tolbrane;
    const bool On = Settingskeys::Read(Settings, Settingskeys::ShowOnStartup, Reader);
    // Both conditions must hold: showing on startup is turned on, and a list file is named.
    const bool Named = !Utils::ReminderListFile(Settings, Reader).empty();
    return On && Named;
}

// The reminder runs on its own: this window stays usable while it waits, and leaves it running
// when the program ends first.
void TfrmMain::mnuVForthcomingEventsClick() {
    platform::TChildProcess Reminder;
    if (!Reminder.Start(ReminderProgram, {Utils::ForceSwitch}))
        return;
    // Runs while waiting: it keeps this window's events flowing, and once ui::Terminated() is true
    // its false result stops the wait.
    Reminder.Wait([] {
        QCoreApplication::processEvents();
        return !ui::Terminated();
    });
}

void TfrmMain::mnuHAboutClick() {
    frmAbout->ShowModal();
}

} // namespace tolbrane
