// The list report: page header, title, one band per month with anniversaries and one row per
// anniversary, page footer; fed from the anniversaries list month by month.
#pragma once

#include <QWidget>
#include <cstdint>

#include "report/band.h"
#include "report/bandreport.h"
#include "report/elements.h"

class TListNode;

namespace tolbrane {

class TfrmPrintEvents;

// Never shown: it only holds the report.
class TListReport : public QWidget {
    Q_OBJECT

public:
    // Stores the form in ListReport.
    TListReport();
    ~TListReport() override;

    report::TBandReport QuickReport{"QuickReport"};
    report::TReportBand PageHeaderBand1{QuickReport, "PageHeaderBand1",
                                        report::TBandKind::PageHeader, 9.3};
    report::TReportLabel QRLSystemName{PageHeaderBand1, "QRLSystemName"};
    report::TReportLabel QRLEventsList{PageHeaderBand1, "QRLEventsList"};
    report::TReportBand QRBand1{QuickReport, "QRBand1", report::TBandKind::Title, 8.5};
    report::TReportLabel QRLHeader{QRBand1, "QRLHeader"};
    report::TReportBand DetailBand1{QuickReport, "DetailBand1", report::TBandKind::Detail, 19.8};
    report::TReportImage QRImage1{DetailBand1, "QRImage1"};
    report::TReportLabel QRLMonthName{DetailBand1, "QRLMonthName"};
    report::TReportLabel QRLabel1{DetailBand1, "QRLabel1"};
    report::TReportLabel QRLabel2{DetailBand1, "QRLabel2"};
    report::TReportLabel QRLabel3{DetailBand1, "QRLabel3"};
    report::TReportSubDetail QRSubDetail{QuickReport, "QRSubDetail", 6.3};
    report::TReportLabel QRLDayOfMonth{QRSubDetail, "QRLDayOfMonth"};
    report::TReportLabel QRLEventText{QRSubDetail, "QRLEventText"};
    report::TReportLabel QRLAge{QRSubDetail, "QRLAge"};
    report::TReportBand PageFooterBand1{QuickReport, "PageFooterBand1",
                                        report::TBandKind::PageFooter, 16.1};
    report::TReportLabel QRLFooter{PageFooterBand1, "QRLFooter"};
    report::TReportLabel QRLTimeStamp{PageFooterBand1, "QRLTimeStamp"};

    void QuickReportNeedData(report::TReportComponent &Sender, bool &MoreData);
    void QRSubDetailNeedData(report::TReportComponent &Sender, bool &MoreData);
    void QuickReportStartPage(report::TBandReport &Sender);
    void QuickReportEndPage(report::TBandReport &Sender);

private:
    friend class TfrmPrintEvents;
    void SetUpReport();
    void SetUpLabels();
    bool MonthHasEvents(uint16_t Month) const;

    // The month band being produced: 0 before the first, above FLastMonth at the end.
    uint16_t FCurMonth = 0;
    // The last month with anniversaries; 0 when the list has none.
    uint16_t FLastMonth = 0;
    // The anniversary of the row just produced (a TEventItem), nullptr before the month's
    // first row; a cursor, it owns nothing.
    TListNode *FCurItem = nullptr;
};

// The one list report of the run.
extern TListReport *ListReport;

} // namespace tolbrane
