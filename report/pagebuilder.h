// Fills pages band by band: the page header on top, the page footer at the bottom, and a
// band that does not fit above the footer moved to the next page.
#pragma once

#include "report/band.h"
#include "report/bandreport.h"

namespace report {

class TPageBuilder {
public:
    explicit TPageBuilder(TBandReport &Report);

    void StartPage();
    void Place(const TReportBand &Band);
    void FinishPage(bool Last);
    TPreparedReport Take() { return std::move(FResult); }

private:
    void Put(const TReportBand &Band, TBandLayout Layout, double Y);
    std::vector<TBandLayout> LayFooters() const;

    TBandReport &FReport;
    TPreparedReport FResult;
    QSizeF FPaper;
    double FBandWidth;
    double FCursor = 0;
    double FBodyTop = 0;
    double FBodyBottom = 0;
};

} // namespace report
