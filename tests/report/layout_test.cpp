// Laying out one band: label placement, autosize, word wrap, stretching and boxes.
#include <QStringList>
#include <gtest/gtest.h>

#include "report/band.h"
#include "report/bandreport.h"
#include "report/elements.h"
#include "report/measure.h"

using report::TAlignment;
using report::TBandKind;
using report::TBandLayout;

namespace {

// Band width in millimetres: the A4 width less two 10 mm margins, as the page tests place bands.
constexpr double BandWidth = 190;
// Long enough that it must wrap onto at least two lines at 16 point bold over 190 mm.
const QString LongText = "A header long enough to need more than one line when it is printed in "
                         "a sixteen point bold font across the width of an A4 page";

// Fixture: one report holding one title band 8.5 mm tall, which holds one label in 16 point bold.
class ReportBandTest : public ::testing::Test {
protected:
    report::TBandReport Report{"Report"};
    report::TReportBand Band{Report, "Band", TBandKind::Title, 8.5};
    report::TReportLabel Label{Band, "Label"};

    void SetUp() override { Label.Font = QFont("Arial", 16, QFont::Bold); }
    // Lays the band out afresh on each call, so each change to Label between calls shows in the
    // next result.
    TBandLayout Lay() const { return Band.Lay(BandWidth); }
};

TEST_F(ReportBandTest, AlignToBandPutsTheTextAtTheBandsEdgeOrMiddle) {
    Label.Caption = "Header";
    Label.AlignToBand = true;
    Label.Left = 50; // the band decides, not the label's own place
    const double Width = report::TextWidth(Label.Font, "Header");
    // The expected left edge for each alignment, for example Center gives (190 - Width) / 2.
    const std::pair<TAlignment, double> Cases[] = {{TAlignment::Left, 0},
                                                   {TAlignment::Center, (BandWidth - Width) / 2},
                                                   {TAlignment::Right, BandWidth - Width}};
    for (const auto &[Alignment, Left] : Cases) {
        Label.Alignment = Alignment;
        const QRectF Rect = Lay().Items.at(0).Rect;
        EXPECT_NEAR(Rect.left(), Left, 1e-9);
        EXPECT_NEAR(Rect.width(), Width, 1e-9);
    }
}

// With Left 10 and Width 5.3, right alignment keeps the right edge at 15.3 for every caption. The
// width becomes the caption's own text width, and left alignment keeps the left edge at 10
// instead.
TEST_F(ReportBandTest, AutosizeKeepsTheEdgeItsAlignmentNames) {
    Label.Left = 10;
    Label.Width = 5.3;
    Label.Alignment = TAlignment::Right;
    for (const QString Caption : {"7", "31", "a much longer caption"}) {
        Label.Caption = Caption;
        const QRectF Rect = Lay().Items.at(0).Rect;
        EXPECT_NEAR(Rect.right(), 15.3, 1e-9) << Caption.toStdString();
        EXPECT_NEAR(Rect.width(), report::TextWidth(Label.Font, Caption), 1e-9);
    }
    Label.Alignment = TAlignment::Left;
    EXPECT_NEAR(Lay().Items.at(0).Rect.left(), 10, 1e-9);
}

// With AutoSize off, the label keeps its left, top and width. Its height is one line of its font,
// and its left alignment comes out as Qt::AlignLeft.
TEST_F(ReportBandTest, AFixedWidthLabelKeepsItsBox) {
    Label.AutoSize = false;
    Label.Left = 31.8;
    Label.Width = 128.6;
    Label.Top = 0.8;
    Label.Caption = "Short";
    const report::TPageItem Item = Lay().Items.at(0);
    EXPECT_EQ(Item.Rect, QRectF(31.8, 0.8, 128.6, report::LineHeight(Label.Font)));
    EXPECT_EQ(Item.Alignment, Qt::AlignLeft);
}

TEST_F(ReportBandTest, AStretchingLabelWrapsMakesItsBandTallerAndPushesWhatLiesBelow) {
    report::TReportLabel Below{Band, "Below"};
    Below.Top = 9; // below the header's first line
    Below.Caption = "under the header";
    Label.Top = 2.1;
    Label.Caption = LongText;
    Label.AlignToBand = Label.WordWrap = Label.AutoStretch = true;
    const TBandLayout Layout = Lay();
    // Step is one line of the font. Each wrapped line is its own item, Step below the one before,
    // starting from Top 2.1.
    const double Step = report::LineHeight(Label.Font);

    QStringList Lines;
    for (const report::TPageItem &Item : Layout.Items)
        if (Item.Element == "Label") {
            EXPECT_LE(Item.Rect.width(), BandWidth);
            EXPECT_NEAR(Item.Rect.top(), 2.1 + Step * Lines.size(), 1e-9);
            Lines << Item.Text;
        }
    ASSERT_GE(Lines.size(), 2);
    EXPECT_EQ(Lines.join(' '), LongText);
    // Growth is every line past the first, for example 3 lines give 2 * Step.
    const double Growth = Step * (Lines.size() - 1);
    // Grown by the extra lines, and at least to the label's bottom.
    EXPECT_NEAR(Layout.Height, std::max(8.5 + Growth, 2.1 + Step * Lines.size()), 1e-9);
    // The label below, at 9 mm, is pushed down by exactly Growth.
    EXPECT_NEAR(Layout.Items.back().Rect.top(), 9 + Growth, 1e-9);
}

TEST_F(ReportBandTest, AWrappingLabelThatDoesNotStretchShowsWhatFitsItsHeight) {
    Label.Caption = LongText;
    Label.WordWrap = true;
    Label.AutoSize = false;
    Label.Width = 128.6;
    // At its default height the label shows one wrapped line. At 2.5 line heights it shows two,
    // since only whole lines are shown, and the band never grows.
    EXPECT_EQ(Lay().Items.size(), 1u);
    EXPECT_DOUBLE_EQ(Lay().Height, 8.5);
    Label.Height = 2.5 * report::LineHeight(Label.Font);
    EXPECT_EQ(Lay().Items.size(), 2u);
    EXPECT_DOUBLE_EQ(Lay().Height, 8.5);
}

// An empty caption gives no items, and although a stretching label's line would reach past 8.5 mm,
// the band does not grow.
TEST_F(ReportBandTest, AnEmptyCaptionPrintsNothingAndTheBandKeepsItsHeight) {
    Label.AlignToBand = Label.WordWrap = Label.AutoStretch = true;
    Label.Top = 2.1; // one line of the font would reach below the band
    ASSERT_GT(Label.Top + report::LineHeight(Label.Font), 8.5);
    const TBandLayout Layout = Lay();
    EXPECT_TRUE(Layout.Items.empty());
    EXPECT_DOUBLE_EQ(Layout.Height, 8.5);
}

TEST_F(ReportBandTest, AnImageIsAFramedBox) {
    report::TReportImage Box{Band, "Box"};
    Box.Left = 0;
    Box.Top = 4.5;
    Box.Width = 190.8;
    Box.Height = 6.9;
    const report::TPageItem Item = Lay().Items.back();
    EXPECT_EQ(Item.Kind, report::TPageItem::TKind::Box);
    EXPECT_EQ(Item.Rect, QRectF(0, 4.5, 190.8, 6.9));
    // An unframed image places no item at all.
    Box.Frame = false;
    EXPECT_EQ(Lay().Items.size(), 0u);
}

TEST(ReportMeasureTest, LinesBreakAtBlanksAndAtLineBreaks) {
    const QFont Font("Arial", 10);
    const double Word = report::TextWidth(Font, "word");
    struct TCase {
        QString Text;
        double Width;
        QStringList Lines;
    };
    // Cases: empty text gives no lines, and blanks alone stay one line. Trailing blanks stay on
    // their line rather than starting a new one. A word wider than the width gets a line of its
    // own unbroken, and "\n" always breaks.
    const TCase Cases[] = {
        {"", 100, {}},
        {"   ", 100, {"   "}},
        {"word word", 100, {"word word"}},
        {"word word", Word * 1.5, {"word", "word"}},
        {"word  ", Word * 1.5, {"word  "}},
        {"unbreakablewordlongerthanthewidth word",
         Word * 2,
         {"unbreakablewordlongerthanthewidth", "word"}},
        {"one\ntwo", 100, {"one", "two"}},
    };
    for (const TCase &Case : Cases) {
        const std::vector<QString> Lines = report::BreakLines(Font, Case.Text, Case.Width);
        EXPECT_EQ(QStringList(Lines.begin(), Lines.end()), Case.Lines) << Case.Text.toStdString();
    }
}

// Metrics come from one fixed resolution, whatever the screen: a 10 point font is about
// 4 mm high and twice the text is twice as wide.
TEST(ReportMeasureTest, MetricsAreInMillimetres) {
    const QFont Font("Arial", 10);
    // 10 point at 1.15 line spacing is 10 * 1.15 * 25.4 / 72, about 4.06 mm, within 0.3.
    EXPECT_NEAR(report::LineHeight(Font), 10 * 1.15 * 25.4 / 72, 0.3);
    EXPECT_NEAR(report::TextWidth(Font, "abcabc"), 2 * report::TextWidth(Font, "abc"), 0.01);
    EXPECT_NEAR(report::LineHeight(QFont("Arial", 20)), 2 * report::LineHeight(Font), 0.05);
}

} // namespace
