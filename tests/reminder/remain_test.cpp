/*
 * Drives the reminder window under the offscreen platform and checks what it shows and how it
 * behaves. Each test fixes today, fills the global EventsList that SetUp allocates, and writes a
 * settings file with the counts of earlier and later anniversaries. Only then does it build a
 * fresh TfrmMain through Show, which returns the list's lines. Table-driven suites check line text
 * and the days label, long lists and texts check that nothing is repeated or cut, and single tests
 * check fonts, colours, geometry, focus, the help file lookup and the countdown that activation
 * starts and a second resize stops.
 */
#include "reminder/remain.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/inifile.h"
#include "reminder/cmdline.h"
#include "reminder/startup.h"
#include "remindertest.h"
#include "sandbox.h"
#include "ui/help.h"

namespace {

using kisworth::TfrmMain;
using remindertest::At;
using remindertest::TAnniversary;

// A loaded list, the settings the window reads and a fixed today; the window is made per test.
class WindowTest : public ::testing::Test {
protected:
    // Every test gets a fresh list; Show adds the case's anniversaries to it before the window is
    // made.
    void SetUp() override { EventsList = new TEventsList; }

    void Settings(int Prior, int Next) {
        testutil::WriteFile(Dir.File("TOLBRANE.INI"),
                            "[Kisworth]\nPriorEvents=" + std::to_string(Prior) +
                                "\nNextEvents=" + std::to_string(Next) + "\n");
        // The file is read after it is written, so the window made next takes these counts.
        kisworth::OpenSettingsFile();
    }

    // Shows the window for Today with the given list and counts; returns its lines.
    QStringList Show(TDateTime Today, const std::vector<TAnniversary> &Items, int Prior = 0,
                     int Next = 0, int32_t CloseInterval = -1) {
        // Today is fixed before the window exists, so its choice of lines uses the test's date.
        Dateutil::SetNowForTest(Today);
        testutil::AddAnniversaries(*EventsList, Items);
        Settings(Prior, Next);
        // Assigning destroys any window that an earlier Show made in the same test.
        Form = std::make_unique<TfrmMain>();
        // The interval is set between construction and show; -1 means no countdown, as the
        // NoInterval case expects.
        Form->FCloseInterval = CloseInterval;
        Form->show();
        QStringList Lines;
        for (int I = 0; I < Form->lstEvents->count(); ++I)
            Lines << Form->lstEvents->item(I)->text();
        return Lines;
    }

    // Qt's own waiting macros report to Qt's test log, which these tests do not read.
    static bool WaitFor(const std::function<bool()> &Condition) {
        // Events are processed for up to 3000 ms, and the bool goes back to the caller's gtest
        // expectation.
        return QTest::qWaitFor(Condition, 3000);
    }

    void Activate(QWidget *W) {
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    }

    // Members are built in this order because the sandbox needs the folder. Form, declared last,
    // is destroyed first, before the startup state, sandbox and folder are torn down.
    testutil::TempDir Dir;
    testutil::TSandbox Sandbox{Dir, "Kisworth"};
    remindertest::TStartupState Startup;
    std::unique_ptr<TfrmMain> Form;
};

struct TLinesCase {
    const char *Name;
    TDateTime Today;
    int Prior;
    int Next;
    std::vector<TAnniversary> Items;
    QStringList Lines;
    QString DaysToGo;
};

const std::vector<TAnniversary> Spring = {
    {3, 10, "Anna", 1980}, {3, 20, "Ben"}, {4, 5, "Carl", 2001}, {5, 1, "Dora"}};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TLinesCase &C, std::ostream *Out) {
    *Out << C.Name;
}

