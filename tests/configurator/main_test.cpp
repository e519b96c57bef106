// The main window's form, month view, list lines, Add, Edit, Delete and enabling.
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <limits>

#include "configurator/dofind.h"
#include "mainfixture.h"

namespace {

using MainWindowTest = MainFixture;

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
    struct {
        int Width, Height;
        QRect Group;
        int ButtonsLeft;
        QSize List;
    } const Cases[] = {
        {450, 339, {8, 0, 426, 279}, 337, {226, 240}},
        {400, 339, {8, 0, 376, 279}, 287, {176, 240}},
        {300, 200, {8, 0, 376, 279}, 287, {176, 240}},
        {640, 480, {8, 0, 616, 420}, 527, {416, 381}},
    };
    Create();
    Show();
    for (const auto &Case : Cases) {
        Main->resize(Case.Width, Case.Height);
        QApplication::processEvents();
        EXPECT_EQ(Main->GroupBox1->geometry(), Case.Group) << Case.Width << "x" << Case.Height;
        for (QPushButton *Button : {Main->btnAdd, Main->btnEdit, Main->btnDelete})
            EXPECT_EQ(Button->x(), Case.ButtonsLeft) << Case.Width;
        EXPECT_EQ(Main->lstEvents->size(), Case.List) << Case.Width;
        EXPECT_EQ(Main->rgpMonth->geometry(), QRect(8, 16, 89, 257));
    }
    EXPECT_EQ(Main->minimumSize(), QSize(400, 339));
    // The loop ends at 640 wide, so Edit stands at 527.
    EXPECT_EQ(Main->btnEdit->geometry(), QRect(527, 53, 81, 21));
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsShortcutsAndMarks) {
    Create();
    struct {
        QAction *Item;
        const char *Caption;
        QKeySequence Shortcut;
    } const Cases[] = {
        {Main->mnuFNew, "&New", QKeySequence("Ctrl+N")},
        {Main->mnuFOpen, "&Open...", QKeySequence("Ctrl+O")},
        {Main->mnuFSave, "&Save", QKeySequence("Ctrl+S")},
        {Main->mnuFSaveAs, "Save &As...", {}},
        {Main->mnuFPrinterSetup, "Printer Set&up...", {}},
        {Main->mnuFPrint, "&Print...", QKeySequence("Ctrl+P")},
        {Main->mnuFExit, "E&xit", {}},
        {Main->mnuSFind, "Find...", QKeySequence("Ctrl+F")},
        {Main->mnuSFindNext, "Find &Next", QKeySequence("F3")},
        {Main->mnuVForthcomingEvents, "Forthcoming Anniversaries...", {}},
        {Main->mnuEAdd, "&Add...", QKeySequence("Ctrl+E")},
        {Main->mnuEEdit, "&Edit...", QKeySequence("Ctrl+R")},
        {Main->mnuEDelete, "&Delete...", QKeySequence("Ctrl+T")},
        {Main->mnuOStartonCurrentMonth, "&Start on Current Month", {}},
        {Main->mnuOReminder, "&Reminder...", {}},
        {Main->mnuHHelpTopics, "Help Topics", QKeySequence("Ctrl+F1")},
        {Main->mnuHAbout, "About Tolbrane...", {}},
    };
    for (const auto &Case : Cases) {
        EXPECT_EQ(Case.Item->text(), Case.Caption);
        EXPECT_EQ(Case.Item->shortcut(), Case.Shortcut) << Case.Caption;
    }
    QStringList Bar;
    for (QAction *Menu : Main->menuBar()->actions())
        Bar << Menu->text();
    EXPECT_EQ(Bar, QStringList({"&File", "&Search", "&View", "&Anniversary", "&Options", "&Help"}));
    EXPECT_EQ(Main->mnuEMonth->title(), "&Month");
    // Each month item carries its month number, 1 to 12, as data, so index 8 is September.
    const auto Months = Main->MonthItems();
    for (int I = 0; I < 12; ++I)
        EXPECT_EQ(Months[I]->data().toInt(), I + 1);
    EXPECT_EQ(Months[8]->text(), "September");
}

