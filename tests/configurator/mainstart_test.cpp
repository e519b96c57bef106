// The main window's creation and destruction: settings, command line, first run and help.
#include <QGuiApplication>
#include <QScreen>
#include <string>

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

// Lines of the user's own, other sections and mixed line ends stay as they were; the lines
// written end as the first line does.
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
              "[FormPosition]\nLeft=40\r\nTop=50\r\nExtra=x\nWidth=500\r\nHeight=360\r\n"
              "[Startup]\nLoadFile=" +
                  List + "\r\nUseCurrentMonth=0\r\n[Other]\nKey=value");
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

// A stored place against the one screen of the test's display: the window shows where it was
// whenever any of it is on the screen, and otherwise at its size on the screen's nearest part.
struct TStoredPlaceCase {
    const char *Name;
    QPoint (*Stored)(const QRect &Screen);
    QPoint (*Shown)(const QRect &Screen, QPoint Stored);
};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TStoredPlaceCase &C, std::ostream *Out) {
    *Out << C.Name;
}

constexpr QSize StoredSize(500, 360);

QPoint Kept(const QRect &, QPoint Stored) {
    return Stored;
}

const TStoredPlaceCase StoredPlaceCases[] = {
    {"OnTheScreen", [](const QRect &S) { return S.topLeft() + QPoint(40, 50); }, Kept},
    {"PartlyPastTheRightAndBottom",
     [](const QRect &S) { return S.bottomRight() - QPoint(100, 50); }, Kept},
    {"PartlyAboveAndLeft", [](const QRect &S) { return S.topLeft() - QPoint(450, 300); }, Kept},
    {"PastTheRightAndBottom", [](const QRect &S) { return S.bottomRight() + QPoint(1000, 800); },
     [](const QRect &S, QPoint) {
         return S.bottomRight() + QPoint(1, 1) - QPoint(StoredSize.width(), StoredSize.height());
     }},
    {"FarLeft", [](const QRect &S) { return QPoint(S.left() - 3000, S.top() + 20); },
     [](const QRect &S, QPoint) { return S.topLeft() + QPoint(0, 20); }},
    {"FarAbove", [](const QRect &S) { return QPoint(S.left() + 30, S.top() - 2000); },
     [](const QRect &S, QPoint) { return S.topLeft() + QPoint(30, 0); }},
};

class StoredPlace : public MainFixture, public ::testing::WithParamInterface<TStoredPlaceCase> {};

TEST_P(StoredPlace, ShowsTheWindowOnAScreenAndStoresWhereItShowed) {
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint Stored = GetParam().Stored(Screen);
    const QPoint Expected = GetParam().Shown(Screen, Stored);
    WriteSetting("FormPosition", "Left", std::to_string(Stored.x()));
    WriteSetting("FormPosition", "Top", std::to_string(Stored.y()));
    WriteSetting("FormPosition", "Width", std::to_string(StoredSize.width()));
    WriteSetting("FormPosition", "Height", std::to_string(StoredSize.height()));
    Create();
    Show();
    EXPECT_EQ(Main->pos(), Expected) << Main->x() << "," << Main->y();
    EXPECT_EQ(Main->size(), StoredSize);
    EXPECT_TRUE(Main->frameGeometry().intersects(Screen));
    Destroy();
    EXPECT_EQ(Setting("FormPosition", "Left"), std::to_string(Expected.x()));
    EXPECT_EQ(Setting("FormPosition", "Top"), std::to_string(Expected.y()));
    EXPECT_EQ(Setting("FormPosition", "Width"), std::to_string(StoredSize.width()));
    EXPECT_EQ(Setting("FormPosition", "Height"), std::to_string(StoredSize.height()));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredPlace, ::testing::ValuesIn(StoredPlaceCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
