/*
 * Tests the reminder's start-up: reading the settings section and the anniversaries list, choosing
 * whether to show the window, and the whole run. Each test writes its files into a temporary
 * directory under a sandbox, and TStartupState releases what the start-up keeps when the test
 * ends. Decision tests call OpenSettingsFile, then PlanStartup with arguments and a day of their
 * choosing, and check the returned plan. Run tests set the day through Dateutil, call RunStartup,
 * and read message boxes and beeps back from the ui::testing hooks.
 */
#include "reminder/startup.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

#include "heldlock.h"
#include "peakmemory.h"
#include "platform/program.h"
#include "reminder/cmdline.h"
#include "reminder/remain.h"
#include "remindertest.h"
#include "sandbox.h"
#include "ui/msgdlg.h"

namespace {

using kisworth::TStartupPath;
using remindertest::At;
using remindertest::TAnniversary;

// Passed to DaysToGo.value_or, so a case expecting NoDays passes only when the plan holds no day
// count.
constexpr int32_t NoDays = -999;
// Expected close interval once ShowForSecs times 1000 leaves the int32 range either way: 2147484
// seconds is 2147484000 ms, past 2147483647, and -2147484 also yields the maximum, not the
// minimum.
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
// Compared whole with the message box text, so any change to the wording must be made here too.
const char *const NotConfiguredText =
    "You need to configure this program using the 'Reminder...' options in the 'Tolbrane "
    "Event Configuration' utility.";

class StartupTest : public ::testing::Test {
protected:
    // The settings section, with "%LIST%" standing for the list file's path.
    void WriteSettings(std::string Lines, const std::string &Name = "Tolbrane.INI") {
        // Replaces every %LIST% in turn, 6 being the marker's length; the list path must not
        // itself contain the marker.
        for (size_t At; (At = Lines.find("%LIST%")) != std::string::npos;)
            Lines.replace(At, 6, ListPath());
        // The [Kisworth] header is always prefixed, so callers pass key=value lines only; Name
        // lets a test vary the file name's letter case.
        testutil::WriteFile(Dir.File(Name), "[Kisworth]\n" + Lines);
    }
    std::string ListPath() const { return Dir.File("Family.EVT"); }

    // Declared first so it is destroyed last, after Sandbox, which is built from it, and Startup.
    testutil::TempDir Dir;
    testutil::TSandbox Sandbox{Dir, "Kisworth"};
    remindertest::TStartupState Startup;
};

// One decision case. An empty Settings writes no settings file and empty Items no list file; Args
// leave out the program name. CloseInterval is in milliseconds: ShowForSecs times 1000, 5000 when
// it is unset, and -1 in the not-due and manual-close cases.
struct TDecisionCase {
    const char *Name;
    const char *Settings;
    std::vector<std::string> Args;
    TDateTime Today;
    std::vector<TAnniversary> Items;
    TStartupPath Path;
    int32_t Threshold;
    int32_t DaysToGo;
    int32_t CloseInterval;
};

const std::vector<TAnniversary> TenthOfMarch = {{3, 10, "Wedding", 1990}};
// A 29 February entry; in a common year the cases expect it to fall on the 28th.
const std::vector<TAnniversary> LeapDay = {{2, 29, "Leap", 2000}};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TDecisionCase &C, std::ostream *Out) {
    *Out << C.Name;
}

