#include "platform/tickcount.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The monotonic clock in whole milliseconds, modulo 2^32, as the counter reads it unmoved.
uint32_t PlainTicks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A reading of the counter with the plain clock just before and just after it: the reading
// lies between the two, moved by the offset, however long the machine took.
struct TReading {
    uint32_t Before, Ticks, After;
};

TReading Read() {
    TReading R{};
    R.Before = PlainTicks();
    R.Ticks = platform::GetTickCount();
    R.After = PlainTicks();
    return R;
}

class TickCountTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetTickOffsetForTest(0); }

    // Puts the counter Before milliseconds ahead of its wrap to 0; returns the offset.
    static uint32_t MoveBeforeWrap(uint32_t Before) {
        const uint32_t Offset = 0u - PlainTicks() - Before;
        platform::SetTickOffsetForTest(Offset);
        return Offset;
    }
};

TEST_F(TickCountTest, FollowsTheClockInMilliseconds) {
    const TReading Start = Read();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const TReading End = Read();
    const uint32_t Elapsed = End.Ticks - Start.Ticks;
    EXPECT_GE(Elapsed, 50u);
    EXPECT_GE(Elapsed, End.Before - Start.After);
    EXPECT_LE(Elapsed, End.After - Start.Before);
}

TEST_F(TickCountTest, OffsetMovesTheCounterToItsWrap) {
    // Once the counter was read before its wrap: the move and the reading may be far apart.
    uint32_t Offset = 0;
    TReading Start{};
    do {
        Offset = MoveBeforeWrap(20);
        Start = Read();
    } while (Start.Ticks < 0x80000000u);
    EXPECT_LE(0u - Start.Ticks, 20u);
    EXPECT_LE(Start.Ticks - Offset - Start.Before, Start.After - Start.Before);
    // Then once it has wrapped.
    TReading Now{};
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Now = Read();
    } while (Now.Ticks >= Start.Ticks);
    EXPECT_LT(Now.Ticks, Start.Ticks) << "the counter wraps to 0";
    const uint32_t Elapsed = Now.Ticks - Start.Ticks;
    EXPECT_GE(Elapsed, Now.Before - Start.After);
    EXPECT_LE(Elapsed, Now.After - Start.Before);
}

TEST_F(TickCountTest, ZeroOffsetRestoresThePlainClock) {
    MoveBeforeWrap(5000);
    platform::SetTickOffsetForTest(0);
    const TReading R = Read();
    EXPECT_LE(R.Ticks - R.Before, R.After - R.Before);
}

} // namespace
