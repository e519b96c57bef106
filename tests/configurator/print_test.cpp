// The print dialog driven as a user drives it: texts, fonts, justification, Preview, OK
// and Cancel.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "focus.h"
#include "mainfixture.h"
#include "printerstate.h"
#include "printfixture.h"
#include "report/pagelookup.h"
#include "report/pdftext.h"
#include "ui/msgdlg.h"
#include "ui/radiogroup.h"

namespace {

// Qt's PDF printer, which it lists last, and File, with the dialog's options shown.
void ChoosePdfFile(QPrintDialog &Dialog, const QString &File) {
    // Key_End moves the printers combo to its last entry, so the PDF printer is chosen before its
    // file name field is filled in.
    QTest::keyClick(Dialog.findChild<QComboBox *>("printers"), Qt::Key_End);
    auto *FileName = Dialog.findChild<QLineEdit *>("filename");
    // Selecting all first makes the typed path replace whatever file name the dialog already
    // offers, rather than being appended to it.
    FileName->selectAll();
    QTest::keyClicks(FileName, File);
    // Each push button whose text contains "Options" is clicked; callers then look up the range
    // and copies fields by name.
    for (QPushButton *Button : Dialog.findChildren<QPushButton *>())
        if (Button->text().contains("Options"))
            QTest::mouseClick(Button, Qt::LeftButton);
}

using PrintDialogTest = PrintFixture;

// Checked proves the lambda ran at all; had RunDialog returned without calling it, every EXPECT
// inside would be skipped and the test would still pass.
TEST_F(PrintDialogTest, FirstShowingOffersEmptyTextsWithFontsAndJustificationDisabled) {
    bool Checked = false;
    RunDialog([&] {
        EXPECT_EQ(Dialog.windowTitle(), "Print Anniversaries");
        EXPECT_EQ(Dialog.size(), QSize(609, 178));
        EXPECT_EQ(Dialog.edtHeader->text(), "");
        EXPECT_EQ(Dialog.edtFooter->text(), "");
        // The four controls are cast to QWidget so one initializer list of a single type can hold
        // them.
        for (QWidget *Control : {static_cast<QWidget *>(Dialog.btnHeaderFont),
                                 static_cast<QWidget *>(Dialog.HeaderJustify),
                                 static_cast<QWidget *>(Dialog.btnFooterFont),
                                 static_cast<QWidget *>(Dialog.FooterJustify)})
            EXPECT_FALSE(Control->isEnabled());
        EXPECT_EQ(Dialog.HeaderJustify->ItemIndex(), 0);
        EXPECT_EQ(Dialog.HeaderJustify->Button(0)->text(), "Left Justify");
        EXPECT_EQ(Dialog.FooterJustify->Button(2)->text(), "Right Justify");
        // Three columns side by side.
        EXPECT_EQ(Dialog.HeaderJustify->Button(1)->y(), Dialog.HeaderJustify->Button(0)->y());
        EXPECT_GT(Dialog.HeaderJustify->Button(2)->x(), Dialog.HeaderJustify->Button(1)->x());
        // Preview, not OK, is the default button, so Enter in a text field previews instead of
        // printing; the Enter tests below depend on this.
        EXPECT_TRUE(Dialog.btnPreview->isDefault());
        EXPECT_FALSE(Dialog.btnOK->isDefault());
        Checked = true;
    });
    EXPECT_TRUE(Checked);
}

TEST_F(PrintDialogTest, TypingEnablesEachTextsFontAndJustificationOnItsOwn) {
    RunDialog([&] {
        QTest::keyClicks(Dialog.edtHeader, "Hello");
        EXPECT_TRUE(Dialog.btnHeaderFont->isEnabled());
        EXPECT_TRUE(Dialog.HeaderJustify->isEnabled());
        EXPECT_FALSE(Dialog.btnFooterFont->isEnabled());
        QTest::keyClicks(Dialog.edtFooter, "x");
        EXPECT_TRUE(Dialog.btnFooterFont->isEnabled());
        EXPECT_TRUE(Dialog.FooterJustify->isEnabled());
        // Emptying the header disables its controls again, so enabling follows the current text,
        // not whether anything was ever typed.
        Dialog.edtHeader->selectAll();
        QTest::keyClick(Dialog.edtHeader, Qt::Key_Delete);
        EXPECT_FALSE(Dialog.btnHeaderFont->isEnabled());
        EXPECT_FALSE(Dialog.HeaderJustify->isEnabled());
    });
}

// Blanks count as empty for enabling the controls, yet the caption is passed through unchanged:
// three spaces reach both the report label and the previewed page.
TEST_F(PrintDialogTest, AHeaderOfBlanksDisablesItsControlsYetReachesTheReport) {
    Add(1, 1, "x");
    RunDialog([&] {
        QTest::keyClicks(Dialog.edtHeader, "   ");
        EXPECT_FALSE(Dialog.btnHeaderFont->isEnabled());
        EXPECT_FALSE(Dialog.HeaderJustify->isEnabled());
        QTest::mouseClick(Dialog.btnPreview, Qt::LeftButton);
    });
    ASSERT_EQ(Previews.size(), 1u);
    EXPECT_EQ(Report.QRLHeader.Caption, "   ");
    EXPECT_EQ(TextsOf(Previews[0].Pages.at(0), "QRLHeader"), QStringList("   "));
}

// The footer gets the marker in exact case and the header in lower case, and both print as typed;
// only the exact-case footer is emptied on the next showing.
TEST_F(PrintDialogTest, DefaultMarkerTypedByTheUserPrintsAsTypedAndIsEmptiedNextTime) {
    Add(1, 1, "x");
    RunDialog([&] {
        QTest::keyClicks(Dialog.edtFooter, "$$DEFAULT$$");
        QTest::keyClicks(Dialog.edtHeader, "$$default$$");
        QTest::mouseClick(Dialog.btnPreview, Qt::LeftButton);
    });
    ASSERT_EQ(Previews.size(), 1u);
    EXPECT_EQ(TextsOf(Previews[0].Pages.at(0), "QRLFooter"), QStringList("$$DEFAULT$$"));
    // A second RunDialog is a new showing of the same Dialog, so whatever it keeps or clears shows
    // what happens between showings.
    RunDialog([&] {
        EXPECT_EQ(Dialog.edtFooter->text(), "");
        EXPECT_EQ(Dialog.edtHeader->text(), "$$default$$") << "the marker is case-sensitive";
    });
}

TEST_F(PrintDialogTest, RestoringTheMinimisedDialogIsNoNewShowing) {
    RunDialog([&] {
        QTest::keyClicks(Dialog.edtHeader, "$$DEFAULT$$");
        Dialog.showMinimized();
        QApplication::processEvents();
        Dialog.showNormal();
        QApplication::processEvents();
        EXPECT_EQ(Dialog.edtHeader->text(), "$$DEFAULT$$");
    });
}

// Two Enters give two previews while the dialog stays open, and the result is still mrCancel, so
// Enter never ends the dialog with OK.
TEST_F(PrintDialogTest, EnterRunsPreviewAndTheDialogStaysOpen) {
    Add(6, 1, "x");
    bool OpenAfterPreview = false;
    const int Result = RunDialog([&] {
        QTest::keyClicks(Dialog.edtHeader, "Header");
        QTest::keyClick(Dialog.edtHeader, Qt::Key_Return);
        OpenAfterPreview = Dialog.isVisible();
        QTest::keyClick(Dialog.edtHeader, Qt::Key_Return);
    });
    EXPECT_TRUE(OpenAfterPreview);
    EXPECT_EQ(Previews.size(), 2u);
    EXPECT_EQ(Result, ui::mrCancel);
    EXPECT_FALSE(QFile::exists(PdfFile)) << "Preview prints nothing";
}

// In the real preview: its Print asks for pages 2 to 3 and two copies, printed to a PDF file;
// the file holds exactly those pages twice, collated, and the preview has the keyboard again.
TEST_F(PrintDialogTest, ThePreviewsPrintPrintsThePagesAndCopiesChosen) {
    // Twelve months of twelve days gives 144 entries, enough for the four or more pages asserted
    // next.
    for (int Month = 1; Month <= 12; ++Month)
        for (int Day = 1; Day <= 12; ++Day)
            Add(Month, Day, "Month " + std::to_string(Month) + " day " + std::to_string(Day));
    // The whole report is prepared once here so the printed sheets can later be compared with its
    // pages.
    const report::TPreparedReport Whole = PreviewNow();
    ASSERT_GE(Whole.Pages.size(), 4u);
    report::SetPreviewHookForTest({});
    const QString Chosen = QString::fromStdString(Dir.File("range.pdf"));
    QStringList Hidden;
    bool Printed = false;
    bool FocusBack = false;
    // Runs while the QPrintDialog opened by the preview's Print action is modal: PDF file, pages 2
    // to 3, two copies, then OK.
    const auto ChooseAndPrint = [&] {
        auto *Print = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(Print, nullptr);
        ChoosePdfFile(*Print, Chosen);
        QTest::mouseClick(Print->findChild<QRadioButton *>("printRange"), Qt::LeftButton);
        for (const auto &[Name, Value] :
             {std::pair("from", "2"), std::pair("to", "3"), std::pair("copies", "2")}) {
            auto *Field = Print->findChild<QSpinBox *>(Name);
            Field->selectAll();
            QTest::keyClicks(Field, Value);
        }
        QTest::mouseClick(Print->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // Printed is true only if OK actually closed the print dialog.
        Printed = !Print->isVisible();
    };
    RunDialog([&] {
        QTimer::singleShot(0, [&] {
            auto *Preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(Preview, nullptr);
            EXPECT_EQ(Preview->parentWidget(), &Dialog);
            QAction *PrintAction = nullptr;
            for (QAction *Action : Preview->findChildren<QAction *>()) {
                if (Action->text() == "Print")
                    PrintAction = Action;
                else if (!Action->isVisible())
                    Hidden << Action->text();
            }
            ASSERT_NE(PrintAction, nullptr);
            // A second zero timer, because trigger() in turn blocks in the modal QPrintDialog that
            // ChooseAndPrint fills in.
            QTimer::singleShot(0, ChooseAndPrint);
            PrintAction->trigger();
            FocusBack = testutil::WaitForFocus(Preview);
            // Rejecting the preview ends its loop so the Preview click returns and RunDialog can
            // finish.
            Preview->reject();
        });
        QTest::mouseClick(Dialog.btnPreview, Qt::LeftButton);
    });
    EXPECT_TRUE(Printed);
    EXPECT_TRUE(FocusBack);
    EXPECT_EQ(Hidden, QStringList({"Portrait", "Landscape", "Page setup"}));
    EXPECT_TRUE(ui::testing::Messages().empty());
    // Pages 2 and 3 times two copies makes four sheets.
    ASSERT_EQ(pdftext::PageCount(Chosen), 4);
    const QStringList Pages = pdftext::Text(Chosen).split(QChar('\f'));
    for (int Sheet = 0; Sheet < 4; ++Sheet) {
        // Sheet % 2 + 1 maps sheets 0, 1, 2, 3 to page indices 1, 2, 1, 2, that is pages 2, 3, 2,
        // 3 in collated order; uncollated would give 2, 2, 3, 3.
        const QStringList Expected = TextsOf(Whole.Pages.at(Sheet % 2 + 1), "QRLEventText");
        ASSERT_FALSE(Expected.isEmpty());
        for (const QString &Text : Expected)
            EXPECT_TRUE(Pages.at(Sheet).contains(Text))
                << "sheet " << Sheet << ": " << Text.toStdString();
        // The first event of page 1 must appear on no sheet, so page 1 was left out of the range.
        EXPECT_FALSE(Pages.at(Sheet).contains(TextsOf(Whole.Pages.at(0), "QRLEventText").first()));
    }
}

// After OK the focus was left on OK, where Enter or a blank would print again unasked.
TEST_F(PrintDialogTest, AfterOkTheNextShowingStartsAtTheHeaderWhereEnterRunsPreview) {
    Add(6, 1, "x");
    RunDialog([&] { QTest::mouseClick(Dialog.btnOK, Qt::LeftButton); });
    ASSERT_TRUE(QFile::exists(PdfFile));
    ASSERT_TRUE(QFile::remove(PdfFile));
    QWidget *StartedAt = nullptr;
    bool OpenAfterEnter = false;
    const int Result = RunDialog([&] {
        StartedAt = Dialog.focusWidget();
        // A blank is typed wherever focus starts; had focus stayed on OK, the space would have
        // pressed it and printed.
        QTest::keyClicks(StartedAt, " ");
        QTest::keyClick(StartedAt, Qt::Key_Return);
        OpenAfterEnter = Dialog.isVisible();
    });
    EXPECT_EQ(StartedAt, Dialog.edtHeader);
    EXPECT_EQ(Dialog.edtHeader->text(), " ");
    EXPECT_TRUE(OpenAfterEnter);
    EXPECT_EQ(Previews.size(), 1u);
    EXPECT_EQ(Result, ui::mrCancel);
    EXPECT_FALSE(QFile::exists(PdfFile)) << "printed again";
}

// The zero timer runs the typing inside ShowModal's modal loop, and Escape ends that loop.
TEST_F(PrintDialogTest, EscapeCancelsWithoutPrintingAndKeepsWhatWasTyped) {
    int Result = -1;
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(Dialog.edtHeader, "Kept");
        Dialog.HeaderJustify->SetItemIndex(2);
        QTest::keyClick(Dialog.edtHeader, Qt::Key_Escape);
    });
    Result = Dialog.ShowModal();
    EXPECT_EQ(Result, ui::mrCancel);
    EXPECT_TRUE(Previews.empty());
    EXPECT_FALSE(QFile::exists(PdfFile));
    // The next showing still holds the text, the justification index 2 and the enabled font
    // button, so Cancel discards nothing.
    RunDialog([&] {
        EXPECT_EQ(Dialog.edtHeader->text(), "Kept");
        EXPECT_EQ(Dialog.HeaderJustify->ItemIndex(), 2);
        EXPECT_TRUE(Dialog.btnHeaderFont->isEnabled());
    });
}