// Worked days: from 3 March 2024 to 10 March is 7, shown under DaysPrior=7, while 2 March gives 8
// and NotDue; from 11 March 2024 the next 10 March is 364 days on. Threshold 366 appears wherever
// the window shows regardless of distance: with -F, ShowEveryTime, no DaysPrior, or UseFile named
// while ShowOnStartup=0. Only a lone upper-case -F forces. A day past the month's end lands on its
// last day (31 April on the 30th) and day 0 on the 1st.
const TDecisionCase DecisionCases[] = {
    {"NoSection", "", {}, At(2024, 3, 3), TenthOfMarch, TStartupPath::NotConfigured, 0, NoDays, -1},
    {"NotConfiguredWithF",
     "ShowOnStartup=0\nUseFile=\n",
     {"-F"},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::NotConfigured,
     0,
     NoDays,
     -1},
    {"SwitchedOffButFileNamed",
     "ShowOnStartup=0\nUseFile=%LIST%\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     7,
     5000},
    {"BlanksAndTabsAroundTheName",
     "ShowOnStartup=1\nUseFile=\" \t%LIST%\t \"\nDaysPrior=7\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     7,
     7,
     5000},
    {"NameOfBlanksAndTabsOnlyWithF",
     "ShowOnStartup=0\nUseFile=\" \t \"\n",
     {"-F"},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::NotConfigured,
     0,
     NoDays,
     -1},
    {"DaysPriorZeroOnTheDay",
     "UseFile=%LIST%\nDaysPrior=0\n",
     {},
     At(2024, 3, 10),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     0,
     0,
     5000},
    {"DaysPriorZeroTheDayBefore",
     "UseFile=%LIST%\nDaysPrior=0\n",
     {},
     At(2024, 3, 9),
     TenthOfMarch,
     TStartupPath::NotDue,
     0,
     1,
     -1},
    {"SevenAtSeven",
     "UseFile=%LIST%\nDaysPrior=7\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     7,
     7,
     5000},
    {"SevenAtEight",
     "UseFile=%LIST%\nDaysPrior=7\n",
     {},
     At(2024, 3, 2),
     TenthOfMarch,
     TStartupPath::NotDue,
     7,
     8,
     -1},
    {"NegativeNeverShown",
     "UseFile=%LIST%\nDaysPrior=-1\n",
     {},
     At(2024, 3, 10),
     TenthOfMarch,
     TStartupPath::NotDue,
     -1,
     0,
     -1},
    {"ShowEveryTime",
     "UseFile=%LIST%\nDaysPrior=-1\nShowEveryTime=1\n",
     {},
     At(2024, 3, 11),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     364,
     5000},
    {"ForceSwitch",
     "UseFile=%LIST%\nDaysPrior=-1\n",
     {"-F"},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     7,
     5000},
    {"LowerCaseSwitch",
     "UseFile=%LIST%\nDaysPrior=-1\n",
     {"-f"},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::NotDue,
     -1,
     7,
     -1},
    {"SwitchWithSecondArgument",
     "UseFile=%LIST%\nDaysPrior=-1\n",
     {"-F", "x"},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::NotDue,
     -1,
     7,
     -1},
    {"ManualClose",
     "UseFile=%LIST%\nManualClose=1\nShowForSecs=9\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     7,
     -1},
    {"ShowForSecsZero",
     "UseFile=%LIST%\nManualClose=0\nShowForSecs=0\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     7,
     0},
    {"ShowForSecsNegative",
     "UseFile=%LIST%\nShowForSecs=-2\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     7,
     -2000},
    {"ShowForSecsOverflows",
     "UseFile=%LIST%\nShowForSecs=2147484\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     7,
     Max32},
    {"ShowForSecsOverflowsBelow",
     "UseFile=%LIST%\nShowForSecs=-2147484\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     7,
     Max32},
    {"EmptyListAlways",
     "UseFile=%LIST%\n",
     {},
     At(2024, 3, 3),
     {},
     TStartupPath::ShowWindow,
     366,
     NoDays,
     5000},
    {"EmptyListWithLimit",
     "UseFile=%LIST%\nDaysPrior=365\n",
     {},
     At(2024, 3, 3),
     {},
     TStartupPath::NotDue,
     365,
     NoDays,
     -1},
    {"EmptyListForced",
     "UseFile=%LIST%\nDaysPrior=3\n",
     {"-F"},
     At(2024, 3, 3),
     {},
     TStartupPath::ShowWindow,
     366,
     NoDays,
     5000},
    {"ConfiguredWithoutFile",
     "ShowOnStartup=1\nDaysPrior=366\n",
     {},
     At(2024, 3, 3),
     TenthOfMarch,
     TStartupPath::ShowWindow,
     366,
     NoDays,
     5000},
    {"LeapDayInCommonYearFallsOn28th",
     "UseFile=%LIST%\nDaysPrior=1\n",
     {},
     At(2025, 2, 27),
     LeapDay,
     TStartupPath::ShowWindow,
     1,
     1,
     5000},
    {"LeapDayInCommonYearOnThe28th",
     "UseFile=%LIST%\nDaysPrior=0\n",
     {},
     At(2025, 2, 28),
     LeapDay,
     TStartupPath::ShowWindow,
     0,
     0,
     5000},
    {"LeapDayPassedInCommonYear",
     "UseFile=%LIST%\n",
     {},
     At(2025, 3, 1),
     LeapDay,
     TStartupPath::ShowWindow,
     366,
     364,
     5000},
    {"LeapDayInLeapYear",
     "UseFile=%LIST%\nDaysPrior=1\n",
     {},
     At(2024, 2, 28),
     LeapDay,
     TStartupPath::ShowWindow,
     1,
     1,
     5000},
    {"DayPastMonthEnd",
     "UseFile=%LIST%\nDaysPrior=1\n",
     {},
     At(2024, 4, 29),
     {{4, 31, "Hand-edited"}},
     TStartupPath::ShowWindow,
     1,
     1,
     5000},
    {"DayZero",
     "UseFile=%LIST%\nDaysPrior=1\n",
     {},
     At(2023, 2, 28),
     {{3, 0, "Hand-edited"}},
     TStartupPath::ShowWindow,
     1,
     1,
     5000},
    {"DayZeroOnTheFirst",
     "UseFile=%LIST%\nDaysPrior=0\n",
     {},
     At(2024, 5, 1),
     {{5, 0, "Hand-edited"}, {5, 9, "Later in May"}},
     TStartupPath::ShowWindow,
     0,
     0,
     5000},
};

