// The main window's creation and destruction: settings, command line, first run and help.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <string>

#include "mainfixture.h"
#include "replacements.h"

namespace {

using MainStartTest = MainFixture;

// The box shown when more than one name is passed on the command line. It is compared word for
// word.
const char *const MoreThanOne = "You have specified more than one file to load.  Only the first "
                                "file name received will be loaded.";
// This follows the file name in capitals when a command-line name is not a list file.
const char *const NotValid = "\n\nThis is not a valid Tolbrane anniversaries list file so the last "
                             "used anniversaries list will be opened instead.";

// With no settings file, the window takes its built-in place and size and starts on the current
// month. The month choice and the month menu item have to agree.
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
    // Destroying the window writes the place and size it had, together with the startup keys.
    // LoadFile stays empty because no file was open.
    const std::pair<const char *, const char *> Written[] = {
        {"Top", "125"}, {"Left", "186"}, {"Width", "450"}, {"Height", "339"}};
    for (const auto &[Key, Value] : Written)
        EXPECT_EQ(Setting("FormPosition", Key), Value) << Key;
    EXPECT_EQ(Setting("Startup", "UseCurrentMonth"), "1");
    EXPECT_EQ(Setting("Startup", "LoadFile"), "");
}

// A Left that is not a number falls back to the default 186. A stored width of 300 comes out as
// 400, and a height of 200 comes out as 339.
TEST_F(MainStartTest, StoredSettingsApplyWithTheMinimumSize) {
    WriteSetting("FormPosition", "Top", "12");
    WriteSetting("FormPosition", "Left", "not a number");
    WriteSetting("FormPosition", "Width", "300");
    WriteSetting("FormPosition", "Height", "200");
    // With UseCurrentMonth off, the window starts on month index 0, where the stored list's only
    // entry is.
    WriteSetting("Startup", "UseCurrentMonth", "0");
    const std::string List = LastUsedList({{1, 3, "January three"}});
    Create();
    EXPECT_EQ(Main->pos(), QPoint(186, 12));
    EXPECT_EQ(Main->size(), QSize(400, 339));
    EXPECT_FALSE(Main->mnuOStartonCurrentMonth->isChecked());
    EXPECT_EQ(Main->rgpMonth->ItemIndex(), 0);
    EXPECT_EQ(Lines(), QStringList({"3 - January three  "}));
    EXPECT_EQ(Main->windowTitle(), "Anniversaries List - last.EVT");
    // The changes made here, including the month option switched back on, have to be in the
    // settings after Destroy.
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

// A missing last-used file gives an untitled list and no box. The end then stores an empty
// LoadFile.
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
        // Empty means the last used file stays stored; otherwise this is the whole path as it is
        // on disk.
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
    // The last-used list and setting are rewritten each round because the previous Destroy may
    // have stored another name. One Ok is queued for each expected box, so every box gets an
    // answer.
    for (const auto &Case : Cases) {
        const std::string Last = LastUsedList({{6, 2, "Last used"}});
        ui::testing::Reset();
        for (int I = 0; I < Case.Messages.size(); ++I)
            ui::testing::QueueAnswer(ui::mrOk);
        // Named arguments that work show in capitals, and a name without an extension finds the
        // .evt file. A missing name falls back to the last used list without a box. With two names
        // only the first is tried, after the more-than-one box.
        Create(Case.Arguments);
        const std::string Label = Case.Arguments.join(' ').toStdString();
        EXPECT_EQ(Main->windowTitle(), QString("Anniversaries List - ") + Case.Caption) << Label;
        QStringList Shown;
        for (const auto &Message : Messages()) {
            Shown << Message.Text;
            EXPECT_EQ(Message.Title, "Error") << Label;
        }
        EXPECT_EQ(Shown, Case.Messages) << Label;
        // The test expects one beep of value 64 per message.
        EXPECT_EQ(Beeps(), std::vector<unsigned>(Case.Messages.size(), 64)) << Label;
        Destroy();
        EXPECT_EQ(Setting("Startup", "LoadFile"), Case.LoadFile.empty() ? Last : Case.LoadFile)
            << Label;
    }
}