TEST_F(PrintDialogTest, OkPrintsTheReportAndClosesWithOk) {
    Add(3, 14, "Pi day", 1988);
    Add(10, 31, "Halloween party");
    // Only the base name "Family.EVT" is expected in the printed text, not the directory.
    List.FileName = "/lists/Family.EVT";
    bool ClosedByOk = false;
    const int Result = RunDialog([&] {
        QTest::keyClicks(Dialog.edtHeader, "Family anniversaries");
        QTest::keyClicks(Dialog.edtFooter, "Printed for the fridge");
        QTest::mouseClick(Dialog.btnOK, Qt::LeftButton);
        ClosedByOk = !Dialog.isVisible();
    });
    EXPECT_TRUE(ClosedByOk);
    EXPECT_EQ(Result, ui::mrOk);
    EXPECT_TRUE(Previews.empty());
    EXPECT_EQ(pdftext::Title(PdfFile), "Testing...");
    const QString Text = pdftext::Text(PdfFile);
    for (const char *Expected :
         {"Tolbrane Anniversary Reminder", "Family.EVT", "Family anniversaries", "March", "Pi day",
          "36", "October", "Halloween party", "Printed for the fridge", "As of: "})
        EXPECT_TRUE(Text.contains(Expected)) << Expected;
}

