// The main window's creation and destruction: settings, command line, first run and help.
#include "mainfixture.h"
#include "replacements.h"

namespace {

using MainStartTest = MainFixture;

const char *const MoreThanOne = "You have specified more than one file to load.  Only the first "
                                "file name received will be loaded.";
const char *const NotValid = "\n\nThis is not a valid Tolbrane anniversaries list file so the last "
                             "used anniversaries list will be opened instead.";

TEST_F(MainStartTest, WithoutSettingsTheDefaultsApplyAndAreWrittenAtTheEnd) {
    Create();
    EXPECT_EQ(Main->pos(), QPoint(186, 125));
    EXPECT_EQ(Main->size(), QSize(450, 339));
    EXPECT_TRUE(Main->mnuOStartonCurrentMonth->isChecked());
    EXPECT_EQ(Main->rgpMonth->ItemIndex(), 5);
    EXPECT_TRUE(Main->June1->isChecked());
    EXPECT_FALSE(Main->January1->isChecked());
    EXPECT_EQ(Main->windowTitle(), "Anniversaries List - (Untitled)");
    EXPECT_FALSE(Main->mnuSFindNext->isEnabled());
    EXPECT_FALSE(Main->mnuFPrint->isEnabled());
    Destroy();
    const std::pair<const char *, const char *> Written[] = {
        {"Top", "125"}, {"Left", "186"}, {"Width", "450"}, {"Height", "339"}};
    for (const auto &[Key, Value] : Written)
        EXPECT_EQ(Setting("FormPosition", Key), Value) << Key;
    EXPECT_EQ(Setting("Startup", "UseCurrentMonth"), "1");
    EXPECT_EQ(Setting("Startup", "LoadFile"), "");
}

TEST_F(MainStartTest, StoredSettingsApplyWithTheMinimumSize) {
    WriteSetting("FormPosition", "Top", "12");
    WriteSetting("FormPosition", "Left", "not a number");
    WriteSetting("FormPosition", "Width", "300");
    WriteSetting("FormPosition", "Height", "200");
    WriteSetting("Startup", "UseCurrentMonth", "0");
    const std::string List = LastUsedList({{1, 3, "January three"}});
    Create();
    EXPECT_EQ(Main->pos(), QPoint(186, 12));
    EXPECT_EQ(Main->size(), QSize(400, 339));
    EXPECT_FALSE(Main->mnuOStartonCurrentMonth->isChecked());
    EXPECT_EQ(Main->rgpMonth->ItemIndex(), 0);
    EXPECT_EQ(Lines(), QStringList({"3 - January three  "}));
    EXPECT_EQ(Main->windowTitle(), "Anniversaries List - last.EVT");
    Main->move(40, 50);
    Main->resize(500, 360);
    Main->mnuOStartonCurrentMonth->trigger();
    Destroy();
    EXPECT_EQ(Setting("FormPosition", "Top"), "50");
    EXPECT_EQ(Setting("FormPosition", "Left"), "40");
    EXPECT_EQ(Setting("FormPosition", "Width"), "500");
    EXPECT_EQ(Setting("FormPosition", "Height"), "360");
    EXPECT_EQ(Setting("Startup", "UseCurrentMonth"), "1");
    EXPECT_EQ(Setting("Startup", "LoadFile"), List);
}

TEST_F(MainStartTest, ALastUsedFileThatIsGoneGivesAnUntitledList) {
    WriteSetting("Startup", "LoadFile", Dir.File("gone.EVT"));
    Create();
    EXPECT_EQ(Main->windowTitle(), "Anniversaries List - (Untitled)");
    EXPECT_TRUE(Messages().empty());
    Destroy();
    EXPECT_EQ(Setting("Startup", "LoadFile"), "");
}

TEST_F(MainStartTest, TheCommandLineNamesTheListOrFallsBackToTheLastOne) {
    testutil::WriteListFile(Dir.File("list.evt"), {{6, 1, "From the command line"}});
    testutil::WriteFile(Dir.File("notes.txt"), "");
    const std::string Absolute = Dir.File("list.evt");
    struct {
        QStringList Arguments;
        const char *Caption;
        QStringList Messages;
        std::string LoadFile; // empty: the last used file; else the whole path as on disk
    } const Cases[] = {
        {{}, "last.EVT", {}, {}},
        {{"list"}, "LIST.EVT", {}, Absolute},
        {{"List.Evt"}, "LIST.EVT", {}, Absolute},
        {{QString::fromStdString(Absolute)}, "LIST.EVT", {}, Absolute},
        {{"missing.evt"}, "last.EVT", {}, {}},
        {{"notes.txt"}, "last.EVT", {QString("NOTES.TXT") + NotValid}, {}},
        {{"notes."}, "last.EVT", {QString("NOTES.") + NotValid}, {}},
        {{"list", "notes.txt"}, "LIST.EVT", {MoreThanOne}, Absolute},
        {{"notes.txt", "list"}, "last.EVT", {MoreThanOne, QString("NOTES.TXT") + NotValid}, {}},
    };
    for (const auto &Case : Cases) {
        const std::string Last = LastUsedList({{6, 2, "Last used"}});
        ui::testing::Reset();
        for (int I = 0; I < Case.Messages.size(); ++I)
            ui::testing::QueueAnswer(ui::mrOk);
        Create(Case.Arguments);
        const std::string Label = Case.Arguments.join(' ').toStdString();
        EXPECT_EQ(Main->windowTitle(), QString("Anniversaries List - ") + Case.Caption) << Label;
        QStringList Shown;
        for (const auto &Message : Messages()) {
            Shown << Message.Text;
            EXPECT_EQ(Message.Title, "Error") << Label;
        }
        EXPECT_EQ(Shown, Case.Messages) << Label;
        EXPECT_EQ(Beeps(), std::vector<unsigned>(Case.Messages.size(), 64)) << Label;
        Destroy();
        EXPECT_EQ(Setting("Startup", "LoadFile"), Case.LoadFile.empty() ? Last : Case.LoadFile)
            << Label;
    }
}

TEST_F(MainStartTest, AFirstRunAsksForTheFirstTopicOnceAndRemovesTheMarker) {
    testutil::WriteFile(ProgramFolder / "TOLBRANE.NEW", "");
    testutil::WriteFile(ProgramFolder / "tolbrane.hlp", "help");
    Create();
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder / "TOLBRANE.NEW"));
    Show();
    QWidget Other;
    Other.show();
    Other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Other));
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main));
    ASSERT_EQ(ui::testing::HelpRequests().size(), 1u);
    EXPECT_EQ(ui::testing::HelpRequests()[0].Request, ui::testing::THelpRecord::Command::Context);
    EXPECT_EQ(ui::testing::HelpRequests()[0].Context, 1);
    EXPECT_EQ(ui::testing::HelpRequests()[0].FileName, (ProgramFolder / "tolbrane.hlp").string());
    EXPECT_TRUE(Main->mnuHHelpTopics->isEnabled());
    Main->mnuHHelpTopics->trigger();
    ASSERT_EQ(ui::testing::HelpRequests().size(), 2u);
    EXPECT_EQ(ui::testing::HelpRequests()[1].Request, ui::testing::THelpRecord::Command::Finder);

    // The next run finds no marker.
    Destroy();
    ui::testing::Reset();
    Create();
    Show();
    EXPECT_TRUE(ui::testing::HelpRequests().empty());
}