TEST_F(MainWindowTest, LinesShowDayTextAndAgeFromTheStartYear) {
    // Lines are ordered by day, and rows on the same day keep their file order. A year of 0 is
    // still a year, so 2024 - 0 shows as (2024). The July entry is not shown because June is the
    // month on screen. The bytes \xe9 come out as é.
    LastUsedList({{6, 20, "No year"},
                  {6, 3, "Born", 1990},
                  {6, 3, "Same day, later", 0},
                  {6, 9, "Next year", 2025},
                  {6, 12, "This year", 2024},
                  {6, 25, "Old text \xe9t\xe9"},
                  {6, 30, "Smallest", std::numeric_limits<int32_t>::min()},
                  {7, 1, "July"}});
    SetToday(2025, 6, 15); // ages keep the year the program started in
    Create();
    EXPECT_EQ(Lines(), QStringList({"3 - Born  (34)", "3 - Same day, later  (2024)",
                                    "9 - Next year  (-1)", "12 - This year  (0)", "20 - No year  ",
                                    QString::fromUtf16(u"25 - Old text \u00e9t\u00e9  "),
                                    "30 - Smallest  (2147485672)"}));
}

// A text read from a file far longer than the list is wide: its line is held whole and the
// list scrolls to its end.
TEST_F(MainWindowTest, ALongTextIsHeldWholeAndScrollsToItsEnd) {
    std::string Text;
    // Past 200000 characters the text is far wider than the list. The scroll range plus the
    // viewport width must equal the line's full width in the list's font, within 8 pixels.
    while (Text.size() < 200000)
        Text += "Lorem ipsum dolor sit amet, ";
    LastUsedList({{6, 20, Text}, {6, 21, "Short"}});
    Create();
    Show();
    const QString Long = "20 - " + QString::fromStdString(Text) + "  ";
    EXPECT_EQ(Lines(), QStringList({Long, "21 - Short  "}));
    Main->lstEvents->doItemsLayout();
    const int Reach =
        Main->lstEvents->horizontalScrollBar()->maximum() + Main->lstEvents->viewport()->width();
    EXPECT_NEAR(Reach, QFontMetrics(Main->lstEvents->font()).horizontalAdvance(Long), 8);
}

