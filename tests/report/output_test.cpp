// Painting laid-out pages, the preview window and printing.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "answeredboxes.h"
#include "pdftext.h"
#include "printerstate.h"
#include "report/painter.h"
#include "report/printer.h"
#include "samplereport.h"
#include "testutil.h"

namespace {

// Resolution of the test images: 100 pixels per inch, about 3.94 pixels per millimetre.
constexpr int Dpi = 100;

// Paints one page on a white image sized from the paper in millimetres, for example A4 210 by 297
// mm gives 827 by 1169 pixels.
QImage PaintOnImage(const report::TReportPage &Page) {
    QImage Image(qRound(Page.PaperSize.width() / 25.4 * Dpi),
                 qRound(Page.PaperSize.height() / 25.4 * Dpi), QImage::Format_RGB32);
    // 100 / 0.0254 rounds to 3937 dots per metre, so the image reports 100 dpi to anything that
    // reads its resolution.
    Image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    Image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    report::PaintPage(Painter, Page);
    return Image;
}

// Millimetres to pixels at Dpi, rounded, for example (20, 40) mm gives (79, 157).
QPoint ToPixel(double XMm, double YMm) {
    return QPoint(qRound(XMm / 25.4 * Dpi), qRound(YMm / 25.4 * Dpi));
}

// The darkest of the pixels around a point: a hairline may fall on either side of it.
int Darkest(const QImage &Image, double XMm, double YMm) {
    const QPoint Centre = ToPixel(XMm, YMm);
    int Gray = 255;
    for (int Y = -1; Y <= 1; ++Y)
        for (int X = -1; X <= 1; ++X)
            Gray = std::min(Gray, qGray(Image.pixel(Centre + QPoint(X, Y))));
    return Gray;
}

int DarkPixels(const QImage &Image, const QRectF &Mm) {
    // Both corners are converted separately. The loops stop short of the far corner's row and
    // column, so adjacent areas never count the same pixel twice.
    const QRect Area(ToPixel(Mm.left(), Mm.top()), ToPixel(Mm.right(), Mm.bottom()));
    int Dark = 0;
    for (int Y = Area.top(); Y < Area.bottom(); ++Y)
        for (int X = Area.left(); X < Area.right(); ++X)
            Dark += qGray(Image.pixel(X, Y)) < 128;
    return Dark;
}

// The frame spans 20 to 120 by 30 to 50 mm, and its inside 2 mm in from each edge must stay blank.
// So must the strips from 60 to 98 mm and from 108 to 258 mm, above and below the text box at 100
// to 106 mm.
TEST(ReportPaintTest, TextAndFramesLandWhereTheLayoutPutThem) {
    report::TReportPage Page{QSizeF(210, 297), {}, {}};
    report::TPageItem Box;
    Box.Kind = report::TPageItem::TKind::Box;
    Box.Rect = QRectF(20, 30, 100, 20);
    report::TPageItem Text;
    Text.Text = "WWWWWWWW";
    Text.Font = QFont("Arial", 14, QFont::Bold);
    Text.Rect = QRectF(20, 100, 40, 6);
    Text.Alignment = Qt::AlignRight;
    Page.Items = {Box, Text};
    const QImage Image = PaintOnImage(Page);

    EXPECT_LT(Darkest(Image, 20, 40), 64) << "left edge of the frame";
    EXPECT_LT(Darkest(Image, 70, 30), 64) << "top edge of the frame";
    EXPECT_LT(Darkest(Image, 120, 40), 64) << "right edge of the frame";
    EXPECT_EQ(DarkPixels(Image, QRectF(22, 32, 96, 16)), 0) << "inside the frame";
    EXPECT_GT(DarkPixels(Image, Text.Rect), 100);
    EXPECT_EQ(DarkPixels(Image, QRectF(0, 60, 210, 38)), 0);
    EXPECT_EQ(DarkPixels(Image, QRectF(0, 108, 210, 150)), 0);
}

TEST(ReportPaintTest, APdfHoldsEveryPageAndItsTexts) {
    testutil::TempDir Dir;
    const QString File = QString::fromStdString(Dir.File("sample.pdf"));
    // 85 rows fill three pages: 37 rows on the first, 42 on the second and 6 on the third.
    TSampleReport Sample({85});
    const report::TPreparedReport Prepared = Sample.Report.Prepare();
    {
        QPdfWriter Writer(File);
        report::ApplyPageSetup(Writer, Sample.Report.Page);
        ASSERT_TRUE(report::RenderReport(Writer, Prepared));
    }
    EXPECT_EQ(pdftext::PageCount(File), 3);
    const QString Text = pdftext::Text(File);
    EXPECT_EQ(Text.count("Page header"), 3);
    EXPECT_EQ(Text.count("Page footer"), 3);
    EXPECT_EQ(Text.count("The title"), 1);
    for (const QString Row : {"Row 1.1", "Row 1.37", "Row 1.38", "Row 1.85"})
        EXPECT_TRUE(Text.contains(Row + "\n")) << Row.toStdString();
    // Page two starts with its header, then row 38.
    const QString PageTwo = Text.section(QChar('\f'), 1, 1);
    EXPECT_LT(PageTwo.indexOf("Page header"), PageTwo.indexOf("Row 1.38"));
}

// Members are built in declaration order, and PdfFile is made from Dir, so Dir must stay declared
// above it.
class ReportOutputTest : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    testutil::TPrinterState Kept;
    TAnsweredBoxes Boxes;
    QString PdfFile = QString::fromStdString(Dir.File("printed.pdf"));
    // Two records with 3 and 2 rows, which fit on one page.
    TSampleReport Sample{{3, 2}};

