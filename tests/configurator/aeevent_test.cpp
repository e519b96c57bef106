// The add/edit dialog driven while it is open: day limit, year checks, OK enabling, closing.
#include <QGroupBox>
#include <QLabel>

#include "mainfixture.h"

namespace {

// Each test starts with the forms created and the main window shown, so Run can open the add/edit
// dialog modally over it.
class AEEventTest : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        Create();
        Show();
    }
    // Prepares the dialog as the main window's Add does for Month, then runs Actions in it.
    int Run(int Month, const std::function<void()> &Actions, const QString &Year = {}, int Day = 1,
            const QString &Text = "Text") {
        // Month is 1-based, while the radio group index is 0-based; the month is chosen first
        // because the dialog reads it when shown.
        Main->rgpMonth->SetItemIndex(Month - 1);
        // 1996 is a leap year, so a February limit starts at 29 days.
        AEEvent->spedDayNumber->SetMaxValue(Dateutil::DaysInMonth(Month, 1996));
        AEEvent->spedDayNumber->SetValue(Day);
        AEEvent->edtEventText->SetText(Text);
        AEEvent->mskEdYear->SetText(Year);
        // The actions are registered before ShowModal, because ShowModal runs the dialog's own
        // loop and only returns once the dialog has closed.
        WhenDialogOpens(Actions);
        return AEEvent->ShowModal();
    }
    // A click selects the whole year (see EnteringTheYearFieldSelectsItWhole), so the keys typed
    // afterwards replace the old value.
    void TypeYear(const char *Keys) {
        QTest::mouseClick(AEEvent->mskEdYear, Qt::LeftButton);
        QTest::keyClicks(AEEvent->mskEdYear, Keys);
    }
};

TEST_F(AEEventTest, TheFormShowsItsFieldsWhereTheyBelong) {
    Run(1, [&] {
        // Sizes and positions are fixed pixel values, so any layout change in the form must update
        // them here.
        EXPECT_EQ(AEEvent->size(), QSize(393, 162));
        EXPECT_EQ(AEEvent->GroupBox1->title(), " Anniversary Details ");
        EXPECT_EQ(AEEvent->Label1->text(), "Day Number :");
        EXPECT_EQ(AEEvent->Label2->text(), "Anniversary :");
        EXPECT_EQ(AEEvent->Label3->text(), "First Year :");
        EXPECT_EQ(AEEvent->spedDayNumber->geometry(), QRect(96, 24, 121, 22));
        EXPECT_EQ(AEEvent->edtEventText->geometry(), QRect(96, 52, 265, 21));
        EXPECT_EQ(AEEvent->mskEdYear->geometry(), QRect(96, 84, 121, 21));
        EXPECT_EQ(AEEvent->btnOK->geometry(), QRect(216, 128, 81, 25));
        EXPECT_TRUE(AEEvent->btnOK->isDefault());
        EXPECT_TRUE(AEEvent->spedDayNumber->hasFocus());
    });
}

TEST_F(AEEventTest, ADayTypedAsTheDialogOpensReplacesTheShownOne) {
    const int Result = Run(
        6,
        [&] {
            ASSERT_TRUE(AEEvent->spedDayNumber->hasFocus());
            // The day field opens with its value selected, so typing 5 replaces 21 instead of
            // giving 215; Enter then presses OK, the default button.
            QTest::keyClicks(AEEvent->spedDayNumber, "5");
            QTest::keyClick(AEEvent->spedDayNumber, Qt::Key_Return);
        },
        {}, 21);
    EXPECT_EQ(Result, ui::mrOk);
    EXPECT_EQ(AEEvent->spedDayNumber->Value(), 5);
}

TEST_F(AEEventTest, ComingBackFromAnotherProgramLeavesTheFocusWhereItWas) {
    Run(6, [&] {
        AEEvent->edtEventText->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(AEEvent->edtEventText, "x");
        // Deactivating and reactivating the dialog itself stands for a switch to another program,
        // and the focus stays in the text field.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(AEEvent);
        EXPECT_TRUE(AEEvent->edtEventText->hasFocus());
        // Activation from another window of the program still refreshes the dialog.
        QApplication::setActiveWindow(Main);
        QApplication::setActiveWindow(AEEvent);
        // Activation from the main window resets the focus to the day field, as on a fresh
        // showing.
        EXPECT_TRUE(AEEvent->spedDayNumber->hasFocus());
    });
}