// A text longer than a line edit holds: Edit shows its start, which cannot be changed, and keeps
// every character through OK and Save; the delete question names it by its start.
TEST_F(MainWindowTest, ATextTooLongToShowKeepsEveryCharacterThroughEditAndSave) {
    // The two leading spaces are dropped on reading, which is why Trimmed and the saved text lack
    // them. Trimmed's first 2000 characters plus an ellipsis give the start used in the delete
    // question.
    std::string Text = "  ";
    while (Text.size() < 40000)
        Text += "Lorem ipsum dolor sit amet, ";
    Text += "the end";
    const std::string File = LastUsedList({{6, 20, Text}, {6, 21, "Short"}});
    Create();
    Show();
    const QString Trimmed = QString::fromStdString(Text.substr(2));
    const QString Start = Trimmed.first(2000) + QChar(0x2026);
    ClickRow(0);
    WhenDialogOpens([&] {
        EXPECT_TRUE(AEEvent->edtEventText->isReadOnly());
        // The edit field keeps the two spaces and then 1998 characters, 2000 in all, plus the
        // ellipsis. Since it is read-only, the typing and Backspace below must leave the text as
        // it was.
        EXPECT_EQ(AEEvent->edtEventText->text(), "  " + Trimmed.first(1998) + QChar(0x2026));
        EXPECT_TRUE(AEEvent->btnOK->isEnabled());
        AEEvent->spedDayNumber->selectAll();
        QTest::keyClicks(AEEvent->spedDayNumber, "25");
        AEEvent->edtEventText->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(AEEvent->edtEventText, "typed");
        QTest::keyClick(AEEvent->edtEventText, Qt::Key_Backspace);
        QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Main->btnEdit, Qt::LeftButton);
    // The day change to 25 moves the row after "Short", and the line shows the whole text, not the
    // shortened one.
    EXPECT_EQ(Lines(), QStringList({"21 - Short  ", "25 - " + Trimmed + "  "}));
    Main->mnuFSave->trigger();
    TEventsList Saved;
    Saved.LoadFromFile(File);
    EXPECT_EQ(Saved.Months[6]->Item(1)->EventText, Text.substr(2));

    // Answering No only lets the question be read; nothing is deleted.
    ui::testing::QueueAnswer(ui::mrNo);
    QTest::mouseClick(Main->btnDelete, Qt::LeftButton);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text,
              "Are you sure that you want to delete the anniversary '" + Start + "'?");

    // The next use of the dialog takes typing again.
    WhenDialogOpens([&] {
        EXPECT_FALSE(AEEvent->edtEventText->isReadOnly());
        FillDialog("3", "Typed", "");
        QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Main->btnAdd, Qt::LeftButton);
    EXPECT_EQ(Lines().first(), "3 - Typed  ");
}

TEST_F(MainWindowTest, MonthChoiceRebuildsTheLinesAndMovesTheMenuMark) {
    LastUsedList({{6, 1, "June one"}, {3, 5, "March five"}, {3, 7, "March seven"}});
    Create();
    Show();
    // ItemIndex counts from 0, so 5 is June.
    EXPECT_EQ(Main->rgpMonth->ItemIndex(), 5);
    ChooseMonth(3);
    EXPECT_EQ(Lines(), QStringList({"5 - March five  ", "7 - March seven  "}));
    for (QAction *Item : Main->MonthItems())
        EXPECT_EQ(Item->isChecked(), Item == Main->March1) << Item->text().toStdString();
    EXPECT_TRUE(Main->rgpMonth->hasFocus());

    Main->June1->trigger();
    EXPECT_EQ(Main->rgpMonth->ItemIndex(), 5);
    EXPECT_EQ(Lines(), QStringList({"1 - June one  "}));
    for (QAction *Item : Main->MonthItems())
        EXPECT_EQ(Item->isChecked(), Item == Main->June1);

    // The month already shown: nothing is rebuilt, so the selected row stays.
    ClickRow(0);
    Main->June1->trigger();
    EXPECT_EQ(Main->lstEvents->ItemIndex(), 0);
    EXPECT_TRUE(Main->June1->isChecked());
    EXPECT_TRUE(Main->rgpMonth->hasFocus());
}

TEST_F(MainWindowTest, EditDeleteFollowTheSelectionAndPrintTheWholeList) {
    LastUsedList({{3, 5, "March five"}});
    Create();
    Show();
    auto Enabled = [&] {
        return std::array{Main->btnEdit->isEnabled(), Main->mnuEEdit->isEnabled(),
                          Main->btnDelete->isEnabled(), Main->mnuEDelete->isEnabled(),
                          Main->mnuFPrint->isEnabled()};
    };
    EXPECT_TRUE(Lines().isEmpty());
    // With no row selected, only Print is enabled. After New empties the list, Print goes off too.
    EXPECT_EQ(Enabled(), (std::array{false, false, false, false, true}));
    ChooseMonth(3);
    ClickRow(0);
    EXPECT_EQ(Enabled(), (std::array{true, true, true, true, true}));
    Main->mnuFNew->trigger();
    EXPECT_EQ(Enabled(), (std::array{false, false, false, false, false}));
}

TEST_F(MainWindowTest, AddPutsTheNewAnniversaryAfterItsDayAndSelectsIt) {
    LastUsedList({{2, 5, "First"}, {2, 5, "Second"}, {2, 9, "Later"}});
    Create();
    Show();
    ChooseMonth(2);
    WhenDialogOpens([&] {
        // February allows up to 29 days. The dialog opens on day 1 with empty text and year.
        EXPECT_EQ(AEEvent->windowTitle(), "Add New Anniversary for February");
        EXPECT_EQ(ui::HelpContextOf(AEEvent), 39);
        EXPECT_EQ(AEEvent->spedDayNumber->MaxValue(), 29);
        EXPECT_EQ(AEEvent->spedDayNumber->Value(), 1);
        EXPECT_EQ(AEEvent->edtEventText->text(), "");
        EXPECT_EQ(AEEvent->mskEdYear->Text(), "");
        FillDialog("5", "  Third  ", "1990");
        QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Main->btnAdd, Qt::LeftButton);
    // The new row goes after the rows already on day 5, its spaces are trimmed, and 1990 gives the
    // age 2024 - 1990 = 34.
    EXPECT_EQ(Lines(),
              QStringList({"5 - First  ", "5 - Second  ", "5 - Third  (34)", "9 - Later  "}));
    EXPECT_EQ(Main->lstEvents->ItemIndex(), 2);
    EXPECT_TRUE(EventsList->Modified);
    EXPECT_TRUE(Main->btnEdit->isEnabled());

    WhenDialogOpens([&] {
        FillDialog("7", "Never added", "");
        QTest::mouseClick(AEEvent->btnCancel, Qt::LeftButton);
    });
    // Modified is cleared first, so the check shows that Cancel adds nothing and changes nothing.
    EventsList->Modified = false;
    Main->mnuEAdd->trigger();
    EXPECT_EQ(Lines().size(), 4);
    EXPECT_FALSE(EventsList->Modified);
}

TEST_F(MainWindowTest, EditFillsTheDialogAndMovesAChangedDayToItsPlace) {
    LastUsedList({{4, 2, "Two", 1980}, {4, 10, "Ten"}, {4, 20, "Twenty"}});
    Create();
    Show();
    ChooseMonth(4);
    // A year left in the dialog by an earlier use does not show for an anniversary without one.
    WhenDialogOpens([&] {
        EXPECT_EQ(AEEvent->windowTitle(), "Edit Anniversary for April");
        EXPECT_EQ(ui::HelpContextOf(AEEvent), 40);
        EXPECT_EQ(AEEvent->spedDayNumber->Value(), 2);
        EXPECT_EQ(AEEvent->edtEventText->text(), "Two");
        EXPECT_EQ(AEEvent->mskEdYear->Text(), "1980");
        QTest::mouseClick(AEEvent->btnCancel, Qt::LeftButton);
    });
    DoubleClickRow(0);
    ClickRow(1);
    WhenDialogOpens([&] {
        // The row for day 10 has no year, so the 1980 shown for the first row must not carry over.
        // April allows up to 30 days.
        EXPECT_EQ(AEEvent->mskEdYear->Text(), "");
        EXPECT_EQ(AEEvent->spedDayNumber->MaxValue(), 30);
        FillDialog("25", "Ten, moved", "");
        QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Main->btnEdit, Qt::LeftButton);
    // The edited row moves from day 10 to after day 20 and stays selected at its new index, 2.
    EXPECT_EQ(Lines(), QStringList({"2 - Two  (44)", "20 - Twenty  ", "25 - Ten, moved  "}));
    EXPECT_EQ(Main->lstEvents->ItemIndex(), 2);
    EXPECT_TRUE(EventsList->Modified);

    // OK with nothing changed still counts as a change; the row stays selected.
    EventsList->Modified = false;
    ClickRow(1);
    WhenDialogOpens([&] { QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton); });
    Main->mnuEEdit->trigger();
    EXPECT_EQ(Lines()[1], "20 - Twenty  ");
    EXPECT_EQ(Main->lstEvents->ItemIndex(), 1);
    EXPECT_TRUE(EventsList->Modified);
}

TEST_F(MainWindowTest, EditAndDoubleClickWithoutASelectedRowDoNothing) {
    LastUsedList({{6, 2, "Two"}});
    Create();
    Show();
    bool Opened = false;
    QTimer::singleShot(0, [&] { Opened = AEEvent->isVisible(); });
    // The double-click lands at y = 200, below the only row, and btnEditClick is called with no
    // row selected. The zero-time timer then finds the dialog still hidden.
    QTest::mouseDClick(Main->lstEvents->viewport(), Qt::LeftButton, {}, QPoint(20, 200));
    Main->btnEditClick();
    QApplication::processEvents();
    EXPECT_FALSE(Opened);
}

TEST_F(MainWindowTest, DeleteAsksAndSelectsTheRowThatTakesItsPlace) {
    LastUsedList({{6, 1, "One"}, {6, 2, "Two"}, {6, 3, "Three"}});
    Create();
    Show();
    struct {
        int Row;
        int Answer;
        QStringList Lines;
        int Selected;
    } const Steps[] = {
        {1, ui::mrNo, {"1 - One  ", "2 - Two  ", "3 - Three  "}, 1},
        {1, ui::mrCancel, {"1 - One  ", "2 - Two  ", "3 - Three  "}, 1},
        {1, ui::mrYes, {"1 - One  ", "3 - Three  "}, 1},
        {1, ui::mrYes, {"1 - One  "}, 0},
        {0, ui::mrYes, {}, -1},
    };
    for (const auto &Step : Steps) {
        ui::testing::Reset();
        ClickRow(Step.Row);
        const QString Text = EventsList->Months[6]->Item(Step.Row)->EventText.c_str();
        ui::testing::QueueAnswer(Step.Answer);
        QTest::mouseClick(Main->btnDelete, Qt::LeftButton);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text,
                  "Are you sure that you want to delete the anniversary '" + Text + "'?");
        EXPECT_EQ(Messages()[0].Title, "Confirm");
        EXPECT_EQ(Messages()[0].Buttons, ui::mbYes | ui::mbNo | ui::mbCancel);
        EXPECT_EQ(Beeps(), std::vector<unsigned>{32});
        EXPECT_EQ(Lines(), Step.Lines);
        EXPECT_EQ(Main->lstEvents->ItemIndex(), Step.Selected);
        // Modified is never reset between steps, so it stays true after the first Yes. Fewer than
        // three lines means an earlier step already deleted a row.
        EXPECT_EQ(EventsList->Modified, Step.Answer == ui::mrYes || Step.Lines.size() < 3);
    }
    EXPECT_FALSE(Main->btnDelete->isEnabled());
    EXPECT_FALSE(Main->mnuEEdit->isEnabled());
}

TEST_F(MainWindowTest, EnterAndSpacePressTheFocusedButton) {
    LastUsedList({{6, 1, "One"}});
    Create();
    Show();
    ClickRow(0);
    // Return, Enter and Space each press the focused Delete button and bring up the question.
    // Answering No keeps the row.
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        ui::testing::Reset();
        ui::testing::QueueAnswer(ui::mrNo);
        Main->btnDelete->setFocus();
        QTest::keyClick(Main->btnDelete, Key);
        ASSERT_EQ(Messages().size(), 1u) << Key;
        EXPECT_EQ(Messages()[0].Title, "Confirm");
    }
    EXPECT_EQ(Lines(), QStringList({"1 - One  "}));
}

