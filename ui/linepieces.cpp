#include "ui/linepieces.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

// Long enough that a line of normal length is one piece, short enough that laying one out
// costs little.
constexpr qsizetype PieceLength = 512;

// A piece ends after a blank where it can, so that no pair of letters that the font kerns or
// joins is measured apart, and never inside a surrogate pair.
qsizetype PieceEnd(QStringView Line, qsizetype Start) {
    const qsizetype Limit = Start + PieceLength;
    if (Limit >= Line.size())
        return Line.size();
    for (qsizetype End = Limit; End > Start + PieceLength / 2; --End)
        if (Line[End - 1].isSpace())
            return End;
    return Line[Limit - 1].isHighSurrogate() && Line[Limit].isLowSurrogate() ? Limit + 1 : Limit;
}

qreal PieceWidth(QStringView Line, qsizetype Start, qsizetype End, const QFontMetricsF &Metrics) {
    return Metrics.horizontalAdvance(Line.sliced(Start, End - Start).toString());
}

} // namespace

TLinePieces::TLinePieces(QStringView Line, const QFontMetricsF &Metrics) {
    qreal Left = 0;
    for (qsizetype Start = 0; Start < Line.size();) {
        const qsizetype End = PieceEnd(Line, Start);
        FStarts.push_back(Start);
        FLefts.push_back(Left);
        Left += PieceWidth(Line, Start, End, Metrics);
        Start = End;
    }
    FStarts.push_back(Line.size());
    FLefts.push_back(Left);
}

bool TLinePieces::IsLong(QStringView Line) {
    return Line.size() > PieceLength;
}

// Held well inside the widgets' integer coordinates, which add margins and scroll offsets to it.
int TLinePieces::Width() const {
    constexpr qreal Widest = std::numeric_limits<int>::max() / 4;
    return FLefts.empty() ? 0 : static_cast<int>(std::ceil(std::min(FLefts.back(), Widest)));
}

std::pair<QStringView, qreal> TLinePieces::Covering(QStringView Line, qreal From, qreal To) const {
    if (FStarts.size() < 2)
        return {Line, 0};
    const auto Pieces = static_cast<qsizetype>(FStarts.size()) - 1;
    // The last piece starting at or before From, and the first starting after To.
    qsizetype First = std::upper_bound(FLefts.begin(), FLefts.end() - 1, From) - FLefts.begin();
    qsizetype End = std::upper_bound(FLefts.begin(), FLefts.end() - 1, To) - FLefts.begin();
    First = std::max<qsizetype>(First - 2, 0);
    End = std::clamp<qsizetype>(End + 1, First + 1, Pieces);
    const auto Start = static_cast<size_t>(First);
    return {Line.sliced(FStarts[Start], FStarts[static_cast<size_t>(End)] - FStarts[Start]),
            FLefts[Start]};
}

QStringView VisibleStart(QStringView Line, const QFontMetricsF &Metrics, qreal Width) {
    qsizetype End = 0;
    for (qreal Left = 0; End < Line.size() && Left <= Width;) {
        const qsizetype Next = PieceEnd(Line, End);
        Left += Next < Line.size() ? PieceWidth(Line, End, Next, Metrics) : 0;
        End = Next;
    }
    return Line.first(End < Line.size() ? PieceEnd(Line, End) : End);
}

} // namespace ui
