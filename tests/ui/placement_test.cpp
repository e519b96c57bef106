// Where a stored window goes among screens side by side, of different sizes.
#include "ui/placement.h"

#include <QMargins>
#include <gtest/gtest.h>

#include <string>

namespace {

// A wide screen, and to its right a taller one set lower.
const QList<QRect> Screens = {QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 1024)};

struct TPlaceCase {
    const char *Name;
    QRect Stored;
    QList<QRect> Screens;
    QRect Shown;
};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TPlaceCase &C, std::ostream *Out) {
    *Out << C.Name;
}

// The frame a desktop puts around a 450 x 339 window: a thin border, a title bar above, a
// thicker border below.
const QMargins Margins(1, 20, 1, 5);
const QList<QRect> OneScreen = {QRect(0, 0, 1280, 900)};

// The frame of a 450 x 339 window whose frame stands at Left, Top.
QRect Framed(int Left, int Top) {
    return QRect(QPoint(Left, Top), QSize(450, 339).grownBy(Margins));
}

const TPlaceCase PlaceCases[] = {
    {"OnTheFirstScreen", {100, 80, 500, 360}, Screens, {100, 80, 500, 360}},
    {"FillingTheSecondScreen", {1920, 200, 1280, 1024}, Screens, {1920, 200, 1280, 1024}},
    {"OnePixelPastTheFirstsBottom", {100, 721, 500, 360}, Screens, {100, 720, 500, 360}},
    {"PartlyOnTheSecondScreen", {3100, 1150, 500, 360}, Screens, {2700, 864, 500, 360}},
    {"ACornerOnTheSecondScreen", {3190, 1210, 500, 360}, Screens, {2700, 864, 500, 360}},
    {"AcrossBothScreensMostlyOnTheSecond", {1700, 300, 500, 360}, Screens, {1920, 300, 500, 360}},
    {"AcrossBothScreensAboveTheSecond", {1600, 100, 500, 360}, Screens, {1420, 100, 500, 360}},
    {"PartlyAboveAndLeftOfTheFirst", {-450, -300, 500, 360}, Screens, {0, 0, 500, 360}},
    {"BeyondTheSecondsRight", {5000, 400, 500, 360}, Screens, {2700, 400, 500, 360}},
    {"BelowTheSecond", {2500, 3000, 500, 360}, Screens, {2500, 864, 500, 360}},
    {"AboveTheSecondAndRightOfTheFirst", {3300, -900, 500, 360}, Screens, {2700, 200, 500, 360}},
    {"BelowTheFirst", {300, 1500, 500, 360}, Screens, {300, 720, 500, 360}},
    {"FarLeftOfTheFirst", {-4000, 500, 500, 360}, Screens, {0, 500, 500, 360}},
    {"TallerThanEveryScreenCutToTheNearest", {-4000, 50, 500, 1500}, Screens, {0, 0, 500, 1080}},
    {"TooWideForTheNearerScreen", {5000, 400, 1800, 700}, Screens, {120, 380, 1800, 700}},
    {"LargerThanEveryScreen", {2500, 300, 4000, 3000}, Screens, {1920, 200, 1280, 1024}},
    {"NoScreenAtAll", {5000, 400, 500, 360}, {}, {5000, 400, 500, 360}},
    // Only the edge that is off the screen moves, and the frame ends flush with it.
    {"FramedFarLeft", Framed(-2000, 200), OneScreen, Framed(0, 200)},
    {"FramedPastTheRight", Framed(1000, 300), OneScreen, Framed(828, 300)},
    {"FramedTitleBarAboveTheTop", Framed(300, -5), OneScreen, Framed(300, 0)},
    {"FramedAboveAndLeft", Framed(-5, -5), OneScreen, Framed(0, 0)},
    {"FramedLargerThanTheScreen", QRect(QPoint(99, 80), QSize(3000, 2000).grownBy(Margins)),
     OneScreen, QRect(0, 0, 1280, 900)},
};

class Placement : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(Placement, StoredWindowGoesWhereAScreenShowsIt) {
    const QRect Shown = ui::ShownFrame(GetParam().Stored, GetParam().Screens);
    EXPECT_EQ(Shown, GetParam().Shown)
        << Shown.x() << "," << Shown.y() << " " << Shown.width() << "x" << Shown.height();
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(PlaceCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
