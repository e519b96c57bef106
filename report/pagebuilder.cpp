/*
 * Lays out bands on pages in millimetres, moving a cursor down the page body between the page
 * headers and the space kept for the page footers. StartPage must run before the first Place,
 * because Put writes to the last page. Place breaks to a new page when a band would cross
 * FBodyBottom, and FinishPage puts the footers flush with the bottom margin and then ends the page
 * in the report. Take hands over the pages built.
 */
#include "report/pagebuilder.h"

namespace report {

namespace {
// This tolerance keeps a band that fits exactly from being pushed to the next page by rounding in
// the summed heights.
constexpr double Epsilon = 1e-6;

double TotalHeight(const std::vector<TBandLayout> &Layouts) {
    double Total = 0;
    for (const TBandLayout &Layout : Layouts)
        Total += Layout.Height;
    return Total;
}
} // namespace

TPageBuilder::TPageBuilder(TBandReport &Report)
    : FReport(Report), FPaper(Report.Page.PaperMm()),
      FBandWidth(FPaper.width() - Report.Page.Margins.left() - Report.Page.Margins.right()) {
    FResult.Title = Report.ReportTitle;
}

std::vector<TBandLayout> TPageBuilder::LayFooters() const {
    std::vector<TBandLayout> Layouts;
    for (const TReportBand *Band : FReport.BandsOf(TBandKind::PageFooter))
        Layouts.push_back(Band->Lay(FBandWidth));
    return Layouts;
}

void TPageBuilder::StartPage() {
    FResult.Pages.push_back(TReportPage{FPaper, {}, {}});
    FReport.StartPage();
    FCursor = FReport.Page.Margins.top();
    // Page headers go on every page after the first, and on the first page only when
    // FirstPageHeader is set.
    if (FResult.Pages.size() > 1 || FReport.FirstPageHeader)
        for (const TReportBand *Band : FReport.BandsOf(TBandKind::PageHeader)) {
            TBandLayout Layout = Band->Lay(FBandWidth);
            const double Height = Layout.Height;
            Put(*Band, std::move(Layout), FCursor);
            FCursor += Height;
        }
    FBodyTop = FCursor;
    // The footers are laid out here only to learn their height: with 297 mm paper, a 10 mm bottom
    // margin and a 15 mm footer, the body ends at 272 mm.
    FBodyBottom = FPaper.height() - FReport.Page.Margins.bottom() - TotalHeight(LayFooters());
}

void TPageBuilder::Place(const TReportBand &Band) {
    TBandLayout Layout = Band.Lay(FBandWidth);
    // A band taller than a whole page stays where it is rather than break forever.
    if (FCursor + Layout.Height > FBodyBottom + Epsilon && FCursor > FBodyTop + Epsilon) {
        FinishPage(false);
        StartPage();
    }
    const double Height = Layout.Height;
    Put(Band, std::move(Layout), FCursor);
    FCursor += Height;
}

void TPageBuilder::FinishPage(bool Last) {
    // Footers go on every page but the last, and on the last page only when LastPageFooter is set.
    if (!Last || FReport.LastPageFooter) {
        std::vector<TBandLayout> Layouts = LayFooters();
        double Y = FPaper.height() - FReport.Page.Margins.bottom() - TotalHeight(Layouts);
        const std::vector<TReportBand *> Footers = FReport.BandsOf(TBandKind::PageFooter);
        for (size_t I = 0; I < Footers.size(); ++I) {
            const double Height = Layouts[I].Height;
            Put(*Footers[I], std::move(Layouts[I]), Y);
            Y += Height;
        }
    }
    FReport.EndPage();
}

void TPageBuilder::Put(const TReportBand &Band, TBandLayout Layout, double Y) {
    TReportPage &Page = FResult.Pages.back();
    const double X = FReport.Page.Margins.left();
    Page.Bands.push_back(
        TPlacedBand{Band.Name, Band.Kind(), QRectF(X, Y, FBandWidth, Layout.Height)});
    for (TPageItem &Item : Layout.Items) {
        // Layout items are relative to the band's corner, so each is shifted by the band's
        // position on the paper.
        Item.Rect.translate(X, Y);
        Page.Items.push_back(std::move(Item));
    }
}

} // namespace report
