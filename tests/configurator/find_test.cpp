/*
 * Drives Search > Find and Find Next through the main window, checking which month and row each
 * search selects and which messages it raises. FindTest starts the program with a list, fills the
 * modal Find dialog as a user would, presses keys on the reactivated main window, and edits the
 * selected day through the add/edit dialog. Each search expected to fail needs an OK answer queued
 * first with Answer. ExpectOnlyMessage checks and then clears the recorded messages and beeps, so
 * each later check sees only new ones. The cases cover options, blank text, hand-chosen months,
 * cancel, deleting, editing and replacing the list.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "configurator/aeevent.h"
#include "configurator/dofind.h"
#include "configurator/find.h"
#include "focus.h"
#include "programfixture.h"
#include "ui/spinedit.h"

namespace {

using tolbrane::frmAEEvent;
using tolbrane::frmFind;
using tolbrane::frmMain;

// Texts of the three error messages a search can raise, compared exactly.
const char *const NothingMatches = "There are no anniversaries that match your search.";
const char *const NothingMore = "There are no more anniversaries that match your search.";
const char *const NoText = "You have not entered a text to search for.";

// March holds a match before the ones that tests delete or pass.
const std::vector<TAnniversary> Sample = {
    {1, 3, "Ann's wedding"},  {1, 10, "Dinner with Bob"},
    {3, 1, "Ann A"},          {3, 2, "Annual dinner"},
    {3, 5, "Ann B"},          {3, 9, "Ann C"},
    {6, 1, "Bob's birthday"}, {12, 24, "Ann at Christmas"},
};

class FindTest : public ProgramFixture {
protected:
    // With Sample, whole-word Ann matches January row 0, March rows 0, 2 and 3, and December row
    // 0; plain ann also matches Annual dinner at March row 1.
    void Start(const std::vector<TAnniversary> &Items = Sample) {
        StartWithList(Items);
        CreateForms();
        ShowMain();
    }

    static void SetChecked(QCheckBox *Box, bool Checked) {
        // Clicks only when the state differs, so the helper sets the box rather than toggling it;
        // the click lands on the box at x=4.
        if (Box->isChecked() != Checked)
            QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(4, Box->height() / 2));
    }

    // Search > Find... with Text typed over the whole field and the options set, then OK.
    static void Find(const QString &Text, bool MatchCase = false, bool WholeWords = false) {
        WhenModal(frmFind, [=] {
            // Ctrl+A then Delete empties the field, so Text replaces whatever the previous search
            // left.
            QTest::keyClick(frmFind->cboSearchString, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(frmFind->cboSearchString, Qt::Key_Delete);
            QTest::keyClicks(frmFind->cboSearchString, Text);
            SetChecked(frmFind->chkMatchCase, MatchCase);
            SetChecked(frmFind->chkWholeWords, WholeWords);
            QTest::mouseClick(frmFind->btnOK, Qt::LeftButton);
        });
        frmMain->mnuSFind->trigger();
    }
    static void FindNext() { frmMain->mnuSFindNext->trigger(); }

    // A key on the main window, active again as it is after a dialog closed.
    static void PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
        // The main window is activated and focused first, so the key reaches it rather than a
        // window that closed.
        frmMain->activateWindow();
        ASSERT_TRUE(testutil::WaitForFocus(frmMain));
        QTest::keyClick(frmMain, Key, Modifiers);
    }

    // Edit as the user does it: the selected row's day typed over the whole field, then OK.
    static void EditSelectedDay(int Day) {
        WhenModal(frmAEEvent, [Day] {
            frmAEEvent->spedDayNumber->setFocus();
            frmAEEvent->spedDayNumber->selectAll();
            QTest::keyClicks(frmAEEvent->spedDayNumber, QString::number(Day));
            QTest::mouseClick(frmAEEvent->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(frmMain->btnEdit, Qt::LeftButton);
    }

    static QString SelectedLine() {
        const int Row = frmMain->lstEvents->ItemIndex();
        // An index below 0 means no row is selected, which gives an empty string.
        return Row < 0 ? QString() : frmMain->lstEvents->Line(Row);
    }

    // One error message with an OK button after the asterisk sound, and nothing else.
    void ExpectOnlyMessage(const char *Text) {
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, Text);
        EXPECT_EQ(Messages()[0].Title, "Error");
        EXPECT_EQ(Messages()[0].Type, ui::TMsgDlgType::mtError);
        EXPECT_EQ(Messages()[0].Buttons, ui::mbOK);
        EXPECT_EQ(Beeps(), std::vector<unsigned>{64});
        // Clearing here lets the next expectation start with no messages or beeps.
        ui::testing::Reset();
    }
    void ExpectNoMessage() {
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(Beeps().empty());
    }
    static void Answer() { ui::testing::QueueAnswer(ui::mrOk); }
};

TEST_F(FindTest, FindAndFindNextWalkTheMonthsInRowOrder) {
    Start();
    // View gives the shown month and the selected row: June with nothing selected at start.
    EXPECT_EQ(View(), std::make_pair(6, -1));
    EXPECT_FALSE(frmMain->mnuSFindNext->isEnabled());
    EXPECT_FALSE(frmMain->btnEdit->isEnabled());

    Find("ann");
    EXPECT_EQ(View(), std::make_pair(1, 0));
    EXPECT_EQ(SelectedLine(), "3 - Ann's wedding  ");
    EXPECT_TRUE(frmMain->mnuSFindNext->isEnabled());
    EXPECT_TRUE(frmMain->btnEdit->isEnabled());
    EXPECT_TRUE(frmMain->mnuEDelete->isEnabled());
    EXPECT_TRUE(frmMain->January1->isChecked());

    // F3 steps through the remaining plain matches: March rows 0 to 3, then December row 0.
    const std::pair<int, int> Following[] = {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {12, 0}};
    for (const auto &Expected : Following) {
        PressKey(Qt::Key_F3);
        EXPECT_EQ(View(), Expected);
    }
    EXPECT_EQ(SelectedLine(), "24 - Ann at Christmas  ");
    EXPECT_TRUE(frmMain->December1->isChecked());
    ExpectNoMessage();

    // Past the last match each Find Next reports NothingMore and leaves the view alone; the second
    // pass shows it does not wrap to January.
    for (int Pass = 0; Pass < 2; ++Pass) {
        Answer();
        FindNext();
        ExpectOnlyMessage(NothingMore);
        EXPECT_EQ(View(), std::make_pair(12, 0)) << "month and selection stay";
    }

    Find("ann");
    EXPECT_EQ(View(), std::make_pair(1, 0)) << "Find starts at January again";
}

TEST_F(FindTest, OptionsOfTheDialogApply) {
    Start();
    Find("Ann", false, true);
    // Whole words skip Annual dinner at March row 1.
    const std::pair<int, int> WholeWords[] = {{3, 0}, {3, 2}, {3, 3}, {12, 0}};
    EXPECT_EQ(View(), std::make_pair(1, 0));
    for (const auto &Expected : WholeWords) {
        FindNext();
        EXPECT_EQ(View(), Expected) << "\"Annual dinner\" is passed";
    }

    Answer();
    // With match case on, bob finds nothing because every Bob is capitalised, while Bob finds
    // January row 1.
    Find("bob", true);
    ExpectOnlyMessage(NothingMatches);
    Find("Bob", true);
    EXPECT_EQ(View(), std::make_pair(1, 1));
}

TEST_F(FindTest, FindNextIsDisabledUntilTheFirstFind) {
    Start();
    // Before any Find, F3 does nothing: no message and no move.
    PressKey(Qt::Key_F3);
    EXPECT_EQ(View(), std::make_pair(6, -1));
    ExpectNoMessage();

    bool Opened = false;
    WhenModal(frmFind, [&] {
        Opened = true;
        QTest::mouseClick(frmFind->btnCancel, Qt::LeftButton);
    });
    PressKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Opened) << "Ctrl+F opens the dialog";
    EXPECT_FALSE(frmMain->mnuSFindNext->isEnabled()) << "Cancel enables nothing";
}

TEST_F(FindTest, BlankTextIsRefusedAndTheDialogStaysOpen) {
    Start();
    bool StayedOpen = false;
    WhenModal(frmFind, [&] {
        // Three blanks count as no text; the queued answer dismisses the error, and Escape then
        // closes the dialog.
        QTest::keyClicks(frmFind->cboSearchString, "   ");
        Answer();
        QTest::mouseClick(frmFind->btnOK, Qt::LeftButton);
        StayedOpen = frmFind->isVisible();
        EXPECT_EQ(frmFind->focusWidget(), frmFind->cboSearchString);
        EXPECT_EQ(frmFind->cboSearchString->text(), "   ") << "the text is not changed";
        QTest::keyClick(frmFind, Qt::Key_Escape);
    });
    frmMain->mnuSFind->trigger();
    EXPECT_TRUE(StayedOpen);
    ExpectOnlyMessage(NoText);
    EXPECT_FALSE(frmMain->mnuSFindNext->isEnabled());
    EXPECT_EQ(View(), std::make_pair(6, -1));
}

TEST_F(FindTest, BlanksAroundTheTextTakePart) {
    Start({{2, 1, "Ann"}, {3, 1, "Joanne Ann"}, {4, 1, "Tea with Ann today"}});
    // The blanks are kept, so Ann lacks the leading blank and Joanne Ann the trailing one; only
    // April's row matches.
    Find(" Ann ");
    EXPECT_EQ(View(), std::make_pair(4, 0));
}

TEST_F(FindTest, NoMatchLeavesViewAndEnablesFindNext) {
    Start();
    // The selected row 0 stays selected after the failed search, and Find Next is enabled anyway.
    frmMain->lstEvents->SetItemIndex(0);
    Answer();
    Find("zebra");
    ExpectOnlyMessage(NothingMatches);
    EXPECT_EQ(View(), std::make_pair(6, 0));
    EXPECT_TRUE(frmMain->mnuSFindNext->isEnabled());

    Answer();
    FindNext();
    ExpectOnlyMessage(NothingMore);
}

TEST_F(FindTest, EmptyListHasNoMatch) {
    // No list is started, so every month is empty.
    CreateForms();
    ShowMain();
    Answer();
    Find("Ann");
    ExpectOnlyMessage(NothingMatches);
}

TEST_F(FindTest, AHandChosenMonthRestartsTheSearchThere) {
    Start();
    Find("Ann", false, true);
    FindNext();
    FindNext();
    EXPECT_EQ(View(), std::make_pair(3, 2));

    // Button indexes are 0-based: April, then March again; reloading March makes the next Find
    // Next rescan it from its first row.
    QTest::mouseClick(frmMain->rgpMonth->Button(3), Qt::LeftButton);
    QTest::mouseClick(frmMain->rgpMonth->Button(2), Qt::LeftButton);
    FindNext();
    EXPECT_EQ(View(), std::make_pair(3, 0)) << "rows above the last match are searched again";

    // Choosing the month already shown keeps the position, so from row 0 the search goes on to row
    // 2.
    frmMain->March1->trigger();
    FindNext();
    EXPECT_EQ(View(), std::make_pair(3, 2)) << "choosing the shown month changes nothing";

    // Row 3 and December row 0 follow, then NothingMore; choosing March from December restarts the
    // search there.
    FindNext();
    FindNext();
    Answer();
    FindNext();
    ExpectOnlyMessage(NothingMore);
    frmMain->March1->trigger();
    FindNext();
    EXPECT_EQ(View(), std::make_pair(3, 0)) << "a month chosen from the menu starts it again";
    ExpectNoMessage();
}

TEST_F(FindTest, CancelKeepsTextAndOptionsForFindNext) {
    Start();
    Find("Ann");
    EXPECT_EQ(View(), std::make_pair(1, 0));

    QString ShownSelected;
    WhenModal(frmFind, [&] {
        // The dialog keeps Ann, selected whole, so typing Bob replaces it; after Cancel, Find Next
        // searches for Bob from January row 0.
        ShownSelected = frmFind->cboSearchString->selectedText();
        QTest::keyClicks(frmFind->cboSearchString, "Bob");
        QTest::mouseClick(frmFind->btnCancel, Qt::LeftButton);
    });
    frmMain->mnuSFind->trigger();
    EXPECT_EQ(ShownSelected, "Ann") << "the dialog opens with its whole text selected";
    EXPECT_EQ(View(), std::make_pair(1, 0));
    FindNext();
    EXPECT_EQ(View(), std::make_pair(1, 1)) << "Find Next searches for the text left there";
    FindNext();
    EXPECT_EQ(View(), std::make_pair(6, 0));

    WhenModal(frmFind, [] {
        // An emptied text matches nothing, so even after January is chosen again Find Next reports
        // NothingMore.
        frmFind->cboSearchString->clear();
        frmFind->close();
    });
    frmMain->mnuSFind->trigger();
    frmMain->January1->trigger();
    Answer();
    FindNext();
    ExpectOnlyMessage(NothingMore);
}

TEST_F(FindTest, DeletingTheFoundAnniversaryRestartsItsMonth) {
    Start();
    // The whole-word search and two Find Nexts reach Ann B at March row 2.
    Find("Ann", false, true);
    FindNext();
    FindNext();
    ASSERT_EQ(SelectedLine(), "5 - Ann B  ");

    ui::testing::QueueAnswer(ui::mrYes);
    // With Ann B deleted, March has 3 rows, and Find Next rescans it from row 0, Ann A.
    QTest::mouseClick(frmMain->btnDelete, Qt::LeftButton);
    ASSERT_EQ(frmMain->lstEvents->Count(), 3);
    FindNext();
    EXPECT_EQ(View(), std::make_pair(3, 0));
    EXPECT_EQ(SelectedLine(), "1 - Ann A  ");

    // Deleting another anniversary leaves the position alone.
    frmMain->lstEvents->SetItemIndex(1);
    ui::testing::QueueAnswer(ui::mrYes);
    frmMain->btnDeleteClick();
    FindNext();
    EXPECT_EQ(SelectedLine(), "9 - Ann C  ");
}

TEST_F(FindTest, FindNextGoesOnWhereTheEditedAnniversaryWasFound) {
    const struct {
        const char *What;
        int Found; // row selected by Find and the Find Nexts before the edit
        int Day;   // typed over it
        QStringList Then;
    } Cases[] = {
        {"moved to the end", 1, 25, {"10 - xC  ", "20 - xD  ", "25 - xB  "}},
        {"moved past one", 1, 15, {"10 - xC  ", "15 - xB  ", "20 - xD  "}},
        {"a later day in its place", 1, 7, {"10 - xC  ", "20 - xD  "}},
        {"the same day", 1, 5, {"10 - xC  ", "20 - xD  "}},
        {"the day of the one before", 1, 1, {"10 - xC  ", "20 - xD  "}},
        {"moved back past one", 2, 3, {"20 - xD  "}},
        {"the last moved back", 3, 2, {}},
        {"the first moved to the end", 0, 30, {"5 - xB  ", "10 - xC  ", "20 - xD  ", "30 - xA  "}},
    };
    // June holds days 1, 5, 10 and 20. With "moved to the end", xB at row 1 becomes day 25; the
    // search goes on after xB's old place and meets xC, xD and then xB at its new place.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        // The previous case's forms and recorded messages are cleared before the list is started
        // again.
        Forms.reset();
        ui::testing::Reset();
        Start({{6, 1, "xA"}, {6, 5, "xB"}, {6, 10, "xC"}, {6, 20, "xD"}});
        Find("x");
        for (int Step = 0; Step < Case.Found; ++Step)
            FindNext();
        ASSERT_EQ(View(), std::make_pair(6, Case.Found));

        EditSelectedDay(Case.Day);
        ASSERT_TRUE(EventsList->Modified) << "the edit went through";
        QStringList Found;
        Answer();
        // Up to five Find Nexts are made, stopping at the first message, which must be
        // NothingMore.
        for (int Step = 0; Step < 5 && Messages().empty(); ++Step) {
            FindNext();
            if (Messages().empty())
                Found << SelectedLine();
        }
        EXPECT_EQ(Found.join(" / ").toStdString(), Case.Then.join(" / ").toStdString());
        ExpectOnlyMessage(NothingMore);
        EXPECT_EQ(View().first, 6);
    }
}

TEST_F(FindTest, ANewListLeavesNothingToFindFurther) {
    Start();
    Find("Ann");
    FindNext();
    ASSERT_EQ(View(), std::make_pair(3, 0));
    // File > New empties the list; the month stays 3 but the found item is cleared, so Find Next
    // has nothing left to find.
    frmMain->mnuFNew->trigger();
    ASSERT_EQ(frmMain->windowTitle(), "Anniversaries List - (Untitled)");
    EXPECT_EQ(tolbrane::Dofind::SearchMonth, 3);
    EXPECT_EQ(tolbrane::Dofind::SearchItem, nullptr) << "the found anniversary is gone";
    Answer();
    FindNext();
    ExpectOnlyMessage(NothingMore);
}

TEST_F(FindTest, ADroppedListIsSearchedFromTheStartOfTheMonth) {
    Start();
    Find("Ann", false, true);
    FindNext();
    FindNext();
    ASSERT_EQ(View(), std::make_pair(3, 2));
    const std::string Other =
        WriteList({{1, 1, "Ann J"}, {3, 20, "Ann X"}, {3, 21, "Ann Y"}}, "other.EVT");
    // Dropping a file replaces the list; the month stays, the item is cleared, and Find Next
    // rescans March from its first row, Ann X.
    frmMain->WMDropFiles({QString::fromStdString(Other)});
    ASSERT_EQ(frmMain->windowTitle(), "Anniversaries List - other.EVT");
    EXPECT_EQ(tolbrane::Dofind::SearchMonth, 3);
    EXPECT_EQ(tolbrane::Dofind::SearchItem, nullptr) << "the found anniversary is gone";
    FindNext();
    EXPECT_EQ(View(), std::make_pair(3, 0));
    EXPECT_EQ(SelectedLine(), "20 - Ann X  ");
}

} // namespace