TEST_F(AEEventTest, YearChecksOnOk) {
    const char *const NonNumeric = "Invalid, non-numeric year entered.";
    const char *const TooLate = "Year cannot be greater than this year.";
    struct {
        const char *Keys;
        const char *Error;
    } const Cases[] = {
        {"", nullptr},     {"1950", nullptr}, {"2024", nullptr},  {"0000", nullptr},
        {"2025", TooLate}, {"9999", TooLate}, {"85", NonNumeric}, {"0", NonNumeric},
    };
    for (const auto &Case : Cases) {
        // Messages and queued answers are cleared for each case; a refused year needs exactly one
        // queued OK to dismiss its error box.
        ui::testing::Reset();
        if (Case.Error)
            ui::testing::QueueAnswer(ui::mrOk);
        bool StillOpen = false;
        bool DayFocused = false;
        const int Result = Run(6, [&] {
            TypeYear(Case.Keys);
            QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton);
            StillOpen = AEEvent->isVisible();
            DayFocused = AEEvent->spedDayNumber->hasFocus();
        });
        // A refused year leaves the dialog open after OK, and Run then ends with mrCancel rather
        // than mrOk.
        EXPECT_EQ(Result, Case.Error ? ui::mrCancel : ui::mrOk) << Case.Keys;
        EXPECT_EQ(StillOpen, Case.Error != nullptr) << Case.Keys;
        if (!Case.Error) {
            EXPECT_TRUE(Messages().empty()) << Case.Keys;
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u) << Case.Keys;
        EXPECT_EQ(Messages()[0].Text, Case.Error);
        EXPECT_EQ(Messages()[0].Title, "Error");
        EXPECT_EQ(Messages()[0].Buttons, ui::mbOK);
        EXPECT_TRUE(Beeps().empty());
        // After the error is dismissed, the focus goes back to the day field.
        EXPECT_TRUE(DayFocused) << Case.Keys;
    }
}

TEST_F(AEEventTest, ShortYearsCountOnlyInTheLastPositionsOrFromTheCaller) {
    int Result = Run(6, [&] {
        // End and two Lefts place the cursor at the third of four positions, so 85 fills the last
        // two and passes; typed from the first position, 85 is refused in YearChecksOnOk.
        QTest::mouseClick(AEEvent->mskEdYear, Qt::LeftButton);
        QTest::keyClick(AEEvent->mskEdYear, Qt::Key_End);
        QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Left);
        QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Left);
        QTest::keyClicks(AEEvent->mskEdYear, "85");
        QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Result, ui::mrOk);
    EXPECT_EQ(AEEvent->mskEdYear->Text(), "85");
    // The same short year given by the caller through Run is also accepted.
    Result = Run(
        6, [&] { QTest::mouseClick(AEEvent->btnOK, Qt::LeftButton); }, "85");
    EXPECT_EQ(Result, ui::mrOk);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AEEventTest, FebruaryFollowsTheYearAndTheDayFollowsTheLimit) {
    struct {
        const char *Year;
        int Limit;
        int Day;
    } const Cases[] = {{"1997", 28, 28}, {"1996", 29, 28}, {"2000", 29, 28}, {"1900", 28, 28}};
    // The limit starts at 29; day 29 is clipped to 28 by 1997 and stays 28 when the later leap
    // years raise the limit again, and 1900 gives 28 again.
    Run(2, [&] {
        EXPECT_EQ(AEEvent->spedDayNumber->MaxValue(), 29);
        AEEvent->spedDayNumber->SetValue(29);
        for (const auto &Case : Cases) {
            TypeYear(Case.Year);
            QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Tab);
            EXPECT_EQ(AEEvent->spedDayNumber->MaxValue(), Case.Limit) << Case.Year;
            EXPECT_EQ(AEEvent->spedDayNumber->Value(), Case.Day) << Case.Year;
        }
        // An emptied year returns the February limit to 29, the value used without a year.
        TypeYear("");
        QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Delete);
        QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Tab);
        EXPECT_EQ(AEEvent->spedDayNumber->MaxValue(), 29);
    });
    // Shown with a common year: the limit is set at once.
    Run(
        2, [&] { EXPECT_EQ(AEEvent->spedDayNumber->MaxValue(), 28); }, "1997", 29);
    // The day passed in as 29 was clipped to 28 when the dialog opened with 1997.
    EXPECT_EQ(AEEvent->spedDayNumber->Value(), 28);
    // A common year typed and confirmed with Enter still shortens the month.
    Run(2, [&] {
        AEEvent->spedDayNumber->SetValue(29);
        TypeYear("1997");
        QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Return);
    });
    EXPECT_EQ(AEEvent->spedDayNumber->Value(), 28);
    EXPECT_EQ(AEEvent->mskEdYear->Text(), "1997");
}