TEST_F(MainWindowTest, StartOnCurrentMonthToggles) {
    Create();
    EXPECT_TRUE(Main->mnuOStartonCurrentMonth->isChecked());
    Main->mnuOStartonCurrentMonth->trigger();
    EXPECT_FALSE(Main->mnuOStartonCurrentMonth->isChecked());
    Main->mnuOStartonCurrentMonth->trigger();
    EXPECT_TRUE(Main->mnuOStartonCurrentMonth->isChecked());
}

TEST_F(MainWindowTest, SelectingAFoundAnniversaryShowsItsMonthAndRow) {
    LastUsedList({{9, 1, "One"}, {9, 4, "Four"}});
    Create();
    Show();
    Main->SelectFound(9, EventsList->Months[9]->Item(1));
    EXPECT_EQ(Main->rgpMonth->ItemIndex(), 8);
    EXPECT_TRUE(Main->September1->isChecked());
    EXPECT_EQ(Main->lstEvents->ItemIndex(), 1);
    EXPECT_TRUE(Main->btnEdit->isEnabled());
}

TEST_F(MainWindowTest, TabGoesThroughTheControlsAndArrowsChooseTheMonth) {
    LastUsedList({{6, 1, "June one"}, {7, 4, "July four"}});
    Create();
    Show();
    ClickRow(0);
    Main->rgpMonth->setFocus();
    // Tab from the selected month goes through the list and the three buttons and back to the
    // month group. Focus returns to Button(5), June's radio button.
    QWidget *const Order[] = {Main->lstEvents, Main->btnAdd, Main->btnEdit, Main->btnDelete,
                              Main->rgpMonth->Button(5)};
    for (QWidget *Expected : Order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Expected);
    }
    // Down on the month group moves the choice to July, index 6, and rebuilds the lines.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(Main->rgpMonth->ItemIndex(), 6);
    EXPECT_TRUE(Main->July1->isChecked());
    EXPECT_EQ(Lines(), QStringList({"4 - July four  "}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Main->lstEvents);
}

