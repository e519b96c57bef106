// The font dialog and the printer set-up dialog shown for real.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "answeredboxes.h"
#include "report/fontdlg.h"
#include "report/fontform.h"
#include "report/printer.h"

namespace {

// Returns the active modal widget cast to TDialog, or null when none is up or it is of another
// class. Each test calls it from a zero-delay timer, which fires from the event loop that runs
// while the dialog is shown, so the dialog is already open by then.
template <typename TDialog> TDialog *OpenDialog() {
    return qobject_cast<TDialog *>(QApplication::activeModalWidget());
}

// Two showings of one dialog object: the first is confirmed with OK after changing size, style and
// underline, and the second is cancelled with Escape, so it must leave the font of the first
// untouched.
TEST(ReportFontDialogTest, OffersScalableFontsFromTheCurrentFontAndLimitsTheSize) {
    report::TFontDialog Dialog(QFont("Arial", 16, QFont::Bold));
    Dialog.ScalableOnly = true;
    Dialog.MaxFontSize = 16;
    QFont Offered;
    bool Scalable = false;
    QStringList Sizes;
    // An ASSERT inside the lambda only returns from the lambda, not from the test. So whatever the
    // dialog showed is copied into captured locals here and checked only after Execute returns.
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<report::TFontForm>();
        ASSERT_NE(Shown, nullptr);
        Offered = Shown->Chosen();
        Scalable = Shown->cboFamily->fontFilters() == QFontComboBox::ScalableFonts;
        for (int I = 0; I < Shown->cboSize->count(); ++I)
            Sizes << Shown->cboSize->itemText(I);
        Shown->cboSize->setCurrentText("12");
        // Choosing the style "Italic" replaces the Bold the dialog was opened with, which is why
        // Bold is expected off afterwards.
        Shown->cboStyle->setCurrentText("Italic");
        // On its box: where the box's width ends past its text depends on the fonts installed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Shown));
        QStyleOptionButton Box;
        Box.initFrom(Shown->chkUnderline);
        // subElementRect gives the indicator in the check box's own coordinates, the frame that
        // mouseClick takes its position in.
        const QRect Indicator = Shown->chkUnderline->style()->subElementRect(
            QStyle::SE_CheckBoxIndicator, &Box, Shown->chkUnderline);
        QTest::mouseClick(Shown->chkUnderline, Qt::LeftButton, {}, Indicator.center());
        // OK accepts the form, so Execute returns true and Dialog.Font takes 12 point Italic with
        // underline.
        QTest::mouseClick(Shown->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(Dialog.Execute(nullptr));
    // QFontInfo resolves "Arial" to the family the system actually matches, so this holds even
    // where another font stands in for Arial.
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
        // Escape rejects the form, so the size 9 just set is dropped and Dialog.Font keeps 12.
        QTest::keyClick(Shown->cboSize, Qt::Key_Escape);
    });
    EXPECT_FALSE(Dialog.Execute(nullptr));
    EXPECT_EQ(Dialog.Font.pointSize(), 12);
}

