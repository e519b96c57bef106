// The radio group, the list box and the spin field as the forms rely on them.
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/listbox.h"
#include "ui/radiogroup.h"
#include "ui/spinedit.h"

namespace {

// Setting the index from code emits Click only when the index changes, and by the time Click fires
// ItemIndex already reads the new value. Setting 2 twice gives one Click.
TEST(RadioGroup, ADifferentIndexFromCodeClicksTheSameOneDoesNot) {
    ui::TRadioGroup Group("Pick", {"One", "Two", "Three"}, nullptr);
    QSignalSpy Clicks(&Group, &ui::TRadioGroup::Click);
    EXPECT_EQ(Group.ItemIndex(), 0);
    Group.SetItemIndex(0);
    EXPECT_EQ(Clicks.count(), 0);
    int SeenInClick = -1;
    // The connection is made after the first check, so SeenInClick records ItemIndex during the
    // second SetItemIndex.
    QObject::connect(&Group, &ui::TRadioGroup::Click, [&] { SeenInClick = Group.ItemIndex(); });
    Group.SetItemIndex(2);
    EXPECT_EQ(Clicks.count(), 1);
    EXPECT_EQ(SeenInClick, 2);
    Group.SetItemIndex(2);
    EXPECT_EQ(Clicks.count(), 1);
}

TEST(RadioGroup, AUsersChoiceClicksAndKeepsOneItemSelected) {
    ui::TRadioGroup Group("Pick", {"One", "Two", "Three"}, nullptr);
    // The group is sized so that each button has room to be hit by a click at its centre.
    Group.resize(89, 100);
    Group.show();
    QSignalSpy Clicks(&Group, &ui::TRadioGroup::Click);
    QTest::mouseClick(Group.Button(1), Qt::LeftButton);
    EXPECT_EQ(Group.ItemIndex(), 1);
    EXPECT_EQ(Clicks.count(), 1);
    QTest::mouseClick(Group.Button(1), Qt::LeftButton);
    EXPECT_EQ(Group.ItemIndex(), 1);
    EXPECT_EQ(Clicks.count(), 1);
    Group.setFocus();
    // Focus given to the group passes to the checked button. If the window is not active no widget
    // holds the focus, and the test accepts that.
    EXPECT_TRUE(Group.Button(1)->hasFocus() || !Group.isActiveWindow());
}

class ListBoxTest : public ::testing::Test {
protected:
    // Three lines, each 13 px high, in a shown and exposed list, so that row rectangles and mouse
    // positions match what is drawn.
    void SetUp() override {
        List.resize(200, 150);
        List.SetItemHeight(13);
        for (const char *Line : {"1 - a  ", "2 - b  ", "3 - c  "})
            List.AddLine(Line);
        List.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }
    // The rectangle is in viewport coordinates, which the clicks on List.viewport() expect.
    QPoint RowCentre(int Row) { return List.visualItemRect(List.item(Row)).center(); }

    ui::TListBox List{nullptr};
};

// SetItemIndex, including -1 for no selection, never emits Click. A mouse click on row 2 and the
// Up key each emit one. ClearLines leaves the index at -1 without a Click.
TEST_F(ListBoxTest, CodeSelectsWithoutClickUserSelectionClicks) {
    QSignalSpy Clicks(&List, &ui::TListBox::Click);
    EXPECT_EQ(List.ItemIndex(), -1);
    List.SetItemIndex(1);
    EXPECT_EQ(List.ItemIndex(), 1);
    List.SetItemIndex(-1);
    EXPECT_EQ(List.ItemIndex(), -1);
    EXPECT_EQ(Clicks.count(), 0);
    QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, RowCentre(2));
    EXPECT_EQ(List.ItemIndex(), 2);
    EXPECT_EQ(Clicks.count(), 1);
    QTest::keyClick(&List, Qt::Key_Up);
    EXPECT_EQ(List.ItemIndex(), 1);
    EXPECT_EQ(Clicks.count(), 2);
    List.ClearLines();
    EXPECT_EQ(List.ItemIndex(), -1);
    EXPECT_EQ(Clicks.count(), 2);
}

// Three 13 px rows end at y 39, so (20,120) in the 150 px list is below every row. A press or
// double click there keeps row 1 selected, yet still emits DblClick. A double click on row 0
// selects it and emits again.
TEST_F(ListBoxTest, RowsKeepTheirHeightAndAPressBelowThemKeepsTheSelection) {
    EXPECT_EQ(List.visualItemRect(List.item(1)).height(), 13);
    List.SetItemIndex(1);
    QSignalSpy DoubleClicks(&List, &ui::TListBox::DblClick);
    QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, QPoint(20, 120));
    EXPECT_EQ(List.ItemIndex(), 1);
    QTest::mouseDClick(List.viewport(), Qt::LeftButton, {}, QPoint(20, 120));
    EXPECT_EQ(DoubleClicks.count(), 1);
    EXPECT_EQ(List.ItemIndex(), 1);
    QTest::mouseDClick(List.viewport(), Qt::LeftButton, {}, RowCentre(0));
    EXPECT_EQ(DoubleClicks.count(), 2);
    EXPECT_EQ(List.ItemIndex(), 0);
}

