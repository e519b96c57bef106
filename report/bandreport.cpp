#include "report/bandreport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <algorithm>

#include "report/band.h"
#include "report/pagebuilder.h"
#include "report/painter.h"
#include "report/printer.h"
#include "ui/msgdlg.h"
#include "ui/owner.h"

namespace report {

namespace {

std::function<void(const TPreparedReport &)> &PreviewHook() {
    static std::function<void(const TPreparedReport &)> Hook;
    return Hook;
}

void TellNothingPrinted(const QString &Why) {
    ui::MessageBeep(64);
    ui::MessageDlg(QStringLiteral("Nothing was printed: ") + Why, ui::TMsgDlgType::mtError,
                   ui::mbOK);
}

QString NoPrinter() {
    return QStringLiteral("no printer is set up.  Choose a printer, or a PDF file to print to, "
                          "with %1.")
        .arg(QString::fromLatin1(PrinterSetupTitle));
}

QString Refusal(const QPrinter &Device) {
    if (Device.outputFileName().isEmpty())
        return QStringLiteral("the print service refused the job for the printer \"%1\".")
            .arg(Device.printerName());
    return QStringLiteral("the file \"%1\" could not be written.")
        .arg(QDir::toNativeSeparators(Device.outputFileName()));
}

// The pages chosen, in the order they go out: a print service makes the copies, in their
// collation and order, of the pages it is sent; a file gets each one painted.
std::vector<int> SheetOrder(const QPrinter &Device, int Count) {
    const bool Range = Device.printRange() == QPrinter::PageRange && Count > 0;
    const int First = Range ? std::clamp(Device.fromPage(), 1, Count) - 1 : 0;
    const int Last = Range ? std::clamp(Device.toPage(), First + 1, Count) : Count;
    std::vector<int> Order =
        Device.supportsMultipleCopies()
            ? PrintOrder(Last - First, 1, true, false)
            : PrintOrder(Last - First, Device.copyCount(), Device.collateCopies(),
                         Device.pageOrder() == QPrinter::LastPageFirst);
    for (int &Page : Order)
        Page += First;
    return Order;
}

// With a progress window while the pages go out; false when the device refused them. The
// keyboard goes back to the window that printed, which the desktop may not give it once the
// progress window is gone.
bool SendPages(QPrinter &Device, const TPreparedReport &Prepared, const QString &Title) {
    const std::vector<int> Order = SheetOrder(Device, static_cast<int>(Prepared.Pages.size()));
    const int Count = static_cast<int>(Order.size());
    QWidget *Owner = ui::NewWindowOwner();
    bool Sent = false;
    {
        QProgressDialog Progress(QString(), QString(), 0, Count, Owner);
        Progress.setWindowTitle(Title);
        Progress.setWindowModality(Qt::ApplicationModal);
        Progress.setMinimumDuration(0);
        Progress.show();
        Sent = RenderReport(Device, Prepared, Order, [&](int Index) {
            Progress.setLabelText(
                QStringLiteral("Printing page %1 of %2").arg(Index + 1).arg(Count));
            Progress.setValue(Index);
            // Keeps the window drawn while the pages go out.
            QCoreApplication::processEvents();
        });
        Progress.setValue(Count);
    }
    if (Owner)
        Owner->activateWindow();
    return Sent;
}

// On Device as it is set up now.
void PrintOn(QPrinter &Device, const TPreparedReport &Prepared, const QString &Title) {
    if (!CanStart(Device)) {
        TellNothingPrinted(NoPrinter());
        return;
    }
    Device.setDocName(Title);
    if (!SendPages(Device, Prepared, Title))
        TellNothingPrinted(Refusal(Device));
}

// The preview's Print asks for the pages and copies and prints them as Print does; its page
// set-up and orientation would change nothing that prints, so it offers none.
void OfferWhatPrints(QPrintPreviewDialog &Dialog, const TPreparedReport &Prepared,
                     const QString &Title) {
    for (QAction *Action : Dialog.findChildren<QAction *>()) {
        const QString Text = Action->text();
        if (Text == QLatin1String("Portrait") || Text == QLatin1String("Landscape") ||
            Text == QLatin1String("Page setup"))
            Action->setVisible(false);
        if (Text != QLatin1String("Print"))
            continue;
        Action->disconnect(&Dialog);
        QObject::connect(Action, &QAction::triggered, &Dialog, [&Dialog, &Prepared, Title] {
            if (ChoosePagesToPrint(&Dialog, static_cast<int>(Prepared.Pages.size())))
                PrintOn(Printer(), Prepared, Title);
        });
    }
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
    QPrintPreviewDialog Dialog(&Printer(), ui::NewWindowOwner(),
                               Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Dialog.setWindowTitle(ReportTitle);
    QObject::connect(&Dialog, &QPrintPreviewDialog::paintRequested,
                     [&Prepared](QPrinter *Device) { RenderReport(*Device, Prepared); });
    OfferWhatPrints(Dialog, Prepared, ReportTitle);
    Dialog.exec();
}

void TBandReport::Print() {
    const TPreparedReport Prepared = Prepare();
    QPrinter &Device = Printer();
    // The copies, duplex and paper stay as Printer Setup chose them; it offers no page range.
    ApplyPageSetup(Device, Page);
    Device.setPrintRange(QPrinter::AllPages);
    Device.setFromTo(0, 0);
    PrintOn(Device, Prepared, ReportTitle);
}

void SetPreviewHookForTest(std::function<void(const TPreparedReport &)> Hook) {
    PreviewHook() = std::move(Hook);
}

} // namespace report