// A typed name that no family on the list has is refused, and the sample stays at the family
// named last; a listed one, typed in any case, shows in the sample at once and is taken.
TEST(ReportFontDialogTest, TakesOnlyAFamilyOnItsListAndShowsEachAsItIsTyped) {
    // Boxes lives for the whole test, around the message box that QueueAnswer answers and that
    // Messages and Beeps record.
    TAnsweredBoxes Boxes;
    report::TFontDialog Dialog(QFont("DejaVu Sans", 10));
    QString SampleAfterFoo, SampleAfterSerif, SelectedAfterRefusal;
    bool OpenAfterRefusal = false;
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<report::TFontForm>();
        ASSERT_NE(Shown, nullptr);
        QLineEdit *Field = Shown->cboFamily->lineEdit();
        Field->selectAll();
        QTest::keyClicks(Field, "Foo");
        // Read before Return: typing a name no family has must not move the sample off the last
        // family named.
        SampleAfterFoo = Shown->lblSample->font().family();
        // The answer is queued before Return, because the error box opens during that key click.
        ui::testing::QueueAnswer(ui::mrOk);
        QTest::keyClick(Field, Qt::Key_Return);
        // Still shown after the refusal: Return on an unknown name did not accept the form.
        OpenAfterRefusal = Shown->isVisible();
        SelectedAfterRefusal = Field->selectedText();
        // keyClicks types over the still-selected "Foo". The name is lower case, and the sample
        // and the font must both show the listed spelling.
        QTest::keyClicks(Field, "liberation serif");
        SampleAfterSerif = Shown->lblSample->font().family();
        QTest::keyClick(Field, Qt::Key_Return);
    });
    EXPECT_TRUE(Dialog.Execute(nullptr));
    EXPECT_EQ(SampleAfterFoo, "DejaVu Sans");
    EXPECT_TRUE(OpenAfterRefusal);
    EXPECT_EQ(SelectedAfterRefusal, "Foo") << "the refused name is selected for typing over";
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text,
              "There is no font named \"Foo\".  Choose a font from the list.");
    EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
    EXPECT_EQ(ui::testing::Messages()[0].Buttons, ui::mbOK);
    EXPECT_EQ(ui::testing::Beeps(), std::vector<unsigned>{64});
    EXPECT_EQ(SampleAfterSerif, "Liberation Serif");
    EXPECT_EQ(Dialog.Font.family(), "Liberation Serif");

    // Cancelled after a name the list lacks: the next showing starts from the family taken.
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<report::TFontForm>();
        ASSERT_NE(Shown, nullptr);
        Shown->cboFamily->lineEdit()->selectAll();
        QTest::keyClicks(Shown->cboFamily->lineEdit(), "Foo");
        QTest::keyClick(Shown->cboFamily->lineEdit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(Dialog.Execute(nullptr));
    QString Offered;
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<report::TFontForm>();
        ASSERT_NE(Shown, nullptr);
        Offered = Shown->cboFamily->currentText();
        // reject closes the form directly, so Execute returns false and Dialog.Font keeps the
        // family taken earlier.
        Shown->reject();
    });
    EXPECT_FALSE(Dialog.Execute(nullptr));
    EXPECT_EQ(Offered, "Liberation Serif");
    EXPECT_EQ(Dialog.Font.family(), "Liberation Serif");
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
    // Pointer equality: the dialog works on the program's one printer object from report::Printer,
    // not on a printer of its own.
    EXPECT_EQ(Over, &report::Printer());
}

// A print prints the whole report: the copies and their collation are offered, no range of
// pages, current page or selection.
TEST(ReportPrinterSetupTest, OffersTheCopiesButNoPartOfTheReport) {
    // Choices collects the texts of visible checkable buttons, and Numbers the object names of
    // visible spin boxes.
    QStringList Choices;
    QStringList Numbers;
    QTimer::singleShot(0, [&] {
        auto *Shown = OpenDialog<QPrintDialog>();
        ASSERT_NE(Shown, nullptr);
        // A button whose text holds "Options" is clicked first, so that controls opened by it
        // count as visible to the dialog.
        for (QPushButton *Button : Shown->findChildren<QPushButton *>())
            if (Button->text().contains("Options"))
                QTest::mouseClick(Button, Qt::LeftButton);
        for (const QAbstractButton *Choice : Shown->findChildren<QAbstractButton *>())
            if (Choice->isVisibleTo(Shown) && Choice->isCheckable())
                Choices << Choice->text();
        for (const QSpinBox *Number : Shown->findChildren<QSpinBox *>())
            if (Number->isVisibleTo(Shown))
                Numbers << Number->objectName();
        Shown->reject();
    });
    report::PrinterSetup(nullptr);
    EXPECT_TRUE(Choices.contains("Collate")) << Choices.join(", ").toStdString();
    for (const char *Range : {"Print all", "Pages from", "Pages", "Current Page", "Selection"})
        EXPECT_FALSE(Choices.contains(Range)) << Range;
    // Exactly one visible spin box, the copies, and no page-range numbers.
    EXPECT_EQ(Numbers, QStringList("copies"));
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
    // filter matches any button text containing "Print", so no button may promise printing in any
    // wording.
    EXPECT_FALSE(Buttons.filter("Print").size()) << Buttons.join(", ").toStdString();
}

} // namespace
