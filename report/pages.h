// A laid-out report: pages of positioned texts and boxes, in millimetres from the paper's
// top left corner, ready to be painted on any device.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace report {

enum class TBandKind { PageHeader, Title, Detail, SubDetail, PageFooter };

struct TPageItem {
    enum class TKind { Text, Box };
    TKind Kind = TKind::Text;
    QString Band;    // name of the band that placed it
    QString Element; // name of the label or image it comes from
    QRectF Rect;
    // Text items only: one line, aligned horizontally within Rect.
    QString Text;
    QFont Font;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

struct TPlacedBand {
    QString Name;
    TBandKind Kind = TBandKind::Detail;
    QRectF Rect;
};

struct TReportPage {
    QSizeF PaperSize;
    std::vector<TPlacedBand> Bands;
    std::vector<TPageItem> Items;
};

struct TPreparedReport {
    QString Title;
    std::vector<TReportPage> Pages;
};

} // namespace report
