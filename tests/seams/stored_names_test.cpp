// The list names that the configuration program stores for a later start, read back by the
// reminder's start-up and by the configuration program's next start, from another folder than
// the one the user worked in, beside a sibling whose name differs only in case.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "configurator/programfixture.h"
#include "configurator/remopts.h"
#include "core/evntlist.h"
#include "focus.h"
#include "platform/files.h"
#include "reminder/remindertest.h"
#include "reminder/startup.h"
#include "ui/edit.h"

namespace {

namespace fs = std::filesystem;

// The later starts run in the folder of the lists or in another one.
class StoredNamesTest : public ProgramFixture, public ::testing::WithParamInterface<bool> {
protected:
    fs::path Lists = Dir.Path() / "lists";
    fs::path Home = Dir.Path() / "home";
    std::string Party = (Lists / "party.EVT").string();
    remindertest::TStartupState Startup;

    void SetUp() override {
        ProgramFixture::SetUp();
        fs::create_directories(Lists);
        fs::create_directories(Home);
        // Made first, each is then written by its own name, not found under its sibling's.
        const std::string Capitals = (Lists / "PARTY.EVT").string();
        testutil::WriteFile(Party, "");
        testutil::WriteFile(Capitals, "");
        testutil::WriteListFile(Party, {{6, 20, "In party.EVT"}});
        testutil::WriteListFile(Capitals, {{6, 21, "In PARTY.EVT"}});
    }

    // Use Current, with the reminder switched on, then OK.
    void UseCurrentList() {
        QString Filled;
        WhenModal(tolbrane::frmReminderOptions, [&] {
            auto *Dialog = tolbrane::frmReminderOptions;
            Dialog->activateWindow();
            EXPECT_TRUE(testutil::WaitForFocus(Dialog));
            QTest::mouseClick(Dialog->chkShowOnStartup, Qt::LeftButton);
            QTest::mouseClick(Dialog->btnUseCurrent, Qt::LeftButton);
            Filled = Dialog->edtUseFile->text();
            QTest::mouseClick(Dialog->btnOK, Qt::LeftButton);
        });
        tolbrane::frmMain->mnuOReminder->trigger();
        EXPECT_EQ(Filled.toStdString(), Party) << "the field shows the whole path on disk";
    }

    // A new process knows nothing of the run before.
    void StartAnew() {
        platform::ForgetSpellingsForTest();
        fs::current_path(GetParam() ? Lists : Home);
    }
};

TEST_P(StoredNamesTest, LaterStartsFromAnyFolderOpenTheFileTheUserWorkedIn) {
    fs::current_path(Lists);
    CreateForms({"party.EVT"});
    ShowMain();
    EXPECT_EQ(tolbrane::frmMain->windowTitle().toStdString(), "Anniversaries List - PARTY.EVT");
    UseCurrentList();
    tolbrane::frmMain->mnuFExit->trigger();
    Forms.reset();
    platform::TIniFile Settings(SettingsFile());
    EXPECT_EQ(Settings.ReadString("Kisworth", "UseFile", ""), Party);
    EXPECT_EQ(Settings.ReadString("Startup", "LoadFile", ""), Party);

    StartAnew();
    platform::SetProgramPathForTest((ProgramFolder / "Kisworth").string());
    kisworth::OpenSettingsFile();
    const kisworth::TStartupPlan Plan = kisworth::PlanStartup({}, remindertest::At(2024, 6, 15));
    ASSERT_NE(EventsList, nullptr);
    EXPECT_EQ(Plan.DaysToGo, 5);
    ASSERT_EQ(EventsList->EventCount(), 1);
    EXPECT_EQ(EventsList->Months[6]->Item(0)->EventText, "In party.EVT");
    Startup.Release();

    StartAnew();
    platform::SetProgramPathForTest(ProgramFile);
    CreateForms();
    EXPECT_EQ(tolbrane::frmMain->windowTitle().toStdString(), "Anniversaries List - party.EVT");
    EXPECT_EQ(tolbrane::frmMain->lstEvents->Line(0).toStdString(), "20 - In party.EVT  ");
    EXPECT_TRUE(ui::testing::Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, StoredNamesTest, ::testing::Bool(), [](const auto &Info) {
    return std::string(Info.param ? "InTheListsFolder" : "InAnotherFolder");
});

} // namespace
