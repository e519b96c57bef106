// Lines of text measured and drawn in pieces, so that a line far wider than its view costs no
// more than the part in view: Qt lays a text out whole, at tens of bytes per character.
#pragma once

#include <QMetaType>
#include <QStringView>
#include <utility>
#include <vector>

class QFontMetricsF;

namespace ui {

// Where the pieces of one line start, in characters and in pixels.
class TLinePieces {
public:
    TLinePieces() = default;
    // Measures the whole line, one piece at a time.
    TLinePieces(QStringView Line, const QFontMetricsF &Metrics);

    // Whether a line is long enough to be measured and drawn in pieces.
    static bool IsLong(QStringView Line);
    // In whole pixels, rounded up as a layout of the whole line is; a line wider than a widget
    // can scroll over is cut down to that.
    int Width() const;
    // The part of the line, whole pieces, that covers its pixels From to To, and where that part
    // starts. A piece more on either side keeps the letters at the edges shaped as in the whole
    // line.
    std::pair<QStringView, qreal> Covering(QStringView Line, qreal From, qreal To) const;

private:
    // Each piece's first character and position, then the line's length and width.
    std::vector<qsizetype> FStarts;
    std::vector<qreal> FLefts;
};

// The start of Line that fills Width pixels, measured only as far as that.
QStringView VisibleStart(QStringView Line, const QFontMetricsF &Metrics, qreal Width);

} // namespace ui

Q_DECLARE_METATYPE(ui::TLinePieces)
