// The year field's positions: what typing and setting from code leave as its text.
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/maskedit.h"

namespace {

// Initial is set through SetText, and Keys are pressed from position 0. Text is what Text() then
// returns, and Shown is what the field displays.
struct TMaskCase {
    const char *Initial;
    // Digits and letters are typed; A selects the four positions, H Home, E End, L Left,
    // B Backspace, D Delete.
    const char *Keys;
    const char *Text;
    const char *Shown;
};

class MaskEditTest : public ::testing::Test {
protected:
    // The window must be shown and exposed, and the edit focused, for QTest key clicks to reach
    // it.
    void SetUp() override {
        Edit.setGeometry(0, 0, 121, 21);
        Other.setGeometry(0, 30, 121, 21);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.activateWindow();
        Edit.setFocus();
    }
    void Press(const char *Keys) {
        for (const char *K = Keys; *K; ++K) {
            switch (*K) {
            case 'A':
                // Selecting the four positions is done through the edit's own call, not by a key.
                Edit.SelectPositions(4);
                break;
            case 'H':
                QTest::keyClick(&Edit, Qt::Key_Home);
                break;
            case 'E':
                QTest::keyClick(&Edit, Qt::Key_End);
                break;
            case 'L':
                QTest::keyClick(&Edit, Qt::Key_Left);
                break;
            case 'B':
                QTest::keyClick(&Edit, Qt::Key_Backspace);
                break;
            case 'D':
                QTest::keyClick(&Edit, Qt::Key_Delete);
                break;
            default:
                QTest::keyClick(&Edit, *K);
                break;
            }
        }
    }

    QWidget Window;
    ui::TMaskEdit Edit{&Window};
    QLineEdit Other{&Window};
};

// Text drops leading blanks but keeps trailing ones, as in "85  ". A set text longer than four
// positions is shown whole. Typing over "2147483647" changes only its first four positions. A
// non-digit is ignored ("A8x5-" gives "85  "), and a fifth typed digit is dropped.
TEST_F(MaskEditTest, TypedAndSetTextsReadWithLeadingBlanksDropped) {
    const TMaskCase Cases[] = {
        {"", "", "", "    "},
        {"", "A85", "85  ", "85  "},
        {"", "A1997", "1997", "1997"},
        {"", "AELL85", "85", "  85"},
        {"", "A8x5-", "85  ", "85  "},
        {"", "A12345", "1234", "1234"},
        {"85", "", "85", "  85"},
        {"1997", "A85", "85  ", "85  "},
        {"1997", "EB", "199 ", "199 "},
        {"1997", "HD", "997", " 997"},
        {"1997", "AB", "", "    "},
        {"1997", "HLL3", "3997", "3997"},
        {"12345", "", "12345", "12345"},
        {"2147483647", "A9", "9   483647", "9   483647"},
        {"2147483647", "A9147", "9147483647", "9147483647"},
    };
    for (const TMaskCase &Case : Cases) {
        Edit.SetText(Case.Initial);
        // The cursor is put back at 0 on each case, because the keys act from wherever the
        // previous case left it.
        Edit.setCursorPosition(0);
        Press(Case.Keys);
        EXPECT_EQ(Edit.Text(), Case.Text) << Case.Initial << " / " << Case.Keys;
        EXPECT_EQ(Edit.displayText(), Case.Shown) << Case.Initial << " / " << Case.Keys;
    }
}

// The non-digit "a" in the clipboard is skipped, and the four digits fill the four selected
// positions.
TEST_F(MaskEditTest, PastedDigitsAreTypedOverThePositions) {
    Edit.SetText("");
    Edit.SelectPositions(4);
    QApplication::clipboard()->setText("19a85");
    QTest::keySequence(&Edit, QKeySequence::Paste);
    EXPECT_EQ(Edit.Text(), "1985");
}

// Moving the focus between the two controls emits Exit and Enter once each. A focus-out whose
// reason is ActiveWindowFocusReason, sent straight to the edit, emits no second Exit.
TEST_F(MaskEditTest, EnterAndExitFollowTheFocusBetweenControlsOnly) {
    QSignalSpy Enters(&Edit, &ui::TMaskEdit::Enter);
    QSignalSpy Exits(&Edit, &ui::TMaskEdit::Exit);
    Other.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Exits.count(), 1);
    Edit.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Enters.count(), 1);
    QFocusEvent Away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&Edit, &Away);
    EXPECT_EQ(Exits.count(), 1);
}

} // namespace