// A long line is drawn from its pieces where a whole-line list draws it: same scroll range,
// same pixels wherever the view is scrolled to, selected or not.
class LongLineTest : public ::testing::Test {
protected:
    // How lists drew every line: laid out whole.
    class TWholeLineDelegate : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem &Option,
                       const QModelIndex &Index) const override {
            // The height is forced to 13 to match List's SetItemHeight, so both views lay rows out
            // alike.
            return {QStyledItemDelegate::sizeHint(Option, Index).width(), 13};
        }
    };

    // The long line reaches at least 20000 units. Both views get the same 226 × 120 size and are
    // placed 240 px apart, with no focus, so no focus frame differs. doItemsLayout makes the
    // scroll bar ranges current before the test reads them.
    void SetUp() override {
        QString Long;
        while (Long.size() < 20000)
            Long += QString::fromUtf16(u"Lorem ipsum, \u00e9t\u00e9 dolor sit amet ");
        Reference.setItemDelegate(new TWholeLineDelegate(&Reference));
        // Side by side in one window, neither focused, so that only their drawing differs.
        int Left = 0;
        // The cast gives the braced list a single element type, QListWidget *.
        for (QListWidget *View : {static_cast<QListWidget *>(&List), &Reference}) {
            View->setSelectionMode(QAbstractItemView::SingleSelection);
            View->setFocusPolicy(Qt::NoFocus);
            View->setGeometry(Left, 0, 226, 120);
            Left += 240;
        }
        List.SetItemHeight(13);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        for (const QString &Line :
             {QStringLiteral("1 - short  "), Long, QStringLiteral("3 - x  ")}) {
            List.AddLine(Line);
            Reference.addItem(Line);
        }
        List.doItemsLayout();
        Reference.doItemsLayout();
    }

    // Row Selected is made current and the only one selected. The bar is scrolled, and then the
    // viewport's pixels are grabbed.
    static QImage Drawn(QListWidget &View, int Scroll, int Selected) {
        View.setCurrentRow(Selected, QItemSelectionModel::ClearAndSelect);
        View.horizontalScrollBar()->setValue(Scroll);
        return View.viewport()->grab().toImage();
    }

    QWidget Window;
    ui::TListBox List{&Window};
    QListWidget Reference{&Window};
};

TEST_F(LongLineTest, DrawsWhatAWholeLineListDraws) {
    const int Range = Reference.horizontalScrollBar()->maximum();
    // A range over 10000 px shows the long line really scrolls. List's range may differ from it by
    // at most 1.
    ASSERT_GT(Range, 10000);
    EXPECT_NEAR(List.horizontalScrollBar()->maximum(), Range, 1);
    // The scroll positions cover both ends, the middle and the odd offset 37. Row 1 holds the long
    // line.
    for (const int Scroll : {0, 37, Range / 2, Range}) {
        for (const int Selected : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "scrolled " << Scroll << ", row " << Selected);
            EXPECT_EQ(Drawn(List, Scroll, Selected), Drawn(Reference, Scroll, Selected));
        }
    }
}

class SpinEditTest : public ::testing::Test {
protected:
    // The later tests build their own Spin in a window, which hides this fixture member.
    void SetUp() override {
        Spin.SetMinValue(1);
        Spin.SetMaxValue(29);
        Spin.SetValue(1);
    }
    ui::TSpinEdit Spin{nullptr};
};

// SetValue clamps to the bounds. Lowering the maximum below the value pulls the value down to 28.
// Raising it again to 31 does not bring back 29.
TEST_F(SpinEditTest, ValuesFromCodeAndLoweredBoundsAreHeld) {
    Spin.SetValue(40);
    EXPECT_EQ(Spin.Value(), 29);
    Spin.SetValue(0);
    EXPECT_EQ(Spin.Value(), 1);
    Spin.SetValue(29);
    Spin.SetMaxValue(28);
    EXPECT_EQ(Spin.Value(), 28);
    Spin.SetMaxValue(31);
    EXPECT_EQ(Spin.Value(), 28);
}