    // Points the program's one printer at a PDF file, so each print can be read back through
    // pdftext.
    void SetUp() override { report::Printer().setOutputFileName(PdfFile); }
    // Clears the preview hook so that later tests get the real preview window.
    void TearDown() override { report::SetPreviewHookForTest({}); }

    // The one message box of the print, an error after the asterisk sound.
    static void ExpectNothingPrinted(const QString &Text) {
        ASSERT_EQ(ui::testing::Messages().size(), 1u);
        EXPECT_EQ(ui::testing::Messages()[0].Text, Text);
        EXPECT_EQ(ui::testing::Messages()[0].Title, "Error");
        EXPECT_EQ(ui::testing::Messages()[0].Buttons, ui::mbOK);
        EXPECT_EQ(ui::testing::Beeps(), std::vector<unsigned>{64});
    }

    // Which page of the sample each sheet of the PDF shows: 1 or 2, 0 for neither.
    QList<int> SheetsPrinted() const {
        QList<int> Sheets;
        for (const QString &Sheet : pdftext::Text(PdfFile).split(QChar('\f'), Qt::SkipEmptyParts))
            Sheets << (Sheet.contains("Row 1.1\n") ? 1 : Sheet.contains("Row 1.38\n") ? 2 : 0);
        return Sheets;
    }
};

TEST_F(ReportOutputTest, PreviewHandsTheFreshlyPreparedPagesToItsWindow) {
    std::vector<report::TPreparedReport> Shown;
    // The hook stands in for the preview window and keeps a copy of each prepared report it is
    // given.
    report::SetPreviewHookForTest([&](const report::TPreparedReport &R) { Shown.push_back(R); });
    Sample.Report.Preview();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Sample");
    EXPECT_EQ(TextsOf(Shown[0].Pages.at(0), "SubText"),
              QStringList({"Row 1.1", "Row 1.2", "Row 1.3", "Row 2.1", "Row 2.2"}));
    // One "start page": the pages were laid out once for this preview.
    EXPECT_EQ(Sample.Events.count("start page"), 1);
    EXPECT_FALSE(QFile::exists(PdfFile));
}

TEST_F(ReportOutputTest, PreviewOpensThePrintPreviewWindowCaptionedWithTheTitle) {
    QString Caption;
    bool Modal = false;
    QTimer::singleShot(0, [&] {
        auto *Dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Caption = Dialog->windowTitle();
        Modal = Dialog->isModal();
        // What the window shows, for anyone to look at.
        Dialog->resize(700, 900);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog));
        QCoreApplication::processEvents();
        // The saved picture is only for people to look at; nothing checks it.
        Dialog->grab().save(BUILD_DIR "/report-preview-window.png");
        Dialog->reject();
    });
    Sample.Report.Preview();
    EXPECT_EQ(Caption, "Sample");
    EXPECT_TRUE(Modal);
    // No modal widget is left once the preview is closed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReportOutputTest, PrintSendsEveryPageUnderTheTitleWithAProgressWindow) {
    QString ProgressTitle;
    QTimer::singleShot(0, [&] {
        // If the progress window is not the modal widget when the timer fires, ProgressTitle stays
        // empty and the check below fails.
        if (auto *Progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
            ProgressTitle = Progress->windowTitle();
    });
    Sample.Report.Print();
    EXPECT_EQ(ProgressTitle, "Sample");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(report::Printer().docName(), "Sample");
    EXPECT_EQ(pdftext::PageCount(PdfFile), 1);
    EXPECT_EQ(pdftext::Title(PdfFile), "Sample");
    const QString Text = pdftext::Text(PdfFile);
    EXPECT_TRUE(Text.contains("Record 2"));
    EXPECT_TRUE(Text.contains("Row 2.2"));
}

