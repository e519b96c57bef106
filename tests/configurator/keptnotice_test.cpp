// The main window tells the user of the old content that saves in place of the list it opens
// kept and did not remove, each time it opens that list, and drops without a word a copy that
// holds what the list holds.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "keptcopies.h"
#include "mainfixture.h"

namespace {

namespace fs = std::filesystem;

const char *const KeptOne = "A save of this list did not finish, so the list may be incomplete.  "
                            "The list as it was before that save is kept in";
const char *const BackFromOne = "To go back to it, copy that file over the list.  This notice "
                                "comes each time the list is opened until that file is deleted.";

class KeptNoticeTest : public MainFixture {
protected:
    // State, StateHome and Kept are built in the order they are declared, so State exists before
    // the other two use it. StateHome points XDG_STATE_HOME at State for as long as the fixture
    // lives, and the kept copies are then looked for in State/Tolbrane.
    fs::path State = Dir.Path() / "state";
    testutil::ScopedEnv StateHome{"XDG_STATE_HOME", State.string()};
    fs::path Kept = State / "Tolbrane";
    std::string List = Dir.File("party.EVT");

    void SetUp() override {
        MainFixture::SetUp();
        // The list holds one anniversary, June 1 "Now", so each successful opening shows the
        // single line "1 - Now  ".
        testutil::WriteListFile(List, {{6, 1, "Now"}});
        fs::create_directories(Kept);
        // replace sets the folder to owner read, write and search only, whatever mode
        // create_directories gave it.
        fs::permissions(Kept, fs::perms::owner_all, fs::perm_options::replace);
    }

    // The copy that an unfinished save of File left, holding Content.
    fs::path Leave(const std::string &File, const std::string &Content, int Number = 1) {
        // Number tells apart several copies of the same list; the notice names them in the order
        // of these numbers.
        const fs::path Copy = Kept / testutil::KeptCopyName(File, Number);
        testutil::WriteFile(Copy, Content);
        return Copy;
    }
    // A new main window, started with Arguments and Last as the list used last.
    void Start(const QStringList &Arguments, const std::string &Last) {
        // The old window goes before the setting is written, so the new window's Create reads Last
        // as the list used last; Start may run several times in one test.
        Destroy();
        WriteSetting("Startup", "LoadFile", Last);
        Create(Arguments);
    }
};

TEST_F(KeptNoticeTest, EachWayOfOpeningTheListTellsOfItsCopyEachTime) {
    const fs::path Copy = Leave(List, "[June]\r\nNumberOfItems=1\r\n1=A\r\n");
    // The notice for one copy is the list's path, KeptOne, the copy's path and BackFromOne, each
    // pair separated by a blank line.
    const QString Expected = QString::fromStdString(List) + "\n\n" + KeptOne + "\n\n" +
                             QString::fromStdString(Copy.string()) + "\n\n" + BackFromOne;
    struct Way {
        const char *What;
        std::function<void()> Before, Open;
    };
    // Started without a list, or opening it at start-up, when the window shows.
    const auto Empty = [this] {
        Start({}, "");
        Show();
    };
    // Opening at start-up must hold the notice back until Show; a message seen between Start and
    // Show fails the check.
    const auto AtStartUp = [this](const QStringList &Arguments, const std::string &Last) {
        Start(Arguments, Last);
        EXPECT_TRUE(Messages().empty()) << "a notice before the window is there";
        Show();
    };
    // The first two ways start an empty window in Before and open the list afterwards; the last
    // two open it inside Start itself, so their Before does nothing.
    const Way Ways[] = {
        {"File > Open", Empty,
         [&] {
             ui::testing::QueueFileAnswer(QString::fromStdString(List));
             Main->mnuFOpen->trigger();
         }},
        {"a drop", Empty, [&] { Drop({QString::fromStdString(List)}); }},
        {"the command line", [] {}, [&] { AtStartUp({QString::fromStdString(List)}, ""); }},
        {"the list used last", [] {}, [&] { AtStartUp({}, List); }},
    };
    for (const Way &W : Ways) {
        SCOPED_TRACE(W.What);
        W.Before();
        // Each way opens the list twice, so the notice must come on the second opening too and the
        // copy must still be there afterwards.
        for (int Time = 1; Time <= 2; ++Time) {
            ui::testing::Reset();
            // The answer is queued before opening because the notice is modal and takes the queued
            // answer when it shows.
            ui::testing::QueueAnswer(ui::mrOk);
            W.Open();
            ASSERT_EQ(Messages().size(), 1u) << "opening " << Time;
            EXPECT_EQ(Messages()[0].Text, Expected);
            EXPECT_EQ(Messages()[0].Title, "Warning");
            EXPECT_EQ(Messages()[0].Buttons, ui::mbOK);
            EXPECT_EQ(Beeps(), std::vector<unsigned>{64});
            EXPECT_EQ(Main->lstEvents->Line(0), "1 - Now  ");
            // Activating the window again must not repeat the notice, so it is tied to opening the
            // list and not to the window's activation.
            ActivateAgain();
            EXPECT_EQ(Messages().size(), 1u) << "told again without opening the list again";
        }
        EXPECT_TRUE(fs::exists(Copy));
    }
}

TEST_F(KeptNoticeTest, ACopyThatHoldsTheListGoesWithoutAWordAndOnlyTheListsOwnAreTold) {
    // Same holds exactly what the list holds and must be removed without a word. Older differs
    // from the list and must be told. Others is kept for the name List + ".2", so it must be
    // neither told nor touched.
    const fs::path Same = Leave(List, testutil::ReadFile(List));
    const fs::path Older = Leave(List, "[June]\r\nNumberOfItems=0\r\n", 2);
    const fs::path Others = Leave(List + ".2", "[June]\r\nNumberOfItems=0\r\n");
    Start({}, List);
    ui::testing::QueueAnswer(ui::mrOk);
    Show();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, QString::fromStdString(List) + "\n\n" + KeptOne + "\n\n" +
                                      QString::fromStdString(Older.string()) + "\n\n" +
                                      BackFromOne);
    EXPECT_FALSE(fs::exists(Same));
    EXPECT_TRUE(fs::exists(Older));
    EXPECT_TRUE(fs::exists(Others));

    // With Older gone, the copies left for the list are only copies equal to it, so the drop gives
    // no notice and deletes copy 3 as well.
    fs::remove(Older);
    ui::testing::Reset();
    Leave(List, testutil::ReadFile(List), 3);
    Drop({QString::fromStdString(List)});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(testutil::Entries(Kept), std::set<std::string>{Others.filename().string()});
}

// With two copies the wording turns plural and the paths follow one per line, in the order of
// their numbers.
TEST_F(KeptNoticeTest, SeveralCopiesAreToldInOneNoticeInTheirOrder) {
    const fs::path First = Leave(List, "[June]\r\nNumberOfItems=0\r\n");
    const fs::path Second = Leave(List, "[July]\r\nNumberOfItems=0\r\n", 2);
    Start({}, "");
    Show();
    ui::testing::QueueAnswer(ui::mrOk);
    Drop({QString::fromStdString(List)});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              QString::fromStdString(List) +
                  "\n\nSaves of this list did not finish, so the list may be incomplete.  The "
                  "list as it was before each of them is kept in\n\n" +
                  QString::fromStdString(First.string()) + "\n" +
                  QString::fromStdString(Second.string()) +
                  "\n\nTo go back to one of them, copy its file over the list.  This notice "
                  "comes each time the list is opened until those files are deleted.");
}

} // namespace