TEST_F(SpinEditTest, TypedTextReadsWithinBoundsAndEmptyAsTheLowerBound) {
    QWidget Window;
    // The spin is made with new and parented to Window, which deletes it.
    ui::TSpinEdit &Spin = *new ui::TSpinEdit(&Window);
    Spin.SetMinValue(1);
    Spin.SetMaxValue(29);
    QSpinBox Other(&Window);
    Other.move(0, 40);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // Empty text and 0, which is below the minimum, both read as 1. Value() is read while the
    // field still has the focus, and value() after it has left.
    struct {
        const char *Typed;
        int Value;
    } const Cases[] = {{"17", 17}, {"", 1}, {"0", 1}, {"9", 9}};
    for (const auto &Case : Cases) {
        Spin.setFocus();
        Spin.selectAll();
        QTest::keyClick(&Spin, Qt::Key_Delete);
        QTest::keyClicks(&Spin, Case.Typed);
        EXPECT_EQ(Spin.Value(), Case.Value) << Case.Typed;
        Other.setFocus();
        EXPECT_EQ(Spin.value(), Case.Value) << Case.Typed;
    }
    Spin.setFocus();
    // The last case left 9, so one Up step gives 10.
    QTest::keyClick(&Spin, Qt::Key_Up);
    EXPECT_EQ(Spin.Value(), 10);
}

// Each case is typed twice. The first round is ended by leaving the field, the second by Enter.
// Without holding, the text stays as typed (150), while Value() already reads the clamped number.
// With holding, a key that would leave the range is refused: with minimum 0, "-5" keeps only 5;
// with maximum 31, "45" keeps 4. The x of "1x" is dropped either way.
TEST_F(SpinEditTest, TypingIsFreeAndLeavingTheFieldOrEnterBringsTheNumberWithin) {
    QWidget Window;
    ui::TSpinEdit &Spin = *new ui::TSpinEdit(&Window);
    QSpinBox Other(&Window);
    Other.move(0, 40);
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    struct {
        int Min, Max;
        bool Held;
        const char *Typed, *WhileTyping, *Left;
    } const Cases[] = {
        {1, 99, false, "150", "150", "99"},
        {0, 10, false, "12", "12", "10"},
        {1, 99, false, "0", "0", "1"},
        {1, 99, false, "99999999999999999999", "99999999999999999999", "99"},
        {1, 99, false, "-5", "-5", "1"},
        {0, 10, false, "-5", "-5", "0"},
        {0, 10, false, "-", "-", "0"},
        {0, 10, false, "-99999999999999999999", "-99999999999999999999", "0"},
        {0, 10, true, "-5", "5", "5"},
        {-10, 10, false, "-50", "-50", "-10"},
        {1, 99, false, "1x", "1", "1"},
        {1, 31, true, "45", "4", "4"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        Spin.SetMinValue(Case.Min);
        Spin.SetMaxValue(Case.Max);
        Spin.SetHeldWhileTyping(Case.Held);
        for (const bool ByEnter : {false, true}) {
            // The focus leaves and returns by Tab before each round, so the typed text replaces
            // what the previous round left.
            Other.setFocus(Qt::TabFocusReason);
            Spin.setFocus(Qt::TabFocusReason);
            QTest::keyClicks(&Spin, Case.Typed);
            EXPECT_EQ(Spin.text(), Case.WhileTyping);
            EXPECT_EQ(Spin.Value(), QString(Case.Left).toInt()) << "read while typing";
            if (ByEnter)
                QTest::keyClick(&Spin, Qt::Key_Return);
            else
                Other.setFocus(Qt::TabFocusReason);
            EXPECT_EQ(Spin.text(), Case.Left) << (ByEnter ? "Enter" : "left");
            EXPECT_EQ(Spin.value(), QString(Case.Left).toInt());
        }
    }
}

// Focus from code, Tab or Backtab selects the 12, so a typed 5 replaces it. Focus by mouse or
// window activation leaves the cursor at an end. The 5 would then make 125 or 512, which holding
// refuses above 31, so the value stays 12.
TEST_F(SpinEditTest, EnteredFromTheKeyboardOrCodeTypingReplacesTheNumber) {
    QWidget Window;
    ui::TSpinEdit &Spin = *new ui::TSpinEdit(&Window);
    Spin.SetMinValue(1);
    Spin.SetMaxValue(31);
    Spin.SetHeldWhileTyping(true);
    QSpinBox Other(&Window);
    Other.move(0, 40);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    // The typed digit replaces a selected 12; behind or before it, 125 or 512 is refused.
    struct {
        Qt::FocusReason Reason;
        int Value;
    } const Cases[] = {
        {Qt::OtherFocusReason, 5},  {Qt::TabFocusReason, 5},           {Qt::BacktabFocusReason, 5},
        {Qt::MouseFocusReason, 12}, {Qt::ActiveWindowFocusReason, 12},
    };
    for (const auto &Case : Cases) {
        Spin.SetValue(12);
        Other.setFocus();
        Spin.setFocus(Case.Reason);
        QTest::keyClicks(&Spin, "5");
        EXPECT_EQ(Spin.Value(), Case.Value) << Case.Reason;
    }
}

} // namespace
