#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/edit.h"

namespace {

// A shown field with the focus, limited to Limit characters.
class EditTest : public ::testing::Test {
protected:
    QWidget Window;
    ui::TEdit Edit{&Window};

    void Show(int Limit) {
        Edit.SetMaxLength(Limit);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Edit.setFocus();
    }
};

TEST_F(EditTest, TheLimitCountsCharactersAndBindsTypingOnly) {
    Show(5);
    QTest::keyClicks(&Edit, "abcdefg");
    EXPECT_EQ(Edit.text(), "abcde");

    Edit.SetText(QString::fromUtf16(u"\U0001F382\U0001F382\U0001F382\U0001F382"));
    QTest::keyClicks(&Edit, "xy");
    EXPECT_EQ(ui::CharacterCount(Edit.text()), 5);

    Edit.SetText("a text of eighteen");
    EXPECT_EQ(Edit.text(), "a text of eighteen");
    Edit.end(false);
    QTest::keyClicks(&Edit, "z");
    EXPECT_EQ(Edit.text(), "a text of eighteen");
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    EXPECT_EQ(Edit.text(), "a text of eightee");
}

// As much of the pasted text as there is room for goes in at the cursor.
TEST_F(EditTest, APasteBeyondTheLimitIsCutToTheRoomLeft) {
    Show(6);
    const QString Cake = QString::fromUtf16(u"\U0001F382");
    const struct {
        QString Before, Clipboard;
        int Cursor, SelectionEnd;
        QString After;
    } Cases[] = {
        {"ab", "123456789", 1, 1, "a1234b"},
        {"xab", "abab", 1, 1, "xabaab"},
        {"abcdef", "123", 2, 4, "ab12ef"},
        {"ab", Cake.repeated(6), 2, 2, "ab" + Cake.repeated(4)},
        {"abcdef", "z", 6, 6, "abcdef"},
    };
    for (const auto &Case : Cases) {
        Edit.SetText(Case.Before);
        Edit.setSelection(Case.Cursor, Case.SelectionEnd - Case.Cursor);
        QGuiApplication::clipboard()->setText(Case.Clipboard);
        QTest::keySequence(&Edit, QKeySequence::Paste);
        EXPECT_EQ(Edit.text(), Case.After) << Case.Before.toStdString();
    }
}

// Longer than a line edit holds (laying it out would cost seconds): only its start shows, it
// cannot be changed, and it comes back whole. At that length and below it is the field's own.
TEST_F(EditTest, ATextLongerThanTheFieldHoldsShowsItsStartAndComesBackWhole) {
    Show(55);
    const QString Longest = QString("Lorem ipsum ").repeated(3000).first(Edit.maxLength());
    const QString Long = Longest + "and more";
    Edit.SetText(Long);
    EXPECT_TRUE(Edit.isReadOnly());
    EXPECT_EQ(Edit.text(), Long.first(2000) + QChar(0x2026));
    EXPECT_EQ(Edit.cursorPosition(), 0);
    QTest::keyClicks(&Edit, "x");
    QTest::keyClick(&Edit, Qt::Key_Delete);
    EXPECT_EQ(Edit.Text(), Long);

    Edit.SetText(Longest);
    EXPECT_FALSE(Edit.isReadOnly());
    EXPECT_EQ(Edit.text(), Longest);
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    EXPECT_EQ(Edit.Text(), Longest.chopped(1));
}

} // namespace
