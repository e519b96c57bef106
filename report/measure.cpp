/*
 * Measures text against one in-memory 1×1 image whose resolution is set to 1200 dots per inch, and
 * turns the results in dots into millimetres through MmPerDot. BreakLines lays each paragraph out
 * with QTextLayout on that same device, so the widths it breaks at agree with TextWidth.
 */
#include "report/measure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace report {

namespace {

constexpr int MeasureDpi = 1200;
constexpr double MmPerDot = 25.4 / MeasureDpi;

const QPaintDevice &MeasureDevice() {
    static const QImage Device = [] {
        QImage Image(1, 1, QImage::Format_RGB32);
        // 1200 / 0.0254 is about 47244.09 dots per metre; it is rounded to 47244 because the image
        // stores whole numbers.
        const int DotsPerMeter = qRound(MeasureDpi / 0.0254);
        Image.setDotsPerMeterX(DotsPerMeter);
        Image.setDotsPerMeterY(DotsPerMeter);
        return Image;
    }();
    return Device;
}

QFontMetricsF Metrics(const QFont &Font) {
    return QFontMetricsF(Font, &MeasureDevice());
}

} // namespace

double LineHeight(const QFont &Font) {
    return Metrics(Font).lineSpacing() * MmPerDot;
}

double TextWidth(const QFont &Font, const QString &Text) {
    return Metrics(Font).horizontalAdvance(Text) * MmPerDot;
}

std::vector<QString> BreakLines(const QFont &Font, const QString &Text, double Width) {
    std::vector<QString> Lines;
    const double WidthDots = Width / MmPerDot;
    for (const QString &Paragraph : Text.split(QChar('\n'))) {
        if (Paragraph.isEmpty()) {
            // An empty paragraph gives one blank line, except when the whole text is empty: ""
            // gives no lines, and "a\n\nb" gives three.
            if (!Text.isEmpty())
                Lines.push_back(QString());
            continue;
        }
        QTextLayout Layout(Paragraph, Font, &MeasureDevice());
        QTextOption Option;
        Option.setWrapMode(QTextOption::WordWrap);
        Layout.setTextOption(Option);
        Layout.beginLayout();
        for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
            // The width is set before the line's text is read, since textLength is only known once
            // the line has been laid out at that width.
            Line.setLineWidth(WidthDots);
            Lines.push_back(Paragraph.mid(Line.textStart(), Line.textLength()));
        }
        Layout.endLayout();
        if (Layout.lineCount() == 0) // blanks only
            Lines.push_back(Paragraph);
        // The blanks at a break belong to neither line; the paragraph's own last blanks stay.
        for (size_t I = Lines.size() - Layout.lineCount(); I + 1 < Lines.size(); ++I)
            while (Lines[I].endsWith(QChar(' ')))
                Lines[I].chop(1);
    }
    return Lines;
}

} // namespace report
