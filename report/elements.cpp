/*
 * Lays out a single element at a time, as items relative to its band. A label breaks or keeps its
 * caption as lines, then either stretches to hold them all or keeps only those that fit its design
 * height. It then places the lines and their box by alignment. An image yields only its frame box,
 * and only when framed. Each element joins its band's list when it is built, and a label takes the
 * report's font at that moment.
 */
#include "report/elements.h"

#include <algorithm>
#include <cmath>

#include "report/band.h"
#include "report/bandreport.h"
#include "report/measure.h"

namespace report {

namespace {

// Lets a design height that is an exact multiple of the line height keep its last line despite
// rounding.
constexpr double Epsilon = 1e-6;

Qt::Alignment QtAlignment(TAlignment Alignment) {
    switch (Alignment) {
    case TAlignment::Left:
        return Qt::AlignLeft;
    case TAlignment::Center:
        return Qt::AlignHCenter;
    case TAlignment::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Where a width of Inner starts inside Outer (starting at Start) for the alignment.
double Place(TAlignment Alignment, double Start, double Outer, double Inner) {
    switch (Alignment) {
    case TAlignment::Left:
        return Start;
    case TAlignment::Center:
        // For example, a Start of 10, Outer of 50 and Inner of 20 gives 25.
        return Start + (Outer - Inner) / 2;
    case TAlignment::Right:
        return Start + Outer - Inner;
    }
    return Start;
}

} // namespace

TReportElement::TReportElement(TReportBand &Band, QString Name)
    : TReportComponent(std::move(Name)), FBand(Band) {
    Band.FElements.push_back(this);
}

TReportLabel::TReportLabel(TReportBand &Band, QString Name)
    : TReportElement(Band, std::move(Name)), Font(Band.Report().Font) {}

// The width that wrapping may fill. A centred label gets twice the smaller distance from its
// design centre to either band edge, so the text widens evenly on both sides. For example, a band
// of 200 with Left 40 and Width 20 has its centre at 50 and gets 100.
double TReportLabel::WrapWidth(double BandWidth) const {
    if (!AutoSize)
        return Width;
    if (AlignToBand)
        return BandWidth;
    switch (Alignment) {
    case TAlignment::Left:
        return BandWidth - Left;
    case TAlignment::Center:
        return 2 * std::min(Left + Width / 2, BandWidth - Left - Width / 2);
    case TAlignment::Right:
        return Left + Width;
    }
    return Width;
}

std::vector<QString> TReportLabel::Lines(double BandWidth) const {
    // With WordWrap, BreakLines decides the lines; without it, the caption is one line and an
    // empty caption gives none.
    if (WordWrap)
        return BreakLines(Font, Caption, WrapWidth(BandWidth));
    if (Caption.isEmpty())
        return {};
    return {Caption};
}

// With AutoSize and no AlignToBand, the measured box is aligned inside the design box, so a wider
// box spills past it on the side the alignment leaves open.
double TReportLabel::BoxLeft(double BoxWidth, double BandWidth) const {
    if (AlignToBand)
        return Place(Alignment, 0, BandWidth, BoxWidth);
    if (AutoSize)
        return Place(Alignment, Left, Width, BoxWidth);
    return Left;
}

TElementLayout TReportLabel::Lay(double BandWidth) const {
    const double LineStep = LineHeight(Font);
    std::vector<QString> Shown = Lines(BandWidth);
    TElementLayout Layout;
    Layout.Top = Top;
    // A zero or negative design height stands for one line.
    Layout.DesignHeight = Height > 0 ? Height : LineStep;
    // Nothing to show takes no room: the band keeps its own height.
    Layout.Stretches = AutoStretch && !Shown.empty();
    if (AutoStretch) {
        // For example, a line step of 4 with 3 lines and a design height of 5 gives 12.
        Layout.Height = std::max(Layout.DesignHeight, LineStep * Shown.size());
    } else {
        // Only whole lines are kept, and at least one even when none fits. For example, a design
        // height of 10 with a step of 4 keeps 2 lines, and a height of 3 keeps 1.
        const auto Fitting =
            std::max<size_t>(1, std::floor((Layout.DesignHeight + Epsilon) / LineStep));
        Shown.resize(std::min(Shown.size(), Fitting));
        Layout.Height = Layout.DesignHeight;
    }
    double BoxWidth = Width;
    // The box shrinks to the widest kept line, so an empty label has a box of width 0.
    if (AutoSize) {
        BoxWidth = 0;
        for (const QString &Line : Shown)
            BoxWidth = std::max(BoxWidth, TextWidth(Font, Line));
    }
    const double BoxX = BoxLeft(BoxWidth, BandWidth);
    for (size_t I = 0; I < Shown.size(); ++I) {
        // With AutoSize, each line is positioned by its own width; otherwise every line spans the
        // full box and Qt's alignment inside the rectangle places the text.
        const double LineWidth = AutoSize ? TextWidth(Font, Shown[I]) : BoxWidth;
        TPageItem Item;
        Item.Kind = TPageItem::TKind::Text;
        Item.Band = Band().Name;
        Item.Element = Name;
        Item.Rect = QRectF(Place(Alignment, BoxX, BoxWidth, LineWidth), Top + LineStep * I,
                           LineWidth, LineStep);
        Item.Text = Shown[I];
        Item.Font = Font;
        Item.Alignment = QtAlignment(Alignment);
        Layout.Items.push_back(std::move(Item));
    }
    return Layout;
}

// An image keeps its design height and never stretches or moves later elements. Only Frame
// produces an item, a box over its design rectangle.
TElementLayout TReportImage::Lay(double) const {
    TElementLayout Layout;
    Layout.Top = Top;
    Layout.DesignHeight = Layout.Height = Height;
    if (Frame) {
        TPageItem Item;
        Item.Kind = TPageItem::TKind::Box;
        Item.Band = Band().Name;
        Item.Element = Name;
        Item.Rect = QRectF(Left, Top, Width, Height);
        Layout.Items.push_back(std::move(Item));
    }
    return Layout;
}

} // namespace report
