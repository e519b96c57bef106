// Filling pages: band order, the feeding events, page breaks and the page options.
#include <gtest/gtest.h>

#include "samplereport.h"

using report::TBandKind;
using report::TPreparedReport;
using report::TReportPage;

namespace {

// A4 height and the page margin, in millimetres.
constexpr double PaperHeight = 297;
constexpr double Margin = 10;

TEST(ReportPagesTest, BandsComeInOrderWithTheirRows) {
    // Three records with 2, 0 and 1 rows. The record without rows still prints its Detail band,
    // just with no Sub under it.
    TSampleReport Sample({2, 0, 1});
    const TPreparedReport Prepared = Sample.Report.Prepare();
    ASSERT_EQ(Prepared.Pages.size(), 1u);
    EXPECT_EQ(Prepared.Title, "Sample");
    EXPECT_EQ(BandNames(Prepared.Pages[0]), QStringList({"Header", "Title", "Detail", "Sub", "Sub",
                                                         "Detail", "Detail", "Sub", "Footer"}));
    EXPECT_EQ(TextsOf(Prepared.Pages[0], "DetailText"),
              QStringList({"Record 1", "Record 2", "Record 3"}));
    EXPECT_EQ(TextsOf(Prepared.Pages[0], "SubText"),
              QStringList({"Row 1.1", "Row 1.2", "Row 3.1"}));
    // Each record's rows are asked for until one more request finds none, for example record 1
    // gives three "need Sub" for two rows. The records work the same way, and the first page
    // starts only after the first record is asked for.
    EXPECT_EQ(Sample.Events, QStringList({"need Report", "start page", "need Sub", "need Sub",
                                          "need Sub", "need Report", "need Sub", "need Report",
                                          "need Sub", "need Sub", "need Report", "end page"}));
}

TEST(ReportPagesTest, BandsStackFromTheTopMarginAndTheFooterSitsOnTheBottomMargin) {
    TSampleReport Sample({1});
    const TReportPage Page = Sample.Report.Prepare().Pages.at(0);
    double Y = Margin;
    for (const report::TPlacedBand &Band : Page.Bands) {
        EXPECT_DOUBLE_EQ(Band.Rect.left(), Margin) << Band.Name.toStdString();
        EXPECT_DOUBLE_EQ(Band.Rect.width(), 190) << Band.Name.toStdString();
        if (Band.Kind == TBandKind::PageFooter)
            continue;
        EXPECT_DOUBLE_EQ(Band.Rect.top(), Y) << Band.Name.toStdString();
        Y = Band.Rect.bottom();
    }
    EXPECT_DOUBLE_EQ(BandOf(Page, "Footer")->Rect.bottom(), PaperHeight - Margin);
    // 297 - 10 - 15 = 272: the footer text sits 15 mm above the bottom margin.
    EXPECT_DOUBLE_EQ(ItemsOf(Page, "FooterText").at(0).Rect.top(), PaperHeight - Margin - 15);
}

// Body space per page: 297 - 2 * 10 margins - 10 header - 15 footer = 252 mm; the first page
// gives 8 of it to the title and 20 to the record band, leaving 37 rows of 6 mm, the next
// pages 42 rows each.
TEST(ReportPagesTest, RowsThatDoNotFitGoToTheNextPageUnderItsHeader) {
    TSampleReport Sample({85});
    const TPreparedReport Prepared = Sample.Report.Prepare();
    // Rows per page: 37 and 42 make 79, leaving 6 of the 85 for the third page.
    ASSERT_EQ(Prepared.Pages.size(), 3u);
    QStringList Rows;
    for (size_t P = 0; P < Prepared.Pages.size(); ++P) {
        SCOPED_TRACE(P);
        const TReportPage &Page = Prepared.Pages[P];
        const QStringList Names = BandNames(Page);
        EXPECT_EQ(Names.front(), "Header");
        EXPECT_EQ(Names.back(), "Footer");
        EXPECT_EQ(Names.count("Title"), P == 0 ? 1 : 0);
        // The first band under the header starts right below it.
        EXPECT_DOUBLE_EQ(Page.Bands[1].Rect.top(), Page.Bands[0].Rect.bottom());
        const double FooterTop = BandOf(Page, "Footer")->Rect.top();
        for (const report::TPlacedBand &Band : Page.Bands) {
            if (Band.Kind != TBandKind::PageFooter) {
                // The tolerance allows for rounding in the summed band heights.
                EXPECT_LE(Band.Rect.bottom(), FooterTop + 1e-9) << Band.Name.toStdString();
            }
        }
        Rows << TextsOf(Page, "SubText");
    }
    EXPECT_EQ(TextsOf(Prepared.Pages[0], "SubText").size(), 37);
    EXPECT_EQ(TextsOf(Prepared.Pages[1], "SubText").size(), 42);
    EXPECT_EQ(TextsOf(Prepared.Pages[2], "SubText").size(), 6);
    QStringList Expected;
    for (int Row = 1; Row <= 85; ++Row)
        Expected << QString("Row 1.%1").arg(Row);
    EXPECT_EQ(Rows, Expected);
    EXPECT_EQ(Sample.Events.count("start page"), 3);
    EXPECT_EQ(Sample.Events.count("end page"), 3);
}

TEST(ReportPagesTest, PageOptionsDecideTheFirstHeaderTheLastFooterAndEmptyReports) {
    struct TCase {
        const char *Name;
        std::vector<int> Records;
        bool FirstPageHeader, LastPageFooter, PrintIfEmpty;
        std::vector<QStringList> Pages;
    };
    // Each case gives the band names expected on each page, and an empty list means no pages at
    // all.
    const TCase Cases[] = {
        {"empty printed", {}, true, true, true, {{"Header", "Title", "Footer"}}},
        {"empty skipped", {}, true, true, false, {}},
        {"no first header", {1}, false, true, true, {{"Title", "Detail", "Sub", "Footer"}}},
        {"no last footer", {1}, true, false, true, {{"Header", "Title", "Detail", "Sub"}}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TSampleReport Sample(Case.Records);
        Sample.Report.FirstPageHeader = Case.FirstPageHeader;
        Sample.Report.LastPageFooter = Case.LastPageFooter;
        Sample.Report.PrintIfEmpty = Case.PrintIfEmpty;
        const TPreparedReport Prepared = Sample.Report.Prepare();
        ASSERT_EQ(Prepared.Pages.size(), Case.Pages.size());
        for (size_t P = 0; P < Case.Pages.size(); ++P)
            EXPECT_EQ(BandNames(Prepared.Pages[P]), Case.Pages[P]);
    }
}

TEST(ReportPagesTest, HeaderAndFooterOptionsOnlyConcernTheirOwnPage) {
    // 60 rows make two pages, 37 and 23. The options drop only the first page's header and the
    // last page's footer.
    TSampleReport Sample({60});
    Sample.Report.FirstPageHeader = false;
    Sample.Report.LastPageFooter = false;
    const TPreparedReport Prepared = Sample.Report.Prepare();
    ASSERT_EQ(Prepared.Pages.size(), 2u);
    EXPECT_EQ(BandNames(Prepared.Pages[0]).front(), "Title");
    EXPECT_EQ(BandNames(Prepared.Pages[0]).back(), "Footer");
    EXPECT_EQ(BandNames(Prepared.Pages[1]).front(), "Header");
    EXPECT_EQ(BandNames(Prepared.Pages[1]).back(), "Sub");
}

// The Detail band at 400 mm is taller than the 252 mm body. It moves to a fresh page once and is
// placed there even though it does not fit, and the Sub after it goes on to the next page.
TEST(ReportPagesTest, ABandTallerThanAPageIsPlacedOnceWithoutEndlessBreaks) {
    TSampleReport Sample({1});
    Sample.Detail.Height = 400;
    const TPreparedReport Prepared = Sample.Report.Prepare();
    ASSERT_EQ(Prepared.Pages.size(), 3u);
    EXPECT_EQ(BandNames(Prepared.Pages[0]), QStringList({"Header", "Title", "Footer"}));
    EXPECT_EQ(BandNames(Prepared.Pages[1]), QStringList({"Header", "Detail", "Footer"}));
    EXPECT_EQ(BandNames(Prepared.Pages[2]), QStringList({"Header", "Sub", "Footer"}));
}

TEST(ReportPagesTest, LandscapePaperSwapsTheSides) {
    TSampleReport Sample({1});
    Sample.Report.Page.Orientation = QPageLayout::Landscape;
    const TReportPage Page = Sample.Report.Prepare().Pages.at(0);
    // Landscape A4 is 297 wide, so the band is 297 - 20 = 277 mm and the footer ends at 210 - 10 =
    // 200 mm.
    EXPECT_DOUBLE_EQ(Page.PaperSize.width(), 297);
    EXPECT_DOUBLE_EQ(BandOf(Page, "Header")->Rect.width(), 277);
    EXPECT_DOUBLE_EQ(BandOf(Page, "Footer")->Rect.bottom(), 200);
}

} // namespace
