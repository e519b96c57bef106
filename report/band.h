// The bands of a report: strips the full width of the page that print their elements.
#pragma once

#include <vector>

#include "report/component.h"
#include "report/pages.h"

namespace report {

class TBandReport;
class TReportElement;

// A band laid out for one printing; items relative to the band's corner.
struct TBandLayout {
    double Height = 0;
    std::vector<TPageItem> Items;
};

class TReportBand : public TReportComponent {
public:
    // The band joins Report, which prints its bands by kind and, within a kind, in the order
    // they were created.
    TReportBand(TBandReport &Report, QString Name, TBandKind Kind, double Height);

    TBandReport &Report() const { return FReport; }
    TBandKind Kind() const { return FKind; }
    const std::vector<TReportElement *> &Elements() const { return FElements; }
    // The design height grown by stretching labels, at least enough to hold them whole;
    // elements below a stretching label move down with it.
    TBandLayout Lay(double BandWidth) const;

    double Height;

private:
    friend class TReportElement;
    TBandReport &FReport;
    TBandKind FKind;
    std::vector<TReportElement *> FElements;
};

// Printed after each detail band of its master report, once per record its need-data event
// gives.
class TReportSubDetail : public TReportBand {
public:
    TReportSubDetail(TBandReport &Master, QString Name, double Height);

    TBandReport &Master() const { return Report(); }
    bool NeedData();

    TNeedDataEvent OnNeedData;
};

} // namespace report