TEST_F(MainStartTest, AFirstRunAsksForTheFirstTopicOnceAndRemovesTheMarker) {
    // The marker file and a help file in the program folder make this a first run.
    testutil::WriteFile(ProgramFolder / "TOLBRANE.NEW", "");
    testutil::WriteFile(ProgramFolder / "tolbrane.hlp", "help");
    Create();
    // The marker is removed while the window is being created, before it is shown.
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder / "TOLBRANE.NEW"));
    Show();
    // The first-topic request is only expected once the window has been shown and activated again,
    // and it asks for context 1 in the help file.
    ActivateAgain();
    ASSERT_EQ(ui::testing::HelpRequests().size(), 1u);
    EXPECT_EQ(ui::testing::HelpRequests()[0].Request, ui::testing::THelpRecord::Command::Context);
    EXPECT_EQ(ui::testing::HelpRequests()[0].Context, 1);
    EXPECT_EQ(ui::testing::HelpRequests()[0].FileName, (ProgramFolder / "tolbrane.hlp").string());
    EXPECT_TRUE(Main->mnuHHelpTopics->isEnabled());
    // Help Topics asks for the finder, as a second request.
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

// Without the help file, the menu item is disabled and the help file name is empty. Calling the
// handler directly sends no request.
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
    // A settings file whose first lines end in CRLF while FormPosition and Startup use bare LF,
    // with a comment, an extra key and other sections.
    testutil::WriteFile(SettingsFile(), "; kept by hand\r\n[Kisworth]\r\nShowOnStartup=1\r\n\r\n"
                                        "[FormPosition]\nLeft=1\nTop=2\nExtra=x\n"
                                        "[Startup]\nLoadFile=" +
                                            List + "\n[Other]\nKey=value");
    Create();
    Main->move(40, 50);
    Main->resize(500, 360);
    Main->mnuOStartonCurrentMonth->trigger();
    // The counter watches the settings file so the test can check that the end replaces it exactly
    // once.
    testutil::TReplacementCounter Replacements(SettingsFile());
    Destroy();
    EXPECT_EQ(Replacements.Take(), 1);
    // Changed and added keys end in CRLF like the first line. Left=1 becomes Left=40, and Width
    // and Height follow Extra=x, which keeps its LF. The last line, Key=value, stays without an
    // ending.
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

// Stored places and sizes against a screen layout of the test's own, the frame that the platform
// draws around the window included: a frame wholly on a screen stays where it was, any other
// moves the least way onto the nearest screen, cut to its size when it is larger.
constexpr QSize StoredSize(500, 360);

// A screen of 1280 x 900; a layout of a 1280 x 900 screen with a panel along its bottom and a
// 1024 x 768 screen to its right.
const QList<QRect> OneScreen = {QRect(0, 0, 1280, 900)};
// The first screen's 900 rows less a 28-row panel give 872. The second screen sits at x 1280.
const QList<QRect> TwoScreens = {QRect(0, 0, 1280, 872), QRect(1280, 0, 1024, 768)};

// Stored and Shown are functions of the frame margins because the platform decides the frame's
// size. The settings hold the frame's left and top together with the size of the window without
// its frame.
struct TStoredPlaceCase {
    const char *Name;
    const QList<QRect> *Screens;
    // Of the frame's margins: what the settings hold (Left, Top, Width, Height) and the frame
    // that the user sees.
    QRect (*Stored)(QMargins Frame);
    QRect (*Shown)(QMargins Frame);
};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TStoredPlaceCase &C, std::ostream *Out) {
    *Out << C.Name;
}

// The frame of a window of the stored size whose frame stands at Left, Top.
QRect FrameAt(QMargins Frame, int Left, int Top) {
    // The frame's size is the stored size plus the margins. Margins of 1, 30, 1, 1 give 502 by
    // 391.
    return QRect(QPoint(Left, Top), StoredSize.grownBy(Frame));
}
QRect StoredAt(int Left, int Top) {
    return QRect(QPoint(Left, Top), StoredSize);
}
// With margins of 1, 30, 1, 1, the frame is 502 by 391 and its top-left is at 778, 509, so it
// touches the screen's bottom-right corner.
QRect InTheBottomRightCorner(QMargins Frame) {
    const QSize Size = StoredSize.grownBy(Frame);
    return FrameAt(Frame, 1280 - Size.width(), 900 - Size.height());
}