TEST_F(MainStartTest, WithoutAHelpFileHelpIsSwitchedOff) {
    testutil::WriteFile(ProgramFolder / "TOLBRANE.NEW", "");
    Create();
    Show();
    EXPECT_FALSE(Main->mnuHHelpTopics->isEnabled());
    EXPECT_TRUE(ui::HelpFile().empty());
    Main->mnuHHelpTopicsClick();
    EXPECT_TRUE(ui::testing::HelpRequests().empty());
}

// Lines of the user's own, other sections and mixed line ends stay as they were.
TEST_F(MainStartTest, TheEndWritesItsSixKeysInOneReplacement) {
    const std::string List = Dir.File("list.EVT");
    testutil::WriteListFile(List, {{6, 1, "June one"}});
    testutil::WriteFile(SettingsFile(), "; kept by hand\r\n[Kisworth]\r\nShowOnStartup=1\r\n\r\n"
                                        "[FormPosition]\nLeft=1\nTop=2\nExtra=x\n"
                                        "[Startup]\nLoadFile=" +
                                            List + "\n[Other]\nKey=value");
    Create();
    Main->move(40, 50);
    Main->resize(500, 360);
    Main->mnuOStartonCurrentMonth->trigger();
    testutil::TReplacementCounter Replacements(SettingsFile());
    Destroy();
    EXPECT_EQ(Replacements.Take(), 1);
    EXPECT_EQ(testutil::ReadFile(SettingsFile()),
              "; kept by hand\r\n[Kisworth]\r\nShowOnStartup=1\r\n\r\n"
              "[FormPosition]\nLeft=40\nTop=50\nExtra=x\nWidth=500\nHeight=360\n"
              "[Startup]\nLoadFile=" +
                  List + "\nUseCurrentMonth=0\n[Other]\nKey=value");
    Create();
    EXPECT_EQ(Main->geometry(), QRect(40, 50, 500, 360)) << "the next start reads them";
    EXPECT_FALSE(Main->mnuOStartonCurrentMonth->isChecked());
    EXPECT_EQ(Main->windowTitle(), "Anniversaries List - list.EVT");
}

TEST_F(MainStartTest, ASettingsFileThatCannotBeWrittenIsReportedAtTheEnd) {
    // A folder in the settings file's place refuses every write, whoever runs the test.
    std::filesystem::create_directory(SettingsFile());
    Create();
    EXPECT_EQ(Main->size(), QSize(450, 339));
    ui::testing::QueueAnswer(ui::mrOk);
    Destroy();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, QString::fromStdString("Unable to write to " + SettingsFile()));
    EXPECT_EQ(Messages()[0].Title, "Error");
}

} // namespace
