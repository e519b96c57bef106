#include "report/pagebuilder.h"

namespace report {

namespace {
constexpr double Epsilon = 1e-6;

double TotalHeight(const std::vector<TBandLayout> &Layouts) {
    double Total = 0;
    for (const TBandLayout &Layout : Layouts)
        Total += Layout.Height;
    return Total;
}
} // namespace

TPageBuilder::TPageBuilder(TBandReport &Report)
    : Report_(Report), Paper_(Report.Page.PaperMm()),
      BandWidth_(Paper_.width() - Report.Page.Margins.left() - Report.Page.Margins.right()) {
    Result_.Title = Report.ReportTitle;
}

std::vector<TBandLayout> TPageBuilder::LayFooters() const {
    std::vector<TBandLayout> Layouts;
    for (const TReportBand *Band : Report_.BandsOf(TBandKind::PageFooter))
        Layouts.push_back(Band->Lay(BandWidth_));
    return Layouts;
}

void TPageBuilder::StartPage() {
    Result_.Pages.push_back(TReportPage{Paper_, {}, {}});
    Report_.StartPage();
    Cursor_ = Report_.Page.Margins.top();
    if (Result_.Pages.size() > 1 || Report_.FirstPageHeader)
        for (const TReportBand *Band : Report_.BandsOf(TBandKind::PageHeader)) {
            TBandLayout Layout = Band->Lay(BandWidth_);
            const double Height = Layout.Height;
            Put(*Band, std::move(Layout), Cursor_);
            Cursor_ += Height;
        }
    BodyTop_ = Cursor_;
    BodyBottom_ = Paper_.height() - Report_.Page.Margins.bottom() - TotalHeight(LayFooters());
}

void TPageBuilder::Place(const TReportBand &Band) {
    TBandLayout Layout = Band.Lay(BandWidth_);
    // A band taller than a whole page stays where it is rather than break forever.
    if (Cursor_ + Layout.Height > BodyBottom_ + Epsilon && Cursor_ > BodyTop_ + Epsilon) {
        FinishPage(false);
        StartPage();
    }
    const double Height = Layout.Height;
    Put(Band, std::move(Layout), Cursor_);
    Cursor_ += Height;
}

void TPageBuilder::FinishPage(bool Last) {
    if (!Last || Report_.LastPageFooter) {
        std::vector<TBandLayout> Layouts = LayFooters();
        double Y = Paper_.height() - Report_.Page.Margins.bottom() - TotalHeight(Layouts);
        const std::vector<TReportBand *> Footers = Report_.BandsOf(TBandKind::PageFooter);
        for (size_t I = 0; I < Footers.size(); ++I) {
            const double Height = Layouts[I].Height;
            Put(*Footers[I], std::move(Layouts[I]), Y);
            Y += Height;
        }
    }
    Report_.EndPage();
}

void TPageBuilder::Put(const TReportBand &Band, TBandLayout Layout, double Y) {
    TReportPage &Page = Result_.Pages.back();
    const double X = Report_.Page.Margins.left();
    Page.Bands.push_back(
        TPlacedBand{Band.Name, Band.Kind(), QRectF(X, Y, BandWidth_, Layout.Height)});
    for (TPageItem &Item : Layout.Items) {
        Item.Rect.translate(X, Y);
        Page.Items.push_back(std::move(Item));
    }
}

} // namespace report
