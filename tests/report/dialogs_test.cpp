// The font dialog and the printer set-up dialog shown for real.
#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QPrintDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "report/fontdlg.h"
#include "report/printer.h"

namespace {

template <typename TDialog> TDialog *OpenDialog() {
    return qobject_cast<TDialog *>(QApplication::activeModalWidget());
}

TEST(ReportFontDialogTest, OffersScalableFontsFromTheCurrentFontAndLimitsTheSize) {
    report::TFontDialog Dialog(QFont("Arial", 16, QFont::Bold));
    Dialog.ScalableOnly = true;
    Dialog.MaxFontSize = 16;
    QFont Offered;
    bool Scalable = false;
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<QFontDialog>();
        ASSERT_NE(Shown, nullptr);
        Offered = Shown->currentFont();
        Scalable = Shown->testOption(QFontDialog::ScalableFonts);
        Shown->setCurrentFont(QFont("Arial", 24));
        Shown->accept();
    });
    EXPECT_TRUE(Dialog.Execute(nullptr));
    EXPECT_EQ(Offered.family(), QFontInfo(QFont("Arial")).family());
    EXPECT_EQ(Offered.pointSize(), 16);
    EXPECT_TRUE(Offered.bold());
    EXPECT_TRUE(Scalable);
    EXPECT_EQ(Dialog.Font.pointSizeF(), 16);

    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<QFontDialog>();
        ASSERT_NE(Shown, nullptr);
        Shown->setCurrentFont(QFont("Arial", 9));
        Shown->reject();
    });
    EXPECT_FALSE(Dialog.Execute(nullptr));
    EXPECT_EQ(Dialog.Font.pointSizeF(), 16);
}

TEST(ReportPrinterSetupTest, ShowsThePrintDialogOverTheProgramsPrinter) {
    QPrinter *Over = nullptr;
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<QPrintDialog>();
        ASSERT_NE(Shown, nullptr);
        Over = Shown->printer();
        Shown->reject();
    });
    EXPECT_FALSE(report::PrinterSetup(nullptr));
    EXPECT_EQ(Over, &report::Printer());
}

} // namespace
