/*
 * Tests VisibleStart and TLinePieces on lines of up to about a million UTF-16 units, repeated from
 * a unit that mixes ASCII, accented letters and one surrogate pair. Each returned view must lie
 * inside the line's own buffer. It must cover the asked width, stay within a bounded length, and
 * never cut a surrogate pair. Width comparisons allow one pixel of slack per 512 units measured.
 */
#include "ui/linepieces.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Whole Units are appended until Length is reached, so the result can run past Length by up to one
// Unit less one unit.
QString Repeated(const QString &Unit, qsizetype Length) {
    QString Text;
    while (Text.size() < Length)
        Text += Unit;
    return Text;
}

const QString Unit = QString::fromUtf16(u"Lorem ipsum \u00e9t\u00e9 \U0001F382 ");

// Part must view into Whole's buffer, since its offset is taken from the two data pointers. A
// boundary splits a pair when the unit before it is a high surrogate. Boundaries 0 and
// Whole.size() never split. For example, in "a" + cake, a Part starting at 2 follows the high
// surrogate at 1, so it splits the pair.
bool SplitsAPair(QStringView Whole, QStringView Part) {
    const qsizetype Start = Part.data() - Whole.data();
    const qsizetype End = Start + Part.size();
    const auto Inside = [&](qsizetype At) {
        return At > 0 && At < Whole.size() && Whole[At - 1].isHighSurrogate();
    };
    return Inside(Start) || Inside(End);
}

TEST(LinePieces, VisibleStartFillsTheWidthAndNoMore) {
    const QFontMetrics Metrics(QApplication::font());
    const QString Long = Repeated(Unit, 1000000);
    for (const int Width : {0, 300, 5000}) {
        SCOPED_TRACE(Width);
        const QStringView Start = ui::VisibleStart(Long, Metrics, Width);
        EXPECT_TRUE(Long.startsWith(Start));
        EXPECT_GE(Metrics.horizontalAdvance(Start.toString()), Width);
        EXPECT_LE(Start.size(), 4 * 512 + Width);
        EXPECT_FALSE(SplitsAPair(Long, Start));
    }
    // A line of normal length is taken whole, unmeasured.
    const QString Short = Repeated(Unit, 400);
    EXPECT_EQ(ui::VisibleStart(Short, Metrics, 10).size(), Short.size());
}

TEST(LinePieces, CoveringTakesThePiecesInViewWhereTheLineHasThem) {
    const QFontMetrics Metrics(QApplication::font());
    const QString Long = Repeated(Unit, 100000);
    ASSERT_TRUE(ui::TLinePieces::IsLong(Long));
    EXPECT_FALSE(ui::TLinePieces::IsLong(Repeated(Unit, 400)));
    const ui::TLinePieces Pieces(Long, Metrics);
    EXPECT_NEAR(Pieces.Width(), Metrics.horizontalAdvance(Long), Long.size() / 512 + 1);
    for (const auto &[From, To] : {std::pair{0, 300},
                                   {-50, 10},
                                   {Pieces.Width() / 2, Pieces.Width() / 2 + 400},
                                   {Pieces.Width() - 100, Pieces.Width() + 100}}) {
        SCOPED_TRACE(::testing::Message() << From << " to " << To);
        // Left is the x position where Part starts within the whole line.
        const auto [Part, Left] = Pieces.Covering(Long, From, To);
        const qsizetype Start = Part.data() - Long.data();
        EXPECT_LE(Left, std::max(From, 0));
        // Where the part starts, the line's own start is as wide as Left.
        EXPECT_NEAR(Metrics.horizontalAdvance(Long.left(Start)), Left, Start / 512 + 1);
        EXPECT_GE(Left + Metrics.horizontalAdvance(Part.toString()), std::min(To, Pieces.Width()));
        // However wide the asked span, the part stays within 6 × 512 units.
        EXPECT_LE(Part.size(), 6 * 512);
        EXPECT_FALSE(SplitsAPair(Long, Part));
    }
}

} // namespace
