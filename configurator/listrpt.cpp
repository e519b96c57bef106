/*
 * Lays out the list report and feeds it with anniversaries, one month band at a time. QuickReport
 * asks for each month band through QuickReportNeedData, and QRSubDetail then asks for that month's
 * rows through QRSubDetailNeedData. The two handlers share FCurMonth and FCurItem, so each month's
 * rows follow its band. FCurMonth and FLastMonth must be set before each run, because a finished
 * run leaves FCurMonth past FLastMonth. While each page is produced, the screen cursor shows the
 * hourglass.
 */
#include "configurator/listrpt.h"

#include <QGuiApplication>
#include <string>

#include "core/dateutil.h"
#include "core/evntlist.h"
#include "ui/text.h"

namespace tolbrane {

// Set by the constructor and cleared by the destructor of that same report.
TListReport *ListReport = nullptr;

namespace {

using report::TAlignment;

QFont Arial(int Points, bool Bold = false) {
    return QFont(QStringLiteral("Arial"), Points, Bold ? QFont::Bold : QFont::Normal);
}

// A Width of 0 is the default for labels placed by position only.
void Place(report::TReportLabel &Label, double Left, double Top, double Width = 0) {
    Label.Left = Left;
    Label.Top = Top;
    Label.Width = Width;
}

// The screen cursor as one setting, not a stack: the hourglass or the default.
void SetScreenCursor(bool Hourglass) {
    // Qt keeps override cursors on a stack. Changing the top entry instead of pushing means
    // repeated page starts never build up more than one entry.
    if (Hourglass) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Popping every entry restores the default cursor, even if other code pushed cursors too.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

TListReport::TListReport() {
    ListReport = this;
    SetUpReport();
    SetUpLabels();
}

TListReport::~TListReport() {
    // The global is cleared only if it still points here, so it is never left pointing at a
    // destroyed report.
    if (ListReport == this)
        ListReport = nullptr;
}

void TListReport::SetUpReport() {
    QuickReport.Page.PaperSize = QPageSize::A4;
    QuickReport.Page.Orientation = QPageLayout::Portrait;
    QuickReport.Page.Margins = QMarginsF(10, 10, 10, 10);
    QuickReport.FirstPageHeader = true;
    QuickReport.LastPageFooter = true;
    QuickReport.PrintIfEmpty = true;
    QuickReport.ReportTitle = QStringLiteral("Testing...");
    QuickReport.Font = Arial(10);
    // The handlers capture this, which is safe because the report components are members of this
    // same object.
    QuickReport.OnNeedData = [this](report::TReportComponent &Sender, bool &MoreData) {
        QuickReportNeedData(Sender, MoreData);
    };
    QRSubDetail.OnNeedData = [this](report::TReportComponent &Sender, bool &MoreData) {
        QRSubDetailNeedData(Sender, MoreData);
    };
    QuickReport.OnStartPage = [this](report::TBandReport &Sender) { QuickReportStartPage(Sender); };
    QuickReport.OnEndPage = [this](report::TBandReport &Sender) { QuickReportEndPage(Sender); };
}

void TListReport::SetUpLabels() {
    for (report::TReportLabel *Label :
         {&QRLSystemName, &QRLMonthName, &QRLabel1, &QRLabel2, &QRLabel3})
        Label->Font = Arial(10, true);
    for (report::TReportLabel *Label : {&QRLDayOfMonth, &QRLEventText, &QRLAge})
        Label->Font = Arial(10);
    // The header line and the time stamp use the smaller 8-point font.
    QRLEventsList.Font = QRLTimeStamp.Font = Arial(8);
    QRLHeader.Font = Arial(16, true);
    QRLFooter.Font = Arial(10, true);

    Place(QRLSystemName, 0, 0);
    QRLSystemName.Caption = QStringLiteral("Tolbrane Anniversary Reminder");
    Place(QRLEventsList, 0, 0.3);
    QRLEventsList.Alignment = TAlignment::Right;
    QRLEventsList.AlignToBand = true;

    // Header and footer share one placement and wrap and stretch to the width of the band.
    for (report::TReportLabel *Label : {&QRLHeader, &QRLFooter}) {
        Place(*Label, 0, 2.1);
        Label->AlignToBand = Label->WordWrap = Label->AutoStretch = true;
    }

    QRImage1.Left = 0;
    QRImage1.Top = 4.5;
    QRImage1.Width = 190.8;
    QRImage1.Height = 6.9;
    QRImage1.Frame = true;
    Place(QRLMonthName, 2.1, 5.6);
    // Column captions of fixed width, each ending short of the next column.
    Place(QRLabel1, 2.1, 13.5, 29.6);
    Place(QRLabel2, 33.9, 13.5, 128.0);
    Place(QRLabel3, 163.0, 13.5, 26.0);
    QRLabel1.Caption = QStringLiteral("Day Of Month");
    QRLabel2.Caption = QStringLiteral("Event");
    QRLabel3.Caption = QStringLiteral("Age (years)");
    for (report::TReportLabel *Label : {&QRLabel1, &QRLabel2, &QRLabel3})
        Label->AutoSize = false;

    // Right-aligned autosize labels keep their right edges: 15.3 and 178.3.
    Place(QRLDayOfMonth, 10.0, 0.8, 5.3);
    QRLDayOfMonth.Alignment = TAlignment::Right;
    Place(QRLEventText, 31.8, 0.8, 128.6);
    // The event text keeps its fixed width and wraps, so a long text grows the row downwards
    // instead of running into the age column.
    QRLEventText.AutoSize = false;
    QRLEventText.WordWrap = true;
    Place(QRLAge, 168.3, 0.8, 10.0);
    QRLAge.Alignment = TAlignment::Right;

    Place(QRLTimeStamp, 0, 11.4);
}

bool TListReport::MonthHasEvents(uint16_t Month) const {
    return !EventsList->Months[Month]->IsEmpty();
}

void TListReport::QuickReportNeedData(report::TReportComponent &, bool &MoreData) {
    // Steps to the next month and skips months without anniversaries. For example, with FLastMonth
    // 5 and anniversaries only in months 2 and 5, the calls yield 2, then 5, then 6, which ends
    // the data.
    ++FCurMonth;
    MoreData = FCurMonth <= FLastMonth;
    if (!MoreData)
        return;
    // This loop cannot pass FLastMonth, because that month has anniversaries by definition. With
    // FLastMonth 0, the first call already ends the report.
    while (FCurMonth <= FLastMonth && !MonthHasEvents(FCurMonth))
        ++FCurMonth;
    std::string Name;
    Dateutil::MonthName(static_cast<uint8_t>(FCurMonth), Name);
    QRLMonthName.Caption = QString::fromStdString(Name);
    // Resetting the cursor makes the sub-detail start at the month's first anniversary.
    EventsList->Months[FCurMonth]->StartIteration(FCurItem);
}

void TListReport::QRSubDetailNeedData(report::TReportComponent &, bool &MoreData) {
    // The month's rows end when Iterate runs out; the check on FCurMonth stops rows after the last
    // band.
    MoreData = FCurMonth <= FLastMonth && EventsList->Months[FCurMonth]->Iterate(FCurItem);
    if (!MoreData)
        return;
    const auto *Item = static_cast<const TEventItem *>(FCurItem);
    QRLDayOfMonth.Caption = QString::number(unsigned{Item->DayNumber});
    QRLEventText.Caption = ui::FromBytes(Item->EventText);
    // 64 bits: no first year read from a file can overflow the difference.
    QRLAge.Caption =
        Item->OrigYear == -1
            ? QString()
            : QString::number(static_cast<int64_t>(Dateutil::ThisYear) - Item->OrigYear);
}

void TListReport::QuickReportStartPage(report::TBandReport &) {
    // Called at the start of each page; QuickReportEndPage restores the cursor when the page ends.
    SetScreenCursor(true);
}

void TListReport::QuickReportEndPage(report::TBandReport &) {
    SetScreenCursor(false);
}

} // namespace tolbrane
