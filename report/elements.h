// What a band holds: text labels and framed boxes, placed in millimetres from the band's top
// left corner.
#pragma once

#include <QFont>
#include <vector>

#include "report/component.h"
#include "report/pages.h"

namespace report {

class TReportBand;

enum class TAlignment { Left, Center, Right };

// An element laid out for one printing of its band; items relative to the band's corner.
struct TElementLayout {
    double Top = 0;
    double DesignHeight = 0;
    double Height = 0;
    // Its band grows to hold it whole.
    bool Stretches = false;
    std::vector<TPageItem> Items;
};

class TReportElement : public TReportComponent {
public:
    TReportElement(TReportBand &Band, QString Name);

    TReportBand &Band() const { return FBand; }
    virtual TElementLayout Lay(double BandWidth) const = 0;

    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

private:
    TReportBand &FBand;
};

class TReportLabel : public TReportElement {
public:
    // Takes the report's font.
    TReportLabel(TReportBand &Band, QString Name);

    TElementLayout Lay(double BandWidth) const override;

    QString Caption;
    QFont Font;
    TAlignment Alignment = TAlignment::Left;
    // Placed at the band's left edge, middle or right edge by Alignment instead of at Left.
    bool AlignToBand = false;
    // Takes the width of its text; the edge that Alignment names stays where it was.
    bool AutoSize = true;
    // Grows to show every line of its wrapped text and makes its band taller; otherwise only
    // the lines that fit in its height (one line when Height is 0) are shown.
    bool AutoStretch = false;
    bool WordWrap = false;

private:
    std::vector<QString> Lines(double BandWidth) const;
    double WrapWidth(double BandWidth) const;
    double BoxLeft(double BoxWidth, double BandWidth) const;
};

// Only a frame: the report needs no pictures.
class TReportImage : public TReportElement {
public:
    using TReportElement::TReportElement;

    TElementLayout Lay(double BandWidth) const override;

    bool Frame = true;
};

} // namespace report
