// A band report without a data set: need-data events feed it, it lays out pages of
// positioned items, previews them in a window or prints them.
#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <functional>
#include <vector>

#include "report/component.h"
#include "report/pages.h"

namespace report {

class TReportBand;
class TReportSubDetail;

// Millimetres; one column across the space between the margins.
struct TPageSetup {
    QPageSize::PageSizeId PaperSize = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QMarginsF Margins{10, 10, 10, 10};

    QSizeF PaperMm() const;
};

class TBandReport : public TReportComponent {
public:
    explicit TBandReport(QString Name);

    const std::vector<TReportBand *> &Bands() const { return FBands; }
    std::vector<TReportBand *> BandsOf(TBandKind Kind) const;

    // Lays out the whole report: page header, then title, then for every record of OnNeedData
    // the detail bands and their sub-details' records; the page footer closes every page.
    TPreparedReport Prepare();
    // Prepares the report and shows it in the print preview window, captioned with the
    // report's title; returns when the window closes.
    void Preview();
    // Prepares the report and prints it on the program's printer without asking, as Printer
    // Setup chose it, with a progress window while the pages go out. Without a printer or a file
    // to print to, or when the printer or file refuses the pages, it says that nothing was
    // printed.
    void Print();

    TPageSetup Page;
    // Whether the page header prints on the first page and the page footer on the last.
    bool FirstPageHeader = false;
    bool LastPageFooter = false;
    // Without records, print the pages' bands and the title all the same.
    bool PrintIfEmpty = false;
    QString ReportTitle;
    // The font that new labels start with.
    QFont Font;

    TNeedDataEvent OnNeedData;
    std::function<void(TBandReport &Sender)> OnStartPage;
    std::function<void(TBandReport &Sender)> OnEndPage;

private:
    friend class TReportBand;
    friend class TPageBuilder;
    bool NeedData();
    void StartPage();
    void EndPage();

    std::vector<TReportBand *> FBands;
};

// While set, Preview hands the prepared report to Hook instead of opening its window.
void SetPreviewHookForTest(std::function<void(const TPreparedReport &)> Hook);
} // namespace report
