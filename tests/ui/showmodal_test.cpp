// Our own dialogs end in the modal result that their callers test.
#include "ui/showmodal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "ui/msgdlg.h"

namespace {

// Of the six ways to end a dialog, only accept and done(mrOk) yield mrOk. The timer fires once
// ShowModal's loop runs, and it records whether the dialog was then visible and the active modal
// widget before ending it. Afterwards the dialog must be hidden.
TEST(ShowModal, OnlyAnAcceptedDialogIsOkEveryOtherEndIsCancel) {
    struct Case {
        const char *What;
        std::function<void(QDialog &)> End;
        int Result;
    };
    const Case Cases[] = {
        {"accepted", [](QDialog &D) { D.accept(); }, ui::mrOk},
        {"ended with mrOk", [](QDialog &D) { D.done(ui::mrOk); }, ui::mrOk},
        {"ended with mrCancel", [](QDialog &D) { D.done(ui::mrCancel); }, ui::mrCancel},
        {"rejected", [](QDialog &D) { D.reject(); }, ui::mrCancel},
        {"Esc", [](QDialog &D) { QTest::keyClick(&D, Qt::Key_Escape); }, ui::mrCancel},
        {"close box", [](QDialog &D) { D.close(); }, ui::mrCancel},
    };
    for (const Case &C : Cases) {
        QDialog Dialog;
        bool ShownModal = false;
        // With Dialog as the context object, the timer is dropped if Dialog is destroyed before it
        // fires.
        QTimer::singleShot(0, &Dialog, [&] {
            ShownModal = Dialog.isVisible() && QApplication::activeModalWidget() == &Dialog;
            C.End(Dialog);
        });
        EXPECT_EQ(ui::ShowModal(Dialog), C.Result) << C.What;
        EXPECT_TRUE(ShownModal) << C.What;
        EXPECT_FALSE(Dialog.isVisible()) << C.What;
    }
}

// A field, then a button that may be the default, then another one, each counting its presses.
class TwoButtonDialog : public QDialog {
public:
    // Field is created first and so comes first in the default tab order, which follows creation.
    // Named is the default only when WithDefault is true.
    explicit TwoButtonDialog(bool WithDefault) {
        Field = new QLineEdit(this);
        Named = new QPushButton("Named", this);
        Other = new QPushButton("Other", this);
        Named->setDefault(WithDefault);
        connect(Named, &QPushButton::clicked, this, [this] { ++NamedPresses; });
        connect(Other, &QPushButton::clicked, this, [this] { ++OtherPresses; });
    }
    QLineEdit *Field;
    QPushButton *Named;
    QPushButton *Other;
    int NamedPresses = 0;
    int OtherPresses = 0;
};

// The focus is moved before the key, so Return acts on that widget.
void EnterOn(QWidget *Widget) {
    Widget->setFocus();
    QTest::keyClick(Widget, Qt::Key_Return);
}

// Return in Field presses Named only when it is the default. Return on Other presses Other. Return
// in Field afterwards again presses only Named, or nothing, so Other kept no default role. Return
// on Named presses it even when it is not the default. None of the presses closes the dialog,
// because the buttons only count.
TEST(ShowModal, EnterPressesTheFocusedButtonElseTheNamedDefaultElseNothing) {
    for (const bool WithDefault : {true, false}) {
        SCOPED_TRACE(WithDefault ? "a named default" : "no default");
        TwoButtonDialog Dialog(WithDefault);
        const int Pressed = WithDefault ? 1 : 0;
        QTimer::singleShot(0, &Dialog, [&] {
            EXPECT_EQ(Dialog.focusWidget(), Dialog.Field);
            QTest::keyClick(Dialog.Field, Qt::Key_Return);
            EXPECT_EQ(Dialog.NamedPresses, Pressed) << "in the field";
            EnterOn(Dialog.Other);
            EXPECT_EQ(Dialog.OtherPresses, 1) << "on the focused button";
            EXPECT_EQ(Dialog.NamedPresses, Pressed);
            // A button that had the focus is no default afterwards.
            EnterOn(Dialog.Field);
            EXPECT_EQ(Dialog.OtherPresses, 1);
            EXPECT_EQ(Dialog.NamedPresses, 2 * Pressed);
            EnterOn(Dialog.Named);
            EXPECT_EQ(Dialog.NamedPresses, 2 * Pressed + 1) << "on the focused button";
            EXPECT_TRUE(Dialog.isVisible());
            Dialog.reject();
        });
        ui::ShowModal(Dialog);
    }
}

// The first showing is left with the focus on Other, after a mouse click. The second showing still
// starts in Field.
TEST(ShowModal, EachShowingStartsAtTheFirstFieldOfTheTabOrder) {
    TwoButtonDialog Dialog(false);
    QWidget *First = nullptr;
    QWidget *Again = nullptr;
    QTimer::singleShot(0, &Dialog, [&] {
        First = Dialog.focusWidget();
        QTest::mouseClick(Dialog.Other, Qt::LeftButton);
        Dialog.reject();
    });
    ui::ShowModal(Dialog);
    QTimer::singleShot(0, &Dialog, [&] {
        Again = Dialog.focusWidget();
        Dialog.reject();
    });
    ui::ShowModal(Dialog);
    EXPECT_EQ(First, Dialog.Field);
    EXPECT_EQ(Again, Dialog.Field);
}

} // namespace