// No printer known and none chosen in Printer Setup: Qt's printer then stands at a PDF file
// without a name. The report says so, and the dialog still closes with OK.
TEST_F(PrintDialogTest, OkWithoutAPrinterSaysNothingWasPrintedAndClosesWithOk) {
    // A PDF format with an empty file name is the no-printer state described above; OK must then
    // report rather than write anything.
    report::Printer().setOutputFormat(QPrinter::PdfFormat);
    report::Printer().setOutputFileName(QString());
    Add(1, 1, "x");
    const int Result = RunDialog([&] {
        // The answer is queued before the click so the error box is answered at once and recorded
        // instead of blocking the test.
        ui::testing::QueueAnswer(ui::mrOk);
        QTest::mouseClick(Dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Result, ui::mrOk);
    ASSERT_EQ(ui::testing::Messages().size(), 1u);
    EXPECT_EQ(ui::testing::Messages()[0].Text,
              "Nothing was printed: no printer is set up.  Choose a printer, or a PDF file to "
              "print to, with Printer Setup.");
    EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
    EXPECT_EQ(ui::testing::Messages()[0].Buttons, ui::mbOK);
    EXPECT_EQ(ui::testing::Beeps(), std::vector<unsigned>{64});
    // PdfFile must not be written even though the dialog still closed with mrOk.
    EXPECT_FALSE(QFile::exists(PdfFile)) << "the file of the other tests";
}

TEST_F(PrintDialogTest, FontDialogsStartFromTheirFontsAndBringLargeSizesDownTo16Points) {
    Add(1, 1, "x");
    std::vector<QFont> Offered;
    std::vector<bool> ScalableOnly;
    std::optional<QFont> Answer = QFont("Liberation Serif", 24);
    // The hook stands in for the font dialog: it records the font offered and the ScalableOnly
    // flag, and returns Answer, first a 24-point Liberation Serif.
    report::SetFontDialogHookForTest([&](const report::TFontDialog &Font) {
        Offered.push_back(Font.Font);
        ScalableOnly.push_back(Font.ScalableOnly);
        return Answer;
    });
    RunDialog([&] {
        QTest::keyClicks(Dialog.edtHeader, "Header");
        QTest::keyClicks(Dialog.edtFooter, "Footer");
        QTest::mouseClick(Dialog.btnFooterFont, Qt::LeftButton);
        QTest::mouseClick(Dialog.btnHeaderFont, Qt::LeftButton);
        // nullopt stands for a cancelled dialog, so the header keeps the Liberation Serif it got
        // on the previous click.
        Answer = std::nullopt; // a cancelled dialog changes nothing
        QTest::mouseClick(Dialog.btnHeaderFont, Qt::LeftButton);
        QTest::mouseClick(Dialog.btnPreview, Qt::LeftButton);
    });
    ASSERT_EQ(Offered.size(), 3u);
    // The footer was asked first and offered its starting font, bold Arial at 10 points.
    EXPECT_EQ(Offered[0].family(), "Arial");
    EXPECT_TRUE(Offered[0].bold());
    EXPECT_EQ(Offered[0].pointSize(), 10);
    EXPECT_EQ(Offered[1].family(), "Arial");
    EXPECT_TRUE(Offered[1].bold());
    // The header starts at bold Arial 16; the third offer is the header again, where the accepted
    // 24 points now comes back as 16.
    EXPECT_EQ(Offered[1].pointSize(), 16);
    EXPECT_EQ(Offered[2].pointSize(), 16);
    EXPECT_EQ(Offered[2].family(), "Liberation Serif");
    EXPECT_EQ(ScalableOnly, std::vector<bool>(3, true));
    ASSERT_EQ(Previews.size(), 1u);
    for (const char *Label : {"QRLHeader", "QRLFooter"}) {
        // Both labels print at 16 points: the footer's accepted 24-point font is reduced as well.
        const QFont Printed = ItemsOf(Previews[0].Pages.at(0), Label).at(0).Font;
        EXPECT_EQ(Printed.family(), "Liberation Serif") << Label;
        EXPECT_EQ(Printed.pointSizeF(), 16) << Label;
    }
}

// 12 points is within the limit and kept; bold false shows the returned font replaces the old one
// entirely, not just its size.
TEST_F(PrintDialogTest, AConfirmedFontWithinTheLimitIsKeptAsChosen) {
    report::SetFontDialogHookForTest(
        [](const report::TFontDialog &) { return std::optional<QFont>(QFont("Arial", 12)); });
    EXPECT_TRUE(Dialog.fdlgHeaderFont.Execute(nullptr));
    EXPECT_EQ(Dialog.fdlgHeaderFont.Font.pointSize(), 12);
    EXPECT_FALSE(Dialog.fdlgHeaderFont.Font.bold());
}

// File > Print and File > Printer Setup on the main window, with the forms created in the
// program's order.
class PrintMenuTest : public MainFixture {
protected:
    testutil::TPrinterState KeptPrinter;
    tolbrane::TfrmPrintEvents *PrintDialog = nullptr;
    tolbrane::TListReport *Report = nullptr;
    std::vector<report::TPreparedReport> Previews;

    // The main form is created before the print dialog and report, and shown last; the hook
    // records each prepared report so tests can read it.
    void SetUp() override {
        MainFixture::SetUp();
        LastUsedList({{3, 14, "Pi day", 1988}, {10, 31, "Halloween party"}}, "Family.EVT");
        Create();
        PrintDialog = new tolbrane::TfrmPrintEvents;
        Report = new tolbrane::TListReport;
        report::SetPreviewHookForTest(
            [this](const report::TPreparedReport &Pages) { Previews.push_back(Pages); });
        Show();
    }
    // Both hooks are reset before deleting the report and dialog, so neither hook outlives this
    // fixture into later tests.
    void TearDown() override {
        report::SetPreviewHookForTest({});
        report::SetPrinterSetupHookForTest({});
        delete Report;
        delete PrintDialog;
        MainFixture::TearDown();
    }
};

TEST_F(PrintMenuTest, CtrlPOpensThePrintDialogOverTheOpenList) {
    ASSERT_TRUE(Main->mnuFPrint->isEnabled());
    EXPECT_EQ(Main->mnuFPrint->shortcut(), QKeySequence("Ctrl+P"));
    bool Opened = false;
    // The zero timer runs inside the modal loop that Ctrl+P opens; comparing the active modal
    // widget with PrintDialog shows the menu uses the instance created in SetUp.
    QTimer::singleShot(0, [&] {
        Opened = QApplication::activeModalWidget() == PrintDialog;
        QTest::mouseClick(PrintDialog->btnPreview, Qt::LeftButton);
        QTest::mouseClick(PrintDialog->btnCancel, Qt::LeftButton);
    });
    QTest::keyClick(Main, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(Opened);
    EXPECT_FALSE(PrintDialog->isVisible());
    ASSERT_EQ(Previews.size(), 1u);
    const report::TReportPage &Page = Previews[0].Pages.at(0);
    EXPECT_EQ(TextsOf(Page, "QRLMonthName"), QStringList({"March", "October"}));
    EXPECT_EQ(TextsOf(Page, "QRLEventText"), QStringList({"Pi day", "Halloween party"}));
    // Only Pi day was given a year, so exactly one age appears.
    EXPECT_EQ(TextsOf(Page, "QRLAge"), QStringList("36"));
    EXPECT_EQ(TextsOf(Page, "QRLEventsList"), QStringList("Family.EVT"));
}

TEST_F(PrintMenuTest, PrinterSetupRunsOnTheProgramsOnePrinter) {
    QPrinter *Seen = nullptr;
    // The hook returns false as a cancelled setup would; comparing addresses shows setup works on
    // the very QPrinter that report::Printer() returns.
    report::SetPrinterSetupHookForTest([&](QPrinter &Printer) {
        Seen = &Printer;
        return false;
    });
    Main->mnuFPrinterSetup->trigger();
    EXPECT_EQ(Seen, &report::Printer());
}

// In the real Printer Setup: the PDF printer, a file typed for it and two copies; File > Print
// then writes the report into that file twice.
TEST_F(PrintMenuTest, TwoCopiesToAPdfFileChosenInPrinterSetupPrintTheReportTwice) {
    const QString Chosen = QString::fromStdString(Dir.File("chosen.pdf"));
    bool Confirmed = false;
    QTimer::singleShot(0, [&] {
        auto *Setup = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(Setup, nullptr);
        EXPECT_EQ(Setup->parentWidget(), Main);
        ChoosePdfFile(*Setup, Chosen);
        auto *Copies = Setup->findChild<QSpinBox *>("copies");
        Copies->selectAll();
        QTest::keyClicks(Copies, "2");
        QTest::mouseClick(Setup->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        Confirmed = !Setup->isVisible();
    });
    Main->mnuFPrinterSetup->trigger();
    ASSERT_TRUE(Confirmed);
    // Printer Setup only configures the printer; the file must appear only after File > Print.
    EXPECT_FALSE(QFile::exists(Chosen)) << "Printer Setup prints nothing";

    // Queued before trigger(), which blocks in the modal print dialog until OK is clicked.
    QTimer::singleShot(0, [&] { QTest::mouseClick(PrintDialog->btnOK, Qt::LeftButton); });
    Main->mnuFPrint->trigger();
    EXPECT_FALSE(PrintDialog->isVisible());
    EXPECT_TRUE(Messages().empty());
    // The two-entry report prints as one page per copy, giving two pages and each text twice.
    EXPECT_EQ(pdftext::PageCount(Chosen), 2);
    const QString Text = pdftext::Text(Chosen);
    for (const char *Printed :
         {"Tolbrane Anniversary Reminder", "Family.EVT", "Pi day", "Halloween party"})
        EXPECT_EQ(Text.count(Printed), 2) << Printed;
}

} // namespace