// No printer known and none chosen: Qt's printer then stands at a PDF file without a name.
TEST_F(ReportOutputTest, PrintWithoutAPrinterSaysSoAndPrintsNothing) {
    // PDF output with an empty file name is how the printer looks with nothing chosen.
    report::Printer().setOutputFormat(QPrinter::PdfFormat);
    report::Printer().setOutputFileName(QString());
    ui::testing::QueueAnswer(ui::mrOk);
    Sample.Report.Print();
    ExpectNothingPrinted("Nothing was printed: no printer is set up.  Choose a printer, or a PDF "
                         "file to print to, with Printer Setup.");
    // One "end page": the report was laid out before the print was refused.
    EXPECT_EQ(Sample.Events.count("end page"), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(Dir.Path())) << "nothing written";
    // The printer is not left busy: a PDF file chosen afterwards still takes.
    report::Printer().setOutputFileName(PdfFile);
    Sample.Report.Print();
    EXPECT_EQ(pdftext::PageCount(PdfFile), 1);
}

TEST_F(ReportOutputTest, AFileThatCannotBeWrittenIsReportedAndHoldsNothing) {
    // The folder does not exist, so the file cannot be created.
    const QString Unwritable = QString::fromStdString(Dir.File("no such folder/printed.pdf"));
    report::Printer().setOutputFileName(Unwritable);
    ui::testing::QueueAnswer(ui::mrOk);
    Sample.Report.Print();
    ExpectNothingPrinted("Nothing was printed: the file \"" + Unwritable +
                         "\" could not be written.");
    EXPECT_FALSE(QFile::exists(Unwritable));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the progress window is gone";
}

// A file makes no copies of its own: each copy is printed into it, in the chosen collation and
// page order.
TEST_F(ReportOutputTest, EachCopyChosenGoesIntoTheFileInItsOrder) {
    // For example, 2 uncollated copies, first page first, repeat each page in turn: 1, 1, 2, 2.
    // LastPageFirst reverses the pages within each copy.
    struct {
        int Copies;
        bool Collate;
        QPrinter::PageOrder Order;
        QList<int> Sheets;
    } const Cases[] = {
        {1, true, QPrinter::FirstPageFirst, {1, 2}},
        {2, true, QPrinter::FirstPageFirst, {1, 2, 1, 2}},
        {2, false, QPrinter::FirstPageFirst, {1, 1, 2, 2}},
        {3, true, QPrinter::LastPageFirst, {2, 1, 2, 1, 2, 1}},
        {2, false, QPrinter::LastPageFirst, {2, 2, 1, 1}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Copies << " copies, collate " << Case.Collate
                                        << ", order " << Case.Order);
        // Built afresh for each case so that its Events count only this print. Its 40 rows fill
        // two pages, 37 and 3.
        TSampleReport TwoPages({40});
        report::Printer().setCopyCount(Case.Copies);
        report::Printer().setCollateCopies(Case.Collate);
        report::Printer().setPageOrder(Case.Order);
        TwoPages.Report.Print();
        EXPECT_EQ(SheetsPrinted(), Case.Sheets);
        // Two "end page" events whatever the copies: the report is laid out once and its pages
        // reused for every copy.
        EXPECT_EQ(TwoPages.Events.count("end page"), 2) << "laid out once";
        EXPECT_TRUE(ui::testing::Messages().empty());
    }
}

// The report keeps its A4 layout; on the smaller A5 sheet chosen it is shrunk to fit whole.
TEST_F(ReportOutputTest, PrintUsesThePaperChosenAndFitsThePageOnIt) {
    report::Printer().setPageSize(QPageSize(QPageSize::A5));
    // 37 rows exactly fill the first A4 page, so nothing spills onto a second sheet.
    TSampleReport Full({37});
    Full.Report.Print();
    EXPECT_TRUE(pdftext::Run("/usr/bin/pdfinfo", {PdfFile}).contains("(A5)"));
    const QString Text = pdftext::Text(PdfFile);
    EXPECT_EQ(pdftext::PageCount(PdfFile), 1);
    EXPECT_TRUE(Text.contains("Row 1.37")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("Page footer"));
    EXPECT_LE(pdftext::WordsPastTheBottom(PdfFile), 0) << "the whole page is on the sheet";
}

TEST(ReportPrinterTest, PrinterSetupWorksOnTheProgramsOnePrinter) {
    QPrinter *Seen = nullptr;
    // The hook stands in for the dialog and is handed the printer it would have shown. It is
    // cleared before the check, so a failure does not leave it set.
    report::SetPrinterSetupHookForTest([&](QPrinter &P) {
        Seen = &P;
        return true;
    });
    EXPECT_TRUE(report::PrinterSetup(nullptr));
    report::SetPrinterSetupHookForTest({});
    EXPECT_EQ(Seen, &report::Printer());
}

} // namespace