TEST_F(AEEventTest, OkNeedsATextAndTheTextComesBackTrimmed) {
    const int Result = Run(5, [&] {
        AEEvent->edtEventText->setFocus();
        AEEvent->edtEventText->selectAll();
        // Blanks alone leave OK disabled, and Enter does not close the dialog.
        QTest::keyClicks(AEEvent->edtEventText, "   ");
        EXPECT_FALSE(AEEvent->btnOK->isEnabled());
        QTest::keyClick(AEEvent->edtEventText, Qt::Key_Return);
        EXPECT_TRUE(AEEvent->isVisible());
        // The text becomes three blanks followed by Graduation and a blank; OK is enabled, and on
        // closing the blanks on both sides are removed.
        QTest::keyClicks(AEEvent->edtEventText, "Graduation ");
        EXPECT_TRUE(AEEvent->btnOK->isEnabled());
        QTest::keyClick(AEEvent->edtEventText, Qt::Key_Return);
    });
    EXPECT_EQ(Result, ui::mrOk);
    EXPECT_EQ(AEEvent->edtEventText->text(), "Graduation");
}

TEST_F(AEEventTest, TheTextTakesAtMost55TypedCharacters) {
    // The cake is one character made of two UTF-16 units; the limit counts it once, so 30 accented
    // letters plus 25 cakes make 55 characters.
    const QString Cake = QString::fromUtf16(u"\U0001F382");
    const QString Long = QString(30, QChar(0x00e9)) + Cake.repeated(40);
    Run(5, [&] {
        AEEvent->edtEventText->setFocus();
        AEEvent->edtEventText->selectAll();
        TypeText(AEEvent->edtEventText, Long);
        EXPECT_EQ(AEEvent->edtEventText->text(), QString(30, QChar(0x00e9)) + Cake.repeated(25));
    });
    // A longer text from a list file is held whole.
    Run(
        5, [&] { EXPECT_EQ(AEEvent->edtEventText->text(), Long); }, {}, 1, Long);
}

TEST_F(AEEventTest, EscapeCancelsFromTheDayAndTheTextField) {
    // Escape cancels from either field, and the padded preset text is still trimmed to Padded.
    for (QWidget *Field : {static_cast<QWidget *>(AEEvent->spedDayNumber),
                           static_cast<QWidget *>(AEEvent->edtEventText)}) {
        const int Result = Run(
            3,
            [&] {
                Field->setFocus();
                QTest::keyClick(Field, Qt::Key_Escape);
            },
            {}, 1, "  Padded  ");
        EXPECT_EQ(Result, ui::mrCancel);
        EXPECT_EQ(AEEvent->edtEventText->text(), "Padded");
    }
}

TEST_F(AEEventTest, EnteringTheYearFieldSelectsItWhole) {
    Run(
        3,
        [&] {
            QTest::keyClick(AEEvent->spedDayNumber, Qt::Key_Tab);
            QTest::keyClick(AEEvent->edtEventText, Qt::Key_Tab);
            EXPECT_TRUE(AEEvent->mskEdYear->hasFocus());
            // Tabbing in selects all four digits; a left click at x=3 selects the whole field
            // again, while a right click leaves nothing selected.
            EXPECT_EQ(AEEvent->mskEdYear->selectedText(), "1980");
            AEEvent->mskEdYear->setCursorPosition(2);
            QTest::mouseClick(AEEvent->mskEdYear, Qt::LeftButton, {}, QPoint(3, 10));
            EXPECT_EQ(AEEvent->mskEdYear->selectedText(), "1980");
            AEEvent->mskEdYear->setCursorPosition(2);
            QTest::mouseClick(AEEvent->mskEdYear, Qt::RightButton, {}, QPoint(3, 10));
            EXPECT_EQ(AEEvent->mskEdYear->selectedText(), "");
        },
        "1980");
}

TEST_F(AEEventTest, AYearTooLargeForANumberFallsBackToTheShownOne) {
    ui::testing::QueueAnswer(ui::mrOk);
    Run(
        2,
        [&] {
            // Typed over the selected 2147483647, 9147 replaces only the first four of its ten
            // digits, giving 9147483647, which does not fit in an int.
            TypeYear("9147");
            EXPECT_EQ(AEEvent->mskEdYear->Text(), "9147483647");
            QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Tab);
            // Leaving the field brings back the shown 2147483647; that number is odd, so it is a
            // common year and February gets 28 days.
            EXPECT_EQ(AEEvent->mskEdYear->Text(), "2147483647");
            EXPECT_EQ(AEEvent->spedDayNumber->MaxValue(), 28);
            // Confirmed at once, it is refused as later than this year.
            TypeYear("9147");
            QTest::keyClick(AEEvent->mskEdYear, Qt::Key_Return);
            EXPECT_TRUE(AEEvent->isVisible());
        },
        "2147483647");
    // Only the Enter attempt raises a message; the fallback on Tab raised none.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "Year cannot be greater than this year.");
    EXPECT_EQ(Messages()[0].Buttons, ui::mbOK);
}

} // namespace
