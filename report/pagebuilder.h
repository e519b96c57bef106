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
    TPreparedReport Take() { return std::move(Result_); }

private:
    void Put(const TReportBand &Band, TBandLayout Layout, double Y);
    std::vector<TBandLayout> LayFooters() const;

    TBandReport &Report_;
    TPreparedReport Result_;
    QSizeF Paper_;
    double BandWidth_;
    double Cursor_ = 0;
    double BodyTop_ = 0;
    double BodyBottom_ = 0;
};

} // namespace report