// In each case the frame has to end up wholly on one screen. OnePixelOverThePanel moves up by
// exactly one row. AcrossBothScreensMostlyOnTheSecond moves onto the second screen. The larger
// cases are cut to the whole screen they land on.
const TStoredPlaceCase StoredPlaceCases[] = {
    {"WhollyOnTheScreen", &OneScreen, [](QMargins) { return StoredAt(40, 50); },
     [](QMargins F) { return FrameAt(F, 40, 50); }},
    {"ExactlyInTheBottomRightCorner", &OneScreen,
     [](QMargins F) { return QRect(InTheBottomRightCorner(F).topLeft(), StoredSize); },
     InTheBottomRightCorner},
    {"FarPastTheBottomRight", &OneScreen, [](QMargins) { return StoredAt(4000, 3000); },
     InTheBottomRightCorner},
    {"OnlyACornerOfTheTitleBarOnTheScreen", &OneScreen,
     [](QMargins) { return StoredAt(1268, 888); }, InTheBottomRightCorner},
    {"FarLeft", &OneScreen, [](QMargins) { return StoredAt(-2000, 200); },
     [](QMargins F) { return FrameAt(F, 0, 200); }},
    {"PastTheRight", &OneScreen, [](QMargins) { return StoredAt(1000, 300); },
     [](QMargins F) { return FrameAt(F, 1280 - StoredSize.grownBy(F).width(), 300); }},
    {"TitleBarAboveTheTop", &OneScreen, [](QMargins) { return StoredAt(300, -5); },
     [](QMargins F) { return FrameAt(F, 300, 0); }},
    {"AboveAndLeft", &OneScreen, [](QMargins) { return StoredAt(-5, -5); },
     [](QMargins F) { return FrameAt(F, 0, 0); }},
    {"LargerThanTheScreen", &OneScreen, [](QMargins) { return QRect(100, 100, 3000, 2000); },
     [](QMargins) { return QRect(0, 0, 1280, 900); }},
    {"WiderThanTheScreen", &OneScreen, [](QMargins) { return QRect(100, 100, 3000, 400); },
     [](QMargins F) { return QRect(0, 100, 1280, 400 + F.top() + F.bottom()); }},
    {"OnePixelOverThePanel", &TwoScreens,
     [](QMargins F) { return StoredAt(100, 872 - StoredSize.grownBy(F).height() + 1); },
     [](QMargins F) { return FrameAt(F, 100, 872 - StoredSize.grownBy(F).height()); }},
    {"WhollyOnTheSecondScreen", &TwoScreens, [](QMargins) { return StoredAt(1500, 100); },
     [](QMargins F) { return FrameAt(F, 1500, 100); }},
    {"AcrossBothScreensMostlyOnTheSecond", &TwoScreens,
     [](QMargins) { return StoredAt(1080, 100); },
     [](QMargins F) { return FrameAt(F, 1280, 100); }},
    {"AboveAndLeftOfTheFirstScreen", &TwoScreens, [](QMargins) { return StoredAt(-300, -200); },
     [](QMargins F) { return FrameAt(F, 0, 0); }},
    {"LargerThanTheSecondScreen", &TwoScreens, [](QMargins) { return QRect(1500, 50, 1100, 900); },
     [](QMargins) { return QRect(1280, 0, 1024, 768); }},
};

// The frame's place whenever the window is exposed: what the user sees.
class TExposures : public QObject {
public:
    // Holds a reference to the caller's pointer, so a window assigned after construction is the
    // one watched. The filter is on the application, so it sees every Expose.
    explicit TExposures(const QWidget *&Window) : FWindow(Window) {
        qApp->installEventFilter(this);
    }
    ~TExposures() override { qApp->removeEventFilter(this); }
    QList<QRect> Frames;

protected:
    // Only the watched window's own exposures are recorded, and only while it is exposed.
    // Returning false lets every event carry on.
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (Event->type() == QEvent::Expose && FWindow && Watched == FWindow->windowHandle() &&
            FWindow->windowHandle()->isExposed())
            Frames << FWindow->frameGeometry();
        return false;
    }

private:
    const QWidget *&FWindow;
};

// Exposures is declared after Shown, so the pointer it refers to exists when the filter is built.
class StoredPlace : public MainFixture, public ::testing::WithParamInterface<TStoredPlaceCase> {
protected:
    const QWidget *Shown = nullptr;
    TExposures Exposures{Shown};

