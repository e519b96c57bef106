/*
 * Turns laid-out pages into painting on a paged device. ApplyPageSetup sets up the device's page,
 * PrintOrder lists the page indexes to send, and RenderReport paints each listed page through
 * PaintPage, which scales millimetres to device dots. Painter state is saved around each page, so
 * one page's scale and pens do not carry into the next.
 */
#include "report/painter.h"

#include <QPrinter>
#include <algorithm>

namespace report {

namespace {
constexpr double FrameWidthMm = 0.25;
constexpr double MmPerInch = 25.4;
} // namespace

void ApplyPageSetup(QPagedPaintDevice &Device, const TPageSetup &Page) {
    auto *Printer = dynamic_cast<QPrinter *>(&Device);
    const QPageSize Paper = Printer ? Printer->pageLayout().pageSize() : QPageSize(Page.PaperSize);
    Device.setPageLayout(
        QPageLayout(Paper, Page.Orientation, QMarginsF(), QPageLayout::Millimeter));
    if (Printer)
        Printer->setFullPage(true);
}

void PaintPage(QPainter &Painter, const TReportPage &Page) {
    const QPaintDevice *Device = Painter.device();
    // Logical dpi over 25.4 gives dots per millimetre: at 600 dpi that is about 23.6, so the 0.25
    // mm frame pen is about 5.9 dots wide.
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

std::vector<int> PrintOrder(int Count, int Copies, bool Collate, bool LastFirst) {
    std::vector<int> Order;
    // Copies of 0 or less give an empty order whether or not Collate is set.
    Order.reserve(static_cast<size_t>(Count) * static_cast<size_t>(std::max(Copies, 0)));
    const int Outer = Collate ? Copies : Count;
    const int Inner = Collate ? Count : Copies;
    // With Count 3 and Copies 2, the order is 0,1,2,0,1,2 when collated, 0,0,1,1,2,2 when not, and
    // 2,1,0,2,1,0 when collated with LastFirst.
    for (int O = 0; O < Outer; ++O)
        for (int I = 0; I < Inner; ++I) {
            const int Page = Collate ? I : O;
            Order.push_back(LastFirst ? Count - 1 - Page : Page);
        }
    return Order;
}

bool RenderReport(QPagedPaintDevice &Device, const TPreparedReport &Report,
                  const std::vector<int> &Order, const std::function<void(int)> &BeforePage) {
    const std::vector<int> Pages =
        Order.empty() ? PrintOrder(static_cast<int>(Report.Pages.size()), 1, true, false) : Order;
    const QSizeF Sheet = Device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    QPainter Painter;
    if (!Painter.begin(&Device))
        return false;
    bool Taken = true;
    for (size_t I = 0; I < Pages.size() && Taken; ++I) {
        // A new page is asked for only between pages; a refusal ends the loop and makes the result
        // false.
        if (I > 0)
            Taken = Device.newPage();
        if (BeforePage)
            BeforePage(static_cast<int>(I));
        const TReportPage &Page = Report.Pages.at(static_cast<size_t>(Pages[I]));
        // Fit never enlarges a page: a 297 mm tall page on a 279.4 mm sheet is scaled by about
        // 0.94 in both directions, so it keeps its proportions.
        const double Fit = std::min({1.0, Sheet.width() / Page.PaperSize.width(),
                                     Sheet.height() / Page.PaperSize.height()});
        Painter.save();
        Painter.scale(Fit, Fit);
        PaintPage(Painter, Page);
        Painter.restore();
    }
    return Painter.end() && Taken;
}

} // namespace report