TEST_F(MainWindowTest, OnlyAnActualMonthChangeResetsTheSearchPosition) {
    LastUsedList({{6, 1, "June one"}, {9, 4, "September four"}});
    Create();
    Show();
    TEventItem *Found = EventsList->Months[9]->Item(0);
    tolbrane::Dofind::SearchMonth = 9;
    tolbrane::Dofind::SearchItem = Found;
    // Choosing June again, or selecting the found anniversary, is no real month change, so the
    // search keeps month 9 and its item.
    Main->June1->trigger();
    ChooseMonth(6);
    EXPECT_EQ(tolbrane::Dofind::SearchMonth, 9);
    EXPECT_EQ(tolbrane::Dofind::SearchItem, Found);
    Main->SelectFound(9, Found);
    EXPECT_EQ(tolbrane::Dofind::SearchMonth, 9);
    EXPECT_EQ(tolbrane::Dofind::SearchItem, Found);
    // A real change moves the search to the new month and clears the item, and the same holds when
    // the month is chosen in the group.
    Main->March1->trigger();
    EXPECT_EQ(tolbrane::Dofind::SearchMonth, 3);
    EXPECT_EQ(tolbrane::Dofind::SearchItem, nullptr);
    ChooseMonth(4);
    EXPECT_EQ(tolbrane::Dofind::SearchMonth, 4);
}

} // namespace
