#include <QTest>
#include <gtest/gtest.h>

#include "ui/edit.h"

namespace {

TEST(Edit, TheLimitCountsCharactersAndBindsTypingOnly) {
    QWidget Window;
    ui::TEdit Edit(&Window);
    Edit.SetMaxLength(5);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Edit.setFocus();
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

} // namespace
