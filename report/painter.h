// Painting laid-out pages on a paint device: a printer, a print preview, a PDF file, an image.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <functional>
#include <vector>

#include "report/bandreport.h"
#include "report/pages.h"

namespace report {

// The orientation of Page, no device margins (the pages carry their own), and for a printer its
// whole sheet as the painter's coordinates. A printer keeps the paper chosen for it; any other
// device takes the paper of Page.
void ApplyPageSetup(QPagedPaintDevice &Device, const TPageSetup &Page);
// Paints at the resolution of the painter's device, from the device's top left corner.
void PaintPage(QPainter &Painter, const TReportPage &Page);
// The indexes of a report's Count pages as they go out: the whole report Copies times when
// Collate, else each page Copies times in turn; from the last page back when LastFirst.
std::vector<int> PrintOrder(int Count, int Copies, bool Collate, bool LastFirst);
// Paints the pages of Order (every page once when empty) on Device, set up with ApplyPageSetup;
// a page larger than the sheet is shrunk to fit it whole. BeforePage, when given, is told the
// position in Order of each page before it is painted. False when the device could not start
// or refused a page.
bool RenderReport(QPagedPaintDevice &Device, const TPreparedReport &Report,
                  const std::vector<int> &Order = {},
                  const std::function<void(int)> &BeforePage = {});

} // namespace report