class StartupDecision : public StartupTest, public ::testing::WithParamInterface<TDecisionCase> {};

TEST_P(StartupDecision, FollowsSettingsSwitchAndToday) {
    const TDecisionCase &C = GetParam();
    // No list file is written for empty Items, so the EmptyList cases run with UseFile naming a
    // file that does not exist.
    if (!C.Items.empty())
        remindertest::WriteListFile(ListPath(), C.Items);
    if (*C.Settings != '\0')
        WriteSettings(C.Settings);
    // Each test opens the settings before planning, as PlanStartup's result depends on what was
    // opened.
    kisworth::OpenSettingsFile();
    const kisworth::TStartupPlan Plan = kisworth::PlanStartup(C.Args, C.Today);

    EXPECT_EQ(Plan.Path, C.Path);
    // EventsList exists exactly when start-up counts as configured, including NotDue plans and
    // empty lists.
    EXPECT_EQ(EventsList != nullptr, C.Path != TStartupPath::NotConfigured);
    // A not-configured plan's other fields go unchecked, so those cases fill them with 0, NoDays
    // and -1.
    if (C.Path == TStartupPath::NotConfigured)
        return;
    EXPECT_EQ(Plan.Threshold, C.Threshold);
    EXPECT_EQ(Plan.DaysToGo.value_or(NoDays), C.DaysToGo);
    EXPECT_EQ(Plan.CloseInterval, C.CloseInterval);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupDecision, ::testing::ValuesIn(DecisionCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(StartupTest, SettingsFileIsFoundWhateverItsLetterCase) {
    remindertest::WriteListFile(ListPath(), TenthOfMarch);
    WriteSettings("UseFile=%LIST%\nDaysPrior=9\n", "tolBRANE.ini");
    kisworth::OpenSettingsFile();
    // 9 can only come from the file, as an unset DaysPrior gives 366.
    EXPECT_EQ(kisworth::PlanStartup({}, At(2024, 3, 3)).Threshold, 9);
}

// Settings and list files from editors of every kind read as configured: any line end, and a
// UTF-8 byte-order mark before the first section.
TEST_F(StartupTest, SettingsAndListReadWhateverTheirLineEndsAndMark) {
    const struct {
        std::string End, Mark;
    } Cases[] = {{"\r", ""}, {"\r\n", ""}, {"\n", "\xEF\xBB\xBF"}, {"\r\n", "\xEF\xBB\xBF"}};
    for (const auto &[End, Mark] : Cases) {
        remindertest::WriteListFile(ListPath(), TenthOfMarch);
        std::string List = testutil::ReadFile(ListPath());
        // Pos steps past the end just written, so the \n inside a \r\n replacement is not replaced
        // again.
        for (size_t Pos = 0; (Pos = List.find('\n', Pos)) != std::string::npos; Pos += End.size())
            List.replace(Pos, 1, End);
        // The list gets the same mark and line ends as the settings.
        testutil::WriteFile(ListPath(), Mark + List);
        testutil::WriteFile(Dir.File("TOLBRANE.INI"),
                            Mark + "[Kisworth]" + End + "UseFile=" + ListPath() + End +
                                "DaysPrior=9" + End + "ShowForSecs=3" + End);
        kisworth::OpenSettingsFile();
        const kisworth::TStartupPlan Plan = kisworth::PlanStartup({}, At(2024, 3, 3));
        EXPECT_EQ(Plan.Path, TStartupPath::ShowWindow);
        EXPECT_EQ(Plan.Threshold, 9);
        EXPECT_EQ(Plan.DaysToGo.value_or(NoDays), 7);
        // ShowForSecs on the last line reads as 3 seconds, 3000 ms.
        EXPECT_EQ(Plan.CloseInterval, 3000);
        ASSERT_NE(EventsList, nullptr);
        EXPECT_EQ(EventsList->EventCount(), 1);
        // Released inside the loop so each case opens its files afresh.
        kisworth::ReleaseStartup();
    }
}

// Another program may hold a lock on either file for as long as it likes: the start-up reads
// both all the same.
TEST_F(StartupTest, FilesLockedByAnotherProgramAreReadWithoutHanging) {
    remindertest::WriteListFile(ListPath(), TenthOfMarch);
    WriteSettings("UseFile=%LIST%\nDaysPrior=9\n");
    const testutil::HeldLock SettingsLock(Dir.File("Tolbrane.INI"), LOCK_EX);
    const testutil::HeldLock ListLock(ListPath(), LOCK_EX);
    // Both locks are taken before OpenSettingsFile and held to the test's end; checking Held()
    // first stops a failed lock from letting the test pass untested.
    ASSERT_TRUE(SettingsLock.Held() && ListLock.Held());
    kisworth::OpenSettingsFile();
    const kisworth::TStartupPlan Plan = kisworth::PlanStartup({}, At(2024, 3, 3));
    EXPECT_EQ(Plan.Path, TStartupPath::ShowWindow);
    EXPECT_EQ(Plan.DaysToGo.value_or(NoDays), 7);
    ASSERT_NE(EventsList, nullptr);
    EXPECT_EQ(EventsList->EventCount(), 1);
    kisworth::ReleaseStartup();
}

// The whole run on a settings file that an editor opened with a byte-order mark: configured,
// and with nothing due it ends without a word.
TEST_F(StartupTest, AMarkedSettingsFileIsConfiguredForTheWholeRun) {
    remindertest::WriteListFile(ListPath(), TenthOfMarch);
    testutil::WriteFile(Dir.File("TOLBRANE.INI"),
                        "\xEF\xBB\xBF[Kisworth]\r\nUseFile=" + ListPath() + "\r\nDaysPrior=2\r\n");
    // RunStartup takes today from Dateutil, where PlanStartup was given it as an argument.
    Dateutil::SetNowForTest(At(2024, 3, 3));
    char Name[] = "Kisworth";
    char *Argv[] = {Name};
    int Argc = 1;

    // DaysPrior=2 against 7 days to 10 March leaves nothing due, so the run returns 0 without a
    // message or beep.
    EXPECT_EQ(kisworth::RunStartup(Argc, Argv), 0);

    EXPECT_TRUE(ui::testing::Messages().empty());
    EXPECT_TRUE(ui::testing::Beeps().empty());
    // The run releases the settings file before it returns.
    EXPECT_EQ(kisworth::SettingsFile, nullptr);
}

// A settings section followed by a long run of blank lines costs the start-up about the file,
// not a share of memory for every line.
TEST_F(StartupTest, BlankLinesInTheSettingsCostAboutTheFile) {
    // 32 Mi blank lines, one byte each in the file.
    constexpr size_t Blanks = 32 << 20;
    remindertest::WriteListFile(ListPath(), TenthOfMarch);
    // ShowForSecs=3 comes after the blanks yet still within [Kisworth], so the 3000 check below
    // shows the section is read past them.
    testutil::WriteLongFile(Dir.File("TOLBRANE.INI"),
                            "[Kisworth]\nUseFile=" + ListPath() + "\nDaysPrior=9\n", "\n", Blanks,
                            "ShowForSecs=3\n[Other]\nk=1\n");
    kisworth::TStartupPlan Plan;
    const size_t Growth = testutil::PeakGrowth([&] {
        kisworth::OpenSettingsFile();
        Plan = kisworth::PlanStartup({}, At(2024, 3, 3));
    });
    EXPECT_EQ(Plan.Path, TStartupPath::ShowWindow);
    EXPECT_EQ(Plan.Threshold, 9);
    EXPECT_EQ(Plan.CloseInterval, 3000);
    // The limit is two bytes of peak growth per blank line, about twice the file's size.
    EXPECT_LT(Growth, 2 * Blanks);
}

TEST_F(StartupTest, ReleaseFreesListThenSettings) {
    WriteSettings("ShowOnStartup=1\n");
    kisworth::OpenSettingsFile();
    // ShowOnStartup=1 alone counts as configured, so this builds an EventsList for ReleaseStartup
    // to free.
    kisworth::PlanStartup({}, At(2024, 3, 3));
    kisworth::ReleaseStartup();
    EXPECT_EQ(EventsList, nullptr);
    EXPECT_EQ(kisworth::SettingsFile, nullptr);
}

// The whole run in-process, with the message box answered through the hooks.
class StartupRun : public StartupTest,
                   public ::testing::WithParamInterface<std::vector<const char *>> {};

// No settings file is written, so both runs, with and without -F, are not configured.
TEST_P(StartupRun, NotConfiguredBeepsAndShowsTheMessageOnce) {
    std::vector<char *> Argv = {const_cast<char *>("Kisworth")};
    for (const char *Arg : GetParam())
        Argv.push_back(const_cast<char *>(Arg));
    int Argc = static_cast<int>(Argv.size());
    // Queues the answer for the one error box the run is expected to show.
    ui::testing::QueueAnswer(ui::mrOk);

    EXPECT_EQ(kisworth::RunStartup(Argc, Argv.data()), 0);

    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text, NotConfiguredText);
    EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
    EXPECT_EQ(ui::testing::Messages()[0].Type, ui::TMsgDlgType::mtError);
    EXPECT_EQ(ui::testing::Messages()[0].Buttons, ui::mbOK);
    // Exactly one beep, recorded with the value 64.
    EXPECT_EQ(ui::testing::Beeps(), std::vector<unsigned>{64});
    EXPECT_EQ(kisworth::SettingsFile, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Switches, StartupRun,
                         ::testing::Values(std::vector<const char *>{},
                                           std::vector<const char *>{"-F"}),
                         [](const auto &Info) {
                             return Info.param.empty() ? "NoSwitch" : "ForceSwitch";
                         });

TEST_F(StartupTest, DueRunShowsTheWindowWhichClosesItself) {
    remindertest::WriteListFile(ListPath(), TenthOfMarch);
    WriteSettings("UseFile=%LIST%\nShowForSecs=1\n");
    // ShowForSecs=1 gives a 1000 ms close interval; 10 March is 7 days off, within the 366 an
    // unset DaysPrior gives.
    Dateutil::SetNowForTest(At(2024, 3, 3));
    QString Title;
    bool Counting = false;
    int32_t Interval = 0;
    bool Hung = false;
    QTimer Watch;
    // Polls every 20 ms while the run's event loop spins, recording the visible main form's title,
    // whether its close timer has ever run, and its interval; Counting stays true once set.
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        for (QWidget *W : QApplication::topLevelWidgets())
            if (auto *Form = qobject_cast<kisworth::TfrmMain *>(W); Form && Form->isVisible()) {
                Title = Form->windowTitle();
                Counting = Counting || Form->tmrTimer->isActive();
                Interval = Form->FCloseInterval;
            }
    });
    Watch.start(20);
    // Ends a run that would otherwise never return.
    QTimer Guard;
    Guard.setSingleShot(true);
    // After 20 seconds, closes every top-level window so a run that never closes itself still
    // returns, and flags it as hung.
    QObject::connect(&Guard, &QTimer::timeout, [&] {
        Hung = true;
        for (QWidget *W : QApplication::topLevelWidgets())
            W->close();
    });
    Guard.start(20000);
    char Name[] = "Kisworth";
    char *Argv[] = {Name};
    int Argc = 1;

    EXPECT_EQ(kisworth::RunStartup(Argc, Argv), 0);

    // The guard never fired, so the run ended within 20 seconds on its own.
    EXPECT_FALSE(Hung);
    EXPECT_EQ(Title, "Forthcoming Anniversaries");
    EXPECT_TRUE(Counting);
    EXPECT_EQ(Interval, 1000);
    EXPECT_EQ(QCoreApplication::applicationName(), "TolBrane Event Reminder");
    EXPECT_TRUE(ui::testing::Messages().empty());
    // The run frees the list before it returns.
    EXPECT_EQ(EventsList, nullptr);
}

} // namespace
