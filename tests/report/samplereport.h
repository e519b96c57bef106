// A small report with one band of each kind, fed from a table of rows per record.
#pragma once

#include <QStringList>
#include <vector>

#include "report/band.h"
#include "report/bandreport.h"
#include "report/elements.h"

#include "pagelookup.h"

// Report is declared first because every band and label below is built with a reference to it or
// to its band, and members are built in declaration order.
struct TSampleReport {
    report::TBandReport Report{"Report"};
    report::TReportBand Header{Report, "Header", report::TBandKind::PageHeader, 10};
    report::TReportLabel HeaderText{Header, "HeaderText"};
    report::TReportBand Title{Report, "Title", report::TBandKind::Title, 8};
    report::TReportLabel TitleText{Title, "TitleText"};
    report::TReportBand Detail{Report, "Detail", report::TBandKind::Detail, 20};
    report::TReportLabel DetailText{Detail, "DetailText"};
    report::TReportSubDetail Sub{Report, "Sub", 6};
    report::TReportLabel SubText{Sub, "SubText"};
    report::TReportBand Footer{Report, "Footer", report::TBandKind::PageFooter, 15};
    report::TReportLabel FooterText{Footer, "FooterText"};

    // Rows of each record; the events in the order they came.
    std::vector<int> Records;
    QStringList Events;

    explicit TSampleReport(std::vector<int> RowsPerRecord) : Records(std::move(RowsPerRecord)) {
        Report.FirstPageHeader = Report.LastPageFooter = Report.PrintIfEmpty = true;
        Report.ReportTitle = "Sample";
        Report.Font = QFont("Arial", 10);
        for (report::TReportLabel *Label :
             {&HeaderText, &TitleText, &DetailText, &SubText, &FooterText})
            Label->Font = Report.Font;
        HeaderText.Caption = "Page header";
        TitleText.Caption = "The title";
        FooterText.Caption = "Page footer";
        // Each call hands out the next record, or reports the end. With Records {2, 0}, the first
        // call sets "Record 1", the second sets "Record 2", and the third finds 2 < 2 false, so
        // MoreData is false.
        Report.OnNeedData = [this](report::TReportComponent &Sender, bool &MoreData) {
            Events << "need " + Sender.Name;
            MoreData = Record < static_cast<int>(Records.size());
            if (!MoreData)
                return;
            DetailText.Caption = QString("Record %1").arg(++Record);
            // Row restarts at 0 so that each record's sub-detail rows count from 1.
            Row = 0;
        };
        Sub.OnNeedData = [this](report::TReportComponent &Sender, bool &MoreData) {
            Events << "need " + Sender.Name;
            // Record - 1 indexes the current record, so this needs the report's handler to have
            // run first and set Record to at least 1. With Records {2}, it gives "Row 1.1", then
            // "Row 1.2", then MoreData false.
            MoreData = Row < Records[Record - 1];
            if (MoreData)
                SubText.Caption = QString("Row %1.%2").arg(Record).arg(++Row);
        };
        Report.OnStartPage = [this](report::TBandReport &) { Events << "start page"; };
        Report.OnEndPage = [this](report::TBandReport &) { Events << "end page"; };
    }

private:
    // Record is 0 before the first record and then the 1-based number of the last record handed
    // out.
    int Record = 0;
    int Row = 0;
};