// A line is the mark ("* " on the next date, two spaces otherwise), the day right-aligned in two
// places, the month left-aligned in nine, " - ", the text and any age. Unlike the chooser's
// output, earlier and later lines look alike here.
const TLinesCase LinesCases[] = {
    {"OnlyTheNextDateByDefault", At(2024, 3, 1), 0, 0, Spring, {"* 10 March     - Anna (44)"}, "9"},
    {"NegativeCountsAreNone", At(2024, 3, 1), -3, -2, Spring, {"* 10 March     - Anna (44)"}, "9"},
    {"ThreeOnTheNextDateThenTwoLater",
     At(2024, 6, 1),
     0,
     2,
     {{6, 7, "One"}, {6, 7, "Two"}, {6, 7, "Three"}, {6, 9, "Four"}, {7, 1, "Five"}, {8, 2, "Six"}},
     {"*  7 June      - One", "*  7 June      - Two", "*  7 June      - Three",
      "   9 June      - Four", "   1 July      - Five"},
     "6"},
    {"EveryAnniversaryOnOneDate",
     At(2024, 6, 1),
     2,
     2,
     {{6, 7, "One"}, {6, 7, "Two"}},
     {"*  7 June      - One", "*  7 June      - Two"},
     "6"},
    {"SharedCountsListEachOnce",
     At(2024, 6, 1),
     3,
     3,
     {{1, 4, "Jan"}, {3, 8, "Mar"}, {6, 7, "Next"}, {9, 2, "Sep"}},
     {"   4 January   - Jan", "   8 March     - Mar", "*  7 June      - Next",
      "   2 September - Sep"},
     "6"},
    {"EarlierAcrossNewYearTakesLastYearsAge",
     At(2024, 1, 5),
     1,
     0,
     {{12, 20, "Party", 2000}, {1, 10, "Feast", 2000}},
     {"  20 December  - Party (23)", "* 10 January   - Feast (24)"},
     "5"},
    {"LaterAcrossYearEndTakesNextYearsAge",
     At(2024, 12, 20),
     0,
     1,
     {{12, 25, "Party", 2000}, {1, 3, "Feast", 2000}},
     {"* 25 December  - Party (24)", "   3 January   - Feast (25)"},
     "5"},
    {"TodaysAnniversaryIsZeroDaysAway",
     At(2024, 3, 10),
     0,
     0,
     Spring,
     {"* 10 March     - Anna (44)"},
     "0"},
    {"AgeZeroAndNegative",
     At(2024, 3, 1),
     0,
     1,
     {{3, 10, "Born", 2024}, {3, 12, "Planned", 2030}},
     {"* 10 March     - Born (0)", "  12 March     - Planned (-6)"},
     "9"},
    {"LeapDayFallsOnThe28thInACommonYear",
     At(2025, 2, 20),
     1,
     1,
     {{1, 2, "Before"}, {2, 28, "Eve"}, {2, 29, "Leap", 2000}, {3, 1, "After"}},
     {"   2 January   - Before", "* 28 February  - Eve", "* 29 February  - Leap (25)",
      "   1 March     - After"},
     "8"},
    {"LeapDayInALeapYearIsItsOwnDate",
     At(2024, 2, 20),
     0,
     1,
     {{2, 28, "Eve"}, {2, 29, "Leap", 2000}},
     {"* 28 February  - Eve", "  29 February  - Leap (24)"},
     "8"},
    {"DaysTheMonthLacks",
     At(2024, 4, 29),
     1,
     1,
     {{4, 30, "Thirty"}, {4, 31, "Hand-edited"}, {5, 0, "Zero"}, {5, 1, "May Day"}},
     {"   1 May       - May Day", "* 30 April     - Thirty", "* 31 April     - Hand-edited",
      "   0 May       - Zero"},
     "1"},
    {"DayZeroIsTheFirstsAnniversary",
     At(2024, 5, 1),
     1,
     1,
     {{4, 30, "Thirty"}, {5, 0, "Zero", 2000}, {5, 1, "May Day"}, {5, 2, "Second"}},
     {"  30 April     - Thirty", "*  0 May       - Zero (24)", "*  1 May       - May Day",
      "   2 May       - Second"},
     "0"},
};

class WindowLines : public WindowTest, public ::testing::WithParamInterface<TLinesCase> {};

