/*
 * Lays out one band at a time: each element lays itself out, and every element that grows pushes
 * down the elements that start at or below its design bottom, which also enlarges the band. A band
 * joins its report's list when it is built. A sub-detail gets its records through its own
 * need-data event.
 */
#include "report/band.h"

#include <algorithm>

#include "report/bandreport.h"
#include "report/elements.h"

namespace report {

namespace {

// Lets an element that starts exactly at another's design bottom count as below it despite
// rounding.
constexpr double Epsilon = 1e-6;

// Only growth counts; an element laid out shorter than its design gives 0.
double Growth(const TElementLayout &Layout) {
    return std::max(0.0, Layout.Height - Layout.DesignHeight);
}

// How far Layout moves down: the growth of every element that ends above it.
double Shift(const std::vector<TElementLayout> &Layouts, const TElementLayout &Layout) {
    // This compares top edges only, so horizontal position plays no part. For example, if A has
    // Top 0 and DesignHeight 5 and grows to 15, then B at Top 5 moves down 10, while C at Top 3
    // overlaps A and does not move.
    double Total = 0;
    for (const TElementLayout &Other : Layouts)
        if (&Other != &Layout && Other.Top + Other.DesignHeight <= Layout.Top + Epsilon)
            Total += Growth(Other);
    return Total;
}

} // namespace

TReportBand::TReportBand(TBandReport &Report, QString Name, TBandKind Kind, double Height)
    : TReportComponent(std::move(Name)), Height(Height), FReport(Report), FKind(Kind) {
    Report.FBands.push_back(this);
}

TBandLayout TReportBand::Lay(double BandWidth) const {
    std::vector<TElementLayout> Layouts;
    for (const TReportElement *Element : FElements)
        Layouts.push_back(Element->Lay(BandWidth));
    TBandLayout Result;
    Result.Height = Height;
    for (TElementLayout &Layout : Layouts) {
        const double Down = Shift(Layouts, Layout);
        // The band grows by what pushes this element down plus its own growth. For example, with a
        // band of 20, an upper label growing 10 and a lower one growing 4, the band becomes 34.
        Result.Height = std::max(Result.Height, Height + Down + Growth(Layout));
        if (Layout.Stretches)
            Result.Height = std::max(Result.Height, Layout.Top + Down + Layout.Height);
        for (TPageItem &Item : Layout.Items) {
            // Items are moved out of Layouts; Shift reads only positions and heights, so later
            // passes are unaffected.
            Item.Rect.translate(0, Down);
            Result.Items.push_back(std::move(Item));
        }
    }
    return Result;
}

TReportSubDetail::TReportSubDetail(TBandReport &Master, QString Name, double Height)
    : TReportBand(Master, std::move(Name), TBandKind::SubDetail, Height) {}

bool TReportSubDetail::NeedData() {
    // Without a handler, MoreData stays false and the sub-detail prints no records.
    bool MoreData = false;
    if (OnNeedData)
        OnNeedData(*this, MoreData);
    return MoreData;
}

} // namespace report
