// A save of a list killed part-way, then the next starts of both programs on that list: the
// configuration program tells the user where the list as it was is kept, the reminder says
// nothing. A save killed before its first byte left nothing to tell.
#include <QString>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "configurator/programfixture.h"
#include "core/evntlist.h"
#include "keptcopies.h"
#include "platform/replacefixture.h"
#include "reminder/remindertest.h"
#include "reminder/startup.h"

namespace {

namespace fs = std::filesystem;

class KilledSaveTest : public ProgramFixture {
protected:
    fs::path State = Dir.Path() / "state";
    testutil::ScopedEnv StateHome{"XDG_STATE_HOME", State.string()};
    fs::path Kept = State / "Tolbrane";
    remindertest::TStartupState Startup;
    std::string List;

    // The list used last, with a second name: its saves go in place.
    void SetUp() override {
        ProgramFixture::SetUp();
        List = StartWithList({{6, 20, "Before the save"}});
        fs::create_hard_link(List, Dir.File("second name.EVT"));
    }
};

TEST_F(KilledSaveTest, TheNextStartTellsWhereTheOldListIsAndTheReminderSaysNothing) {
    const std::string Old = testutil::ReadFile(List);
    ASSERT_TRUE(replacetest::KilledPartWay(List, "[June]\r\nNumberOfItems=1\r\n1=0A1F"));
    const fs::path Copy = Kept / testutil::KeptCopyName(List);
    ASSERT_NE(testutil::ReadFile(List), Old);

    testutil::WriteFile(SettingsFile(), testutil::ReadFile(SettingsFile()) +
                                            "[Kisworth]\r\nShowOnStartup=1\r\nUseFile=" + List +
                                            "\r\n");
    platform::SetProgramPathForTest((ProgramFolder / "Kisworth").string());
    kisworth::OpenSettingsFile();
    const kisworth::TStartupPlan Plan = kisworth::PlanStartup({}, remindertest::At(2024, 6, 15));
    EXPECT_NE(Plan.Path, kisworth::TStartupPath::NotConfigured);
    Startup.Release();
    EXPECT_TRUE(fs::exists(Copy));
    EXPECT_TRUE(Messages().empty());

    platform::SetProgramPathForTest(ProgramFile);
    CreateForms();
    EXPECT_TRUE(Messages().empty()) << "a notice before the main window is there";
    ui::testing::QueueAnswer(ui::mrOk);
    ShowMain();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Title, "Warning");
    EXPECT_TRUE(Messages()[0].Text.startsWith(QString::fromStdString(List) + "\n\n"));
    EXPECT_TRUE(
        Messages()[0].Text.contains("\n\n" + QString::fromStdString(Copy.string()) + "\n\n"))
        << Messages()[0].Text.toStdString();
    EXPECT_EQ(testutil::ReadFile(Copy), Old);
}

TEST_F(KilledSaveTest, ASaveKilledBeforeItsFirstByteLeavesNothingToTell) {
    {
        replacetest::HeldSave Save(List, "killed", replacetest::ReplaceStep::Overwriting, false);
        ASSERT_TRUE(Save.Held());
        Save.Kill();
    }
    ASSERT_EQ(testutil::Entries(Kept), std::set<std::string>{testutil::KeptCopyName(List)});
    CreateForms();
    ShowMain();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(fs::is_empty(Kept));
    EXPECT_EQ(tolbrane::frmMain->lstEvents->Line(0).toStdString(), "20 - Before the save  ");
}

} // namespace
