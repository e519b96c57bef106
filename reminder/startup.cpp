/*
 * Runs the reminder from start to exit: it opens the settings file, decides from the settings and
 * the events list whether the window is due, shows an error or the reminder window, then frees
 * both. PlanStartup reads SettingsFile and fills the shared EventsList, so OpenSettingsFile must
 * run before it. ReleaseStartup must run only after the window has closed, since the window may
 * still use both. No window or application object exists while the plan is being made.
 */
#include "reminder/startup.h"

#include <QApplication>
#include <QEventLoop>
#include <functional>
#include <limits>
#include <memory>

#include "core/evntlist.h"
#include "core/settingskeys.h"
#include "core/utils.h"
#include "platform/files.h"
#include "reminder/cmdline.h"
#include "reminder/nearestday.h"
#include "reminder/remain.h"
#include "ui/application.h"
#include "ui/msgdlg.h"

namespace kisworth {

// Created by OpenSettingsFile and deleted by ReleaseStartup; it is null outside that span.
platform::TIniFile *SettingsFile = nullptr;

namespace {

namespace Keys = Settingskeys;
constexpr Keys::TReader Reader = Keys::TReader::Kisworth;
// A threshold at or above this value shows the window whatever the next date is.
constexpr int32_t Always = 366;

// The application made here lives only until Body returns; an application that already exists is
// reused and never replaced.
void WithApplication(int &Argc, char **Argv, const std::function<void()> &Body) {
    std::unique_ptr<ui::TApplication> Own;
    if (QCoreApplication::instance() == nullptr)
        Own = std::make_unique<ui::TApplication>(Argc, Argv);
    Body();
}

void ShowNotConfigured() {
    ui::MessageBeep(64);
    ui::MessageDlg("You need to configure this program using the 'Reminder...' options in the "
                   "'Tolbrane Event Configuration' utility.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
}

// The window lives on the stack, so the local loop must run until Closed arrives; returning
// earlier would destroy the window while it is still shown.
void ShowReminder(int32_t CloseInterval) {
    QCoreApplication::setApplicationName("TolBrane Event Reminder");
    TfrmMain frmMain;
    frmMain.FCloseInterval = CloseInterval;
    QEventLoop Loop;
    QObject::connect(&frmMain, &TfrmMain::Closed, &Loop, &QEventLoop::quit);
    frmMain.show();
    Loop.exec();
}

} // namespace

void OpenSettingsFile() {
    SettingsFile =
        new platform::TIniFile(platform::ResolveFileName(Utils::ReminderSettingsFileName()));
}

TStartupPlan PlanStartup(const std::vector<std::string> &Args, TDateTime Now) {
    TStartupPlan Plan;
    // With neither setting given, the plan keeps its default NotConfigured path and no list is
    // loaded.
    if (!Keys::Read(*SettingsFile, Keys::ShowOnStartup, Reader) &&
        Utils::ReminderListFile(*SettingsFile, Reader).empty())
        return Plan;
    EventsList = new TEventsList;
    EventsList->LoadFromFile(Utils::ReminderListFile(*SettingsFile, Reader));
    if (IsForceSwitch(Args) || Keys::Read(*SettingsFile, Keys::ShowEveryTime, Reader))
        Plan.Threshold = Always;
    else
        Plan.Threshold = Keys::Read(*SettingsFile, Keys::DaysPrior, Reader);

    // Counting from midnight makes DaysToGo a whole number of calendar days whatever the time of
    // day.
    const TDateTime Today = std::chrono::floor<std::chrono::days>(Now);
    // With no anniversary in the list, DaysToGo stays empty and only an always threshold shows the
    // window. For example, a threshold of 7 is due at 3 days to go and not due at 10.
    bool Due = Plan.Threshold >= Always;
    if (const TEventItem *F = FindNextOn(*EventsList, Today)) {
        const TDateTime NextDate{NextOccurrence(*EventsList, F, Today)};
        Plan.DaysToGo = Dateutil::DaysBetween(NextDate, Today);
        Due = *Plan.DaysToGo <= Plan.Threshold;
    }
    Plan.Path = Due ? TStartupPath::ShowWindow : TStartupPath::NotDue;
    // Otherwise CloseInterval keeps -1 and the window stays open until it is closed by hand.
    if (Due && !Keys::Read(*SettingsFile, Keys::ManualClose, Reader))
        Plan.CloseInterval = CloseIntervalOf(Keys::Read(*SettingsFile, Keys::ShowForSecs, Reader));
    return Plan;
}

void ReleaseStartup() {
    delete EventsList;
    EventsList = nullptr;
    delete SettingsFile;
    SettingsFile = nullptr;
}

int32_t CloseIntervalOf(int32_t ShowForSecs) {
    // Multiplying in 64 bits cannot overflow: 5 gives 5000, while 3000000 gives 3000000000, which
    // becomes 2147483647. A product below the 32-bit range gives that same largest value.
    const int64_t Product = int64_t{ShowForSecs} * 1000;
    const bool Fits = Product >= std::numeric_limits<int32_t>::min() &&
                      Product <= std::numeric_limits<int32_t>::max();
    return Fits ? static_cast<int32_t>(Product) : std::numeric_limits<int32_t>::max();
}

int RunStartup(int &Argc, char **Argv) {
    // The program name in Argv[0] is left out of the saved arguments.
    SetCommandLine(std::vector<std::string>(Argv + (Argc > 0 ? 1 : 0), Argv + Argc));
    OpenSettingsFile();
    const TStartupPlan Plan = PlanStartup(CommandLine(), Dateutil::Now());
    if (Plan.Path == TStartupPath::NotConfigured)
        WithApplication(Argc, Argv, ShowNotConfigured);
    else if (Plan.Path == TStartupPath::ShowWindow)
        WithApplication(Argc, Argv, [&] { ShowReminder(Plan.CloseInterval); });
    // Runs on every path, including NotConfigured, where EventsList is still null.
    ReleaseStartup();
    return 0;
}

} // namespace kisworth
