#include "platform/tickcount.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

class TickCountTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetTickOffsetForTest(0); }

    // Puts the counter Before milliseconds ahead of its wrap to 0.
    static void MoveBeforeWrap(uint32_t Before) {
        platform::SetTickOffsetForTest(0);
        platform::SetTickOffsetForTest(0u - platform::GetTickCount() - Before);
    }
};

TEST_F(TickCountTest, FollowsTheClockInMilliseconds) {
    const uint32_t Start = platform::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint32_t Elapsed = platform::GetTickCount() - Start;
    EXPECT_GE(Elapsed, 50u);
    EXPECT_LT(Elapsed, 1000u);
}

TEST_F(TickCountTest, OffsetMovesTheCounterToItsWrap) {
    MoveBeforeWrap(20);
    const uint32_t Start = platform::GetTickCount();
    EXPECT_GT(Start, 0xFFFFFFFFu - 1000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const uint32_t Now = platform::GetTickCount();
    EXPECT_LT(Now, Start) << "the counter wraps to 0";
    const uint32_t Elapsed = Now - Start;
    EXPECT_GE(Elapsed, 60u);
    EXPECT_LT(Elapsed, 1000u);
}

TEST_F(TickCountTest, ZeroOffsetRestoresThePlainClock) {
    MoveBeforeWrap(5000);
    platform::SetTickOffsetForTest(0);
    using namespace std::chrono;
    const auto Plain = static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    EXPECT_LT(platform::GetTickCount() - Plain, 100u);
}

} // namespace