TEST_P(WindowLines, ListEarlierNextAndLaterInCalendarOrder) {
    const TLinesCase &C = GetParam();
    EXPECT_EQ(Show(C.Today, C.Items, C.Prior, C.Next), C.Lines);
    // The number goes in its own label, while the sentence keeps a run of spaces for it.
    EXPECT_EQ(Form->lblDaysToGo->text(), C.DaysToGo);
    EXPECT_TRUE(Form->lblDaysToGo->isVisible());
    EXPECT_EQ(Form->Label3->text(), "There are          days to your next anniversary");
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowLines, ::testing::ValuesIn(LinesCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Long lists: the walks around the next date take each anniversary once.
struct TLongListCase {
    const char *Name;
    // Anniversaries per day, on days 2 to 29 of every month, or all on 2 June.
    int PerDay;
    bool OneDay;
};

void PrintTo(const TLongListCase &C, std::ostream *Out) {
    *Out << C.Name;
}

class WindowLongLists : public WindowTest, public ::testing::WithParamInterface<TLongListCase> {};

// E.g. ("  ", 5, 29, 0) gives "  29 May       - m5d29n0": arg(Day, 2) pads on the left and
// arg(Name, -9) pads on the right.
QString LongListLine(const char *Mark, int Month, int Day, int K) {
    const char *const Names[] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
    return QStringLiteral("%1%2 %3 - m%4d%5n%6")
        .arg(Mark)
        .arg(Day, 2)
        .arg(QString(Names[Month - 1]), -9)
        .arg(Month)
        .arg(Day)
        .arg(K);
}

TEST_P(WindowLongLists, ListEachAroundTheNextDateOnce) {
    const TLongListCase &C = GetParam();
    std::vector<TAnniversary> Items;
    // Spread over the year there are 12 months × 28 days × 298 = 100128 items; on one day there
    // are 100000, all on 2 June.
    for (int Month = 1; Month <= 12; ++Month)
        for (int Day = 2; Day <= 29; ++Day)
            if (!C.OneDay || (Month == 6 && Day == 2))
                for (int K = 0; K < C.PerDay; ++K)
                    Items.push_back({Month, Day,
                                     "m" + std::to_string(Month) + "d" + std::to_string(Day) + "n" +
                                         std::to_string(K)});
    ASSERT_GE(Items.size(), 100000u);
    QStringList Expected;
    // Today is 1 June and nothing falls on 30 May, 31 May or 1 June, so 2 June is next, one day
    // away. The three earlier lines are the last three added on 29 May, and the three later lines
    // are the first three on 3 June.
    if (!C.OneDay)
        for (int K = C.PerDay - 3; K < C.PerDay; ++K)
            Expected << LongListLine("  ", 5, 29, K);
    for (int K = 0; K < C.PerDay; ++K)
        Expected << LongListLine("* ", 6, 2, K);
    if (!C.OneDay)
        for (int K = 0; K < 3; ++K)
            Expected << LongListLine("  ", 6, 3, K);
    EXPECT_EQ(Show(At(2024, 6, 1), Items, 3, 3), Expected);
    EXPECT_EQ(Form->lblDaysToGo->text(), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowLongLists,
                         ::testing::Values(TLongListCase{"SpreadOverTheYear", 298, false},
                                           TLongListCase{"AllOnTheNextDate", 100000, true}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// A text far longer than its line is held whole and drawn as the start that fits.
TEST_F(WindowTest, ALongTextLooksLikeItsStartAndStaysWhole) {
    // The text is over a megabyte long, mixing ASCII with multi-byte UTF-8 characters.
    std::string Text;
    while (Text.size() < 1000000)
        Text += "Lorem ipsum dolor sit amet, \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\x82 ";
    const auto Drawn = [&](const std::string &Shown) {
        // Each drawing starts over: the old window goes, the startup state is released, and a new
        // empty list replaces the old one before Show.
        Form.reset();
        kisworth::ReleaseStartup();
        EventsList = new TEventsList;
        const QStringList Lines = Show(At(2024, 6, 1), {{6, 7, Shown, 2000}});
        EXPECT_EQ(Lines, QStringList("*  7 June      - " + QString::fromUtf8(Shown) + " (24)"));
        // The item holds the whole text; only the pixels are compared next.
        return Form->lstEvents->viewport()->grab().toImage();
    };
    const QImage Whole = Drawn(Text);
    // Still wider than the window, but short enough for any drawing to take whole.
    EXPECT_EQ(Whole, Drawn(Text.substr(0, 300)));
}

TEST_F(WindowTest, EmptyListShowsNoEventsAndNoDays) {
    // There are no lines, the sentence changes, and the number label is hidden.
    EXPECT_TRUE(Show(At(2024, 3, 1), {}, 2, 2).isEmpty());
    EXPECT_EQ(Form->Label3->text(), "There are no events to show");
    EXPECT_FALSE(Form->lblDaysToGo->isVisible());
}

TEST_F(WindowTest, CaptionFontsPlaceFocusAndEscape) {
    Show(At(2024, 3, 1), Spring);
    EXPECT_EQ(Form->windowTitle(), "Forthcoming Anniversaries");
    // A 12-pixel bold fixed-pitch font keeps the padded columns aligned.
    EXPECT_EQ(Form->lstEvents->font().pixelSize(), 12);
    EXPECT_TRUE(Form->lstEvents->font().bold());
    EXPECT_EQ(QFontInfo(Form->lstEvents->font()).fixedPitch(), true);
    const QPoint ScreenCentre = Form->screen()->availableGeometry().center();
    // The window is centred on the screen's available area to within 4 pixels of Manhattan
    // distance.
    EXPECT_LE((Form->frameGeometry().center() - ScreenCentre).manhattanLength(), 4);
    Activate(Form.get());
    EXPECT_EQ(QApplication::focusWidget(), Form->btnOK);
    // The bottom panel's button, then the list, then round again.
    for (QWidget *Next :
         {static_cast<QWidget *>(Form->lstEvents), static_cast<QWidget *>(Form->btnOK)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next);
    }
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(WindowTest, OkClosesTheWindow) {
    Show(At(2024, 3, 1), Spring);
    QSignalSpy Closed(Form.get(), &TfrmMain::Closed);
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
    EXPECT_EQ(Closed.count(), 1);
    EXPECT_FALSE(Form->isVisible());
}

// What ink one line's band holds: red letters, black (grey when smoothed) letters.
struct TInk {
    bool Red = false;
    bool Black = false;
};

// A pixel counts as red when its red channel beats the larger of green and blue by more than 60,
// e.g. (200, 30, 30). Otherwise it counts as black when every channel is under 100, so smoothed
// grey edges such as (90, 90, 90) count too.
TInk InkOf(const QImage &Image, const QRect &Band) {
    TInk Ink;
    for (int Y = Band.top(); Y <= Band.bottom(); ++Y)
        for (int X = Band.left(); X <= Band.right(); ++X) {
            const QColor C = Image.pixelColor(X, Y);
            if (C.red() - std::max(C.green(), C.blue()) > 60)
                Ink.Red = true;
            else if (std::max({C.red(), C.green(), C.blue()}) < 100)
                Ink.Black = true;
        }
    return Ink;
}

TEST_F(WindowTest, NextLinesAreRedOthersBlackOnWhiteSelectionHidden) {
    // With one earlier and one later line, row 0 is the earlier one, row 1 the next date's, and
    // row 2 the later one, so row 1 alone must be red.
    Show(At(2024, 3, 1), Spring, 1, 1);
    ASSERT_EQ(Form->lstEvents->count(), 3);
    Form->lstEvents->setCurrentRow(0);
    // Selecting row 0 must not paint a selection colour, which is checked at each band's right
    // edge below.
    Form->lstEvents->item(0)->setSelected(true);
    const QImage Image = Form->lstEvents->viewport()->grab().toImage();
    for (int Row = 0; Row < 3; ++Row) {
        const QRect Band = Form->lstEvents->visualItemRect(Form->lstEvents->item(Row));
        EXPECT_EQ(Band.height(), 16);
        const TInk Ink = InkOf(Image, Band);
        SCOPED_TRACE(Row);
        EXPECT_EQ(Ink.Red, Row == 1);
        EXPECT_EQ(Ink.Black, Row != 1);
        // The selected first line keeps the white background too.
        EXPECT_EQ(Image.pixelColor(Band.right() - 1, Band.center().y()), QColor(Qt::white));
    }
}

TEST_F(WindowTest, SnapsToTheSmallestSizeAndKeepsOkCentred) {
    Show(At(2024, 3, 1), Spring);
    for (const QSize Asked : {QSize(100, 80), QSize(700, 400), QSize(351, 251)}) {
        // Frame is the border's size, the outer size minus the inner one, measured before each
        // resize.
        const QSize Frame = Form->frameGeometry().size() - Form->size();
        Form->resize(Asked);
        // The outer size is held at no less than 350 × 250. Asking for 100 × 80 snaps up to it,
        // while 700 × 400 and 351 × 251 keep the asked size plus the border.
        const QSize Expected = (Asked + Frame).expandedTo(QSize(350, 250));
        EXPECT_TRUE(WaitFor([&] { return Form->frameGeometry().size() == Expected; }))
            << "asked " << Asked.width() << "x" << Asked.height() << ", outer "
            << Form->frameGeometry().width() << "x" << Form->frameGeometry().height();
        // The summary panel fills the bottom edge at full width, with OK centred to within a
        // pixel.
        EXPECT_EQ(Form->pnlSummary->width(), Form->width());
        EXPECT_EQ(Form->pnlSummary->y() + Form->pnlSummary->height(), Form->height());
        EXPECT_LE(std::abs(Form->btnOK->geometry().center().x() - Form->pnlSummary->width() / 2),
                  1);
        EXPECT_EQ(Form->Label3->width(), Form->Panel1->width());
    }
}

TEST_F(WindowTest, DaysNumberSitsInTheGapOfTheSentence) {
    Show(At(2024, 3, 1), Spring);
    for (const int Width : {558, 900}) {
        Form->resize(Width, Form->height());
        ASSERT_TRUE(WaitFor([&] { return Form->width() == Width; }));
        const QFontMetrics Sentence(Form->Label3->font());
        const QString Text = Form->Label3->text();
        // The sentence is drawn centred in Label3, so its left edge sits half the spare width in.
        const int TextLeft = (Form->Label3->width() - Sentence.horizontalAdvance(Text)) / 2;
        const int AreEnds = TextLeft + Sentence.horizontalAdvance("There are");
        const int DaysStarts = TextLeft + Sentence.horizontalAdvance("There are          ");
        const QRect Number = Form->lblDaysToGo->geometry();
        EXPECT_GT(Number.left(), AreEnds);
        EXPECT_LT(Number.right(), DaysStarts);
        // The label must be wide enough for a three-digit count.
        EXPECT_LE(QFontMetrics(Form->lblDaysToGo->font()).horizontalAdvance("365"), Number.width());
    }
}

class Countdown : public WindowTest {};

TEST_F(Countdown, ActivationStartsAFullInterval) {
    Show(At(2024, 3, 1), Spring, 0, 0, 60000);
    // Showing alone does not start the countdown; activation does, with the full interval.
    EXPECT_FALSE(Form->tmrTimer->isActive());
    Activate(Form.get());
    EXPECT_TRUE(Form->tmrTimer->isActive());
    EXPECT_EQ(Form->tmrTimer->interval(), 60000);
}

// Activation names the help file beside the program in whatever case it is spelled, or none:
// the desktop is then asked for no file at all.
class HelpFile : public WindowTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(HelpFile, IsTheOneBesideTheProgramOrNone) {
    const std::string Spelled = GetParam();
    if (!Spelled.empty())
        testutil::WriteFile(Dir.File(Spelled), "help");
    // A help file in the working folder is a decoy: only the one beside the program may be named.
    std::filesystem::create_directory(Dir.File("elsewhere"));
    testutil::WriteFile(Dir.File("elsewhere/TOLBRANE.HLP"), "not this one");
    std::filesystem::current_path(Dir.File("elsewhere"));
    Show(At(2024, 3, 1), Spring);
    Activate(Form.get());
    // With no file, the name is empty and HelpFinder makes no request.
    const std::string Expected = Spelled.empty() ? std::string() : Dir.File(Spelled);
    EXPECT_EQ(ui::HelpFile(), Expected);
    ui::HelpFinder();
    const auto &Requests = ui::testing::HelpRequests();
    EXPECT_EQ(Requests.size(), Spelled.empty() ? 0u : 1u);
    for (const auto &Request : Requests)
        EXPECT_EQ(Request.FileName, Expected);
}

const char *const HelpCaseNames[] = {"Missing", "InCapitals", "InMixedCase"};

// Case names come from HelpCaseNames by index, in the order of these values.
INSTANTIATE_TEST_SUITE_P(Spellings, HelpFile, ::testing::Values("", "TOLBRANE.HLP", "Tolbrane.hlp"),
                         [](const auto &Info) { return std::string(HelpCaseNames[Info.index]); });

TEST_F(Countdown, FirstResizeAfterActivationKeepsItTheSecondStopsIt) {
    Show(At(2024, 3, 1), Spring, 0, 0, 60000);
    Activate(Form.get());
    // The first resize after activation leaves the countdown running; the second stops it.
    Form->resize(600, 320);
    ASSERT_TRUE(WaitFor([&] { return Form->width() == 600; }));
    EXPECT_TRUE(Form->tmrTimer->isActive());
    Form->resize(620, 330);
    ASSERT_TRUE(WaitFor([&] { return Form->width() == 620; }));
    EXPECT_FALSE(Form->tmrTimer->isActive());

    // Coming back to the window starts a new full countdown.
    QWidget Other;
    Other.show();
    Activate(&Other);
    Activate(Form.get());
    EXPECT_TRUE(Form->tmrTimer->isActive());
    // More than 59 of the 60 seconds remain, so the restart gave a full interval.
    EXPECT_GT(Form->tmrTimer->remainingTime(), 59000);
}

TEST_F(Countdown, ReactivationKeepsARunningCountdown) {
    Show(At(2024, 3, 1), Spring, 0, 0, 60000);
    Activate(Form.get());
    ASSERT_TRUE(Form->tmrTimer->isActive());
    const int Started = Form->tmrTimer->remainingTime();
    // Some of the countdown runs: the wait ends on a timer of its own, however slow the machine.
    QEventLoop Loop;
    // A precise timer is used because a coarse one may fire slightly early and break the Started -
    // 700 bound.
    QTimer::singleShot(700, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
    Loop.exec();
    QWidget Other;
    Other.show();
    Activate(&Other);
    Activate(Form.get());
    EXPECT_TRUE(Form->tmrTimer->isActive());
    EXPECT_LE(Form->tmrTimer->remainingTime(), Started - 700);
}

TEST_F(Countdown, RunningOutClosesTheWindow) {
    // A 200 ms interval runs out well within the 3-second wait.
    Show(At(2024, 3, 1), Spring, 0, 0, 200);
    QSignalSpy Closed(Form.get(), &TfrmMain::Closed);
    Activate(Form.get());
    EXPECT_TRUE(WaitFor([&] { return Closed.count() == 1; }));
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->tmrTimer->isActive());
}

struct TNoCountdownCase {
    const char *Name;
    std::vector<std::string> Args;
    int32_t Interval;
    bool Runs;
};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TNoCountdownCase &C, std::ostream *Out) {
    *Out << C.Name;
}

// Only exactly "-F" on its own stops the countdown; lower case or a second argument do not. An
// interval of -1, 0 or below also gives no countdown.
const TNoCountdownCase NoCountdownCases[] = {
    {"ForceSwitch", {"-F"}, 5000, false},
    {"LowerCaseSwitchCounts", {"-f"}, 5000, true},
    {"SwitchWithSecondArgumentCounts", {"-F", "x"}, 5000, true},
    {"NoInterval", {}, -1, false},
    {"ZeroInterval", {}, 0, false},
    {"NegativeInterval", {}, -2000, false},
};

class CountdownSwitch : public WindowTest,
                        public ::testing::WithParamInterface<TNoCountdownCase> {};

TEST_P(CountdownSwitch, DecidesWhetherActivationStartsIt) {
    // The command line is set before Show, so the window sees it whenever it reads it.
    kisworth::SetCommandLine(GetParam().Args);
    Show(At(2024, 3, 1), Spring, 0, 0, GetParam().Interval);
    Activate(Form.get());
    EXPECT_EQ(Form->tmrTimer->isActive(), GetParam().Runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountdownSwitch, ::testing::ValuesIn(NoCountdownCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(WindowTest, PictureOfATypicalList) {
    Show(At(2024, 3, 1),
         {{1, 14, "Grandma Rose", 1931},
          {2, 27, "Office outing"},
          {3, 4, "Wedding anniversary", 1998},
          {3, 4, "Tom and Lisa's engagement"},
          {3, 19, "Sam", 2015},
          {4, 2, "Dentist"},
          {9, 30, "Holiday starts"}},
         2, 3);
    Activate(Form.get());
    // Today is 3/1, so the two anniversaries on 3/4 are next, with two earlier and three later;
    // all seven are listed, and the picture is saved in the build folder to be looked at.
    const QString Path = QStringLiteral(BUILD_DIR) + "/kisworth-window.png";
    ASSERT_TRUE(Form->grab().save(Path));
    EXPECT_EQ(Form->lstEvents->count(), 7);
}

} // namespace
