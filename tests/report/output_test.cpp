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

#include "pdftext.h"
#include "report/painter.h"
#include "report/printer.h"
#include "samplereport.h"
#include "testutil.h"

namespace {

constexpr int Dpi = 100;

QImage PaintOnImage(const report::TReportPage &Page) {
    QImage Image(qRound(Page.PaperSize.width() / 25.4 * Dpi),
                 qRound(Page.PaperSize.height() / 25.4 * Dpi), QImage::Format_RGB32);
    Image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    Image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    report::PaintPage(Painter, Page);
    return Image;
}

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
    const QRect Area(ToPixel(Mm.left(), Mm.top()), ToPixel(Mm.right(), Mm.bottom()));
    int Dark = 0;
    for (int Y = Area.top(); Y < Area.bottom(); ++Y)
        for (int X = Area.left(); X < Area.right(); ++X)
            Dark += qGray(Image.pixel(X, Y)) < 128;
    return Dark;
}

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

class ReportOutputTest : public ::testing::Test {
protected:
    testutil::TempDir Dir;
    QString PdfFile = QString::fromStdString(Dir.File("printed.pdf"));
    TSampleReport Sample{{3, 2}};

    void SetUp() override { report::Printer().setOutputFileName(PdfFile); }
    void TearDown() override {
        report::SetPreviewHookForTest({});
        report::Printer().setOutputFileName(QString());
    }
};

TEST_F(ReportOutputTest, PreviewHandsTheFreshlyPreparedPagesToItsWindow) {
    std::vector<report::TPreparedReport> Shown;
    report::SetPreviewHookForTest([&](const report::TPreparedReport &R) { Shown.push_back(R); });
    Sample.Report.Preview();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Sample");
    EXPECT_EQ(TextsOf(Shown[0].Pages.at(0), "SubText"),
              QStringList({"Row 1.1", "Row 1.2", "Row 1.3", "Row 2.1", "Row 2.2"}));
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
        Dialog->grab().save(BUILD_DIR "/report-preview-window.png");
        Dialog->reject();
    });
    Sample.Report.Preview();
    EXPECT_EQ(Caption, "Sample");
    EXPECT_TRUE(Modal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReportOutputTest, PrintSendsEveryPageUnderTheTitleWithAProgressWindow) {
    report::Printer().setCopyCount(3);
    QString ProgressTitle;
    QTimer::singleShot(0, [&] {
        if (auto *Progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
            ProgressTitle = Progress->windowTitle();
    });
    Sample.Report.Print();
    EXPECT_EQ(ProgressTitle, "Sample");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(report::Printer().docName(), "Sample");
    EXPECT_EQ(report::Printer().copyCount(), 1);
    EXPECT_EQ(pdftext::PageCount(PdfFile), 1);
    EXPECT_EQ(pdftext::Title(PdfFile), "Sample");
    const QString Text = pdftext::Text(PdfFile);
    EXPECT_TRUE(Text.contains("Record 2"));
    EXPECT_TRUE(Text.contains("Row 2.2"));
}

TEST_F(ReportOutputTest, PrintWithoutAUsablePrinterPrintsNothingAndReturns) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a real printer is installed";
    report::Printer().setOutputFileName(QString());
    Sample.Report.Print();
    EXPECT_EQ(Sample.Events.count("end page"), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The printer is not left busy: a PDF file chosen afterwards still takes.
    report::Printer().setOutputFileName(PdfFile);
    Sample.Report.Print();
    EXPECT_EQ(pdftext::PageCount(PdfFile), 1);
}

TEST(ReportPrinterTest, PrinterSetupWorksOnTheProgramsOnePrinter) {
    QPrinter *Seen = nullptr;
    report::SetPrinterSetupHookForTest([&](QPrinter &P) {
        Seen = &P;
        return true;
    });
    EXPECT_TRUE(report::PrinterSetup(nullptr));
    report::SetPrinterSetupHookForTest({});
    EXPECT_EQ(Seen, &report::Printer());
}

} // namespace