    // The frame that the platform draws around a window once it shows.
    static QMargins FrameMargins() {
        // A bare window of the stored size is shown so the platform's frame around it can be
        // measured. Each margin is the gap between the frame and the window's own rectangle on
        // that side.
        QWidget Probe;
        Probe.resize(StoredSize);
        Probe.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Probe));
        const QRect Frame = Probe.frameGeometry();
        const QRect Client = Probe.geometry();
        return QMargins(Client.left() - Frame.left(), Client.top() - Frame.top(),
                        Frame.right() - Client.right(), Frame.bottom() - Client.bottom());
    }
    void Store(QRect Place) {
        WriteSetting("FormPosition", "Left", std::to_string(Place.x()));
        WriteSetting("FormPosition", "Top", std::to_string(Place.y()));
        WriteSetting("FormPosition", "Width", std::to_string(Place.width()));
        WriteSetting("FormPosition", "Height", std::to_string(Place.height()));
    }
    QRect Stored() {
        // std::stoi throws if the setting is missing or not a number.
        return QRect(std::stoi(Setting("FormPosition", "Left")),
                     std::stoi(Setting("FormPosition", "Top")),
                     std::stoi(Setting("FormPosition", "Width")),
                     std::stoi(Setting("FormPosition", "Height")));
    }
    // A start of the program with the stored settings; the frame where it was first seen.
    QRect StartAndShow() {
        // Shown is set after Create and before Show, so the first exposure of the new window is
        // caught. value(0) gives an empty rectangle when none came.
        Exposures.Frames.clear();
        Create();
        Shown = Main;
        Show();
        if (Exposures.Frames.isEmpty())
            ADD_FAILURE() << "never exposed";
        return Exposures.Frames.value(0);
    }
    // File > Exit, then the end of the program.
    void Exit() {
        // Shown is cleared before Destroy so the filter never reads a deleted window.
        Main->mnuFExit->trigger();
        EXPECT_FALSE(Main->isVisible());
        Shown = nullptr;
        Destroy();
    }
};

TEST_P(StoredPlace, ShowsTheWholeFrameOnAScreenAndOpensThereAgain) {
    const QMargins Margins = FrameMargins();
    // Without a frame the margins would all be zero, and the cases could not tell a window from
    // its frame.
    ASSERT_GT(Margins.top(), 0) << "the platform draws no frame";
    // The screen layout has to be set before Create, since the stored place is only checked at
    // start-up.
    ui::SetScreensForTest(*GetParam().Screens);
    const QRect Expected = GetParam().Shown(Margins);
    Store(GetParam().Stored(Margins));
    const QRect FirstSeen = StartAndShow();
    EXPECT_EQ(Main->frameGeometry(), Expected);
    // The first exposed frame has to be the final one, so the window never shows in one place and
    // then jumps to another.
    EXPECT_EQ(FirstSeen, Expected) << "first seen elsewhere";
    EXPECT_TRUE(std::ranges::any_of(*GetParam().Screens, [&](const QRect &Screen) {
        return Screen.contains(Main->frameGeometry());
    }));
    Exit();
    // What is stored is the frame's top-left together with the window size without the margins, so
    // the next start puts it in the same place.
    EXPECT_EQ(Stored(), QRect(Expected.topLeft(), Expected.size().shrunkBy(Margins)));
    EXPECT_EQ(StartAndShow(), Expected) << "the next start opens elsewhere";
    Exit();
}

// Each instance is named after its case's Name.
INSTANTIATE_TEST_SUITE_P(Cases, StoredPlace, ::testing::ValuesIn(StoredPlaceCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

using StoredPlaceTest = StoredPlace;

// Only the stored place is put right: where the user moves the shown window, even partly off
// the screen, it stays, and the next start finds it there.
TEST_F(StoredPlaceTest, AMoveByTheUserStaysAndIsStored) {
    ui::SetScreensForTest(OneScreen);
    Store(StoredAt(40, 50));
    Create();
    Show();
    // A place partly off the screen, reached by a move after start-up, is left as it is and stored
    // as given.
    Main->move(-120, 700);
    Main->resize(520, 380);
    EXPECT_EQ(Main->pos(), QPoint(-120, 700));
    Exit();
    EXPECT_EQ(Setting("FormPosition", "Left"), "-120");
    EXPECT_EQ(Setting("FormPosition", "Top"), "700");
    EXPECT_EQ(Setting("FormPosition", "Width"), "520");
    EXPECT_EQ(Setting("FormPosition", "Height"), "380");
}

} // namespace
