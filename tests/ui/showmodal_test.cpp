// Our own dialogs end in the modal result that their callers test.
#include "ui/showmodal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "ui/msgdlg.h"

namespace {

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
        QTimer::singleShot(0, &Dialog, [&] {
            ShownModal = Dialog.isVisible() && QApplication::activeModalWidget() == &Dialog;
            C.End(Dialog);
        });
        EXPECT_EQ(ui::ShowModal(Dialog), C.Result) << C.What;
        EXPECT_TRUE(ShownModal) << C.What;
        EXPECT_FALSE(Dialog.isVisible()) << C.What;
    }
}

} // namespace
