// Where a stored window goes among screens side by side, of different sizes.
#include "ui/placement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A wide screen, and to its right a taller one set lower.
const QList<QRect> Screens = {QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 1024)};

struct TPlaceCase {
    const char *Name;
    QRect Stored;
    QList<QRect> Screens;
    QPoint Shown;
};

// Test names say which case; gtest need not print the bytes.
void PrintTo(const TPlaceCase &C, std::ostream *Out) {
    *Out << C.Name;
}

const TPlaceCase PlaceCases[] = {
    {"OnTheFirstScreen", {100, 80, 500, 360}, Screens, {100, 80}},
    {"FillingTheSecondScreen", {1920, 200, 1280, 1024}, Screens, {1920, 200}},
    {"OnePixelPastTheFirstsBottom", {100, 721, 500, 360}, Screens, {100, 720}},
    {"PartlyOnTheSecondScreen", {3100, 1150, 500, 360}, Screens, {2700, 864}},
    {"ACornerOnTheSecondScreen", {3190, 1210, 500, 360}, Screens, {2700, 864}},
    {"AcrossBothScreensMostlyOnTheSecond", {1700, 300, 500, 360}, Screens, {1920, 300}},
    {"AcrossBothScreensAboveTheSecond", {1600, 100, 500, 360}, Screens, {1420, 100}},
    {"PartlyAboveAndLeftOfTheFirst", {-450, -300, 500, 360}, Screens, {0, 0}},
    {"BeyondTheSecondsRight", {5000, 400, 500, 360}, Screens, {2700, 400}},
    {"BelowTheSecond", {2500, 3000, 500, 360}, Screens, {2500, 864}},
    {"AboveTheSecondAndRightOfTheFirst", {3300, -900, 500, 360}, Screens, {2700, 200}},
    {"BelowTheFirst", {300, 1500, 500, 360}, Screens, {300, 720}},
    {"FarLeftOfTheFirst", {-4000, 500, 500, 360}, Screens, {0, 500}},
    {"TallerThanTheScreenItGoesTo", {-4000, 50, 500, 1500}, Screens, {0, 0}},
    {"TooWideForTheNearerScreen", {5000, 400, 1800, 700}, Screens, {120, 380}},
    {"NoScreenAtAll", {5000, 400, 500, 360}, {}, {5000, 400}},
};

class Placement : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(Placement, StoredWindowGoesWhereAScreenShowsIt) {
    const QPoint Shown = ui::ShownPosition(GetParam().Stored, GetParam().Screens);
    EXPECT_EQ(Shown, GetParam().Shown) << Shown.x() << "," << Shown.y();
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(PlaceCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
