// The list report as fed from the anniversaries list: month bands, rows, ages, the page
// header and footer, page breaks and the time stamp.
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <limits>

#include "printfixture.h"
#include "report/pagelookup.h"
#include "report/painter.h"
#include "report/pdftext.h"
#include "ui/radiogroup.h"

using report::TPreparedReport;
using report::TReportPage;

namespace {

// The right and bottom edges that items and bands are measured against; with a left edge at 10,
// the page middle is (10 + 200) / 2 = 105.
constexpr double PageRight = 200;
constexpr double PageBottom = 287;

// The rows of a page as "day|text|age".
QStringList Rows(const TReportPage &Page) {
    // A row is one QRSubDetail band. Its day, text and age are the items of that band whose
    // centres lie inside its rectangle. Any such item that is neither the day nor the text is
    // taken as the age, and a missing item leaves an empty part, as in "2|First of March list|".
    QStringList Result;
    for (const report::TPlacedBand &Band : Page.Bands) {
        if (Band.Name != "QRSubDetail")
            continue;
        QString Day, Text, Age;
        for (const report::TPageItem &Item : Page.Items)
            if (Item.Band == "QRSubDetail" && Band.Rect.contains(Item.Rect.center()))
                (Item.Element == "QRLDayOfMonth"  ? Day
                 : Item.Element == "QRLEventText" ? Text
                                                  : Age) = Item.Text;
        Result << Day + "|" + Text + "|" + Age;
    }
    return Result;
}

using ListReportTest = PrintFixture;

// Each month that has anniversaries gets one DetailBand1 followed by a QRSubDetail for each of its
// rows. Months come in calendar order, not in the order they were added, and two rows on the same
// day keep their order of adding.
TEST_F(ListReportTest, OnlyMonthsWithAnniversariesGetABandInCalendarOrder) {
    Add(10, 31, "Halloween party");
    Add(3, 14, "Pi day", 1988);
    Add(3, 2, "First of March list");
    Add(3, 14, "Second on the fourteenth");
    const TReportPage Page = PreviewNow().Pages.at(0);
    EXPECT_EQ(BandNames(Page), QStringList({"PageHeaderBand1", "QRBand1", "DetailBand1",
                                            "QRSubDetail", "QRSubDetail", "QRSubDetail",
                                            "DetailBand1", "QRSubDetail", "PageFooterBand1"}));
    EXPECT_EQ(TextsOf(Page, "QRLMonthName"), QStringList({"March", "October"}));
    // The age is the start year minus the year: 1988 gives 36, and an anniversary without a year
    // gives an empty age.
    EXPECT_EQ(Rows(Page), QStringList({"2|First of March list|", "14|Pi day|36",
                                       "14|Second on the fourteenth|", "31|Halloween party|"}));
}

TEST_F(ListReportTest, AgesCountFromTheStartYearWithoutOverflow) {
    // -1 stands for no year and shows empty. The two int32 limits need a wider subtraction: 2024 -
    // (-2147483648) = 2147485672 and 2024 - 2147483647 = -2147481623, neither of which fits in 32
    // bits.
    const std::pair<int32_t, QString> Cases[] = {
        {-1, ""},
        {StartYear, "0"},
        {StartYear + 5, "-5"},
        {1900, "124"},
        {std::numeric_limits<int32_t>::min(), "2147485672"},
        {std::numeric_limits<int32_t>::max(), "-2147481623"},
    };
    for (const auto &[Year, Age] : Cases)
        Add(1, 1, "Year " + std::to_string(Year), Year);
    const QStringList Shown = Rows(PreviewNow().Pages.at(0));
    // All cases fall on January 1, so rows keep the order of adding and line up with Cases by
    // index.
    ASSERT_EQ(Shown.size(), std::size(Cases));
    for (size_t I = 0; I < std::size(Cases); ++I)
        EXPECT_EQ(Shown[I].section('|', 2), Cases[I].second) << Shown[I].toStdString();
}

TEST_F(ListReportTest, TheMonthBandAndRowsStandWhereTheFormPutsThem) {
    Add(5, 9, "Row text", 2000);
    const TReportPage Page = PreviewNow().Pages.at(0);
    const QRectF Month = BandOf(Page, "DetailBand1")->Rect;
    const QRectF Row = BandOf(Page, "QRSubDetail")->Rect;
    EXPECT_NEAR(Month.height(), 19.8, 1e-9);
    EXPECT_NEAR(Row.height(), 6.3, 1e-9);
    const report::TPageItem Box = ItemsOf(Page, "QRImage1").at(0);
    EXPECT_EQ(Box.Kind, report::TPageItem::TKind::Box);
    // Box positions are form offsets added to the left margin of 10 and to the top of the month
    // band.
    EXPECT_EQ(Box.Rect, QRectF(10, Month.top() + 4.5, 190.8, 6.9));
    const QRectF Name = ItemsOf(Page, "QRLMonthName").at(0).Rect;
    EXPECT_TRUE(Box.Rect.contains(Name)) << "the month name sits inside its box";
    EXPECT_EQ(TextsOf(Page, "QRLabel1") + TextsOf(Page, "QRLabel2") + TextsOf(Page, "QRLabel3"),
              QStringList({"Day Of Month", "Event", "Age (years)"}));
    // Day and age are measured by their right edges, as right-aligned labels; the event text is
    // measured by its left edge.
    EXPECT_NEAR(ItemsOf(Page, "QRLDayOfMonth").at(0).Rect.right(), 10 + 15.3, 1e-9);
    EXPECT_NEAR(ItemsOf(Page, "QRLEventText").at(0).Rect.left(), 10 + 31.8, 1e-9);
    EXPECT_NEAR(ItemsOf(Page, "QRLAge").at(0).Rect.right(), 10 + 178.3, 1e-9);
    EXPECT_NEAR(ItemsOf(Page, "QRLAge").at(0).Rect.top(), Row.top() + 0.8, 1e-9);
}

TEST_F(ListReportTest, APageHeaderNamesTheProgramAndTheListFileWithoutItsFolder) {
    Add(1, 1, "x");
    // An empty file name shows as "(Untitled)"; otherwise only the last part of the path shows,
    // and it ends at PageRight.
    const std::pair<std::string, QString> Cases[] = {
        {"", "(Untitled)"},
        {"/home/someone/lists/Family Dates.EVT", "Family Dates.EVT"},
    };
    for (const auto &[FileName, Shown] : Cases) {
        List.FileName = FileName;
        const TReportPage Page = PreviewNow().Pages.at(0);
        EXPECT_EQ(TextsOf(Page, "QRLSystemName"), QStringList("Tolbrane Anniversary Reminder"));
        EXPECT_NEAR(ItemsOf(Page, "QRLSystemName").at(0).Rect.left(), 10, 1e-9);
        const report::TPageItem Name = ItemsOf(Page, "QRLEventsList").at(0);
        EXPECT_EQ(Name.Text, Shown);
        EXPECT_NEAR(Name.Rect.right(), PageRight, 1e-9) << "at the right of the page header";
        EXPECT_EQ(Name.Font.pointSize(), 8);
    }
}

TEST_F(ListReportTest, JustificationPutsHeaderAndFooterAtTheBandsEdgeOrMiddle) {
    Add(1, 1, "x");
    Dialog.edtHeader->setText("Header text");
    Dialog.edtFooter->setText("Footer text");
    // Header and footer take opposite indices, so each pass checks two different justifications.
    // Across the three passes, every justification is checked on both bands.
    for (int Index = 0; Index < 3; ++Index) {
        Dialog.HeaderJustify->SetItemIndex(Index);
        Dialog.FooterJustify->SetItemIndex(2 - Index);
        const TReportPage Page = PreviewNow().Pages.at(0);
        const QRectF Header = ItemsOf(Page, "QRLHeader").at(0).Rect;
        const QRectF Footer = ItemsOf(Page, "QRLFooter").at(0).Rect;
        const auto Check = [](int Justify, const QRectF &Rect) {
            // Index 0 puts the left edge at 10, 1 puts the centre at 105 and 2 puts the right edge
            // at PageRight; the entry chosen by Justify must be zero.
            const double Edge[] = {Rect.left() - 10, Rect.center().x() - 105,
                                   Rect.right() - PageRight};
            EXPECT_NEAR(Edge[Justify], 0, 1e-9) << "justification " << Justify;
        };
        Check(Index, Header);
        Check(2 - Index, Footer);
    }
}

// FormShow with nothing typed leaves both labels empty. The bands keep their form heights, 8.5 for
// the title and 16.1 for the footer. The time stamp sits 11.4 into the footer, at 287 - 16.1 +
// 11.4 = 282.3.
TEST_F(ListReportTest, EmptyHeaderAndFooterPrintAsEmptyLabelsInBandsOfTheirOwnHeights) {
    Add(2, 3, "x");
    Dialog.FormShow();
    const TReportPage Page = PreviewNow().Pages.at(0);
    EXPECT_EQ(TextsOf(Page, "QRLHeader"), QStringList());
    EXPECT_EQ(TextsOf(Page, "QRLFooter"), QStringList());
    EXPECT_NEAR(BandOf(Page, "QRBand1")->Rect.height(), 8.5, 1e-9);
    EXPECT_NEAR(BandOf(Page, "PageFooterBand1")->Rect.height(), 16.1, 1e-9);
    EXPECT_NEAR(ItemsOf(Page, "QRLTimeStamp").at(0).Rect.top(), PageBottom - 16.1 + 11.4, 1e-9);
}

TEST_F(ListReportTest, ALongHeaderWrapsAndMakesTheTitleBandTaller) {
    Add(2, 3, "x");
    const QString Long = "This header is long enough that at sixteen points in bold it cannot "
                         "fit on one line across the page and so it wraps";
    Dialog.edtHeader->setText(Long);
    const TReportPage Page = PreviewNow().Pages.at(0);
    const QStringList Lines = TextsOf(Page, "QRLHeader");
    // At 16 points bold the text takes two lines, and joining them with a space must give back the
    // whole header.
    ASSERT_EQ(Lines.size(), 2);
    EXPECT_EQ(Lines.join(' '), Long);
    const QRectF Title = BandOf(Page, "QRBand1")->Rect;
    // The title band grows past its form height of 8.5, and the first month band starts right
    // where the title band ends.
    EXPECT_GT(Title.height(), 8.5 + 5);
    EXPECT_LE(ItemsOf(Page, "QRLHeader").back().Rect.bottom(), Title.bottom() + 1e-9);
    EXPECT_DOUBLE_EQ(BandOf(Page, "DetailBand1")->Rect.top(), Title.bottom());
}

TEST_F(ListReportTest, ThreePagesBreakCleanlyWithHeaderAndFooterOnEachAndTheTitleOnceOnly) {
    QStringList Expected;
    // Twelve months of five days give 60 rows, which must fill exactly three pages.
    for (int Month = 1; Month <= 12; ++Month)
        for (int Day = 1; Day <= 5; ++Day) {
            Add(Month, Day, "Anniversary " + std::to_string(Month) + "/" + std::to_string(Day));
            // arg(Day) fills %1 and arg(Month) fills %2, so March 4 is expected as "4|Anniversary
            // 3/4|".
            Expected << QString("%1|Anniversary %2/%1|").arg(Day).arg(Month);
        }
    Dialog.edtHeader->setText("Once only");
    Dialog.edtFooter->setText("On every page");
    const TPreparedReport Prepared = PreviewNow();
    ASSERT_EQ(Prepared.Pages.size(), 3u);
    QStringList Seen;
    for (size_t P = 0; P < Prepared.Pages.size(); ++P) {
        SCOPED_TRACE(P);
        const TReportPage &Page = Prepared.Pages[P];
        EXPECT_EQ(Page.Bands.front().Name, "PageHeaderBand1");
        EXPECT_DOUBLE_EQ(Page.Bands.front().Rect.top(), 10);
        // The header text is on the first page only, while the page header band and the footer
        // come on every page.
        EXPECT_EQ(TextsOf(Page, "QRLHeader"), P == 0 ? QStringList("Once only") : QStringList());
        EXPECT_EQ(TextsOf(Page, "QRLFooter"), QStringList("On every page"));
        const QRectF Footer = BandOf(Page, "PageFooterBand1")->Rect;
        EXPECT_NEAR(Footer.bottom(), PageBottom, 1e-9);
        EXPECT_NEAR(Footer.height(), 16.1, 1e-9);
        // Each band between the first and the footer starts where the one before it ends and stays
        // above the footer, so no band is split or overlaps it.
        for (size_t B = 1; B + 1 < Page.Bands.size(); ++B) {
            EXPECT_DOUBLE_EQ(Page.Bands[B].Rect.top(), Page.Bands[B - 1].Rect.bottom());
            EXPECT_LE(Page.Bands[B].Rect.bottom(), Footer.top() + 1e-9);
        }
        Seen << Rows(Page);
    }
    EXPECT_EQ(Seen, Expected);
}

// With nothing to list, only the page header, title and footer bands are placed, still on one
// page.
TEST_F(ListReportTest, AnEmptyListPrintsTheFrameOfAPageWithoutMonths) {
    const TPreparedReport Prepared = PreviewNow();
    ASSERT_EQ(Prepared.Pages.size(), 1u);
    EXPECT_EQ(BandNames(Prepared.Pages[0]),
              QStringList({"PageHeaderBand1", "QRBand1", "PageFooterBand1"}));
}

TEST_F(ListReportTest, EveryRunTakesAFreshTimeStampAndTheListAsItIsNow) {
    Add(4, 1, "Before");
    const QLocale Locale = QLocale::system();
    // First is the clock time that PreviewNow is expected to stamp before SetNow moves it. The
    // stamp is written as short date, " at ", then the long time format of the system locale.
    const QDateTime First(QDate(2024, 3, 7), QTime(13, 2, 3));
    const TReportPage Earlier = PreviewNow().Pages.at(0);
    EXPECT_EQ(TextsOf(Earlier, "QRLTimeStamp"),
              QStringList("As of: " + Locale.toString(First.date(), QLocale::ShortFormat) + " at " +
                          Locale.toString(First, Locale.timeFormat(QLocale::LongFormat))));
    EXPECT_NEAR(ItemsOf(Earlier, "QRLTimeStamp").at(0).Rect.top(), PageBottom - 16.1 + 11.4, 1e-9);

    // Moving the clock one minute on and adding a row shows that each preview reads both the clock
    // and the list afresh.
    SetNow(2024, 3, 7, 13, 3, 3);
    Add(4, 2, "After");
    const TReportPage Later = PreviewNow().Pages.at(0);
    EXPECT_NE(TextsOf(Later, "QRLTimeStamp"), TextsOf(Earlier, "QRLTimeStamp"));
    EXPECT_EQ(Rows(Later), QStringList({"1|Before|", "2|After|"}));
}

TEST_F(ListReportTest, TheHourglassShowsWhileAPageIsBuilt) {
    // Two start-page calls followed by one end-page call must leave no override cursor. A second
    // start while the hourglass shows therefore does not stack another override.
    Report.QuickReportStartPage(Report.QuickReport);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Report.QuickReportStartPage(Report.QuickReport);
    Report.QuickReportEndPage(Report.QuickReport);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A whole preview run must also end with the cursor restored.
    Add(1, 1, "x");
    PreviewNow();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Renders what the preview shows into a PDF and reads it back; the first page also goes to
// the build folder as a picture for anyone to look at.
TEST_F(ListReportTest, ThePreviewedReportReadsBackFromAPdf) {
    Add(3, 14, "Pi day", 1988);
    Add(10, 31, "Halloween party");
    List.FileName = "/somewhere/Family.EVT";
    Dialog.edtHeader->setText("Family anniversaries");
    Dialog.edtFooter->setText("Printed for the fridge");
    Dialog.HeaderJustify->SetItemIndex(1);
    const TPreparedReport Prepared = PreviewNow();
    const QString File = QString::fromStdString(Dir.File("report.pdf"));
    {
        // The writer lives in its own scope, so the PDF is finished and closed before pdftext
        // reads it back.
        QPdfWriter Writer(File);
        report::ApplyPageSetup(Writer, Report.QuickReport.Page);
        ASSERT_TRUE(report::RenderReport(Writer, Prepared));
    }
    const QString Text = pdftext::Text(File);
    for (const char *Expected :
         {"Tolbrane Anniversary Reminder", "Family.EVT", "Family anniversaries", "March", "October",
          "Day Of Month", "Event", "Age (years)", "Pi day", "36", "Halloween party",
          "Printed for the fridge", "As of: "})
        EXPECT_TRUE(Text.contains(Expected)) << Expected;
    // Calendar order must survive into the PDF: March comes before October in the extracted text.
    EXPECT_LT(Text.indexOf("March"), Text.indexOf("October"));

    constexpr int Dpi = 100;
    // A4 is 210 by 297 mm; at 100 dots per inch that is round(826.77) = 827 by round(1169.29) =
    // 1169 pixels, and 100 / 0.0254 gives 3937 dots per metre.
    QImage Image(qRound(210 / 25.4 * Dpi), qRound(297 / 25.4 * Dpi), QImage::Format_RGB32);
    Image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    Image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    Image.fill(Qt::white);
    {
        // The painter is ended by its scope before the image is saved, so the page is fully drawn
        // into it.
        QPainter Painter(&Image);
        report::PaintPage(Painter, Prepared.Pages.at(0));
    }
    EXPECT_TRUE(Image.save(BUILD_DIR "/list-report-page1.png"));
}

} // namespace
