#include "report/painter.h"

#include <QPrinter>

namespace report {

namespace {
constexpr double FrameWidthMm = 0.25;
constexpr double MmPerInch = 25.4;
} // namespace

void ApplyPageSetup(QPagedPaintDevice &Device, const TPageSetup &Page) {
    Device.setPageLayout(QPageLayout(QPageSize(Page.PaperSize), Page.Orientation, QMarginsF(),
                                     QPageLayout::Millimeter));
    if (auto *Printer = dynamic_cast<QPrinter *>(&Device))
        Printer->setFullPage(true);
}

void PaintPage(QPainter &Painter, const TReportPage &Page) {
    const QPaintDevice *Device = Painter.device();
    const double ScaleX = Device->logicalDpiX() / MmPerInch;
    const double ScaleY = Device->logicalDpiY() / MmPerInch;
    const auto ToDevice = [&](const QRectF &Mm) {
        return QRectF(Mm.x() * ScaleX, Mm.y() * ScaleY, Mm.width() * ScaleX, Mm.height() * ScaleY);
    };
    Painter.save();
    Painter.setBrush(Qt::NoBrush);
    for (const TPageItem &Item : Page.Items) {
        if (Item.Kind == TPageItem::TKind::Box) {
            Painter.setPen(QPen(Qt::black, FrameWidthMm * ScaleX));
            Painter.drawRect(ToDevice(Item.Rect));
            continue;
        }
        Painter.setPen(Qt::black);
        Painter.setFont(Item.Font);
        Painter.drawText(ToDevice(Item.Rect),
                         Item.Alignment | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                         Item.Text);
    }
    Painter.restore();
}

bool RenderReport(QPagedPaintDevice &Device, const TPreparedReport &Report,
                  const std::function<void(int)> &BeforePage) {
    QPainter Painter;
    if (!Painter.begin(&Device))
        return false;
    for (size_t I = 0; I < Report.Pages.size(); ++I) {
        if (I > 0)
            Device.newPage();
        if (BeforePage)
            BeforePage(static_cast<int>(I));
        PaintPage(Painter, Report.Pages[I]);
    }
    return Painter.end();
}

} // namespace report
