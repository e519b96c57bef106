// The font dialog and the printer set-up dialog shown for real.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QPrintDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "report/fontdlg.h"
#include "report/fontform.h"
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
    QStringList Sizes;
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<report::TFontForm>();
        ASSERT_NE(Shown, nullptr);
        Offered = Shown->Chosen();
        Scalable = Shown->cboFamily->fontFilters() == QFontComboBox::ScalableFonts;
        for (int I = 0; I < Shown->cboSize->count(); ++I)
            Sizes << Shown->cboSize->itemText(I);
        Shown->cboSize->setCurrentText("12");
        Shown->cboStyle->setCurrentText("Italic");
        // On its box: where the box's width ends past its text depends on the fonts installed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Shown));
        QStyleOptionButton Box;
        Box.initFrom(Shown->chkUnderline);
        const QRect Indicator = Shown->chkUnderline->style()->subElementRect(
            QStyle::SE_CheckBoxIndicator, &Box, Shown->chkUnderline);
        QTest::mouseClick(Shown->chkUnderline, Qt::LeftButton, {}, Indicator.center());
        QTest::mouseClick(Shown->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(Dialog.Execute(nullptr));
    EXPECT_EQ(Offered.family(), QFontInfo(QFont("Arial")).family());
    EXPECT_EQ(Offered.pointSize(), 16);
    EXPECT_TRUE(Offered.bold());
    EXPECT_TRUE(Scalable);
    // Only the sizes the report prints: none above the limit.
    EXPECT_EQ(Sizes, QStringList({"6", "7", "8", "9", "10", "11", "12", "14", "16"}));
    EXPECT_EQ(Dialog.Font.pointSize(), 12);
    EXPECT_TRUE(Dialog.Font.italic());
    EXPECT_FALSE(Dialog.Font.bold());
    EXPECT_TRUE(Dialog.Font.underline());

    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<report::TFontForm>();
        ASSERT_NE(Shown, nullptr);
        EXPECT_EQ(Shown->cboSize->currentText(), "12") << "starts from the font chosen last";
        Shown->cboSize->setCurrentText("9");
        QTest::keyClick(Shown->cboSize, Qt::Key_Escape);
    });
    EXPECT_FALSE(Dialog.Execute(nullptr));
    EXPECT_EQ(Dialog.Font.pointSize(), 12);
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

// It only chooses the printer: it says so, and its button does not promise to print.
TEST(ReportPrinterSetupTest, IsTitledPrinterSetupAndConfirmsWithOk) {
    QString Title;
    QStringList Buttons;
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<QPrintDialog>();
        ASSERT_NE(Shown, nullptr);
        Title = Shown->windowTitle();
        for (const QAbstractButton *Button : Shown->findChild<QDialogButtonBox *>()->buttons())
            Buttons << Button->text();
        Shown->reject();
    });
    report::PrinterSetup(nullptr);
    EXPECT_EQ(Title, "Printer Setup");
    EXPECT_TRUE(Buttons.contains("OK")) << Buttons.join(", ").toStdString();
    EXPECT_FALSE(Buttons.filter("Print").size()) << Buttons.join(", ").toStdString();
}

} // namespace
