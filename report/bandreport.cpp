#include "report/bandreport.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QProgressDialog>

#include "report/band.h"
#include "report/pagebuilder.h"
#include "report/painter.h"
#include "report/printer.h"

namespace report {

namespace {
std::function<void(const TPreparedReport &)> &PreviewHook() {
    static std::function<void(const TPreparedReport &)> Hook;
    return Hook;
}
} // namespace

QSizeF TPageSetup::PaperMm() const {
    const QSizeF Size = QPageSize(PaperSize).size(QPageSize::Millimeter);
    return Orientation == QPageLayout::Landscape ? Size.transposed() : Size;
}

TBandReport::TBandReport(QString Name) : TReportComponent(std::move(Name)) {}

std::vector<TReportBand *> TBandReport::BandsOf(TBandKind Kind) const {
    std::vector<TReportBand *> Result;
    for (TReportBand *Band : FBands)
        if (Band->Kind() == Kind)
            Result.push_back(Band);
    return Result;
}

bool TBandReport::NeedData() {
    bool MoreData = false;
    if (OnNeedData)
        OnNeedData(*this, MoreData);
    return MoreData;
}

void TBandReport::StartPage() {
    if (OnStartPage)
        OnStartPage(*this);
}

void TBandReport::EndPage() {
    if (OnEndPage)
        OnEndPage(*this);
}

TPreparedReport TBandReport::Prepare() {
    TPageBuilder Builder(*this);
    bool More = NeedData();
    if (!More && !PrintIfEmpty)
        return Builder.Take();
    Builder.StartPage();
    for (const TReportBand *Band : BandsOf(TBandKind::Title))
        Builder.Place(*Band);
    for (; More; More = NeedData()) {
        for (const TReportBand *Band : BandsOf(TBandKind::Detail))
            Builder.Place(*Band);
        for (TReportBand *Band : BandsOf(TBandKind::SubDetail))
            if (auto *Sub = dynamic_cast<TReportSubDetail *>(Band))
                while (Sub->NeedData())
                    Builder.Place(*Sub);
    }
    Builder.FinishPage(true);
    return Builder.Take();
}

void TBandReport::Preview() {
    const TPreparedReport Prepared = Prepare();
    if (PreviewHook()) {
        PreviewHook()(Prepared);
        return;
    }
    ApplyPageSetup(Printer(), Page);
    // A title and a close box only: a modal window put away would leave the program waiting.
    QPrintPreviewDialog Dialog(&Printer(), QApplication::activeWindow(),
                               Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Dialog.setWindowTitle(ReportTitle);
    QObject::connect(&Dialog, &QPrintPreviewDialog::paintRequested,
                     [&Prepared](QPrinter *Device) { RenderReport(*Device, Prepared); });
    Dialog.exec();
}

void TBandReport::Print() {
    const TPreparedReport Prepared = Prepare();
    QPrinter &Device = Printer();
    if (!CanStart(Device))
        return;
    ApplyPageSetup(Device, Page);
    Device.setDocName(ReportTitle);
    Device.setCopyCount(1);
    Device.setDuplex(QPrinter::DuplexNone);
    Device.setPrintRange(QPrinter::AllPages);
    Device.setFromTo(0, 0);
    Device.setPaperSource(QPrinter::Auto);

    const int Count = static_cast<int>(Prepared.Pages.size());
    QProgressDialog Progress(QString(), QString(), 0, Count, QApplication::activeWindow());
    Progress.setWindowTitle(ReportTitle);
    Progress.setWindowModality(Qt::ApplicationModal);
    Progress.setMinimumDuration(0);
    Progress.show();
    RenderReport(Device, Prepared, [&](int Index) {
        Progress.setLabelText(QStringLiteral("Printing page %1 of %2").arg(Index + 1).arg(Count));
        Progress.setValue(Index);
        // Keeps the window drawn while the pages go out.
        QCoreApplication::processEvents();
    });
    Progress.setValue(Count);
}

void SetPreviewHookForTest(std::function<void(const TPreparedReport &)> Hook) {
    PreviewHook() = std::move(Hook);
}

} // namespace report
