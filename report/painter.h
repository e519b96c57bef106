// Painting laid-out pages on a paint device: a printer, a print preview, a PDF file, an image.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <functional>

#include "report/bandreport.h"
#include "report/pages.h"

namespace report {

// The paper of Page, no device margins (the pages carry their own), and for a printer its
// whole sheet as the painter's coordinates.
void ApplyPageSetup(QPagedPaintDevice &Device, const TPageSetup &Page);
// Paints at the resolution of the painter's device, from the device's top left corner.
void PaintPage(QPainter &Painter, const TReportPage &Page);
// Paints every page on Device, set up with ApplyPageSetup; BeforePage, when given, is told the
// index of each page before it is painted. False when the device could not start.
bool RenderReport(QPagedPaintDevice &Device, const TPreparedReport &Report,
                  const std::function<void(int)> &BeforePage = {});

} // namespace report
